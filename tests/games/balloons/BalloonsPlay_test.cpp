#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "games/balloons/Balloons.h"
#include "tests/games/balloons/balloons_run.h"

namespace abc::testing {
namespace {

// The letters that sit in the clouds of the row, left to right, one text per cloud.
std::vector<std::string> cloudRow(BalloonsRun& r) {
    std::vector<std::string> out;
    for (std::size_t j = 1; j <= r.game->wordLetters().size(); ++j) {
        Object* c = r.find("cloud" + std::to_string(j));
        std::string in;
        if (c)
            for (ObjectRef l : c->children) in += r.object(l).name;
        out.push_back(in);
    }
    return out;
}

TEST(BalloonsPlay, TenWordsOfTheRealContentPlayThroughWithMouseAndTouchInBothLanguages) {
    ASSERT_TRUE(contentGenerated());
    for (std::string lang : {"en", "ru"}) {
        for (Pointer how : {Pointer::Mouse, Pointer::Touch}) {
            BalloonsRun r(lang, how == Pointer::Mouse ? 11 : 12, "content");
            ASSERT_NE(r.game, nullptr);
            for (int word = 0; word < 10; ++word) {
                std::string text = r.finishWord(how);
                EXPECT_EQ(cloudRow(r), r.game->wordLetters()) << lang << " " << text;
                ASSERT_NE(r.find("object"), nullptr) << "the word picture shows";
                EXPECT_GT(r.find("object")->image->texture.width, 0) << text;
                r.waitForNextWord();
            }
            for (const std::string& line : r.run.logs)
                EXPECT_TRUE(line.starts_with("debug")) << lang << ": " << line;
            EXPECT_LE(r.game->balloons.size(), 10u);
            auto sounds = r.run.sounds();
            EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "crystal"), 10);
        }
    }
}

// Half an hour of a child tapping everywhere, now and then hitting the right balloon.
TEST(BalloonsPlay, HalfAnHourOfRandomTapsKeepsTheSceneBounded) {
    BalloonsRun r("en", 21);
    std::mt19937 rng(21);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    std::size_t maxPool = 0, maxLive = 0, maxTweens = 0, maxRoutines = 0;
    r.run.runner().afterFrame = [&] {
        maxPool = std::max(maxPool, r.game->balloons.size());
        maxLive = std::max(maxLive, r.engine().world().liveCount());
        maxTweens = std::max(maxTweens, r.engine().tweens().count());
        maxRoutines = std::max(maxRoutines, r.engine().routines().count());
    };
    int words = 0, lastLetter = 0;
    while (r.now() < 30 * 60) {
        r.run.frames(static_cast<int>(uniform(1, 30)));
        Pointer how = uniform(0, 1) < 0.5f ? Pointer::Mouse : Pointer::Touch;
        float pick = uniform(0, 1);
        if (pick < 0.3f) {
            if (ObjectRef b = r.visibleBalloonWith(r.game->neededLetter()); !b.empty())
                r.tapBalloon(b, how);
        } else if (pick < 0.35f) {
            r.run.run("tap card\n");
        } else {
            // Anywhere but the home button in the top-left corner.
            Vec2 p{uniform(0, 1280), uniform(0, 720)};
            if (p.x < 160 && p.y > 580) continue;
            r.tap(p, how);
        }
        if (r.game->letter_num < lastLetter) ++words;
        lastLetter = r.game->letter_num;
    }
    EXPECT_GT(words, 20);
    EXPECT_LE(maxPool, 10u);
    EXPECT_LE(maxLive, 80u);
    EXPECT_LE(maxTweens, 60u);
    EXPECT_LE(maxRoutines, 20u);
    EXPECT_TRUE(r.run.errors().empty());
    EXPECT_EQ(r.engine().sceneName(), "Balloons");
}

// On a phone's screen a balloon pops at the edges it is drawn with, and a press just outside
// them pops nothing.
TEST(BalloonsPlay, OnAPhoneABalloonPopsAtItsDrawnEdgeAndNotJustOutside) {
    ASSERT_TRUE(contentGenerated());
    BalloonsRun r("en", 4, "content");
    r.engine().view().screen = {844, 390};
    struct Press {
        Vec2 at;  // in halves of the balloon's picture, plus `beyond` canvas units outwards
        float beyond;
        bool pops;
    };
    const Press presses[] = {
        {{1, 0}, -1.5f, true},  {{-1, 0}, -1.5f, true}, {{0, 1}, -1.5f, true},
        {{0, -1}, -1.5f, true}, {{1, 1}, -1.5f, true},  {{1, 0}, 1.5f, false},
        {{-1, 0}, 1.5f, false}, {{0, 1}, 1.5f, false},  {{0, -1}, 1.5f, false}};
    for (const Press& p : presses) {
        SCOPED_TRACE(std::to_string(p.at.x) + ", " + std::to_string(p.at.y) + " by " +
                     std::to_string(p.beyond));
        ObjectRef b;
        for (int f = 0; f < 120 && b.empty(); ++f, r.run.frames(1))
            for (ObjectRef c : r.game->balloons)
                if (r.rising(c) && !r.letterOf(c).empty()) b = c;
        ASSERT_FALSE(b.empty());
        r.hold(b);
        Vec2 size = r.object(b).image->size;
        Vec2 half{size.x / 2, size.y / 2};
        Vec3 local{p.at.x * (half.x + p.beyond), p.at.y * (half.y + p.beyond), 0};
        r.tap(r.engine().view().worldToScreen(r.engine().world().worldMatrix(b).apply(local)));
        EXPECT_EQ(r.letterOf(b).empty(), p.pops);
        r.run.seconds(1.2);
    }
}

}  // namespace
}  // namespace abc::testing
