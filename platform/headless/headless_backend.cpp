#include "platform/headless/headless_backend.h"

#include "platform/media_check.h"

namespace abc {

std::optional<TextureInfo> HeadlessTextures::load(const std::string& file) {
    PictureVerdict v = acceptPicture(file);
    if (!v) return std::nullopt;
    int id = next_++;
    live_[id] = file;
    return TextureInfo{v.width, v.height, id};
}

std::optional<ClipInfo> HeadlessAudio::load(const std::string& file) {
    ClipVerdict v = acceptClip(file);
    if (!v) return std::nullopt;
    int id = next_++;
    live_[id] = v.length;
    return ClipInfo{id, v.length};
}

}  // namespace abc
