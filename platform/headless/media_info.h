#pragma once

#include <optional>
#include <string>

namespace abc {

// Sizes and lengths read from file headers, for a backend that draws and plays nothing.
std::optional<std::pair<int, int>> pngSize(const std::string& file);
std::optional<float> clipLength(const std::string& file);  // WAV or OGG Vorbis, seconds

}  // namespace abc
