// The rules the random-input runs check after every frame do catch what they are about.
#include <gtest/gtest.h>

#include <functional>

#include "tests/robustness/random_child.h"

namespace abc::testing {
namespace {

// Each case pairs a scene with one change made to its running engine and the opening words
// FrameRules::check() must then return.
struct Sabotage {
    const char* scene;
    std::function<void(Engine&)> harm;
    const char* named;  // how the report begins; empty: nothing is broken
};

TEST(FrameRules, NameTheRuleAGameBreaks) {
    const Sabotage cases[] = {
        {"Words", [](Engine& e) { e.findScript<Words>()->counter = -1; }, "words counter -1"},
        {"Puzzle", [](Engine& e) { e.findScript<Puzzle>()->counter = 4; }, "puzzle counter 4"},
        {"Balloons", [](Engine& e) { e.findScript<Balloons>()->letter_num = 99; },
         "balloons letter_num 99"},
        {"Balloons",
         [](Engine& e) {
             auto* b = e.findScript<Balloons>();
             // One past the limit of 30. The counter and letter checks come earlier in
             // checkGames() and still pass, so the size is what gets reported.
             b->balloons.resize(kMaxBalloons + 1);
         },
         "31 balloons"},
        {"enMainmenu", [](Engine& e) { e.quit(); }, ""},
        {"Words", [](Engine& e) { e.quit(); }, "the app quit from \"Words\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        SceneRun run("content");
        run.start(c.scene);
        FrameRules rules(run.engine());
        run.seconds(1);
        // A clean result first, so that a later message can only come from the harm.
        ASSERT_EQ(rules.check(), "");
        c.harm(run.engine());
        // No frame runs in between, so the game cannot overwrite the harmed value.
        std::string got = rules.check();
        // Any text starts with an empty one, so the harmless case needs an exact comparison.
        if (*c.named)
            EXPECT_TRUE(got.starts_with(c.named)) << got;
        else
            EXPECT_EQ(got, "");
    }
}

}  // namespace
}  // namespace abc::testing
