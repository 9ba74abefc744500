#include "platform/sdl/frame_pacer.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/scene_harness.h"
#include "tests/support/waiter.h"

namespace abc {
namespace {

constexpr double kPeriod = 1.0 / 60;

TEST(FramePacer, StepsByTheMeasuredFrameTimeCappedAtATenthOfASecond) {
    FramePacer p;
    EXPECT_DOUBLE_EQ(p.step(5.0), kPeriod) << "the first frame has nothing to measure";
    EXPECT_NEAR(p.step(5.020), 0.020, 1e-9);
    EXPECT_NEAR(p.step(5.053), 0.033, 1e-9);
    EXPECT_DOUBLE_EQ(p.step(7.0), FramePacer::kMaxStep) << "a stall does not make tweens jump";
    EXPECT_DOUBLE_EQ(p.step(7.0), 0.0);
}

TEST(FramePacer, RestsUntilTheNextFrameIsDueWithoutDrifting) {
    FramePacer p;
    p.step(0);
    EXPECT_NEAR(p.rest(0.004), kPeriod - 0.004, 1e-9) << "a fast frame where vsync does not hold";
    p.step(kPeriod + 0.001);  // woke a little late
    EXPECT_NEAR(p.rest(kPeriod + 0.003), kPeriod - 0.003, 1e-9)
        << "the schedule keeps to whole periods";
    p.step(2 * kPeriod + 0.0005);
    EXPECT_DOUBLE_EQ(p.rest(3 * kPeriod + 0.001), 0.0) << "where vsync paced the frame, no rest";
}

TEST(FramePacer, StartsTheScheduleAfreshAfterAStall) {
    FramePacer p;
    p.step(0);
    p.step(2.0);
    EXPECT_NEAR(p.rest(2.001), kPeriod - 0.001, 1e-9) << "no burst of frames to catch up";
}

TEST(FramePacer, WaitsForInputUpToTheNextDeadlineAndAtMostHalfASecond) {
    FramePacer p;
    EXPECT_DOUBLE_EQ(p.wait(0.2), 0.2);
    EXPECT_DOUBLE_EQ(p.wait(std::numeric_limits<double>::infinity()), FramePacer::kMaxWait);
    EXPECT_DOUBLE_EQ(p.wait(-0.01), 0.0) << "a deadline passed: no wait";
}

TEST(FramePacer, AfterAWaitStepsByTheWholeWaitButNotBySleepOfTheMachine) {
    FramePacer p;
    p.step(0);
    p.waited(0.5);
    EXPECT_NEAR(p.step(0.5003), 0.5003, 1e-9) << "nothing moved, so the clock keeps up";
    EXPECT_DOUBLE_EQ(p.step(3.0), FramePacer::kMaxStep) << "a stall without a wait";
    p.waited(0.5);
    EXPECT_NEAR(p.step(3600), 0.5 + kPeriod, 1e-9) << "the machine slept meanwhile";
}

using testing::Waiter;

// The window's loop with a still scene, on a simulated clock: each frame after the first draws
// what the one before did, so the loop waits (waking a little late, as a timer does) until the
// engine's next deadline rather than stepping every period.
TEST(FramePacer, ARoutinesDeadlineEndsTheWaitOnTime) {
    testing::SceneRun run("tests/fixtures/engine", testing::waiterScripts());
    Engine& e = run.engine();
    run.start("Probe");
    FramePacer p;
    const double start = 10, late = 0.0005;
    double now = start, frameAt = start;
    int frames = 0;
    Waiter* waiter = nullptr;
    while ((!waiter || waiter->wokeAt < 0) && now < start + 5) {
        frameAt = now;
        e.frame(p.step(now));
        waiter = run.script<Waiter>();
        double due = e.nextFrameDue() - e.time();
        bool still = ++frames > 1 && due > 0;
        double wait = still ? p.wait(due) : kPeriod;
        if (still) p.waited(wait);
        now += wait + late;
    }
    ASSERT_NE(waiter, nullptr);
    EXPECT_GE(waiter->wokeAt, Waiter::kWait);
    EXPECT_LT(waiter->wokeAt, Waiter::kWait + 2 * late);
    EXPECT_NEAR(frameAt - start, waiter->wokeAt, 1e-9) << "the clock kept up with the waits";
    EXPECT_LE(frames, 6) << "waited, not polled at " << 1 / kPeriod << " Hz";
}

}  // namespace
}  // namespace abc
