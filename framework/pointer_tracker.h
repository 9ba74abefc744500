#pragma once

#include <cstdint>

#include "platform/input.h"
#include "platform/math.h"

namespace abc {

enum class ClickState : std::int32_t { None = 0, Began = 1, Moved = 2, Ended = 3 };

const char* clickStateName(ClickState s);

// The games' GUI-event step: turns mouse and touch input into one gesture state and one
// screen position (origin bottom-left). The game's per-frame step consumes Began and Ended.
void trackPointer(const InputState& input, const GuiEvent& event, bool& leftMouseDown, ClickState& click, Vec3& pos);

}  // namespace abc
