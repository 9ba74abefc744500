#include "platform/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/json.h"
#include "platform/limits.h"
#include "platform/log.h"

namespace abc {
namespace fs = std::filesystem;

std::optional<std::string> readFile(const fs::path& file, std::uint64_t maxBytes,
                                    std::string* fault) {
    std::string ignored;
    if (!fault) fault = &ignored;
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *fault = std::strerror(errno);
        return std::nullopt;
    }
    std::optional<std::string> out;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *fault = "not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        *fault = std::to_string(st.st_size) + " bytes, over the limit of " +
                 std::to_string(maxBytes) + " bytes";
    } else {
        std::string text;
        char buffer[65536];
        while (true) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *fault = std::strerror(errno);
                break;
            }
            if (n == 0) {
                out = std::move(text);
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.size() > maxBytes) {  // it grew since it was measured
                *fault = "over the limit of " + std::to_string(maxBytes) + " bytes";
                break;
            }
        }
    }
    ::close(fd);
    return out;
}

Resources::Resources(fs::path root) : root_(std::move(root)) {
    std::error_code ec;
    canonicalRoot_ = fs::weakly_canonical(root_, ec);
    if (ec) canonicalRoot_ = root_;
}

void Resources::setLoaders(TextureLoader* textures, AudioOutput* audio) {
    textureLoader_ = textures;
    audio_ = audio;
}

bool Resources::safeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<fs::path> Resources::resolve(std::string_view path,
                                           std::initializer_list<const char*> exts) const {
    if (!safeRelative(path)) {
        log::warn("refused resource path outside the content root: \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    for (const char* ext : exts) {
        fs::path file = root_ / (std::string(path) + ext);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        fs::path real = fs::weakly_canonical(file, ec);
        if (ec) continue;
        auto [rootEnd, _] =
            std::mismatch(canonicalRoot_.begin(), canonicalRoot_.end(), real.begin(), real.end());
        if (rootEnd != canonicalRoot_.end()) {
            log::warn("refused resource that links outside the content root: \"" +
                      std::string(path) + "\"");
            return std::nullopt;
        }
        return file;
    }
    return std::nullopt;
}

bool Resources::exists(std::string_view path, std::initializer_list<const char*> exts) const {
    if (!safeRelative(path)) return false;
    return resolve(path, exts).has_value();
}

std::optional<std::string> Resources::text(std::string_view path) const {
    auto file = resolve(path, {".json", ".txt", ""});
    if (!file) return std::nullopt;
    std::string fault;
    auto text = readFile(*file, limits::kDocumentBytes, &fault);
    if (!text) log::warn("refused document " + file->string() + ": " + fault);
    return text;
}

const std::map<std::string, Vec2, std::less<>>& Resources::pictureSizes() const {
    if (sizes_) return *sizes_;
    sizes_.emplace();
    auto text = this->text("Pictures/sizes");
    if (!text) return *sizes_;
    std::string error;
    Json doc = Json::parse(*text, &error);
    if (!error.empty() || !doc["sizes"].isObject()) {
        log::warn("Pictures/sizes.json unreadable" + (error.empty() ? "" : ": " + error) +
                  "; pictures are sized by their pixels");
        return *sizes_;
    }
    Json sizes = doc["sizes"];
    std::vector<std::string> paths = sizes.keys();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Json size = sizes.at(i);
        float w = size.at(0).f(), h = size.at(1).f();
        if (size.size() == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384)
            sizes_->emplace(paths[i], Vec2{w, h});
    }
    return *sizes_;
}

std::optional<fs::path> Resources::pictureFile(std::string_view path) const {
    if (density_ > kDensityFor2x && safeRelative(path))
        if (auto sharp = resolve(std::string(path) + "@2x", {".png", ".webp"})) return sharp;
    return resolve(path, {".png", ".webp"});
}

TextureRef Resources::texture(std::string_view path) {
    if (auto it = textures_.find(path); it != textures_.end()) {
        it->second.lastScene = scene_;
        return it->second.ref;
    }
    TextureRef ref;
    std::size_t bytes = 0;
    auto file = pictureFile(path);
    if (!file) {
        log::warn("missing picture \"" + std::string(path) + "\"");
    } else if (!textureLoader_) {
        log::warn("no picture loader for \"" + std::string(path) + "\"");
    } else if (auto info = textureLoader_->load(file->string())) {
        ++picturesLoaded_;
        bytes = static_cast<std::size_t>(info->width) * static_cast<std::size_t>(info->height) * 4;
        bool sharp = file->stem().string().ends_with("@2x");
        Vec2 size{float(info->width), float(info->height)};
        if (sharp) size = {size.x / 2, size.y / 2};
        if (auto listed = pictureSizes().find(path); listed != pictureSizes().end())
            size = listed->second;
        ref = {info->id, static_cast<int>(std::lround(size.x)),
               static_cast<int>(std::lround(size.y))};
    } else {
        log::warn("unreadable picture \"" + std::string(path) + "\"");
    }
    textures_.emplace(std::string(path), CachedTexture{ref, bytes, scene_});
    textureBytes_ += bytes;
    return ref;
}

void Resources::trimTextures(const std::set<int>& inUse) {
    std::vector<std::map<std::string, CachedTexture, std::less<>>::iterator> idle;
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.lastScene != scene_ && !inUse.count(it->second.ref.id)) idle.push_back(it);
    std::stable_sort(idle.begin(), idle.end(),
                     [](auto a, auto b) { return a->second.lastScene < b->second.lastScene; });
    for (auto it : idle) {
        if (textureBytes_ <= textureLimit_) break;
        if (it->second.ref.id && textureLoader_) textureLoader_->release(it->second.ref.id);
        textureBytes_ -= it->second.bytes;
        textures_.erase(it);
    }
}

ClipRef Resources::clip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    ClipRef ref;
    std::string path = "Sounds/" + std::string(name);
    auto file = resolve(path, {".ogg", ".wav"});
    if (!file) log::warn("missing sound \"" + path + "\"");
    if (file && audio_) {
        if (auto info = audio_->load(file->string())) {
            ref = {info->id, std::string(name), info->length};
        } else {
            log::warn("unreadable sound \"" + path + "\"");
        }
    }
    clips_.emplace(std::string(name), ref);
    return ref;
}

void Resources::releaseScene() {
    if (audio_)
        for (auto& [_, c] : clips_)
            if (c.id) audio_->release(c.id);
    clips_.clear();
}

void Resources::releaseAll() {
    releaseScene();
    if (textureLoader_)
        for (auto& [_, t] : textures_)
            if (t.ref.id) textureLoader_->release(t.ref.id);
    textures_.clear();
    textureBytes_ = 0;
}

}  // namespace abc
