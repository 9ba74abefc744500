#include "platform/sdl/frame_pacer.h"

#include <algorithm>

namespace abc {

double FramePacer::step(double now) {
    double cap = waited_ ? std::max(kMaxStep, *waited_ + period_) : kMaxStep;
    waited_.reset();
    double dt = last_ ? std::clamp(now - *last_, 0.0, cap) : period_;
    // The schedule keeps to whole periods, so rests do not drift; after a stall it starts afresh.
    if (!last_ || now > next_ + period_) next_ = now;
    next_ += period_;
    last_ = now;
    return dt;
}

double FramePacer::wait(double due) const {
    return std::clamp(due, 0.0, kMaxWait);
}

}  // namespace abc
