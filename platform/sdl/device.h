#pragma once

#include <string>
#include <string_view>

namespace abc {

// The stored settings file in the user's data folder; empty (with a log line) when there is none.
std::string userSettingsFile();

// The English name of a language ("Russian", "ChineseSimplified", "Unknown") from its ISO 639
// code and, where it matters, its country.
std::string languageName(std::string_view language, std::string_view country);

// The first of the system's preferred languages that has a name; "Unknown" when none has.
std::string systemLanguageName();

}  // namespace abc
