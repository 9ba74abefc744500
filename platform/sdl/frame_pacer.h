#pragma once

#include <optional>

namespace abc {

// The window's time step and pacing. The step is the measured frame time, capped so that a
// stall does not make tweens jump. Vsync paces the loop where it holds; where it does not
// (virtual displays, some drivers) the loop rests until the next frame is due, so it never
// spins a core. When a frame changed nothing and nothing is due, the loop waits for input
// instead, up to the next deadline. Times are seconds on any steady clock.
class FramePacer {
  public:
    static constexpr double kMaxStep = 0.1;
    // The longest wait for input: what counts time without showing it (a day's play against
    // its limit) still steps twice a second.
    static constexpr double kMaxWait = 0.5;
    explicit FramePacer(double period = 1.0 / 60) : period_(period) {}

    // At the start of a frame: its time step (one period for the first frame).
    double step(double now);
    // After the frame is shown: how long to rest before the next one is due.
    double rest(double now) const { return next_ > now ? next_ - now : 0; }
    // After a frame that drew what the one before it did, with the next frame due in `due`
    // seconds (infinity: nothing is pending): how long the loop may wait for input.
    double wait(double due) const;
    // The loop waited for input for up to `seconds`: nothing was moving, so the next step is the
    // whole time since the last frame, that wait and a period at most (past it the machine
    // itself stalled or slept).
    void waited(double seconds) { waited_ = seconds; }

  private:
    double period_;
    std::optional<double> last_;
    std::optional<double> waited_;
    double next_ = 0;  // when the next frame is due
};

}  // namespace abc
