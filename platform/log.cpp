#include "platform/log.h"

#include <cstdio>

namespace abc::log {
namespace {
bool g_debug = false;
Sink g_sink;
}  // namespace

const char* name(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

void write(Level level, std::string_view text) {
    if (level == Level::Debug && !g_debug) return;
    if (g_sink) {
        g_sink(level, text);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", name(level), static_cast<int>(text.size()), text.data());
}

void setDebug(bool on) {
    g_debug = on;
}
bool debugEnabled() {
    return g_debug;
}
void setSink(Sink sink) {
    g_sink = std::move(sink);
}

}  // namespace abc::log
