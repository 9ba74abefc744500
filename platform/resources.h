#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/object.h"

namespace abc {

// Documents, pictures and clips by extension-less path under one content root. A path can never
// leave the root: "..", absolute paths and links out are a missing resource and a log line.
class Resources {
public:
    explicit Resources(std::filesystem::path root);
    void setLoaders(TextureLoader* textures, AudioOutput* audio);
    const std::filesystem::path& root() const { return root_; }

    // The file for a path with one of the extensions, or nothing when absent or refused.
    std::optional<std::filesystem::path> resolve(std::string_view path, std::initializer_list<const char*> exts) const;
    static bool safeRelative(std::string_view path);

    std::optional<std::string> text(std::string_view path) const;  // "JSON/x" -> JSON/x.json
    bool exists(std::string_view path, std::initializer_list<const char*> exts) const;
    TextureRef texture(std::string_view path);  // cached until releaseScene()
    ClipRef clip(std::string_view clipName);     // "Sounds/" + name; cached until releaseScene()
    void releaseScene();
    std::size_t textureCount() const { return textures_.size(); }

private:
    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    TextureLoader* textureLoader_ = nullptr;
    AudioOutput* audio_ = nullptr;
    std::map<std::string, TextureRef, std::less<>> textures_;
    std::map<std::string, ClipRef, std::less<>> clips_;
};

// A regular file's bytes; nothing for anything else (a FIFO would block, a device never end),
// for one larger than maxBytes (measured before a byte is read), or on a read error, with *fault
// saying which.
std::optional<std::string> readFile(const std::filesystem::path& file,
                                    std::uint64_t maxBytes = UINT64_MAX, std::string* fault = nullptr);

}  // namespace abc
