#include "platform/sdl/frame_pacer.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace abc
