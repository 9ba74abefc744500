#include "platform/media_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/limits.h"
#include "platform/log.h"

namespace abc {
namespace {

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint64_t le64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// A regular file, opened for reading without ever blocking on it.
class MediaFile {
  public:
    explicit MediaFile(const std::string& file) {
        fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd_ < 0) {
            fault_ = std::strerror(errno);
        } else if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            fault_ = "not a regular file";
        } else {
            size_ = static_cast<std::uint64_t>(st.st_size);
        }
    }
    ~MediaFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    const std::string& fault() const { return fault_; }
    std::uint64_t size() const { return size_; }
    bool readAt(std::uint64_t at, void* into, std::size_t n) const {
        std::size_t done = 0;
        while (done < n) {
            ssize_t got = ::pread(fd_, static_cast<char*>(into) + done, n - done,
                                  static_cast<off_t>(at + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }
    bool readAll(std::string& out) const {
        out.resize(static_cast<std::size_t>(size_));
        if (!readAt(0, out.data(), out.size())) return false;
        return true;
    }

  private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string fault_;
};

// ---- PNG ----

bool validDepth(int colorType, int depth) {
    switch (colorType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

std::string pictureHeaderFault(const unsigned char* h, std::uint32_t w, std::uint32_t ht) {
    if (w == 0 || ht == 0 || w > 0x7fffffffu || ht > 0x7fffffffu)
        return "an impossible size of " + std::to_string(w) + " x " + std::to_string(ht);
    if (w > static_cast<std::uint32_t>(limits::kPictureSide) ||
        ht > static_cast<std::uint32_t>(limits::kPictureSide))
        return std::to_string(w) + " x " + std::to_string(ht) + " pixels, over the limit of " +
               std::to_string(limits::kPictureSide) + " x " + std::to_string(limits::kPictureSide);
    if (!validDepth(h[9], h[8]) || h[10] != 0 || h[11] != 0 || h[12] > 1)
        return "a header no decoder takes";
    return {};
}

// The chunks after the header: each whole within the file, picture data before the end, a
// palette first where the picture needs one. Chunk data is skipped, never read.
std::string pictureChunksFault(const MediaFile& f, bool needsPalette) {
    constexpr int kMaxChunks = 100000;
    std::uint64_t at = 8 + 25;
    bool data = false, palette = false;
    for (int n = 0; n < kMaxChunks; ++n) {
        unsigned char c[8];
        if (at + 12 > f.size() || !f.readAt(at, c, sizeof c)) return "cut short";
        std::uint32_t len = be32(c);
        if (len > 0x7fffffffu) return "a chunk of impossible length";
        if (at + 12 + len > f.size()) return "cut short";
        if (std::memcmp(c + 4, "PLTE", 4) == 0) palette = true;
        if (std::memcmp(c + 4, "IDAT", 4) == 0) {
            if (needsPalette && !palette) return "picture data before its palette";
            data = true;
        }
        if (std::memcmp(c + 4, "IEND", 4) == 0) return data ? "" : "no picture data";
        at += 12 + len;
    }
    return "too many chunks";
}

// ---- WAV ----

ClipVerdict wavVerdict(const std::string& data) {
    auto* p = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t n = data.size();
    ClipVerdict v;
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        v.fault = "neither WAV nor OGG Vorbis";
        return v;
    }
    std::uint64_t frameBytes = 0, rate = 0;
    for (std::size_t at = 12; at + 8 <= n;) {
        std::uint64_t size = le32(p + at + 4);
        if (std::memcmp(p + at, "fmt ", 4) == 0 && at + 8 + 16 <= n) {
            const unsigned char* fmt = p + at + 8;
            unsigned format = le16(fmt), channels = le16(fmt + 2), bits = le16(fmt + 14);
            rate = le32(fmt + 4);
            if (format != 1 && format != 3 && format != 0xfffe) {
                v.fault = "a WAV encoding other than PCM";
                return v;
            }
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000 ||
                (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
                v.fault = "a WAV format no decoder takes (" + std::to_string(channels) +
                          " channels, " + std::to_string(rate) + " Hz, " + std::to_string(bits) +
                          " bits)";
                return v;
            }
            frameBytes = channels * (bits / 8);
        }
        if (std::memcmp(p + at, "data", 4) == 0) {
            if (frameBytes == 0) break;
            std::uint64_t bytes = std::min<std::uint64_t>(size, n - at - 8);
            v.length = static_cast<float>(static_cast<double>(bytes / frameBytes) / rate);
            return v;
        }
        at += 8 + size + (size & 1);
    }
    v.fault = "a WAV without its format or sound data";
    return v;
}

// ---- OGG Vorbis ----

// The length is the last page's granule position, which a header edit can make anything; it is
// believed only as far as the packets present can hold (each decodes to at most half of the
// long block), and those packets bound what a decoder would produce whatever the pages claim.
ClipVerdict oggVerdict(const std::string& data) {
    auto* p = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t n = data.size();
    ClipVerdict v;
    std::uint64_t rate = 0, longBlock = 0, packets = 0, granule = 0;
    bool pageSeen = false;
    for (std::size_t at = 0; at + 27 <= n;) {
        if (std::memcmp(p + at, "OggS", 4) != 0 || p[at + 4] != 0) {
            if (!pageSeen) break;
            v.fault = "a damaged OGG page";
            return v;
        }
        pageSeen = true;
        int segments = p[at + 26];
        if (at + 27 + segments > n) break;  // cut short: what came before still plays
        std::size_t body = 0;
        for (int i = 0; i < segments; ++i) {
            body += p[at + 27 + i];
            packets += p[at + 27 + i] < 255;
        }
        std::size_t start = at + 27 + segments;
        if (start + body > n) break;
        if (rate == 0) {
            if (body < 30 || p[start] != 1 || std::memcmp(p + start + 1, "vorbis", 6) != 0) {
                v.fault = "an OGG stream that is not Vorbis";
                return v;
            }
            rate = le32(p + start + 12);
            int shortExp = p[start + 28] & 15, longExp = p[start + 28] >> 4;
            if (le32(p + start + 7) != 0 || p[start + 11] == 0 || rate == 0 || rate > 384000 ||
                shortExp < 6 || longExp > 13 || shortExp > longExp || !(p[start + 29] & 1)) {
                v.fault = "a Vorbis header no decoder takes";
                return v;
            }
            longBlock = std::uint64_t(1) << longExp;
        }
        std::uint64_t g = le64(p + at + 6);
        if (g != ~0ULL) granule = std::max(granule, g);
        at = start + body;
    }
    if (rate == 0) {
        v.fault = "neither WAV nor OGG Vorbis";
        return v;
    }
    std::uint64_t audioPackets = packets > 3 ? packets - 3 : 0;  // after the three headers
    std::uint64_t decodable = audioPackets * (longBlock / 2);
    if (granule > decodable + longBlock) {
        v.fault = "pages that claim " + std::to_string(granule / rate) + " s, more than its " +
                  std::to_string(audioPackets) + " packets hold";
        return v;
    }
    // Short blocks decode to less than a long one: a real clip holds well under eight times its
    // length in packets.
    if (static_cast<double>(decodable) / rate > 8 * limits::kClipSeconds) {
        v.fault = "packets for " + std::to_string(decodable / rate) + " s of sound, over the limit";
        return v;
    }
    v.length = static_cast<float>(static_cast<double>(granule) / rate);
    return v;
}

// ---- WebP ----

std::uint32_t le24(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

// The RIFF container whole within the file, and the size from its first chunk: a lossy frame,
// a lossless one, or the extended header (pictures with alpha and lossy data).
PictureVerdict webpVerdict(const MediaFile& f) {
    PictureVerdict v;
    unsigned char h[30];
    if (f.size() < sizeof h || !f.readAt(0, h, sizeof h)) {
        v.fault = "cut short";
        return v;
    }
    std::uint64_t riff = le32(h + 4);
    if (riff + 8 > f.size() || riff < 22) {
        v.fault = "cut short";
        return v;
    }
    std::uint32_t w = 0, ht = 0;
    if (std::memcmp(h + 12, "VP8X", 4) == 0) {
        w = le24(h + 24) + 1;
        ht = le24(h + 27) + 1;
    } else if (std::memcmp(h + 12, "VP8L", 4) == 0 && h[20] == 0x2f) {
        std::uint32_t bits = le32(h + 21);
        w = (bits & 0x3fff) + 1;
        ht = ((bits >> 14) & 0x3fff) + 1;
    } else if (std::memcmp(h + 12, "VP8 ", 4) == 0 && h[23] == 0x9d && h[24] == 0x01 &&
               h[25] == 0x2a) {
        w = le16(h + 26) & 0x3fff;
        ht = le16(h + 28) & 0x3fff;
    } else {
        v.fault = "a WebP without a picture header";
        return v;
    }
    if (w == 0 || ht == 0) {
        v.fault = "an impossible size of " + std::to_string(w) + " x " + std::to_string(ht);
    } else if (w > static_cast<std::uint32_t>(limits::kPictureSide) ||
               ht > static_cast<std::uint32_t>(limits::kPictureSide)) {
        v.fault = std::to_string(w) + " x " + std::to_string(ht) + " pixels, over the limit of " +
                  std::to_string(limits::kPictureSide) + " x " +
                  std::to_string(limits::kPictureSide);
    } else {
        v.width = static_cast<int>(w);
        v.height = static_cast<int>(ht);
    }
    return v;
}

}  // namespace

PictureVerdict inspectPicture(const std::string& file) {
    PictureVerdict v;
    MediaFile f(file);
    if (!f.fault().empty()) {
        v.fault = f.fault();
        return v;
    }
    if (f.size() == 0) {
        v.fault = "an empty file";
        return v;
    }
    unsigned char h[33];
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (f.size() >= 12 && f.readAt(0, h, 12) && std::memcmp(h, "RIFF", 4) == 0 &&
        std::memcmp(h + 8, "WEBP", 4) == 0)
        return webpVerdict(f);
    if (f.size() < sizeof h || !f.readAt(0, h, sizeof h) || std::memcmp(h, kSig, 8) != 0) {
        v.fault = "not a PNG";
        return v;
    }
    if (be32(h + 8) != 13 || std::memcmp(h + 12, "IHDR", 4) != 0) {
        v.fault = "a PNG without its header";
        return v;
    }
    std::uint32_t w = be32(h + 16), ht = be32(h + 20);
    v.fault = pictureHeaderFault(h + 16, w, ht);
    if (v.fault.empty()) v.fault = pictureChunksFault(f, h[25] == 3);
    if (v.fault.empty()) {
        v.width = static_cast<int>(w);
        v.height = static_cast<int>(ht);
    }
    return v;
}

ClipVerdict inspectClip(const std::string& file) {
    ClipVerdict v;
    MediaFile f(file);
    std::string data;
    if (!f.fault().empty()) {
        v.fault = f.fault();
    } else if (f.size() > limits::kClipBytes) {
        v.fault = std::to_string(f.size()) + " bytes, over the limit of " +
                  std::to_string(limits::kClipBytes);
    } else if (!f.readAll(data)) {
        v.fault = "cannot be read";
    } else {
        v = data.compare(0, 4, "OggS") == 0 ? oggVerdict(data) : wavVerdict(data);
    }
    if (v.fault.empty() && !(v.length <= limits::kClipSeconds))
        v.fault = std::to_string(v.length) + " s long, over the limit of " +
                  std::to_string(static_cast<int>(limits::kClipSeconds)) + " s";
    return v;
}

PictureVerdict acceptPicture(const std::string& file) {
    PictureVerdict v = inspectPicture(file);
    if (!v) log::warn("refused picture " + file + ": " + v.fault);
    return v;
}

ClipVerdict acceptClip(const std::string& file) {
    ClipVerdict v = inspectClip(file);
    if (!v) log::warn("refused sound " + file + ": " + v.fault);
    return v;
}

}  // namespace abc
