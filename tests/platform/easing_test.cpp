#include "platform/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace abc {
namespace {

// The textbook curves, written out independently in double precision.
double outBounce(double t) {
    const double n = 7.5625, d = 2.75;
    auto arc = [&](double centre, double base) {
        return n * (t - centre / d) * (t - centre / d) + base;
    };
    if (t < 1 / d) return arc(0, 0);
    if (t < 2 / d) return arc(1.5, 0.75);
    if (t < 2.5 / d) return arc(2.25, 0.9375);
    return arc(2.625, 0.984375);
}

double reference(Ease e, double t) {
    const double pi = 3.14159265358979323846, c1 = 1.70158, c3 = c1 + 1;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1) / 2;
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
        case Ease::InOutBounce:
            return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
        case Ease::Count:
            break;
    }
    return NAN;
}

class EasingCurve : public ::testing::TestWithParam<Ease> {};

TEST_P(EasingCurve, MatchesTheStandardFormulaAtSamplePoints) {
    for (double t :
         {0.0, 0.05, 0.1, 0.2, 0.25, 0.3, 1 / 2.75, 0.4, 0.5, 0.6, 0.7, 0.75, 0.8, 0.9, 0.95, 1.0})
        EXPECT_NEAR(ease(GetParam(), static_cast<float>(t)), reference(GetParam(), t), 2e-5)
            << "t = " << t;
}

TEST_P(EasingCurve, StartsAtZeroAndEndsAtOne) {
    EXPECT_NEAR(ease(GetParam(), 0.0f), 0.0f, 1e-6);
    EXPECT_NEAR(ease(GetParam(), 1.0f), 1.0f, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(EveryCurve, EasingCurve,
                         ::testing::Values(Ease::Linear, Ease::OutQuad, Ease::OutCubic,
                                           Ease::OutSine, Ease::InOutSine, Ease::InOutExpo,
                                           Ease::OutBack, Ease::InOutBounce),
                         [](const auto& info) {
                             return "curve" + std::to_string(static_cast<int>(info.param));
                         });

TEST(Easing, OutBackOvershootsByTheStandardAmount) {
    // With overshoot 1.70158 the curve peaks about 10 % beyond its target.
    float peak = 0;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, ease(Ease::OutBack, i / 1000.0f));
    EXPECT_NEAR(peak, 1.1, 0.001);
}

}  // namespace
}  // namespace abc
