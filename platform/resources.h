#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/math.h"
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
    std::optional<std::filesystem::path> resolve(std::string_view path,
                                                 std::initializer_list<const char*> exts) const;
    static bool safeRelative(std::string_view path);

    std::optional<std::string> text(std::string_view path) const;  // "JSON/x" -> JSON/x.json
    bool exists(std::string_view path, std::initializer_list<const char*> exts) const;
    // A picture is sized in canvas units by the content's Pictures/sizes.json (its own pixels
    // when not listed there), whichever of its files is loaded: "name.png", stored at the size
    // scenes draw it on a 1280 x 720 canvas, or "name@2x.png" on a screen of more than
    // kDensityFor2x pixels per canvas unit.
    TextureRef texture(std::string_view path);
    std::optional<std::filesystem::path> pictureFile(std::string_view path) const;
    void setPixelDensity(float screenPixelsPerCanvasUnit) { density_ = screenPixelsPerCanvasUnit; }
    static constexpr float kDensityFor2x = 1.25f;

    // Pictures stay loaded across scenes, so art the next scene shares is not loaded again. Over
    // the limit (bytes of texture memory), trimTextures() hands back the least recently used
    // pictures that the current scene has not asked for and no object shows (inUse: texture ids).
    void beginScene() { ++scene_; }
    void setTextureLimit(std::size_t bytes) { textureLimit_ = bytes; }
    std::size_t textureLimit() const { return textureLimit_; }
    std::size_t textureBytes() const { return textureBytes_; }
    bool overTextureLimit() const { return textureBytes_ > textureLimit_; }
    void trimTextures(const std::set<int>& inUse);
    // The window's: with what the scene on show holds and the pictures uploaded ahead, a tour of
    // every scene peaks within a quarter above a bare program showing one painting.
    static constexpr std::size_t kDefaultTextureLimit = 16u << 20;

    ClipRef clip(std::string_view clipName);  // "Sounds/" + name; cached until releaseScene()
    void releaseScene();                      // the scene's clips
    void releaseAll();                        // clips and pictures
    std::size_t textureCount() const { return textures_.size(); }
    bool hasTexture(std::string_view path) const { return textures_.find(path) != textures_.end(); }
    std::uint64_t picturesLoaded() const { return picturesLoaded_; }  // since start, each load once

  private:
    struct CachedTexture {
        TextureRef ref;
        std::size_t bytes = 0;
        std::uint64_t lastScene = 0;  // the scene that last asked for it
    };
    const std::map<std::string, Vec2, std::less<>>& pictureSizes() const;

    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    TextureLoader* textureLoader_ = nullptr;
    AudioOutput* audio_ = nullptr;
    std::map<std::string, CachedTexture, std::less<>> textures_;
    std::map<std::string, ClipRef, std::less<>> clips_;
    mutable std::optional<std::map<std::string, Vec2, std::less<>>> sizes_;
    float density_ = 1;
    std::uint64_t scene_ = 0;
    std::size_t textureLimit_ = kDefaultTextureLimit;
    std::size_t textureBytes_ = 0;
    std::uint64_t picturesLoaded_ = 0;
};

// A regular file's bytes; nothing for anything else (a FIFO would block, a device never end),
// for one larger than maxBytes (measured before a byte is read), or on a read error, with *fault
// saying which.
std::optional<std::string> readFile(const std::filesystem::path& file,
                                    std::uint64_t maxBytes = UINT64_MAX,
                                    std::string* fault = nullptr);

}  // namespace abc
