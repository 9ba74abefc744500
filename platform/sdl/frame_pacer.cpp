#include "platform/sdl/frame_pacer.h"

#include <algorithm>

namespace abc {

double FramePacer::step(double now) {
    double dt = last_ ? std::clamp(now - *last_, 0.0, kMaxStep) : period_;
    // The schedule keeps to whole periods, so rests do not drift; after a stall it starts afresh.
    if (!last_ || now > next_ + period_) next_ = now;
    next_ += period_;
    last_ = now;
    return dt;
}

}  // namespace abc
