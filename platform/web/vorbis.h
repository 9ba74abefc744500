#pragma once

#include <string>
#include <vector>

namespace abc {

// An OGG Vorbis clip's samples, interleaved, -1..1. False for anything the decoder refuses.
bool decodeVorbis(const std::string& bytes, std::vector<float>& samples, int& channels, int& rate);

}  // namespace abc
