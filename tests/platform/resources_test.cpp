#include "platform/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/headless_backend.h"
#include "platform/limits.h"
#include "platform/log.h"
#include "tests/support/scratch.h"

namespace abc {
namespace {
namespace fs = std::filesystem;

const fs::path kFixture = fs::path(ALPHABET_SOURCE_DIR) / "tests/fixtures/engine";

struct Logs {
    std::vector<std::string> lines;
    Logs() {
        log::setSink([this](log::Level, std::string_view t) { lines.emplace_back(t); });
    }
    ~Logs() { log::setSink({}); }
};

TEST(Resources, FindsDocumentsPicturesAndClipsByPathsWithoutExtension) {
    HeadlessTextures textures;
    HeadlessAudio audio;
    Resources r(kFixture);
    r.setLoaders(&textures, &audio);
    auto doc = r.text("JSON/enProbe");
    ASSERT_TRUE(doc);
    EXPECT_NE(doc->find("english"), std::string::npos);
    TextureRef wide = r.texture("Pictures/wide");
    EXPECT_TRUE(wide);
    EXPECT_EQ(wide.width, 200);
    EXPECT_EQ(wide.height, 50);
    ClipRef clip = r.clip("wrong");
    EXPECT_TRUE(clip);
    EXPECT_EQ(clip.name, "wrong");
    EXPECT_FLOAT_EQ(clip.length, 2.5f);
    EXPECT_TRUE(r.exists("Scenes/Probe", {".json"}));
    EXPECT_FALSE(r.text("JSON/absent"));
    EXPECT_FALSE(r.clip("absent"));
    EXPECT_FALSE(r.texture("Pictures/absent"));
}

TEST(Resources, RefusesPathsThatWouldLeaveTheContentRootWithALogLine) {
    Resources r(kFixture);
    for (const char* path : {"../engine/JSON/enProbe", "JSON/../../engine/JSON/enProbe", "..",
                             "/etc/hostname", "JSON\\enProbe", "C:/JSON/enProbe", "JSON/..", ""}) {
        Logs logs;
        EXPECT_FALSE(r.text(path)) << path;
        ASSERT_EQ(logs.lines.size(), 1u) << path;
        EXPECT_NE(logs.lines[0].find("refused"), std::string::npos) << path;
        EXPECT_FALSE(Resources::safeRelative(path)) << path;
    }
    EXPECT_TRUE(Resources::safeRelative("JSON/enProbe"));
    EXPECT_TRUE(Resources::safeRelative("Pictures/a..b"));
}

// Each refusal is checked before the work, and its log line names the file and the limit: a
// document declaring itself larger than the limit is never read, a picture claiming a huge size
// is never decoded, nor a clip longer than the limit.
TEST(Resources, RefusesDocumentsPicturesAndClipsOverTheLimitsWithALogLineNamingFileAndLimit) {
    fs::path root = testing::scratchDir();
    fs::copy(kFixture, root, fs::copy_options::recursive);
    fs::resize_file(root / "JSON/enProbe.json", limits::kDocumentBytes + 1);  // sparse
    fs::resize_file(root / "Scenes/Probe.json", limits::kDocumentBytes + 1);
    std::string png = *readFile(root / "Pictures/wide.png");
    png[16] = png[17] = png[20] = 0;
    png[18] = static_cast<char>(0x4e), png[19] = static_cast<char>(0x20);  // 20000 wide
    png[21] = 0, png[22] = static_cast<char>(0x4e), png[23] = static_cast<char>(0x20);
    std::ofstream(root / "Pictures/wide.png", std::ios::binary) << png;
    fs::remove(root / "Sounds/wrong.wav");
    fs::create_symlink("/dev/zero", root / "Sounds/wrong.wav");

    HeadlessTextures textures;
    HeadlessAudio audio;
    Resources r(root);
    r.setLoaders(&textures, &audio);
    Logs logs;
    EXPECT_FALSE(r.text("JSON/enProbe"));
    EXPECT_FALSE(r.text("Scenes/Probe"));
    EXPECT_FALSE(r.texture("Pictures/wide"));
    EXPECT_TRUE(r.texture("Pictures/box"));
    auto logged = [&](const std::string& a, const std::string& b) {
        for (const auto& l : logs.lines)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("JSON/enProbe.json", "over the limit of 4194304 bytes"));
    EXPECT_TRUE(logged("Scenes/Probe.json", "over the limit of 4194304 bytes"));
    EXPECT_TRUE(logged("Pictures/wide.png", "20000 x 20000 pixels, over the limit of 4096 x 4096"));
    EXPECT_FALSE(r.clip("wrong")) << "a link to a device is no sound";
}

TEST(Resources, RefusesALinkThatLeadsOutOfTheRoot) {
    fs::path dir = testing::scratchDir();
    fs::path root = dir / "content";
    fs::create_directories(root / "JSON");
    fs::path outside = dir / "outside.json";
    std::ofstream(outside) << "{\"secret\": 1}";
    fs::create_symlink(outside, root / "JSON" / "leak.json");
    fs::create_directory_symlink(kFixture / "JSON", root / "Elsewhere");
    std::ofstream(root / "JSON" / "own.json") << "{}";
    Logs logs;
    Resources r(root);
    EXPECT_TRUE(r.text("JSON/own"));
    EXPECT_FALSE(r.text("JSON/leak"));
    EXPECT_FALSE(r.text("Elsewhere/enProbe"));
    EXPECT_EQ(logs.lines.size(), 2u);
}

TEST(Resources, AcceptsARootGivenWithATrailingSlashOrRelatively) {
    fs::path cwd = fs::current_path();
    fs::current_path(kFixture.parent_path());
    Resources relative("engine/");
    EXPECT_TRUE(relative.text("JSON/enProbe"));
    fs::current_path(cwd);
    Resources slash(kFixture.string() + "/");
    EXPECT_TRUE(slash.text("JSON/enProbe"));
}

TEST(Resources, KeepPicturesAndClipsUntilTheSceneIsReleased) {
    HeadlessTextures textures;
    HeadlessAudio audio;
    Resources r(kFixture);
    r.setLoaders(&textures, &audio);
    TextureRef a = r.texture("Pictures/box");
    EXPECT_EQ(r.texture("Pictures/box").id, a.id);
    r.texture("Pictures/absent");
    EXPECT_EQ(textures.live(), 1u);
    r.releaseScene();
    EXPECT_EQ(textures.live(), 0u);
    EXPECT_EQ(r.textureCount(), 0u);
}

}  // namespace
}  // namespace abc
