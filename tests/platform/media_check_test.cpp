/*
 * Tests inspectClip and inspectPicture, which take a path and give a verdict: true with a length
 * or a width and height, or false with a fault text. Inputs are fixtures used as they are,
 * fixtures with header bytes patched in memory, and WAVs built from nothing. The patched or built
 * strings go through scratch() to reach the disk, since the checks only take files. The refusal
 * tables pair damaged bytes with a piece of the expected fault, so rewording a message in the
 * checker means changing the tables too.
 */
#include "platform/media_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/limits.h"
#include "platform/resources.h"
#include "tests/support/scratch.h"

namespace abc {
namespace {
namespace fs = std::filesystem;

const fs::path kFixture = fs::path(ALPHABET_SOURCE_DIR) / "tests/fixtures/engine";

// The stream is a temporary, so it is flushed and closed at the end of its statement, before the
// path is handed to a check. A file of the same name is overwritten from empty.
fs::path scratch(const std::string& name, const std::string& bytes) {
    fs::path file = testing::scratchDir() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::string fixture(const std::string& file) {
    return *readFile(kFixture / file);
}

// Overwrites four bytes in place, highest first, as PNG stores its numbers: 20000 (0x4e20) becomes
// 00 00 4e 20. The string must already reach at + 4.
void putBe32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
// Overwrites the given number of bytes in place, lowest first, as RIFF and OGG store theirs: 61000
// (0xee48) in four bytes becomes 48 ee 00 00. Higher bits of v that do not fit are dropped.
void putLe(std::string& s, std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// A real picture whose header claims another size: a few hundred bytes.
std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    // The signature takes 8 bytes and the first chunk's length and type 8 more, so the width lies
    // at 16 and the height at 20. The chunk's checksum and the picture data stay those of the real
    // size, so a check that compared either with the header would turn down the 4096 x 4096 case
    // as well.
    std::string png = fixture("Pictures/box.png");
    putBe32(png, 16, w);
    putBe32(png, 20, h);
    return png;
}

// A mono 8-bit PCM WAV of `samples` samples at `rate` Hz.
std::string wav(std::uint32_t rate, std::uint32_t samples) {
    // The literal is 16 bytes long, with four dots holding the place of the RIFF size. The zeros
    // cover the format chunk's size and its 16 bytes, which puts "data" at 36, its size at 40 and
    // the samples at 44. The RIFF size leaves out its own first 8 bytes, hence 36 + samples.
    std::string w = "RIFF....WAVEfmt " + std::string(20, '\0') + "data" + std::string(4, '\0');
    putLe(w, 4, 36 + samples, 4);
    putLe(w, 16, 16, 4);
    putLe(w, 20, 1, 2);     // PCM
    putLe(w, 22, 1, 2);     // mono
    putLe(w, 24, rate, 4);  // samples a second
    putLe(w, 28, rate, 4);  // bytes a second
    putLe(w, 32, 1, 2);     // block
    putLe(w, 34, 8, 2);     // bits
    putLe(w, 40, samples, 4);
    return w + std::string(samples, '\x80');
}

// The same OGG with the granule position of its last page set.
std::string oggClaiming(std::uint64_t granule) {
    std::string ogg = fixture("Sounds/three.ogg");
    // The last page's granule position is what tells a stream's length in samples. It follows the
    // 4-byte mark, a version byte and a flag byte, hence + 6.
    putLe(ogg, ogg.rfind("OggS") + 6, granule, 8);
    return ogg;
}

TEST(MediaCheck, ReadsClipLengthsFromWavAndOggHeaders) {
    struct Case {
        const char* file;
        float seconds;
    };
    for (Case c : {Case{"Sounds/wrong.wav", 2.5f}, Case{"Sounds/one.wav", 0.5f},
                   Case{"Sounds/two.wav", 0.25f}, Case{"Sounds/three.ogg", 0.75f}}) {
        ClipVerdict v = inspectClip((kFixture / c.file).string());
        ASSERT_TRUE(v) << c.file << ": " << v.fault;
        EXPECT_NEAR(v.length, c.seconds, 1e-4) << c.file;
    }
}

TEST(MediaCheck, ReadsPictureSizesFromPngHeaders) {
    PictureVerdict v = inspectPicture((kFixture / "Pictures/wide.png").string());
    ASSERT_TRUE(v) << v.fault;
    EXPECT_EQ(v.width, 200);
    EXPECT_EQ(v.height, 50);
    // The limit is inclusive: 4096 passes here, while 4097 x 1 is refused further down.
    v = inspectPicture(scratch("largest.png", pngClaiming(4096, 4096)).string());
    EXPECT_TRUE(v) << "the limit itself is taken: " << v.fault;
}

// WebP with alpha (the extended header), lossless and plain lossy, each 200 x 50.
TEST(MediaCheck, ReadsPictureSizesFromEachKindOfWebpHeader) {
    for (const char* name : {"alpha.webp", "lossless.webp", "opaque.webp"}) {
        fs::path file = fs::path(ALPHABET_SOURCE_DIR) / "tests/fixtures/webp" / name;
        PictureVerdict v = inspectPicture(file.string());
        ASSERT_TRUE(v) << name << ": " << v.fault;
        EXPECT_EQ(v.width, 200) << name;
        EXPECT_EQ(v.height, 50) << name;
    }
}

TEST(MediaCheck, ReadsATruncatedWavAsTheSoundItHolds) {
    std::string one = fixture("Sounds/one.wav");
    // Keeps the 44 header bytes and 4000 of the data, while the header still claims the full half
    // second. The length has to come from the bytes present: 4000 are half of what the whole clip
    // holds, so 0.25 s.
    ClipVerdict v = inspectClip(scratch("half.wav", one.substr(0, 44 + 4000)).string());
    ASSERT_TRUE(v) << v.fault;
    EXPECT_NEAR(v.length, 0.25f, 1e-4);
}

struct Refusal {
    const char* what;
    std::string bytes;
    const char* fault;  // part of the fault's text
};

TEST(MediaCheck, RefusesPicturesTheDecodersRejectOrTheLimitsRefuseBeforeDecodingThem) {
    std::string png = fixture("Pictures/box.png");
    // The first 33 bytes are the signature (8) and the whole header chunk (4 + 4 + 13 + 4); the
    // last 12 are the empty end chunk. Both ends are intact, so only the absence of picture data
    // can be the fault.
    std::string headerOnly = png.substr(0, 33) + png.substr(png.size() - 12);
    // Twenty bytes stop after the width, before the height. Dropping the last 12 bytes removes
    // just the end chunk, which must still count as cut short. Sizes of 0 and 2^31 lie outside
    // what PNG permits, so they get a fault of their own instead of the one about the limit.
    const Refusal cases[] = {
        {"empty", "", "an empty file"},
        {"text", "this is not what its name says\n", "not a PNG"},
        {"cut in its header", png.substr(0, 20), "not a PNG"},
        {"cut short", png.substr(0, png.size() / 2), "cut short"},
        {"cut before its end", png.substr(0, png.size() - 12), "cut short"},
        {"header only", headerOnly, "no picture data"},
        {"20000 x 20000", pngClaiming(20000, 20000),
         "20000 x 20000 pixels, over the limit of 4096 x 4096"},
        {"4097 x 1", pngClaiming(4097, 1), "over the limit"},
        {"2^31 x 2^31", pngClaiming(0x80000000u, 0x80000000u), "an impossible size"},
        {"0 x 10", pngClaiming(0, 10), "an impossible size"},
    };
    for (const auto& c : cases) {
        PictureVerdict v = inspectPicture(scratch("bad.png", c.bytes).string());
        EXPECT_FALSE(v) << c.what;
        EXPECT_NE(v.fault.find(c.fault), std::string::npos) << c.what << ": " << v.fault;
    }
}

std::string webpFixture(const std::string& name) {
    return *readFile(fs::path(ALPHABET_SOURCE_DIR) / "tests/fixtures/webp" / name);
}

// The extended header's size fields (24 bits each, less one) set to claim another size.
std::string webpClaiming(std::uint32_t w, std::uint32_t h) {
    std::string webp = webpFixture("alpha.webp");
    // The stored value is one less than the size, so 5000 goes in as 4999, the bytes 87 13 00.
    // Width and height lie side by side, three bytes each; w and h must be at least 1.
    putLe(webp, 24, w - 1, 3);
    putLe(webp, 27, h - 1, 3);
    return webp;
}

TEST(MediaCheck, RefusesWebpPicturesCutShortOrOverTheLimit) {
    std::string alpha = webpFixture("alpha.webp");
    std::string longer = alpha;
    putLe(longer, 4, alpha.size() * 2, 4);  // the container claims more than the file holds
    std::string unknown = alpha;
    // Renames the first chunk with a name of the same length, so every offset and size stays valid
    // and only the kind of chunk is unknown.
    unknown.replace(12, 4, "VP9 ");
    const Refusal cases[] = {
        {"cut in its header", alpha.substr(0, 20), "cut short"},
        {"cut short", alpha.substr(0, alpha.size() - 10), "cut short"},
        {"a container longer than the file", longer, "cut short"},
        {"no picture chunk", unknown, "without a picture header"},
        {"5000 x 10", webpClaiming(5000, 10), "5000 x 10 pixels, over the limit"},
    };
    for (const auto& c : cases) {
        PictureVerdict v = inspectPicture(scratch("bad.webp", c.bytes).string());
        EXPECT_FALSE(v) << c.what;
        EXPECT_NE(v.fault.find(c.fault), std::string::npos) << c.what << ": " << v.fault;
    }
}

TEST(MediaCheck, RefusesClipsTheDecodersRejectOrTheLimitsRefuseBeforeDecodingThem) {
    std::string one = fixture("Sounds/one.wav");
    std::string ogg = fixture("Sounds/three.ogg");
    // The "OggS" string is given its length because its zero bytes would otherwise end it after
    // four. The 1 Hz clip would also last 8000 s, yet the fault must name the rate. The last
    // claim, 61 s at 22050 Hz, is over the minute too, but the expected text is the one that also
    // answers the absurd claim, not the one about the 60 s limit.
    const Refusal cases[] = {
        {"empty", "", "neither WAV nor OGG"},
        {"text", "plain text, not a sound at all", "neither WAV nor OGG"},
        {"RIFF only", "RIFF", "neither WAV nor OGG"},
        {"WAV cut in its format", one.substr(0, 30), "without its format"},
        {"OGG cut in its first page", std::string("OggS\0\0", 6), "neither WAV nor OGG"},
        {"OGG cut in its header", ogg.substr(0, 20), "neither WAV nor OGG"},
        {"1 Hz WAV", wav(1, 8000), "1 Hz"},
        {"61 s WAV", wav(1000, 61000), "over the limit of 60 s"},
        {"OGG claiming 2.09e14 s", oggClaiming(4608450000000000000ull), "more than its"},
        {"OGG claiming a minute more", oggClaiming(22050ull * 61), "more than its"},
    };
    for (const auto& c : cases) {
        // The extension fits neither format, so the kind has to be told from the bytes.
        ClipVerdict v = inspectClip(scratch("bad.snd", c.bytes).string());
        EXPECT_FALSE(v) << c.what;
        EXPECT_NE(v.fault.find(c.fault), std::string::npos) << c.what << ": " << v.fault;
    }
    EXPECT_TRUE(inspectClip(scratch("minute.wav", wav(1000, 60000)).string())) << "60 s is taken";
    EXPECT_FALSE(inspectClip((kFixture / "Sounds/absent.wav").string()));
}

TEST(MediaCheck, RefusesWhatIsNoRegularFileOrTooLargeWithoutReadingIt) {
    fs::path big = scratch("big.wav", wav(8000, 8000));
    // One byte over the limit behind a valid WAV header, so the size of the file is the only
    // ground for refusing it.
    fs::resize_file(big, limits::kClipBytes + 1);  // sparse: no disk taken
    ClipVerdict v = inspectClip(big.string());
    EXPECT_NE(v.fault.find("over the limit of 16777216"), std::string::npos) << v.fault;
    // Reading /dev/zero would never end, and opening a pipe that has no writer would block, so a
    // check that opened these before looking at their type could hang the test run.
    EXPECT_NE(inspectClip("/dev/zero").fault.find("not a regular file"), std::string::npos);
    fs::path fifo = testing::scratchDir() / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_NE(inspectPicture(fifo.string()).fault.find("not a regular file"), std::string::npos);
    EXPECT_NE(inspectClip(fifo.string()).fault.find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace abc
