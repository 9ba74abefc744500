#include "platform/headless/headless_backend.h"

#include "platform/headless/media_info.h"

namespace abc {

std::optional<TextureInfo> HeadlessTextures::load(const std::string& file) {
    auto size = pngSize(file);
    if (!size) return std::nullopt;
    int id = next_++;
    live_[id] = file;
    return TextureInfo{size->first, size->second, id};
}

std::optional<ClipInfo> HeadlessAudio::load(const std::string& file) {
    auto len = clipLength(file);
    if (!len) return std::nullopt;
    int id = next_++;
    live_[id] = *len;
    return ClipInfo{id, *len};
}

}  // namespace abc
