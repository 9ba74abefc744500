#include <gtest/gtest.h>

#include "platform/random.h"
#include "tests/games/words/words_run.h"

namespace abc::testing {
namespace {

// Two minutes of a child pressing anything, with mouse and touch mixed, both buttons
// included: the scene keeps a playable state throughout.
TEST(WordsRobustness, TwoMinutesOfRandomPressesDragsAndTouchesKeepTheSceneSound) {
    WordsRun w;
    Random pick(2024);
    auto point = [&] {
        return screenXY(
            {static_cast<float>(pick.range(0, 1280)), static_cast<float>(pick.range(0, 720))});
    };
    w.run.runner().afterFrame = [&] {
        Words& g = w.game();
        ASSERT_GE(g.counter, 0);
        ASSERT_LE(g.counter, 7);
        ASSERT_LE(w.letters().size(), 7u);
        // A held letter may vanish with its task; while it exists it is one of the task's letters.
        if (Object* held = w.run.engine().get(g.drag.held())) {
            ASSERT_EQ(held->tag, "DRAGGED");
        }
    };
    const char* phases[] = {"began", "moved", "stationary", "ended", "cancelled"};
    for (int step = 0; step < 1200; ++step) {
        std::string s;
        switch (pick.range(0, 8)) {
            case 0:
                s = "press " + point();
                break;
            case 1:
                s = "move " + point();
                break;
            case 2:
                s = "release " + point();
                break;
            case 3:
                s = std::string("touch ") + phases[pick.range(0, 5)] + " " + point();
                break;
            case 4:
                s = "tap next";
                break;
            case 5:
                s = "tap card";
                break;
            case 6: {
                auto letters = w.letters();
                if (!letters.empty())
                    s = "drag " + letters[pick.range(0, static_cast<int>(letters.size()))] + " " +
                        screenArg({static_cast<float>(pick.range(0, 1280)),
                                   static_cast<float>(pick.range(0, 720))});
                break;
            }
            default:
                s = "frames " + std::to_string(pick.range(1, 12));
                break;
        }
        if (!s.empty()) w.run.run(s + "\nframes 1\n");
    }
    w.run.runner().afterFrame = {};
    EXPECT_TRUE(w.run.errors().empty());
    // Left alone afterwards, the game still plays.
    w.run.run("touch ended 40 260\nframes 2\nrelease 40 260\nframes 2\n");
    w.run.seconds(7);
    w.playWord();
    EXPECT_EQ(w.game().counter, 0);
}

}  // namespace
}  // namespace abc::testing
