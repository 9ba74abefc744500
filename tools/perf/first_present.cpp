// Preloaded into a program (LD_PRELOAD) to time its start-up: the first SDL_RenderPresent shows
// its frame, writes the wall clock (CLOCK_REALTIME, nanoseconds) to the file named by
// FIRST_PRESENT_FILE and ends the process at once, so what is timed is start-up alone.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (real) real(renderer);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (const char* file = std::getenv("FIRST_PRESENT_FILE"))
        if (std::FILE* f = std::fopen(file, "w")) {
            std::fprintf(f, "%lld\n",
                         static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(f);
        }
    _exit(0);
}
