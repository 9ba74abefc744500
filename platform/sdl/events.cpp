#include "platform/sdl/events.h"

#include <algorithm>

namespace abc {
namespace {

// Mouse coordinates count pixel rows from the top of the window, in window points.
Vec2 mouseToScreen(int x, int y, const SdlInput::Geometry& g) {
    float sx = g.drawable.x / std::max(1.0f, g.window.x);
    float sy = g.drawable.y / std::max(1.0f, g.window.y);
    return {static_cast<float>(x) * sx, (g.window.y - 1 - static_cast<float>(y)) * sy};
}

// Finger coordinates are fractions of the window, from its top-left corner.
Vec2 fingerToScreen(const SDL_TouchFingerEvent& f, const SdlInput::Geometry& g) {
    return {f.x * g.drawable.x, (1 - f.y) * g.drawable.y};
}

bool isBackKey(SDL_Keycode k) {
    return k == SDLK_ESCAPE || k == SDLK_AC_BACK;
}

}  // namespace

void SdlInput::latch(InputState& in, const Geometry& g) {
    while (!queue_.empty()) {
        if (!apply(queue_.front(), in, g)) return;
        queue_.pop_front();
    }
}

bool SdlInput::apply(const SDL_Event& e, InputState& in, const Geometry& g) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            return mouse(e, in, g);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return finger(e, in, g);
        case SDL_KEYUP:
            if (!isBackKey(e.key.keysym.sym)) return true;
            if (in.backReleased) return false;
            in.backReleased = true;
            in.events.push_back(GuiEvent::Type::KeyUp);
            return true;
        default:
            return true;
    }
}

bool SdlInput::mouse(const SDL_Event& e, InputState& in, const Geometry& g) {
    bool motion = e.type == SDL_MOUSEMOTION;
    if ((motion ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) return true;
    if (!motion && e.button.button != SDL_BUTTON_LEFT) return true;
    if (in.mouseWentDown || in.mouseWentUp) return false;
    in.mousePos = motion ? mouseToScreen(e.motion.x, e.motion.y, g)
                         : mouseToScreen(e.button.x, e.button.y, g);
    if (motion) {
        bool dragSeen = !in.events.empty() && in.events.back() == GuiEvent::Type::MouseDrag;
        if (in.mouseHeld && !dragSeen) in.events.push_back(GuiEvent::Type::MouseDrag);
    } else if (e.type == SDL_MOUSEBUTTONDOWN) {
        in.mouseWentDown = in.mouseHeld = true;
        in.events.push_back(GuiEvent::Type::MouseDown);
    } else {
        in.mouseWentUp = true;
        in.mouseHeld = false;
        in.events.push_back(GuiEvent::Type::MouseUp);
    }
    return true;
}

bool SdlInput::finger(const SDL_Event& e, InputState& in, const Geometry& g) {
    const SDL_TouchFingerEvent& f = e.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID) return true;  // a mouse posing as a finger
    bool down = e.type == SDL_FINGERDOWN;
    if (down ? finger_.has_value() : finger_ != f.fingerId) return true;
    bool edgeThisFrame = !in.touches.empty() &&
                         in.touches.front().phase != TouchPhase::Stationary &&
                         in.touches.front().phase != TouchPhase::Moved;
    if (edgeThisFrame) return false;
    TouchPhase phase = down                     ? TouchPhase::Began
                       : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                : TouchPhase::Moved;
    Touch t{phase, fingerToScreen(f, g)};
    if (in.touches.empty())
        in.touches.push_back(t);
    else
        in.touches.front() = t;
    if (down)
        finger_ = f.fingerId;
    else if (phase == TouchPhase::Ended)
        finger_.reset();
    return true;
}

}  // namespace abc
