#pragma once

#include <optional>

namespace abc {

// The window's time step and pacing. The step is the measured frame time, capped so that a
// stall does not make tweens jump. Vsync paces the loop where it holds; where it does not
// (virtual displays, some drivers) the loop rests until the next frame is due, so it never
// spins a core. Times are seconds on any steady clock.
class FramePacer {
  public:
    static constexpr double kMaxStep = 0.1;
    explicit FramePacer(double period = 1.0 / 60) : period_(period) {}

    // At the start of a frame: its time step (one period for the first frame).
    double step(double now);
    // After the frame is shown: how long to rest before the next one is due.
    double rest(double now) const { return next_ > now ? next_ - now : 0; }

  private:
    double period_;
    std::optional<double> last_;
    double next_ = 0;  // when the next frame is due
};

}  // namespace abc
