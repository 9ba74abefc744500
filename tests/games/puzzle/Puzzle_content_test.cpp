/*
 * Plays ten puzzle tasks in each language on the generated app content, mixing the harness's own
 * placing with scripted touch drags, and checks that pieces lock, tasks complete and nothing is
 * logged as an error.
 */
#include <gtest/gtest.h>

#include "games/puzzle/Puzzle.h"
#include "tests/games/puzzle/puzzle_run.h"

namespace abc::testing {
namespace {

// A touch drag from one screen point to another over `frames` frames.
std::string touchDrag(Vec2 from, Vec2 to, int frames) {
    std::string s = "touch began " + at(from) + "\nframes 1\n";
    for (int k = 1; k <= frames; ++k) {
        // Evenly spaced points, the last being exactly `to`: from x 0 to 120 in 12 frames, the
        // finger moves 10 a frame.
        Vec2 p{from.x + (to.x - from.x) * k / frames, from.y + (to.y - from.y) * k / frames};
        s += "touch moved " + at(p) + "\nframes 1\n";
    }
    return s + "touch ended " + at(to) + "\nframes 2\n";
}

TEST(PuzzleOnAppContent, PlaysTenTasksInBothLanguagesWithMouseAndTouch) {
    ASSERT_TRUE(contentGenerated());
    for (std::string lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        PuzzleRun p(seeded(7), "content", lang);
        p.settle();
        for (int task = 0; task < 10; ++task) {
            for (int k = 1; k <= 3; ++k) {
                Vec2 from = p.screen(PuzzleRun::piece(k));
                Vec2 to = p.screen(PuzzleRun::target(p.targetOf(k)));
                // Alternates the input by slot and swaps it with each task: task 0 drags only slot
                // 2 by touch, task 1 drags slots 1 and 3.
                if ((task + k) % 2)
                    p.place(k);
                else
                    p.run.run(touchDrag(from, to, 12));
                ASSERT_TRUE(p.description(k)["blocked"].b()) << "task " << task << " slot " << k;
            }
            // Lets the finished task end and the next one appear before its pieces are located.
            p.run.seconds(3.8);
        }
        std::size_t crystals = 0;
        for (const std::string& s : p.run.sounds()) crystals += s == "crystal";
        // One crystal sound per completed task; the run is new for each language, so the count
        // starts at zero.
        EXPECT_EQ(crystals, 10u);
        EXPECT_TRUE(p.run.errors().empty());
    }
}

}  // namespace
}  // namespace abc::testing
