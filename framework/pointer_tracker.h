#pragma once

#include <cstdint>

#include "platform/input.h"
#include "platform/math.h"

namespace abc {

enum class ClickState : std::int32_t { None = 0, Began = 1, Moved = 2, Ended = 3 };

const char* clickStateName(ClickState s);

// The games' GUI-event step: turns mouse and touch input into one gesture state and one
// screen position (origin bottom-left). The game's per-frame step consumes Began and Ended.
void trackPointer(const InputState& input, const GuiEvent& event, bool& leftMouseDown,
                  ClickState& click, Vec3& pos);

// The pointer fields every game keeps, with their GUI-event step.
struct Pointer {
    bool leftMouseDown = false;  // read and written by the tracker only
    ClickState click = ClickState::None;
    Vec3 pos;  // screen pixels, origin bottom-left, z 0

    void track(const InputState& input, const GuiEvent& event) {
        trackPointer(input, event, leftMouseDown, click, pos);
    }
};

}  // namespace abc
