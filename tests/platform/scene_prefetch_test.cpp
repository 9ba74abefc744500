// A fade names the next scene as it starts covering the screen; the engine hands that scene's
// pictures to the texture loader then, so it can decode them before the covered frame builds it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/initiate.h"
#include "platform/headless/headless_backend.h"
#include "platform/resources.h"
#include "platform/scene_file.h"
#include "tests/support/scene_harness.h"

namespace abc {
namespace {

class RecordingTextures : public HeadlessTextures {
  public:
    bool decodesAhead() const override { return decoding; }
    void prefetch(const std::vector<std::string>& files) override { asked.push_back(files); }
    bool decoding = true;
    std::vector<std::vector<std::string>> asked;
};

std::vector<std::string> fileNames(const std::vector<std::string>& files) {
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(std::filesystem::path(f).filename().string());
    return names;
}

TEST(ScenePictures, ListsImageAndParticlePicturesOfEveryDepthInSceneOrderEachOnce) {
    auto text = readFile(testing::sourcePath("tests/fixtures/perf/Scenes/Menu.json"));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(scenePictures(Json::parse(*text)),
              (std::vector<std::string>{"Pictures/UI/bg", "Pictures/UI/dot", "Pictures/UI/spark",
                                        "../secret"}));
    EXPECT_EQ(scenePictures(Json::parse("{\"objects\": 3}")), std::vector<std::string>{});
    EXPECT_EQ(scenePictures(Json()), std::vector<std::string>{});
}

TEST(ScenePrefetch, AFadeAsksForTheNextScenesPictureFilesThatExistInsideTheContent) {
    RecordingTextures textures;  // outlives the engine, which hands its textures back to it
    testing::SceneRun run("tests/fixtures/perf");
    run.engine().setTextureLoader(&textures);
    run.start("Start");
    run.frames(1);
    Initiate::Fade(run.engine(), "Menu", kBlack, 6);
    ASSERT_EQ(textures.asked.size(), 1u);
    // No file for the sparks; the path out of the content root is refused at the build, once.
    EXPECT_EQ(fileNames(textures.asked[0]), (std::vector<std::string>{"bg.png", "dot.png"}));
    run.run("wait 1");
    EXPECT_EQ(run.engine().sceneName(), "Menu");
    EXPECT_EQ(textures.live(), 2u);
}

TEST(ScenePrefetch, NothingIsAskedForASceneThatDoesNotExistOrOfALoaderThatDoesNotDecodeAhead) {
    RecordingTextures textures;
    testing::SceneRun run("tests/fixtures/perf");
    run.engine().setTextureLoader(&textures);
    run.start("Start");
    run.frames(1);
    Initiate::Fade(run.engine(), "Nowhere", kBlack, 6);
    Initiate::Fade(run.engine(), "", kBlack, 6);
    textures.decoding = false;
    Initiate::Fade(run.engine(), "Menu", kBlack, 6);
    EXPECT_TRUE(textures.asked.empty());
}

}  // namespace
}  // namespace abc
