#include <gtest/gtest.h>

#include "framework/saved_sibling_index.h"
#include "games/puzzle/Puzzle.h"
#include "tests/games/puzzle/puzzle_run.h"

namespace abc::testing {
namespace {

constexpr float kEps = 1e-4f;

std::string pointer(const std::string& verb, Vec2 p) {
    return verb + " " + at(p) + "\n";
}

TEST(PuzzleDrag, ADropAtExactlyTheDropRadiusIsAMissAndJustInsideIsAHit) {
    struct Case {
        float screenX;
        const char* sound;
        bool placed;
    };
    // Target 2 stands at world x 0; the pointer at screen (730, 366) is canvas (90, 6), world
    // (0.9, 0.06): exactly the drop radius from the drop point.
    for (Case c : {Case{730, "wrong", false}, Case{729.99f, "correct", true}}) {
        PuzzleRun p;
        p.settle();
        Vec3 cp = p.engine().view().canvasPoint({730, 366});
        ASSERT_EQ(cp.x, 90);
        ASSERT_EQ(cp.y, 6);
        ASSERT_EQ(p.world(PuzzleRun::target(2)).x, 0);
        int slot = p.slotOf(2);
        Vec2 drop{c.screenX, 366};
        p.run.run(pointer("press", p.screen(PuzzleRun::piece(slot))) + "frames 1\n" +
                  pointer("move", drop) + "frames 1\n" + pointer("release", drop) + "frames 2\n");
        if (!c.placed) {
            Vec3 w = p.world(PuzzleRun::piece(slot));
            EXPECT_EQ(w.x, 0.9f);
            EXPECT_EQ(w.y, 0.06f);
        }
        EXPECT_EQ(p.run.sounds().back(), c.sound) << c.screenX;
        EXPECT_EQ(p.description(slot)["blocked"].b(), c.placed);
        EXPECT_EQ(p.puzzle().counter, c.placed ? 2 : 3);
    }
}

TEST(PuzzleDrag, APictureDroppedOnAnotherLetterIsAMissAndFliesHomeTiltedAgain) {
    PuzzleRun p;
    p.settle();
    int other = p.targetOf(1) % 3 + 1;
    p.run.run("drag " + PuzzleRun::piece(1) + " " + PuzzleRun::target(other) + "\nframes 1");
    EXPECT_EQ(p.run.sounds().back(), "wrong");
    EXPECT_FALSE(p.description(1)["blocked"].b());
    EXPECT_EQ(p.puzzle().counter, 3);
    p.run.seconds(0.6);
    Vec3 w = p.world(PuzzleRun::piece(1));
    EXPECT_NEAR(w.x, p.puzzle().p2p[0].x, kEps);
    EXPECT_NEAR(w.y, p.puzzle().p2p[0].y, kEps);
    EXPECT_NEAR(p.object(PuzzleRun::piece(1)).localRot, p.description(1)["rotate"].i() * 15.0f,
                kEps);
}

TEST(PuzzleDrag, APlacedPieceLandsStraightAtTheDropHeightWhateverTheHeightOfItsLetter) {
    struct Case {
        float targetY;   // local y of the piece's letter (200: world 0.06, the drop height)
        bool onTheDrop;  // released at the drop point (Tx, 0.06) rather than on the letter
    };
    for (Case c : {Case{200, false}, Case{260, false}, Case{320, true}}) {
        PuzzleRun p;
        p.settle();
        const int slot = 2, t = p.targetOf(slot);
        p.object(PuzzleRun::target(t)).localPos.y = c.targetY;
        Vec3 letter = p.world(PuzzleRun::target(t));
        Vec2 drop = c.onTheDrop ? p.engine().view().worldToScreen({letter.x, 0.06f, 0})
                                : p.screen(PuzzleRun::target(t));
        p.run.clearEvents();
        p.run.run("drag " + PuzzleRun::piece(slot) + " " + std::to_string(drop.x) + "," +
                  std::to_string(drop.y) + "\nframes 1");
        EXPECT_EQ(p.run.sounds().back(), "correct") << c.targetY;
        p.run.seconds(0.6);
        Vec3 w = p.world(PuzzleRun::piece(slot));
        EXPECT_NEAR(w.x, letter.x, kEps);
        EXPECT_FLOAT_EQ(w.y, 0.06f) << c.targetY;
        EXPECT_EQ(w.z, 0);
        EXPECT_NEAR(p.object(PuzzleRun::piece(slot)).localRot, 0, kEps);
        EXPECT_TRUE(p.description(slot)["blocked"].b());
        EXPECT_EQ(p.puzzle().counter, 2);
    }
}

// A tap says the picture's word and sends it home; only a drag is judged as a drop.
TEST(PuzzleDrag, ATapSaysThePictureAndSendsItHomeWithoutAWrongButADragIsJudged) {
    struct Case {
        const char* how;
        float dx, dy;  // where the finger wanders before it comes back (screen pixels)
        bool judged;
    };
    // At 1280 x 720 a screen pixel is a canvas unit; the tap slop is 20 of them.
    for (Case c :
         {Case{"mouse tap", 0, 0, false}, Case{"jittery touch", 7, -5, false},
          Case{"just inside the slop", 19.9f, 0, false},
          Case{"out to the slop and back", 20, 0, true}, Case{"drag out and back", 60, 0, true}}) {
        SCOPED_TRACE(c.how);
        PuzzleRun p;
        p.settle();
        Vec2 start = p.screen(PuzzleRun::piece(1)), away{start.x + c.dx, start.y + c.dy};
        std::string script = "tap " + PuzzleRun::piece(1) + "\nframes 1\n";
        if (c.dx != 0 || c.dy != 0)
            script = "touch began " + at(start) + "\nframes 1\ntouch moved " + at(away) +
                     "\nframes 1\ntouch moved " + at(start) + "\nframes 1\ntouch ended " +
                     at(start) + "\nframes 2\n";
        p.run.clearEvents();
        p.run.run(script);
        std::vector<std::string> expected{p.description(1)["snd"].str()};
        if (c.judged) expected.push_back("wrong");
        EXPECT_EQ(p.run.sounds(), expected);
        EXPECT_FALSE(p.description(1)["blocked"].b());
        EXPECT_EQ(p.puzzle().counter, 3);
        p.run.seconds(0.6);
        EXPECT_NEAR(p.object(PuzzleRun::piece(1)).localRot, p.description(1)["rotate"].i() * 15.0f,
                    kEps);
        EXPECT_NEAR(p.world(PuzzleRun::piece(1)).x, p.puzzle().p2p[0].x, kEps);
        EXPECT_NEAR(p.world(PuzzleRun::piece(1)).y, p.puzzle().p2p[0].y, kEps);
    }
}

TEST(PuzzleDrag, APressOnAPlacedPieceTakesTheFreePieceBehindItOrNothing) {
    PuzzleRun p;
    p.settle();
    p.place(3);  // slot 3 is the last sibling, so it lies in front of slot 1
    p.run.seconds(0.6);
    Vec2 placed = p.screen(PuzzleRun::piece(3));

    p.run.run(pointer("press", placed) + "frames 2\n");
    EXPECT_TRUE(p.puzzle().drag.held().empty()) << "nothing behind: nothing taken";
    EXPECT_FALSE(p.engine().routines().running(p.puzzle().helpCoroutine))
        << "help countdown stopped";
    p.run.run(pointer("release", placed) + "frames 3\n");
    EXPECT_TRUE(p.engine().routines().running(p.puzzle().helpCoroutine))
        << "the release re-arms it";

    p.engine().world().setWorldPosition(p.ref(PuzzleRun::piece(1)), p.world(PuzzleRun::piece(3)));
    p.run.clearEvents();
    p.run.run(pointer("press", placed) + "frames 2\n");
    EXPECT_EQ(p.puzzle().drag.held(), p.ref(PuzzleRun::piece(1)));
    EXPECT_EQ(p.run.sounds(), std::vector<std::string>{p.description(1)["snd"].str()});
}

TEST(PuzzleDrag, TheHeldPieceIsRaisedAboveItsSiblingsAndPutBackOnRelease) {
    PuzzleRun p;
    p.settle();
    Vec2 at1 = p.screen(PuzzleRun::piece(1));
    p.run.run(pointer("press", at1) + "frames 2\n");
    EXPECT_EQ(p.engine().world().siblingIndex(p.ref(PuzzleRun::piece(1))), 2);
    EXPECT_EQ(getUserData({}), "0");
    p.run.seconds(0.3);
    EXPECT_NEAR(p.object(PuzzleRun::piece(1)).localRot, 0, kEps);
    p.run.run(pointer("release", at1) + "frames 2\n");
    EXPECT_EQ(p.engine().world().siblingIndex(p.ref(PuzzleRun::piece(1))), 0);
}

TEST(PuzzleDrag, TouchCarriesAPieceAtThePointersCanvasPointOnALetterboxedScreen) {
    RunOptions o;
    o.width = 1600;  // the canvas is shown 1280 wide, 160 pixels in from the left
    o.height = 720;
    PuzzleRun p(o);
    p.settle();
    const int slot = 1;
    Vec2 from = p.screen(PuzzleRun::piece(slot));
    Vec2 drop = p.screen(PuzzleRun::target(p.targetOf(slot)));
    p.run.run("touch began " + at(from) + "\nframes 2\ntouch moved 900 500\nframes 2\n");
    Vec3 local = p.object(PuzzleRun::piece(slot)).localPos;
    EXPECT_NEAR(local.x, 100, kEps);
    EXPECT_NEAR(local.y, 140, kEps);
    p.run.run("touch moved " + at(drop) + "\nframes 1\ntouch ended " + at(drop) + "\nframes 2\n");
    EXPECT_TRUE(p.description(slot)["blocked"].b());
    EXPECT_EQ(p.run.sounds().back(), "correct");
}

TEST(PuzzleDrag, ADragWithNoPieceHeldMovesNothing) {
    PuzzleRun p;
    p.settle();
    Vec3 before[3];
    for (int k = 1; k <= 3; ++k) before[k - 1] = p.world(PuzzleRun::piece(k));
    p.run.run("drag bg 100,100\nframes 1");
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(p.world(PuzzleRun::piece(k)), before[k - 1]);
    EXPECT_TRUE(p.puzzle().drag.held().empty());
}

bool glows(PuzzleRun& p, int target) {
    for (ObjectRef c : p.object(PuzzleRun::target(target)).children)
        if (p.engine().get(c)->name == "glow") return true;
    return false;
}

// As designed a wrong drop only buzzes. With the games' help the picture's word follows the
// buzz, and from the picture's second miss its letter's frame glows and the letter is said,
// until the picture is placed.
TEST(PuzzleDrag, WithHelpAMissNamesThePictureAndTheSecondShowsItsLetter) {
    for (const char* help : {"", "as_designed", "after_miss", "from_start"}) {
        SCOPED_TRACE(*help ? help : "(none)");
        bool on = std::string(help) == "after_miss" || std::string(help) == "from_start";
        PuzzleRun p({}, "tests/fixtures/puzzle", "en", help);
        p.settle();
        int own = p.targetOf(1), other = own % 3 + 1;
        std::string word = p.description(1)["snd"].str();
        std::string letter = p.object(PuzzleRun::target(own)).userData->json["letter"]["snd"].str();
        for (int miss = 1; miss <= 2; ++miss) {
            SCOPED_TRACE(miss);
            p.run.clearEvents();
            p.run.run("drag " + PuzzleRun::piece(1) + " " + PuzzleRun::target(other) +
                      "\nframes 1\nwait 3\n");
            std::vector<std::string> expected{word, "wrong"};  // its word as it is taken
            if (on) expected.push_back(word);
            if (on && miss == 2) expected.push_back(letter);
            EXPECT_EQ(p.run.sounds(), expected);
            EXPECT_FLOAT_EQ(p.run.of("sound")[1]["vol"].f(), 0.15f);
            for (int t = 1; t <= 3; ++t) EXPECT_EQ(glows(p, t), on && miss == 2 && t == own) << t;
        }
        p.place(1);
        EXPECT_TRUE(p.description(1)["blocked"].b());
        EXPECT_FALSE(glows(p, own));
        EXPECT_TRUE(p.run.errors().empty());
    }
}

// The ear beside the home button says the task's title again, and nothing else changes.
TEST(PuzzleDrag, TheEarSaysTheTitleAgain) {
    PuzzleRun p;
    p.settle();
    p.run.clearEvents();
    p.run.run("tap ear\nframes 1\n");
    EXPECT_EQ(p.run.sounds(), std::vector<std::string>{"fx_title_1"});
    EXPECT_EQ(p.puzzle().counter, 3);
    EXPECT_EQ(p.puzzle().titleSndNum, 1);
}

}  // namespace
}  // namespace abc::testing
