#include "platform/headless/media_info.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/resources.h"

namespace abc {
namespace {
std::uint32_t be32(const unsigned char* p) { return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint64_t le64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

std::optional<float> wavLength(const std::string& data) {
    auto* p = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t n = data.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return std::nullopt;
    std::uint32_t byteRate = 0;
    for (std::size_t at = 12; at + 8 <= n;) {
        std::uint32_t size = le32(p + at + 4);
        if (std::memcmp(p + at, "fmt ", 4) == 0 && at + 8 + 12 <= n) byteRate = le32(p + at + 8 + 8);
        if (std::memcmp(p + at, "data", 4) == 0) {
            if (byteRate == 0) return std::nullopt;
            std::uint64_t bytes = std::min<std::uint64_t>(size, n - at - 8);
            return static_cast<float>(static_cast<double>(bytes) / byteRate);
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<float> oggLength(const std::string& data) {
    auto* p = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t n = data.size();
    std::uint32_t rate = 0;
    std::uint64_t granule = 0;
    for (std::size_t at = 0; at + 27 <= n;) {
        if (std::memcmp(p + at, "OggS", 4) != 0) return std::nullopt;
        int segments = p[at + 26];
        if (at + 27 + segments > n) break;
        std::size_t body = 0;
        for (int i = 0; i < segments; ++i) body += p[at + 27 + i];
        std::size_t start = at + 27 + segments;
        if (rate == 0 && start + 16 <= n && p[start] == 1 && std::memcmp(p + start + 1, "vorbis", 6) == 0)
            rate = le32(p + start + 12);
        std::uint64_t g = le64(p + at + 6);
        if (g != ~0ULL) granule = g;
        at = start + body;
    }
    if (rate == 0) return std::nullopt;
    return static_cast<float>(static_cast<double>(granule) / rate);
}
}  // namespace

std::optional<std::pair<int, int>> pngSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(h, kSig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return std::nullopt;
    int w = static_cast<int>(be32(h + 16)), ht = static_cast<int>(be32(h + 20));
    if (w <= 0 || ht <= 0) return std::nullopt;
    return std::make_pair(w, ht);
}

std::optional<float> clipLength(const std::string& file) {
    auto data = readFile(file);
    if (!data) return std::nullopt;
    if (auto w = wavLength(*data)) return w;
    return oggLength(*data);
}

}  // namespace abc
