#include <gtest/gtest.h>

#include "games/puzzle/Puzzle.h"
#include "tests/games/puzzle/puzzle_run.h"

namespace abc::testing {
namespace {

// Records the frames in which the help hand is set going (it is put on a piece and starts to
// fade in and glide), whatever command is running.
class HandWatch {
  public:
    explicit HandWatch(PuzzleRun& p) : p_(p), last_(animating()) {
        p.run.runner().afterFrame = [this] {
            bool now = animating();
            if (!last_ && now) {
                shows.push_back(p_.engine().frameNumber());
                starts.push_back(p_.world("hand"));
            }
            last_ = now;
        };
    }
    ~HandWatch() { p_.run.runner().afterFrame = {}; }
    std::vector<std::int64_t> shows;
    std::vector<Vec3> starts;  // where the hand was put

  private:
    bool animating() { return p_.engine().tweens().animating(p_.ref("hand")); }
    PuzzleRun& p_;
    bool last_;
};

TEST(PuzzleHelp, TheHandFirstShowsTenSecondsAfterTheTaskThenEveryTenPointEightSecondsAndAFrame) {
    PuzzleRun p;
    HandWatch hand(p);
    p.run.seconds(33);
    // The task was built in frame 0; a glide takes 48 frames and the next countdown starts in the
    // frame after it ends.
    EXPECT_EQ(hand.shows, (std::vector<std::int64_t>{600, 600 + 649, 600 + 2 * 649}));
    p.run.seconds(1.1);
    EXPECT_EQ(p.handOpacity(), 0) << "faded out after the glide";
}

TEST(PuzzleHelp, EveryReleasePushesTheNextHandTenSecondsAndAFrameOn) {
    PuzzleRun p;
    HandWatch hand(p);
    p.run.seconds(5);
    std::int64_t before = p.engine().frameNumber();
    p.run.run("tap bg");  // press and release on the background, no piece
    p.run.seconds(11);
    // Frames: press, release, release handled, countdown starts; then 10 s.
    EXPECT_EQ(hand.shows, std::vector<std::int64_t>{before + 4 + 600});
}

TEST(PuzzleHelp, TheHandGlidesFromTheFirstFreePieceToItsLetterAndNeverFromAPlacedOne) {
    PuzzleRun p;
    p.settle();
    HandWatch hand(p);
    for (int free = 2; free <= 3; ++free) {
        p.place(free - 1);
        std::size_t seen = hand.shows.size();
        p.run.seconds(10.9);
        ASSERT_EQ(hand.shows.size(), seen + 1);
        Vec3 start = hand.starts.back(), piece = p.world(PuzzleRun::piece(free));
        EXPECT_NEAR(start.x, piece.x, 1e-4f) << "the hand starts on the piece of slot " << free;
        EXPECT_NEAR(start.y, piece.y, 1e-4f);
        Vec3 end = p.world("hand"), letter = p.world(PuzzleRun::target(p.targetOf(free)));
        EXPECT_NEAR(end.x, letter.x, 1e-4f);
        EXPECT_NEAR(end.y, letter.y, 1e-4f);
        EXPECT_EQ(end.z, 0);
    }
}

TEST(PuzzleHelp, AfterTheLastPieceTheNextHandComesTenSecondsAfterTheNextTaskIsBuilt) {
    PuzzleRun p;
    p.settle();
    p.placeAll();
    HandWatch hand(p);
    p.run.seconds(13);
    std::int64_t built = p.frameOf("sound", "clip", "fx_title_2");
    ASSERT_GT(built, 0);
    EXPECT_EQ(hand.shows, std::vector<std::int64_t>{built + 600});
}

TEST(PuzzleHelp, DraggingAPieceHoldsTheHandOffButDraggingNothingDoesNot) {
    {
        PuzzleRun p;
        p.settle();
        HandWatch hand(p);
        p.run.run("drag bg 100,100 11");
        EXPECT_EQ(hand.shows.size(), 1u);
    }
    PuzzleRun p;
    p.settle();
    HandWatch hand(p);
    p.run.run("drag " + PuzzleRun::piece(1) + " 100,100 11");
    EXPECT_TRUE(hand.shows.empty());
    std::int64_t released = p.engine().frameNumber();
    p.run.seconds(10.2);
    EXPECT_EQ(hand.shows, std::vector<std::int64_t>{released + 2 + 600});
}

}  // namespace
}  // namespace abc::testing
