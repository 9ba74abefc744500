#include "platform/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/headless_backend.h"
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
