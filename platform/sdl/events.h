#pragma once

#include <SDL.h>

#include "platform/input_queue.h"

namespace abc {

// What SDL's input is measured against.
struct SdlGeometry {
    Vec2 window;    // window points: what mouse events are measured in
    Vec2 drawable;  // drawable pixels: the engine's screen
};

// Hands one SDL event to the input queue, in screen pixels of the drawable with the origin at
// the bottom-left; events that are not input are left alone.
//
// Touches come from finger events only: SDL also reports them as mouse events (from
// SDL_TOUCH_MOUSEID), and those are ignored, so a touch is never seen twice. Escape and the
// Android back button are the back key. Losing focus, being minimised or hidden, and going to
// the background let go of what is held.
void translateInput(const SDL_Event& e, InputQueue& queue, const SdlGeometry& g);

}  // namespace abc
