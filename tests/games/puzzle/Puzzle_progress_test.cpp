// The puzzle's record on the real content: a picture dropped on the wrong letter (a miss of the
// letter the child was looking for), the finds at the first try, and the practice choice of
// letters, read back by a fresh run.
#include <gtest/gtest.h>

#include <map>

#include "framework/progress.h"
#include "tests/games/puzzle/puzzle_run.h"
#include "tests/support/scratch.h"

namespace abc::testing {
namespace {

// Reads the letter from the data attached to the target, so it gives the name of whatever the
// current task shows there.
std::string letterOf(PuzzleRun& p, int target) {
    return p.object(PuzzleRun::target(target)).userData->json["letter"]["name"].str();
}

TEST(PuzzleRecord,
     APictureOnTheWrongLetterIsAMissOfThePicturesOwnLetterAndOnlyTheThirdIsAFirstTryFind) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    std::string held, droppedOn, untouched;
    {
        PuzzleRun p(onTestDay(file, 5), "content");
        p.settle();
        int slot = 1, wrong = p.targetOf(1) % 3 + 1;
        held = letterOf(p, p.targetOf(slot));
        droppedOn = letterOf(p, wrong);
        untouched = letterOf(p, 6 - p.targetOf(slot) - wrong);
        p.run.run("drag " + PuzzleRun::piece(slot) + " " + PuzzleRun::target(wrong) + "\nframes 1");
        EXPECT_FALSE(p.description(slot)["blocked"].b());
        p.run.seconds(1);
        p.placeAll();
        EXPECT_EQ(p.puzzle().counter, 0);
    }
    SceneRun again("content", onTestDay(file, 5));
    Progress& r = Progress::of(again.engine());
    struct Expect {
        std::string letter;
        int missed, first;
    };
    for (const Expect& e : {Expect{held, 1, 0}, Expect{droppedOn, 0, 0}, Expect{untouched, 0, 1}}) {
        SCOPED_TRACE("letter " + e.letter);
        EXPECT_EQ(r.count("en", Game{"puzzle"}, e.letter, "came"), 1);
        EXPECT_EQ(r.count("en", Game{"puzzle"}, e.letter, "missed"), e.missed);
        EXPECT_EQ(r.count("en", Game{"puzzle"}, e.letter, "first"), e.first);
    }
    EXPECT_EQ(r.roundMarks(Game{"puzzle"}), 1);
}

// How many of 300 tasks show `letter`; every task keeps three different letters and the slots
// never in the order of the letters.
int tasksWith(bool practice, const std::string& file, const std::string& letter) {
    PuzzleRun p(onTestDay(file, 21), "content");
    // The opening task was built before this setting was made, so the loop builds a new task
    // before it counts anything.
    p.engine().settings().setInt(Progress::kPracticeKey, practice ? 1 : 0);
    int with = 0;
    for (int task = 0; task < 300; ++task) {
        p.puzzle().createTask(false);
        p.run.frames(1);
        std::map<std::string, int> letters;
        for (int t = 1; t <= 3; ++t) ++letters[letterOf(p, t)];
        EXPECT_EQ(letters.size(), 3u) << "task " << task;
        // With three slots, two in place force the third into place too, so checking two is enough
        // to rule out the unshuffled order.
        EXPECT_FALSE(p.slotOf(1) == 1 && p.slotOf(2) == 2) << "task " << task;
        with += letters.count(letter) > 0;
    }
    return with;
}

TEST(PuzzleRecord, PracticeShowsAMissedLetterMoreOftenAndKeepsTheShuffle) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    {
        SceneRun r("content", onTestDay(file, 5));
        for (int k = 0; k < 3; ++k) Progress::of(r.engine()).missed("en", Game{"puzzle"}, "K");
        Progress::of(r.engine()).commit();
    }
    int plain = tasksWith(false, file, "K"), practice = tasksWith(true, file, "K");
    EXPECT_GT(plain, 0);
    EXPECT_GT(practice, 2 * plain) << "practice " << practice << ", random " << plain;
}

}  // namespace
}  // namespace abc::testing
