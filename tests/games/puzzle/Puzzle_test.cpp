#include "games/puzzle/Puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "framework/progress.h"
#include "platform/resources.h"
#include "tests/games/puzzle/puzzle_run.h"

namespace abc::testing {
namespace {

constexpr float kEps = 1e-4f;

// The picture names shown in the three targets, in row order.
std::vector<std::string> letterRow(PuzzleRun& p) {
    std::vector<std::string> row;
    for (int i = 1; i <= 3; ++i) {
        Object& t = p.object(PuzzleRun::target(i));
        for (ObjectRef c : t.children)
            if (Object* o = p.engine().get(c); o && !o->destroyRequested) row.push_back(o->name);
    }
    return row;
}

// The slot of each target's picture, (s(1), s(2), s(3)).
std::array<int, 3> arrangement(PuzzleRun& p) {
    return {p.slotOf(1), p.slotOf(2), p.slotOf(3)};
}

TEST(PuzzleLayout, TheFixtureSceneIsTheAppsOwnScene) {
    auto app = readFile(sourcePath("content/Scenes/Puzzle.json"));
    auto fixture = readFile(sourcePath("tests/fixtures/puzzle/Scenes/Puzzle.json"));
    ASSERT_TRUE(app && fixture);
    EXPECT_EQ(*app, *fixture) << "run tests/fixtures/puzzle/make_fixture.sh";
}

TEST(PuzzleLayout, EveryTaskOfAThreeItemDocumentShowsItsThreeLettersAndOwnPictures) {
    PuzzleRun p;
    for (int task = 0; task < 8; ++task) {
        auto row = letterRow(p);
        ASSERT_EQ(row.size(), 3u);
        std::sort(row.begin(), row.end());
        EXPECT_EQ(row, (std::vector<std::string>{"Pictures/Fix/letter_a", "Pictures/Fix/letter_b",
                                                 "Pictures/Fix/letter_c"}));
        for (int k = 1; k <= 3; ++k) {
            Json d = p.description(k);
            Object& piece = p.object(PuzzleRun::piece(k));
            Object& picture = *p.engine().get(piece.children.back());
            EXPECT_EQ(d["n"].i(), k);
            EXPECT_FALSE(d["blocked"].b());
            EXPECT_TRUE(picture.userData->json.same(d))
                << "the picture carries the same description";
            // The description is the document's own picture entry, found under its letter.
            Json item = p.object(PuzzleRun::target(p.targetOf(k))).userData->json;
            Json docItem;
            for (Json it : p.puzzle().cfg["items"].children())
                if (it["letter"]["name"].str() == item["letter"]["name"].str()) docItem = it;
            ASSERT_TRUE(docItem);
            EXPECT_FALSE(item.same(docItem)) << "targets keep a copy of the item";
            bool inDocument = false;
            for (Json img : docItem["images"].children()) inDocument |= img.same(d);
            EXPECT_TRUE(inDocument) << d["img"].str();
            if (item["letter"]["name"].str() == "B") {
                EXPECT_EQ(d["img"].str(), "Pictures/Fix/ball");
            }
        }
        p.puzzle().createTask(false);
        p.run.frames(1);
    }
}

TEST(PuzzleLayout, TheSlotArrangementIsNeverTheIdentityAndOneThreeTwoComesAThirdOfTheTime) {
    for (bool practice : {false, true}) {
        SCOPED_TRACE(practice ? "practice" : "random");
        PuzzleRun p;
        // The practice choice of letters leaves the shuffle as it is.
        p.engine().settings().setInt(Progress::kPracticeKey, practice ? 1 : 0);
        if (practice) Progress::of(p.engine()).missed("en", Game{"puzzle"}, "B");
        std::map<std::array<int, 3>, int> seen;
        const int tasks = 1200;
        for (int task = 0; task < tasks; ++task) {
            ++seen[arrangement(p)];
            p.puzzle().createTask(false);
            p.run.frames(1);
        }
        EXPECT_EQ(seen.count({1, 2, 3}), 0u);
        const std::array<int, 3> oneThreeTwo{1, 3, 2};
        EXPECT_NEAR(seen[oneThreeTwo] / double(tasks), 1.0 / 3, 0.05);
        for (auto a : {std::array{2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}})
            EXPECT_NEAR(seen[a] / double(tasks), 1.0 / 6, 0.04) << a[0] << a[1] << a[2];
        EXPECT_EQ(seen.size(), 5u);
    }
}

TEST(PuzzleLayout, EveryPieceRestsTiltedByFifteenDegreesWithTheSignInRotate) {
    PuzzleRun p;
    std::set<std::int64_t> signs;
    for (int task = 0; task < 40; ++task) {
        p.settle();
        for (int k = 1; k <= 3; ++k) {
            std::int64_t rotate = p.description(k)["rotate"].i();
            signs.insert(rotate);
            EXPECT_NEAR(p.object(PuzzleRun::piece(k)).localRot, rotate * 15.0f, kEps);
        }
        p.puzzle().createTask(false);
    }
    EXPECT_EQ(signs, (std::set<std::int64_t>{-1, 1}));
}

TEST(PuzzleLayout, TheRowsRestWhereTheSceneLaysThemOut) {
    PuzzleRun p;
    p.settle();
    const float xs[3] = {-3.4f, 0, 3.4f};
    for (int k = 1; k <= 3; ++k) {
        Vec3 t = p.world(PuzzleRun::target(k));
        EXPECT_NEAR(t.x, xs[k - 1], kEps);
        EXPECT_NEAR(t.y, 1.51f, kEps);
        EXPECT_EQ(t.z, 0);
        Vec3 piece = p.world(PuzzleRun::piece(k));
        EXPECT_NEAR(piece.x, xs[k - 1], kEps);
        EXPECT_NEAR(piece.y, -2.2f, kEps);
        EXPECT_NEAR(p.puzzle().p2p[k - 1].x, xs[k - 1], kEps);
        EXPECT_NEAR(p.puzzle().p2p[k - 1].y, -2.2f, kEps);
        EXPECT_EQ(p.object(PuzzleRun::piece(k)).localPos.y, -220);
        EXPECT_EQ(p.object(PuzzleRun::target(k)).localPos.y, 316);
    }
}

// World-space bounds of an object's picture, turned and scaled as it is drawn.
struct Box {
    float x0, y0, x1, y1;
};
Box bounds(PuzzleRun& p, const std::string& name) {
    Object& o = p.object(name);
    Affine m = p.engine().world().worldMatrix(o.self);
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            Vec3 c = m.apply({sx * o.image->size.x, sy * o.image->size.y, 0});
            b = {std::min(b.x0, c.x), std::min(b.y0, c.y), std::max(b.x1, c.x),
                 std::max(b.y1, c.y)};
        }
    return b;
}
// How far apart two boxes are (world units); negative when they overlap.
float gap(const Box& a, const Box& b) {
    return std::max({b.x0 - a.x1, a.x0 - b.x1, b.y0 - a.y1, a.y0 - b.y1});
}

// A finished pair reads as one piece: the picture right under its letter, which stays in sight
// and says its letter when tapped. Resting pictures, tilted as they are, keep well clear of the
// letter frames and of the pictures placed under them.
TEST(PuzzleLayout, APlacedPictureSitsUnderItsLetterAndNoRestingPictureTouchesALetterFrame) {
    constexpr float kClear = 0.3f;  // world units: 30 canvas units
    PuzzleRun p;
    p.settle();
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 3; ++i)
            EXPECT_GT(gap(bounds(p, PuzzleRun::piece(k)), bounds(p, PuzzleRun::target(i))), kClear)
                << "piece " << k << ", letter " << i;

    for (int placed = 1; placed <= 2; ++placed) {
        SCOPED_TRACE(placed);
        const int t = p.targetOf(placed);
        p.place(placed);
        p.run.seconds(0.7);
        Box picture = bounds(p, PuzzleRun::piece(placed)), letter = bounds(p, PuzzleRun::target(t));
        EXPECT_GE(gap(picture, letter), 0) << "the letter is not covered";
        EXPECT_LT(gap(picture, letter), 0.05f) << "the pair touches";
        EXPECT_LT(picture.y1, letter.y0) << "the picture sits under its letter";
        EXPECT_NEAR((picture.x0 + picture.x1) / 2, (letter.x0 + letter.x1) / 2, kEps);
        for (int k = placed + 1; k <= 3; ++k) {
            EXPECT_GT(gap(bounds(p, PuzzleRun::piece(k)), picture), kClear) << "piece " << k;
            for (int i = 1; i <= 3; ++i)
                EXPECT_GT(gap(bounds(p, PuzzleRun::piece(k)), bounds(p, PuzzleRun::target(i))),
                          kClear);
        }
        p.run.clearEvents();
        p.run.run("tap " + PuzzleRun::target(t));
        Json item = p.object(PuzzleRun::target(t)).userData->json;
        EXPECT_EQ(p.run.sounds(), std::vector<std::string>{item["letter"]["snd"].str()});
    }
}

TEST(PuzzleLayout, HiddenRowsLieWhollyOffTheScreen) {
    PuzzleRun p;  // one frame in: the rows have only just started to slide in
    p.puzzle().initPuzzlesPositions();
    const View& view = p.engine().view();
    for (int k = 1; k <= 3; ++k) {
        for (const std::string& name : {PuzzleRun::target(k), PuzzleRun::piece(k)}) {
            ObjectRef r = p.ref(name);
            Affine m = p.engine().world().worldMatrix(r);
            float half =
                p.engine().get(r)->image->size.y * m.scale().y / 2 * view.pixelsPerWorldUnit();
            float y = p.screen(name).y;
            EXPECT_TRUE(y - half > view.screen.y || y + half < 0) << name << " at screen y " << y;
        }
    }
}

TEST(PuzzleLayout, HomePositionsAfterARestartAreTheSceneLayouts) {
    PuzzleRun p;
    p.settle();
    auto homes = p.puzzle().p2p;
    p.place(1);
    // Slot 1 rests on its letter; slot 2 is let go far from everything and flies home.
    p.run.run("drag " + PuzzleRun::piece(2) + " 100,650");
    p.run.run("tap next");
    p.run.seconds(3.7);
    for (int k = 1; k <= 3; ++k) {
        Vec3 w = p.world(PuzzleRun::piece(k));
        EXPECT_NEAR(w.x, homes[k - 1].x, kEps) << k;
        EXPECT_NEAR(w.y, homes[k - 1].y, kEps) << k;
        EXPECT_NEAR(p.puzzle().p2p[k - 1].x, homes[k - 1].x, kEps);
    }
}

// ---- Task end and restart ----

TEST(PuzzleTaskEnd, TheThirdPiecePlaysCrystalThenThePraiseAndNoCorrect) {
    PuzzleRun p;
    p.settle();
    p.run.clearEvents();
    std::vector<std::string> expected;
    for (int k = 1; k <= 3; ++k) {
        expected.push_back(p.description(k)["snd"].str());
        expected.push_back(k < 3 ? "correct" : "crystal");
        p.place(k);
    }
    p.run.seconds(1.5);
    expected.push_back("fx_praise_1");
    EXPECT_EQ(p.run.sounds(), expected);
    EXPECT_EQ(p.puzzle().counter, 0);
    auto sounds = p.run.of("sound");
    double crystal = sounds[5]["t"].f(), praise = sounds[6]["t"].f();
    EXPECT_NEAR(praise - crystal, 0.5 + 0.2, 1.0 / 60 + 1e-3) << "praise 0.2 s after crystal ends";
    EXPECT_FLOAT_EQ(sounds[3]["vol"].f(), 0.2f);
}

TEST(PuzzleTaskEnd, PraiseAndTitleSoundsCycleInDocumentOrder) {
    PuzzleRun p;
    std::vector<std::string> praise;
    for (int task = 0; task < 3; ++task) {
        p.settle();
        p.placeAll();
        p.run.seconds(2.6);
    }
    std::vector<std::string> titles;
    for (const std::string& s : p.run.sounds()) {
        if (s.rfind("fx_praise", 0) == 0) praise.push_back(s);
        if (s.rfind("fx_title", 0) == 0) titles.push_back(s);
    }
    EXPECT_EQ(praise, (std::vector<std::string>{"fx_praise_1", "fx_praise_2", "fx_praise_1"}));
    EXPECT_EQ(titles,
              (std::vector<std::string>{"fx_title_1", "fx_title_2", "fx_title_1", "fx_title_2"}));
}

TEST(PuzzleTaskEnd, TheRestartSlidesOutAtOneSecondBuildsAtTwoAndAHalfAndRestsByThreePointSeven) {
    PuzzleRun p;
    p.settle();
    p.placeAll();
    const std::int64_t f = p.frameOf("sound", "clip", "crystal");  // the restart starts here
    ASSERT_GT(f, 0);
    auto runTo = [&](std::int64_t frame) {
        p.run.frames(static_cast<int>(frame - p.engine().frameNumber()));
    };
    auto targetY = [&](int i) { return p.object(PuzzleRun::target(i)).localPos.y; };
    auto pieceY = [&](int k) { return p.object(PuzzleRun::piece(k)).localPos.y; };

    auto sliding = [&](const std::string& name) {
        return p.engine().tweens().animating(p.ref(name));
    };
    runTo(f + 59);
    EXPECT_FALSE(sliding(PuzzleRun::target(1)));
    runTo(f + 60);
    EXPECT_TRUE(sliding(PuzzleRun::target(1)) && sliding(PuzzleRun::piece(1)))
        << "first pair out at 1.0 s";
    EXPECT_FALSE(sliding(PuzzleRun::target(2)));
    runTo(f + 78);
    EXPECT_TRUE(sliding(PuzzleRun::target(2))) << "second pair at 1.3 s";
    EXPECT_FALSE(sliding(PuzzleRun::target(3)));
    runTo(f + 96);
    EXPECT_TRUE(sliding(PuzzleRun::target(3))) << "third pair at 1.6 s";
    EXPECT_EQ(targetY(1), 550);
    runTo(f + 149);
    EXPECT_EQ(p.frameOf("sound", "clip", "fx_title_2"), -1);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(pieceY(k), -550, kEps);
    runTo(f + 150);
    EXPECT_EQ(p.frameOf("sound", "clip", "fx_title_2"), f + 150) << "new task and title at 2.5 s";
    EXPECT_EQ(p.puzzle().counter, 3);
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(p.description(k)["blocked"].b());
    runTo(f + 222);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(targetY(k), 316, kEps) << "at rest by 3.7 s";
        EXPECT_NEAR(pieceY(k), -220, kEps);
        EXPECT_NEAR(p.world(PuzzleRun::piece(k)).x, p.puzzle().p2p[k - 1].x, kEps);
    }
    EXPECT_FALSE(p.puzzle().isAnimating);
}

TEST(PuzzleTaskEnd, TheNextButtonIsIgnoredWithinPointNineSecondsOfASlidesStart) {
    struct Case {
        double tapAt;
        bool restarts;
    };
    for (Case c : {Case{0.5, false}, Case{0.85, false}, Case{1.0, true}}) {
        PuzzleRun p;
        p.run.seconds(c.tapAt - p.engine().time());
        p.run.run("tap next");
        p.run.seconds(2.6);
        EXPECT_EQ(p.frameOf("sound", "clip", "fx_title_2") != -1, c.restarts) << c.tapAt;
    }
    // The restart's own slide-in guards the button too.
    PuzzleRun p;
    p.settle();
    p.run.run("tap next");
    p.run.seconds(2.5 + 0.5);
    p.run.run("tap next");
    p.run.seconds(3);
    EXPECT_EQ(p.frameOf("sound", "clip", "fx_title_1", 1), -1) << "no third task";
}

TEST(PuzzleButtons, ATargetTappedSaysItsLetterEvenDuringASlide) {
    PuzzleRun p;
    p.run.seconds(0.5);  // the first pair is settling, the others are still sliding in
    ASSERT_TRUE(p.puzzle().isAnimating);
    for (int i = 1; i <= 3; ++i) {
        if (i > 1) p.settle();
        p.run.clearEvents();
        p.run.run("tap " + PuzzleRun::target(i));
        Json item = p.object(PuzzleRun::target(i)).userData->json;
        EXPECT_EQ(p.run.sounds(), std::vector<std::string>{item["letter"]["snd"].str()});
    }
}

TEST(PuzzleButtons, HomeFadesToTheMainMenuOfTheLanguage) {
    for (std::string lang : {"en", "ru"}) {
        PuzzleRun p({}, "tests/fixtures/puzzle", lang);
        EXPECT_EQ(p.puzzle().cfgName, "JSON/" + lang + "Puzzle");
        EXPECT_EQ(p.run.sounds().front(), lang == "en" ? "fx_title_1" : "fx_title_2");
        p.run.run("tap home");
        auto fades = p.run.of("fade");
        ASSERT_EQ(fades.size(), 1u);
        EXPECT_EQ(fades[0]["scene"].str(), lang + "Mainmenu");
        EXPECT_EQ(fades[0]["damp"].f(), 6);
    }
}

}  // namespace
}  // namespace abc::testing
