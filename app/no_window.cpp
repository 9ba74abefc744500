// A build without a window: only the headless runner and the content checker.

#include <cstdio>

#include "app/app.h"

namespace abc {

int runWindow(const Options&) {
    std::fprintf(stderr, "this build has no window; run with --headless\n");
    return 2;
}

}  // namespace abc
