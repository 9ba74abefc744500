#include "platform/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

TextureRef Resources::texture(std::string_view path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    TextureRef ref;
    auto file = resolve(path, {".png", ".webp"});
    if (!file) {
        log::warn("missing picture \"" + std::string(path) + "\"");
    } else if (!textureLoader_) {
        log::warn("no picture loader for \"" + std::string(path) + "\"");
    } else if (auto info = textureLoader_->load(file->string())) {
        ref = {info->id, info->width, info->height};
    } else {
        log::warn("unreadable picture \"" + std::string(path) + "\"");
    }
    textures_.emplace(std::string(path), ref);
    return ref;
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
    if (textureLoader_)
        for (auto& [_, t] : textures_)
            if (t.id) textureLoader_->release(t.id);
    if (audio_)
        for (auto& [_, c] : clips_)
            if (c.id) audio_->release(c.id);
    textures_.clear();
    clips_.clear();
}

}  // namespace abc
