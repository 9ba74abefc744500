#include "platform/sdl/x11_errors.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/log.h"

#ifdef ALPHABET_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace abc {

#ifdef ALPHABET_HAVE_X11
namespace {

constexpr int kLoggedErrors = 20;  // a storm of them says no more than its first few
int g_errors = 0;

int logXError(Display* display, XErrorEvent* e) {
    if (++g_errors > kLoggedErrors) return 0;
    char text[160] = {};
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::string line = std::string("X error ignored: ") + text + " (request " +
                       std::to_string(e->request_code) + ")";
    if (g_errors == kLoggedErrors) line += "; further X errors are not logged";
    log::warn(line);
    return 0;
}

}  // namespace

void surviveX11Errors() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) XSetErrorHandler(logXError);
}
#else
void surviveX11Errors() {}
#endif

}  // namespace abc
