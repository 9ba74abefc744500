#pragma once

#include <vector>

#include "platform/math.h"

namespace abc {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    TouchPhase phase = TouchPhase::Began;
    Vec2 pos;  // screen pixels, origin bottom-left
};

// The keys of play by switch or keyboard, as each backend reads them: a switch (or Space, Enter)
// chooses, a second switch (Tab, an arrow) moves on or back.
enum class Key { Choose, Next, Previous };

struct GuiEvent {
    enum class Type { MouseDown, MouseUp, MouseDrag, KeyUp, Layout, Repaint };
    Type type = Type::Layout;
};

// The input of one frame, latched at its start.
struct InputState {
    bool mouseWentDown = false;
    bool mouseWentUp = false;
    bool mouseHeld = false;
    Vec2 mousePos;
    std::vector<Touch> touches;
    bool backReleased = false;
    std::vector<Key> keys;               // switch keys pressed in the frame
    std::vector<GuiEvent::Type> events;  // input events of the frame, in order
    // Every point the held pointer (the button held or the touch) was recorded at in the frame,
    // in order, the last where it is now: moves that follow each other are one move to their
    // last point, but what draws along the finger's way needs all of them.
    std::vector<Vec2> trail;

    // Edges last one frame; a finished touch goes, a lasting one turns stationary.
    void nextFrame() {
        mouseWentDown = mouseWentUp = backReleased = false;
        keys.clear();
        events.clear();
        trail.clear();
        std::erase_if(touches, [](const Touch& t) {
            return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
        });
        for (auto& t : touches) t.phase = TouchPhase::Stationary;
    }
};

}  // namespace abc
