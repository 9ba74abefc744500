// The round strip names the sticker a round will earn as the round starts, so a window decodes
// its picture ahead rather than in the frame that shows it.

#include "framework/round_strip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "games/words/Words.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/scene_harness.h"

namespace abc {
namespace {

class RecordingTextures : public HeadlessTextures {
  public:
    bool decodesAhead() const override { return true; }
    // The sticker pictures ever asked for, by name, in the order first asked.
    void prefetch(const std::vector<std::string>& files) override {
        for (const auto& f : files) {
            std::filesystem::path p(f);
            if (p.parent_path().filename() != "Stickers") continue;
            if (std::find(stickers.begin(), stickers.end(), p.stem()) == stickers.end())
                stickers.push_back(p.stem().string());
        }
    }
    std::vector<std::string> stickers;
};

TEST(RoundStrip, NamesTheStickerOfEachRoundAheadAndTheRoundEarnsIt) {
    ASSERT_TRUE(testing::contentGenerated());
    RecordingTextures textures;  // outlives the engine, which hands its textures back to it
    testing::SceneRun run("content", testing::onTestDay("", 5));
    Engine& e = run.engine();
    e.setTextureLoader(&textures);
    run.start("Words");
    run.frames(1);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(textures.stickers.size(), static_cast<std::size_t>(round)) << "one a round";
        std::string ahead = textures.stickers.back();
        EXPECT_FALSE(Progress::of(e).earned(ahead));
        for (int task = 0; task < Progress::kRoundTasks; ++task)
            run.script<Words>()->round.taskDone();
        EXPECT_TRUE(Progress::of(e).earned(ahead)) << ahead;
        run.frames(1);
    }
}

}  // namespace
}  // namespace abc
