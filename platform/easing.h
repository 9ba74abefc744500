#pragma once

namespace abc {

enum class Ease {
    Linear,
    OutQuad,
    OutCubic,
    OutSine,
    InOutSine,
    InOutExpo,
    OutBack,
    InOutBounce,
    Count
};

using EaseFn = float (*)(float);

// The standard curves: each maps progress 0..1 to eased progress (0 -> 0, 1 -> 1).
EaseFn easeFn(Ease e);
inline float ease(Ease e, float t) {
    return easeFn(e)(t);
}

}  // namespace abc
