#include "app/app.h"

#if !defined(ALPHABET_HAVE_SDL) && !defined(__EMSCRIPTEN__)
#include <cstdio>

namespace abc {

int runWindow(const Options&) {
    std::fprintf(stderr, "this build has no window; run with --headless\n");
    return 2;
}

}  // namespace abc
#endif
