#include "app/app.h"

#ifndef ALPHABET_HAVE_SDL
#include <cstdio>

namespace abc {

int runWindow(const Options&) {
    std::fprintf(stderr, "this build has no window; run with --headless\n");
    return 2;
}

}  // namespace abc
#endif
