#include "framework/pointer_tracker.h"

#include <string>

#include "platform/log.h"

namespace abc {

const char* clickStateName(ClickState s) {
    switch (s) {
        case ClickState::None:
            return "None";
        case ClickState::Began:
            return "Began";
        case ClickState::Moved:
            return "Moved";
        case ClickState::Ended:
            return "Ended";
    }
    return "None";
}

namespace {
void change(ClickState& click, ClickState to) {
    if (click != to && log::debugEnabled()) log::debug(std::string("click ") + clickStateName(to));
    click = to;
}
}  // namespace

void trackPointer(const InputState& in, const GuiEvent& event, bool& leftMouseDown,
                  ClickState& click, Vec3& pos) {
    Vec3 mouse{in.mousePos.x, in.mousePos.y, 0};
    if (in.mouseWentDown && click != ClickState::Began) {
        leftMouseDown = true;
        change(click, ClickState::Began);
        pos = mouse;
    } else if (in.mouseWentUp && click != ClickState::Ended) {
        leftMouseDown = false;
        change(click, ClickState::Ended);
        pos = mouse;
    }
    if (leftMouseDown && event.type == GuiEvent::Type::MouseDrag) {
        change(click, ClickState::Moved);
        pos = mouse;
    }
    if (!in.touches.empty()) {
        const Touch& t = in.touches.front();
        if (t.phase == TouchPhase::Began) change(click, ClickState::Began);
        if (t.phase == TouchPhase::Moved) change(click, ClickState::Moved);
        if (t.phase == TouchPhase::Ended) change(click, ClickState::Ended);
        pos = {t.pos.x, t.pos.y, 0};
    }
}

}  // namespace abc
