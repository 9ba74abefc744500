#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace abc {

// Decimal numbers as text, with '.' as the point whatever the C locale, on every platform
// (the browser build's standard library has no floating-point from_chars/to_chars).

// The number at the start of `s` and how many characters it took; nothing when none is there.
std::optional<double> parseNumberPrefix(std::string_view s, std::size_t& used);
// `s` as a whole is one number.
std::optional<double> parseNumber(std::string_view s);
// The shortest text that reads back as the same float.
std::string formatFloat(float v);
// A fixed number of decimals ("%.1f").
std::string formatFixed(double v, int decimals);

}  // namespace abc
