#pragma once

#include <SDL.h>

#include <deque>
#include <optional>

#include "platform/input.h"

namespace abc {

// Turns SDL's input events into the engine's input of one frame, in screen pixels of the
// drawable with the origin at the bottom-left.
//
// Touches come from finger events only: SDL also reports them as mouse events (from
// SDL_TOUCH_MOUSEID), and those are ignored, so a touch is never seen twice. The first finger
// down is the touch; others are ignored until it lifts.
//
// An event that would overwrite an edge already latched this frame (a release right after its
// press, a move right after a touch began) waits for the next frame, along with everything
// behind it, so the per-frame logic sees every press and every release.
class SdlInput {
  public:
    struct Geometry {
        Vec2 window;    // window points: what mouse events are measured in
        Vec2 drawable;  // drawable pixels: the engine's screen
    };

    void push(const SDL_Event& e) { queue_.push_back(e); }
    // Applies the queued events to this frame's input, up to the first one that must wait.
    void latch(InputState& in, const Geometry& g);
    bool waiting() const { return !queue_.empty(); }

  private:
    bool apply(const SDL_Event& e, InputState& in, const Geometry& g);  // false: must wait
    bool mouse(const SDL_Event& e, InputState& in, const Geometry& g);
    bool finger(const SDL_Event& e, InputState& in, const Geometry& g);

    std::deque<SDL_Event> queue_;
    std::optional<SDL_FingerID> finger_;
};

}  // namespace abc
