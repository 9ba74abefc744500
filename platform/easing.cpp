#include "platform/easing.h"

#include <cmath>

namespace abc {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;

float linear(float t) {
    return t;
}
float outQuad(float t) {
    return -t * (t - 2.0f);
}
float outCubic(float t) {
    t -= 1.0f;
    return t * t * t + 1.0f;
}
float outSine(float t) {
    return std::sin(t * kPi / 2.0f);
}
float inOutSine(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}
float inOutExpo(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
    return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
}
float outBack(float t) {
    t -= 1.0f;
    return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}
float outBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float inOutBounce(float t) {
    if (t < 0.5f) return 0.5f * (1.0f - outBounce(1.0f - 2.0f * t));
    return 0.5f * outBounce(2.0f * t - 1.0f) + 0.5f;
}

constexpr EaseFn kCurves[] = {linear,    outQuad,   outCubic, outSine,
                              inOutSine, inOutExpo, outBack,  inOutBounce};
static_assert(sizeof(kCurves) / sizeof(kCurves[0]) == static_cast<int>(Ease::Count));
}  // namespace

EaseFn easeFn(Ease e) {
    int i = static_cast<int>(e);
    return (i >= 0 && i < static_cast<int>(Ease::Count)) ? kCurves[i] : outQuad;
}

}  // namespace abc
