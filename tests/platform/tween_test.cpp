#include "platform/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/world.h"
#include "tests/support/lifetime_counter.h"

namespace abc {
namespace {

constexpr double kFrame = 1.0 / 60;

// The tween phase of the frame loop, without the rest of the engine. Tweens made between two
// advance() calls count as made during the logic of the frame whose tween phase runs next.
struct TweenRig {
    World world;
    Tweens tweens{world};
    std::int64_t frame = 0;
    ObjectRef obj = world.create("obj");

    TweenRig() { tweens.setFrame(frame); }
    void advance(double dt = kFrame) {
        tweens.advance(dt);
        tweens.setFrame(++frame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) advance();
    }
    Object& o() { return *world.get(obj); }
    Object& o(ObjectRef r) { return *world.get(r); }
    // A free tween, its handle for the tests that need it.
    Tween play(Tweener t, std::function<void()> onComplete = {}) {
        return tweens.play(std::move(t), std::move(onComplete));
    }
};

TEST(Tween, TakesExactlyRoundDurationTimesFpsFramesFromTheFrameItWasMade) {
    for (float duration : {0.1f, 0.25f, 1.0f / 3, 0.5f, 1.7f}) {
        TweenRig rig;
        int completedAt = -1;
        rig.play(tw::localMove(rig.obj, {100, 0, 0}, duration),
                 [&] { completedAt = static_cast<int>(rig.frame); });
        rig.advance();  // the frame it was made in: it starts where its object is
        EXPECT_FLOAT_EQ(rig.o().localPos.x, 0) << duration;
        int frames = static_cast<int>(std::lround(duration * 60));
        rig.frames(frames - 1);
        EXPECT_EQ(completedAt, -1) << duration;
        EXPECT_LT(rig.o().localPos.x, 100) << duration;
        rig.advance();
        EXPECT_EQ(completedAt, frames) << duration;
        EXPECT_FLOAT_EQ(rig.o().localPos.x, 100) << duration;
    }
}

TEST(Tween, EasesOutQuadUnlessToldOtherwise) {
    TweenRig rig;
    rig.play(tw::localMove(rig.obj, {100, 0, 0}, 1));
    rig.advance();
    rig.advance(0.5);
    EXPECT_NEAR(rig.o().localPos.x, 75, 1e-3);

    TweenRig linear;
    linear.play(tw::localMove(linear.obj, {100, 0, 0}, 1).setEase(Ease::Linear));
    linear.advance();
    linear.advance(0.5);
    EXPECT_NEAR(linear.o().localPos.x, 50, 1e-3);
}

TEST(Tween, EachKindDrivesItsPropertyFromItsValueAtStartToTheTarget) {
    TweenRig rig;
    Object& o = rig.o();
    o.localPos = {10, 20, 3};
    o.localRot = 30;
    o.localScale = {2, 3, 1};
    o.image = Image{};
    o.image->color.a = 0.2f;
    ObjectRef parent = rig.world.create("parent");
    rig.o(parent).localPos = {1, 1, 0};
    rig.o(parent).localScale = {2, 2, 1};
    ObjectRef child = rig.world.create("child", parent);

    rig.play(tw::localY(rig.obj, -40, 1).setEase(Ease::Linear));
    rig.play(tw::rotate(rig.obj, 90, 1).setEase(Ease::Linear));
    rig.play(tw::scale(rig.obj, 1, 1).setEase(Ease::Linear));
    rig.play(tw::fade(rig.obj, 1, 1).setEase(Ease::Linear));
    rig.play(tw::move(child, {5, -3, 0}, 1).setEase(Ease::Linear));
    rig.advance();
    rig.advance(0.5);
    EXPECT_FLOAT_EQ(o.localPos.x, 10);  // local y leaves x alone
    EXPECT_NEAR(o.localPos.y, -10, 1e-4);
    EXPECT_NEAR(o.localRot, 60, 1e-4);
    EXPECT_NEAR(o.localScale.x, 1.5, 1e-4);
    EXPECT_NEAR(o.localScale.y, 2, 1e-4);
    EXPECT_NEAR(o.image->color.a, 0.6, 1e-4);
    Vec3 half = rig.world.worldPosition(child);  // from the parent's origin (1, 1) toward (5, -3)
    EXPECT_NEAR(half.x, 3, 1e-4);
    EXPECT_NEAR(half.y, -1, 1e-4);
    rig.advance(0.5);
    EXPECT_FLOAT_EQ(o.localPos.y, -40);
    EXPECT_FLOAT_EQ(o.localRot, 90);
    EXPECT_FLOAT_EQ(o.localScale.x, 1);
    EXPECT_FLOAT_EQ(o.localScale.y, 1);
    EXPECT_FLOAT_EQ(o.image->color.a, 1);
    Vec3 end = rig.world.worldPosition(child);
    EXPECT_NEAR(end.x, 5, 1e-5);
    EXPECT_NEAR(end.y, -3, 1e-5);
    EXPECT_NEAR(rig.o(child).localPos.x, 2, 1e-5);  // in the parent's units
}

TEST(Tween, RotationGoesTheShortWay) {
    struct Case {
        float from, to, halfway;
    };
    for (Case c : {Case{350, 10, 360}, Case{10, 350, 0}, Case{0, 270, -45}, Case{-170, 170, -180},
                   Case{720, 30, 735}}) {
        TweenRig rig;
        rig.o().localRot = c.from;
        rig.play(tw::rotate(rig.obj, c.to, 1).setEase(Ease::Linear));
        rig.advance();
        rig.advance(0.5);
        EXPECT_NEAR(rig.o().localRot, c.halfway, 1e-3) << c.from << " -> " << c.to;
        rig.advance(0.5);
        float turned = rig.o().localRot - c.from;
        EXPECT_LE(std::fabs(turned), 180) << c.from << " -> " << c.to;
        EXPECT_NEAR(std::remainder(rig.o().localRot - c.to, 360.0f), 0, 1e-3)
            << c.from << " -> " << c.to;
    }
}

TEST(Tween, WithZeroDurationArrivesAndCompletesInTheFrameItWasMade) {
    TweenRig rig;
    std::vector<std::string> calls;
    rig.play(tw::localMove(rig.obj, {7, 8, 0}, 0), [&] { calls.push_back("move"); });
    rig.tweens.sequence()
        .append(tw::scale(rig.obj, 3, 0))
        .appendInterval(0)
        .appendCallback([&] { calls.push_back("callback"); })
        .onComplete([&] { calls.push_back("sequence"); });
    rig.advance();
    EXPECT_FLOAT_EQ(rig.o().localPos.x, 7);
    EXPECT_FLOAT_EQ(rig.o().localScale.x, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"move", "callback", "sequence"}));
    EXPECT_EQ(rig.tweens.count(), 0u);
}

TEST(Tween, SnappingKeepsWholeUnitsOnTheWay) {
    TweenRig rig;
    rig.play(tw::localMove(rig.obj, {10, -7, 0}, 1).setSnap());
    rig.advance();
    for (int i = 0; i < 60; ++i) {
        rig.advance();
        EXPECT_EQ(rig.o().localPos.x, std::round(rig.o().localPos.x));
        EXPECT_EQ(rig.o().localPos.y, std::round(rig.o().localPos.y));
    }
    EXPECT_EQ(rig.o().localPos.x, 10);
    EXPECT_EQ(rig.o().localPos.y, -7);
}

TEST(Tween, KillingStopsWhereItIsWithoutCompleting) {
    TweenRig rig;
    bool completed = false, callback = false;
    rig.play(tw::localMove(rig.obj, {100, 0, 0}, 1), [&] { completed = true; });
    rig.tweens.sequence()
        .append(tw::scale(rig.obj, 2, 0.5f))
        .appendCallback([&] { callback = true; })
        .onComplete([&] { completed = true; });
    rig.frames(16);
    float x = rig.o().localPos.x;
    ASSERT_GT(x, 0);
    EXPECT_TRUE(rig.tweens.animating(rig.obj));
    rig.tweens.kill(rig.obj);
    EXPECT_FALSE(rig.tweens.animating(rig.obj));
    EXPECT_EQ(rig.tweens.count(), 0u);
    rig.frames(120);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(callback);
    EXPECT_FLOAT_EQ(rig.o().localPos.x, x);
}

TEST(Tween, KillingOneObjectLeavesTheTweensOfOthersRunning) {
    TweenRig rig;
    ObjectRef other = rig.world.create("other");
    bool otherDone = false;
    rig.play(tw::localMove(rig.obj, {100, 0, 0}, 1));
    rig.play(tw::localMove(other, {50, 0, 0}, 1), [&] { otherDone = true; });
    rig.frames(10);
    rig.tweens.kill(rig.obj);
    rig.frames(60);
    EXPECT_TRUE(otherDone);
    EXPECT_FLOAT_EQ(rig.o(other).localPos.x, 50);
}

TEST(TweenHandle, KillStopsItWhereItIsWithoutCallbacksAndLeavesTheOthers) {
    TweenRig rig;
    std::vector<std::string> calls;
    Tween a = rig.tweens.sequence()
                  .append(tw::localMove(rig.obj, {100, 0, 0}, 1))
                  .appendCallback([&] { calls.push_back("a step"); })
                  .onComplete([&] { calls.push_back("a"); });
    Tween b = rig.play(tw::scale(rig.obj, 2, 0.5f), [&] { calls.push_back("b"); });
    rig.frames(10);
    float x = rig.o().localPos.x;
    EXPECT_TRUE(a.alive());
    a.kill();
    EXPECT_FALSE(a.alive());
    a.kill();  // a second kill, and building on a dead tween, do nothing
    a.append(tw::localMove(rig.obj, {-50, 0, 0}, 0.1f)).onComplete([&] {
        calls.push_back("late");
    });
    a.complete();
    rig.frames(60);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_FLOAT_EQ(rig.o().localPos.x, x);
    EXPECT_FLOAT_EQ(rig.o().localScale.x, 2);
    EXPECT_FALSE(b.alive());  // finished
}

TEST(TweenHandle, CompleteJumpsToTheEndAndRunsTheCallbacksStillToComeOnce) {
    TweenRig rig;
    std::vector<std::string> calls;
    Tween t = rig.tweens.sequence()
                  .append(tw::localMove(rig.obj, {10, 0, 0}, 0.2f))
                  .appendCallback([&] { calls.push_back("first"); })
                  .append(tw::scale(rig.obj, 3, 1))
                  .appendCallback([&] { calls.push_back("second"); })
                  .append(tw::localY(rig.obj, 7, 1))
                  .onComplete([&] { calls.push_back("done"); });
    rig.frames(20);  // past the first step
    ASSERT_EQ(calls, std::vector<std::string>{"first"});
    t.complete();
    EXPECT_FALSE(t.alive());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "done"}));
    EXPECT_FLOAT_EQ(rig.o().localScale.x, 3);
    EXPECT_FLOAT_EQ(rig.o().localPos.y, 7);
    t.complete();
    t.kill();
    rig.frames(60);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(rig.tweens.count(), 0u);
}

TEST(TweenHandle, CompletingATweenMadeThisFrameStartsItFromWhereItsObjectIs) {
    TweenRig rig;
    rig.o().localPos = {5, 5, 0};
    bool done = false;
    rig.play(tw::localMove(rig.obj, {20, 5, 0}, 1), [&] { done = true; }).complete();
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(rig.o().localPos.x, 20);
}

TEST(TweenHandle, AnEmptyOrStaleHandleIsNotAliveAndReachesNoOtherTween) {
    TweenRig rig;
    Tween empty;
    EXPECT_FALSE(empty.alive());
    empty.kill();
    empty.complete();
    Tween first = rig.play(tw::localMove(rig.obj, {1, 0, 0}, 0.1f));
    rig.frames(10);
    EXPECT_FALSE(first.alive());
    Tween second = rig.play(tw::localMove(rig.obj, {50, 0, 0}, 1));
    first.kill();
    EXPECT_TRUE(second.alive());
    EXPECT_FALSE(first == second);
}

TEST(TweenHandle, WhoseOwnerDiedDiesQuietlyWithoutItsCallbacks) {
    TweenRig rig;
    ObjectRef owner = rig.world.create("owner");
    ObjectRef keeper = rig.world.create("keeper");
    std::vector<std::string> calls;
    Tween owned = rig.tweens.sequence()
                      .append(tw::localMove(rig.obj, {100, 0, 0}, 0.5f))
                      .appendCallback([&] { calls.push_back("step"); })
                      .onComplete([&] { calls.push_back("owned"); })
                      .ownedBy(owner);
    Tween other =
        rig.play(tw::scale(rig.obj, 2, 0.5f), [&] { calls.push_back("other"); }).ownedBy(keeper);
    Tween doomed =
        rig.play(tw::scale(keeper, 2, 1), [&] { calls.push_back("doomed"); }).ownedBy(owner);
    rig.frames(10);
    float x = rig.o().localPos.x;
    rig.world.requestDestroy(owner);
    rig.world.flushDestroyed();
    EXPECT_FALSE(owned.alive());
    EXPECT_TRUE(other.alive());
    doomed.complete();  // no callbacks for a gone owner, even when asked
    rig.frames(60);
    EXPECT_EQ(calls, std::vector<std::string>{"other"});
    EXPECT_FALSE(owned.alive());
    EXPECT_FALSE(doomed.alive());
    EXPECT_FLOAT_EQ(rig.o().localPos.x, x);
    EXPECT_EQ(rig.tweens.count(), 0u);
}

TEST(Tween, WhoseObjectDiedDiesSilently) {
    TweenRig rig;
    ObjectRef other = rig.world.create("other");
    bool completed = false, otherDone = false;
    rig.tweens.sequence()
        .append(tw::localMove(rig.obj, {100, 0, 0}, 0.5f))
        .appendCallback([&] { completed = true; })
        .onComplete([&] { completed = true; });
    rig.play(tw::scale(other, 2, 0.5f), [&] { otherDone = true; });
    rig.frames(10);
    rig.world.requestDestroy(rig.obj);
    rig.world.flushDestroyed();
    rig.frames(60);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(otherDone);
    EXPECT_EQ(rig.tweens.count(), 0u);
}

TEST(Tween, LetsGoOfItsCallbacksOnceCompletedKilledOrDead) {
    TweenRig rig;
    ObjectRef doomed = rig.world.create("doomed");
    testing::LifetimeCounter::Counts counts;
    testing::LifetimeCounter held(counts);
    rig.play(tw::localMove(rig.obj, {1, 0, 0}, 0.1f), [held] {});
    rig.play(tw::scale(rig.obj, 2, 1), [held] {});
    rig.tweens.sequence()
        .append(tw::fade(doomed, 0, 1))
        .appendCallback([held] {})
        .onComplete([held] {});
    EXPECT_EQ(counts.alive(), 5);
    rig.frames(10);
    EXPECT_EQ(counts.alive(), 4);  // the first completed
    rig.tweens.kill(rig.obj);
    rig.world.requestDestroy(doomed);
    rig.world.flushDestroyed();
    rig.frames(1);
    EXPECT_EQ(counts.alive(), 1);  // only the one this test holds
}

TEST(TweenSequence, OneLargeTimeStepFinishesTheWholeSequenceAndFiresItsCallbacksInOrder) {
    TweenRig rig;
    std::vector<std::string> calls;
    rig.tweens.sequence()
        .append(tw::localMove(rig.obj, {10, 0, 0}, 0.5f))
        .appendCallback([&] {
            calls.push_back("first x=" + std::to_string(static_cast<int>(rig.o().localPos.x)));
        })
        .append(tw::scale(rig.obj, 3, 0.25f))
        .join(tw::rotate(rig.obj, 45, 0.75f))
        .appendInterval(2)
        .appendCallback([&] {
            calls.push_back("second s=" + std::to_string(static_cast<int>(rig.o().localScale.x)));
        })
        .append(tw::localY(rig.obj, 5, 1))
        .onComplete([&] { calls.push_back("done"); });
    rig.advance();
    rig.advance(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"first x=10", "second s=3", "done"}));
    EXPECT_FLOAT_EQ(rig.o().localPos.x, 10);
    EXPECT_FLOAT_EQ(rig.o().localPos.y, 5);
    EXPECT_FLOAT_EQ(rig.o().localRot, 45);
    EXPECT_EQ(rig.tweens.count(), 0u);
}

TEST(TweenSequence, AStepHandsTheTimeItDidNotUseToTheNext) {
    TweenRig rig;
    rig.tweens.sequence()
        .append(tw::localMove(rig.obj, {100, 0, 0}, 0.5f).setEase(Ease::Linear))
        .append(tw::localMove(rig.obj, {100, 100, 0}, 0.5f).setEase(Ease::Linear));
    rig.advance();
    rig.advance(0.75);
    EXPECT_FLOAT_EQ(rig.o().localPos.x, 100);
    EXPECT_NEAR(rig.o().localPos.y, 50, 1e-3);
}

TEST(TweenSequence, JoinRunsAlongsideTheLastAppendedStepAndAnIntervalWaits) {
    TweenRig rig;
    ObjectRef other = rig.world.create("other");
    bool done = false;
    rig.tweens.sequence()
        .appendInterval(0.5f)
        .append(tw::localMove(rig.obj, {60, 0, 0}, 1).setEase(Ease::Linear))
        .join(tw::localMove(other, {0, 60, 0}, 0.5f).setEase(Ease::Linear))
        .onComplete([&] { done = true; });
    rig.advance();
    rig.frames(30);  // the interval
    EXPECT_FLOAT_EQ(rig.o().localPos.x, 0);
    rig.frames(30);
    EXPECT_NEAR(rig.o().localPos.x, 30, 1e-3);
    EXPECT_NEAR(rig.o(other).localPos.y, 60, 1e-3);
    EXPECT_FALSE(done);
    rig.frames(30);
    EXPECT_TRUE(done);  // the step lasts as long as its longest tween
}

TEST(TweenSequence, CallbacksMayStartAndKillOtherTweensWhileTheListRuns) {
    TweenRig rig;
    ObjectRef later = rig.world.create("later");
    ObjectRef fresh = rig.world.create("fresh");
    std::vector<std::string> calls;
    rig.play(tw::localMove(rig.obj, {1, 0, 0}, 0.5f), [&] {
        calls.push_back("first");
        rig.tweens.kill(later);
        rig.play(tw::localMove(fresh, {9, 0, 0}, 0.5f), [&] { calls.push_back("fresh"); });
        rig.tweens.kill(rig.obj);  // itself, already complete: nothing
    });
    rig.play(tw::localMove(later, {5, 0, 0}, 0.5f), [&] { calls.push_back("later"); });
    rig.advance();
    rig.frames(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_FLOAT_EQ(rig.o(fresh).localPos.x, 0);  // made by a callback: moves from the next frame
    rig.frames(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "fresh"}));
    EXPECT_FLOAT_EQ(rig.o(fresh).localPos.x, 9);
    EXPECT_LT(rig.o(later).localPos.x, 5);
    EXPECT_EQ(rig.tweens.count(), 0u);
}

TEST(TweenSequence, ACallbackThatKillsItsOwnSequenceEndsItThere) {
    TweenRig rig;
    std::vector<std::string> calls;
    rig.tweens.sequence()
        .append(tw::localMove(rig.obj, {10, 0, 0}, 0.1f))
        .appendCallback([&] {
            calls.push_back("callback");
            rig.tweens.kill(rig.obj);
        })
        .append(tw::scale(rig.obj, 5, 0.1f))
        .appendCallback([&] { calls.push_back("unreachable"); })
        .onComplete([&] { calls.push_back("complete"); });
    rig.advance();
    rig.advance(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"callback"}));
    EXPECT_FLOAT_EQ(rig.o().localScale.x, 1);
}

TEST(TweenSequence, KillingEverythingFromACallbackStopsTheRestOfThePass) {
    TweenRig rig;
    ObjectRef other = rig.world.create("other");
    bool otherDone = false;
    rig.play(tw::localMove(rig.obj, {1, 0, 0}, 0.1f), [&] { rig.tweens.killAll(); });
    rig.play(tw::localMove(other, {1, 0, 0}, 0.1f), [&] { otherDone = true; });
    rig.advance();
    rig.frames(30);
    EXPECT_FALSE(otherDone);
    EXPECT_EQ(rig.tweens.count(), 0u);
}

TEST(TweenPath, CatmullRomPassesThroughEveryPointAndEndsOnTheLast) {
    TweenRig rig;
    rig.o().localPos = {50, 50, 0};
    std::vector<Vec3> rel{{100, 100, 0}, {200, 0, 0}, {300, 150, 0}, {150, -80, 0}};
    rig.play(tw::localPath(rig.obj, rel, 1).setEase(Ease::Linear));
    rig.advance();
    std::vector<float> nearest(rel.size(), 1e9f);
    for (int i = 0; i < 2000; ++i) {
        rig.advance(1.0 / 2000);
        for (std::size_t k = 0; k < rel.size(); ++k)
            nearest[k] = std::min(nearest[k], distance(rig.o().localPos, Vec3{50, 50, 0} + rel[k]));
    }
    for (std::size_t k = 0; k < rel.size(); ++k) EXPECT_LT(nearest[k], 0.5f) << "point " << k;
    EXPECT_NEAR(rig.o().localPos.x, 200, 1e-3);
    EXPECT_NEAR(rig.o().localPos.y, -30, 1e-3);
}

TEST(TweenPath, MovesAtAnEvenSpeedAlongTheCurve) {
    TweenRig rig;
    rig.play(tw::localPath(rig.obj, {{100, 0, 0}, {100, 300, 0}}, 1).setEase(Ease::Linear));
    rig.advance();
    Vec3 prev = rig.o().localPos;
    std::vector<float> steps;
    for (int i = 0; i < 20; ++i) {
        rig.advance(0.05);
        steps.push_back(distance(prev, rig.o().localPos));
        prev = rig.o().localPos;
    }
    auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
    EXPECT_LT(*hi / *lo, 1.1f);
}

// A sticker's entrance (swell, shrink, settle, with an overshooting curve), a wiggle and a
// second-long fade, as calm motion plays them and as they are made.
struct Lively {
    float widest = 0;       // the largest scale on the way
    int turningFrames = 0;  // frames that end with the object turned
    int fadeFrames = 0;     // frames until the fade is over
    float scale = 0, rot = 0;
};

Lively playLively(bool calm) {
    TweenRig rig;
    rig.tweens.setCalmRule([calm] { return calm; });
    rig.o().localScale = {0, 0, 1};
    ObjectRef faded = rig.world.create("faded");
    rig.world.get(faded)->image = Image{};
    rig.tweens.sequence()
        .append(tw::scale(rig.obj, 1.35f, 0.35f).setEase(Ease::OutBack))
        .append(tw::scale(rig.obj, 0.9f, 0.15f))
        .append(tw::scale(rig.obj, 1.15f, 0.15f))
        .append(tw::scale(rig.obj, 1, 0.2f).setEase(Ease::OutBack))
        .append(tw::rotate(rig.obj, 12, 0.1f))
        .append(tw::rotate(rig.obj, -12, 0.2f))
        .append(tw::rotate(rig.obj, 0, 0.1f));
    rig.play(tw::fade(faded, 0, 1));
    Lively seen;
    for (int f = 0; f < 120; ++f) {
        rig.advance();
        seen.widest = std::max(seen.widest, rig.o().localScale.x);
        if (std::fabs(rig.o().localRot) > 0.01f) ++seen.turningFrames;
        if (rig.world.get(faded)->image->color.a > 0) seen.fadeFrames = f + 1;
    }
    seen.scale = rig.o().localScale.x;
    seen.rot = rig.o().localRot;
    return seen;
}

TEST(CalmTweens, GrowWithoutSwellingTurnAtOnceAndFadeWithinAFifthOfASecond) {
    Lively lively = playLively(false), calm = playLively(true);
    EXPECT_GT(lively.widest, 1.3f);
    EXPECT_GT(lively.turningFrames, 10);
    EXPECT_GT(lively.fadeFrames, 50);
    EXPECT_LE(calm.widest, 1.0f + 1e-4f);
    EXPECT_EQ(calm.turningFrames, 0);
    EXPECT_LE(calm.fadeFrames, 12);  // 0.2 s at 60 frames a second
    EXPECT_FLOAT_EQ(calm.scale, 1);  // where each ends is kept
    EXPECT_FLOAT_EQ(calm.rot, 0);
}

}  // namespace
}  // namespace abc
