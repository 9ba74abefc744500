#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace abc {

std::optional<double> parseNumberPrefix(std::string_view s, std::size_t& used) {
    used = 0;
    if (s.empty()) return std::nullopt;
#if defined(__cpp_lib_to_chars)
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range) {
        used = static_cast<std::size_t>(p - s.data());
        return std::nullopt;
    }
    if (ec != std::errc()) return std::nullopt;
    used = static_cast<std::size_t>(p - s.data());
    return v;
#else
    // strtod also takes hex, "inf" and leading blanks: accept only what from_chars would.
    char c = s[0];
    if (!(c == '-' || c == '.' || (c >= '0' && c <= '9'))) return std::nullopt;
    for (char ch : s.substr(0, 64))
        if (ch == 'x' || ch == 'X') return std::nullopt;
    std::string copy(s.substr(0, 512));
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return std::nullopt;
    used = static_cast<std::size_t>(end - copy.c_str());
    if (!std::isfinite(v)) return std::nullopt;
    return v;
#endif
}

std::optional<double> parseNumber(std::string_view s) {
    std::size_t used = 0;
    auto v = parseNumberPrefix(s, used);
    if (!v || used != s.size()) return std::nullopt;
    return v;
}

std::string formatFloat(float v) {
    if (!std::isfinite(v)) return "0";
#if defined(__cpp_lib_to_chars)
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
#else
    char buf[32];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
#endif
}

std::string formatFixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::isfinite(v) ? v : 0.0);
    return buf;
}

}  // namespace abc
