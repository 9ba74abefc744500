#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace abc::log {

enum class Level { Debug, Info, Warning, Error };

// One line per event. Debug ("call ..." lines) is off unless enabled.
void write(Level level, std::string_view text);
inline void debug(std::string_view text) {
    write(Level::Debug, text);
}
inline void info(std::string_view text) {
    write(Level::Info, text);
}
inline void warn(std::string_view text) {
    write(Level::Warning, text);
}
inline void error(std::string_view text) {
    write(Level::Error, text);
}

const char* name(Level level);
void setDebug(bool on);
bool debugEnabled();

using Sink = std::function<void(Level, std::string_view)>;
// The sink receives every line that passes the level filter; stderr when none is set.
void setSink(Sink sink);

}  // namespace abc::log
