#include "platform/headless/media_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/resources.h"
#include "tests/support/scratch.h"

namespace abc {
namespace {
namespace fs = std::filesystem;

const fs::path kFixture = fs::path(ALPHABET_SOURCE_DIR) / "tests/fixtures/engine";

fs::path scratch(const std::string& name, const std::string& bytes) {
    fs::path file = testing::scratchDir() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

TEST(MediaInfo, ReadsClipLengthsFromWavAndOggHeaders) {
    struct Case {
        const char* file;
        float seconds;
    };
    for (Case c : {Case{"Sounds/wrong.wav", 2.5f}, Case{"Sounds/one.wav", 0.5f},
                   Case{"Sounds/two.wav", 0.25f}, Case{"Sounds/three.ogg", 0.75f}}) {
        auto len = clipLength((kFixture / c.file).string());
        ASSERT_TRUE(len) << c.file;
        EXPECT_NEAR(*len, c.seconds, 1e-4) << c.file;
    }
}

TEST(MediaInfo, ReadsPictureSizesFromPngHeaders) {
    auto size = pngSize((kFixture / "Pictures/wide.png").string());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->first, 200);
    EXPECT_EQ(size->second, 50);
}

TEST(MediaInfo, GivesNothingForFilesItCannotRead) {
    std::string wav = *readFile(kFixture / "Sounds/one.wav");
    std::string ogg = *readFile(kFixture / "Sounds/three.ogg");
    std::string png = *readFile(kFixture / "Pictures/box.png");
    for (const std::string& bytes :
         {std::string(), std::string("RIFF"), wav.substr(0, 30), std::string("OggS\0\0", 6),
          ogg.substr(0, 20), std::string("plain text, not a sound at all")}) {
        EXPECT_FALSE(clipLength(scratch("media.bin", bytes).string()));
    }
    EXPECT_FALSE(clipLength((kFixture / "Sounds/absent.wav").string()));
    for (const std::string& bytes : {std::string(), png.substr(0, 20), std::string(24, 'x')})
        EXPECT_FALSE(pngSize(scratch("media.png", bytes).string()));
}

TEST(MediaInfo, ReadsATruncatedWavAsTheSoundItHolds) {
    std::string wav = *readFile(kFixture / "Sounds/one.wav");
    auto len = clipLength(scratch("half.wav", wav.substr(0, 44 + 4000)).string());
    ASSERT_TRUE(len);
    EXPECT_NEAR(*len, 0.25f, 1e-4);
}

}  // namespace
}  // namespace abc
