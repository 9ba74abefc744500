#include "platform/sdl/events.h"

#include <algorithm>
#include <optional>

namespace abc {
namespace {

// Mouse coordinates count pixel rows from the top of the window, in window points.
Vec2 mouseToScreen(int x, int y, const SdlGeometry& g) {
    float sx = g.drawable.x / std::max(1.0f, g.window.x);
    float sy = g.drawable.y / std::max(1.0f, g.window.y);
    return {static_cast<float>(x) * sx, (g.window.y - 1 - static_cast<float>(y)) * sy};
}

// Finger coordinates are fractions of the window, from its top-left corner.
Vec2 fingerToScreen(const SDL_TouchFingerEvent& f, const SdlGeometry& g) {
    return {f.x * g.drawable.x, (1 - f.y) * g.drawable.y};
}

bool isBackKey(SDL_Keycode k) {
    return k == SDLK_ESCAPE || k == SDLK_AC_BACK;
}

// Space or Enter chooses (a switch is wired as one of them), Tab or an arrow moves on or back.
std::optional<Key> switchKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Choose;
        case SDLK_TAB:
        case SDLK_RIGHT:
        case SDLK_DOWN:
            return Key::Next;
        case SDLK_LEFT:
        case SDLK_UP:
            return Key::Previous;
        default:
            return std::nullopt;
    }
}

bool losesInput(const SDL_WindowEvent& w) {
    return w.event == SDL_WINDOWEVENT_FOCUS_LOST || w.event == SDL_WINDOWEVENT_MINIMIZED ||
           w.event == SDL_WINDOWEVENT_HIDDEN;
}

void mouseButton(const SDL_MouseButtonEvent& b, InputQueue& q, const SdlGeometry& g) {
    if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
    Vec2 p = mouseToScreen(b.x, b.y, g);
    if (b.type == SDL_MOUSEBUTTONDOWN)
        q.mouseDown(p);
    else
        q.mouseUp(p);
}

void finger(const SDL_TouchFingerEvent& f, InputQueue& q, const SdlGeometry& g) {
    if (f.touchId == SDL_MOUSE_TOUCHID) return;  // a mouse posing as a finger
    Vec2 p = fingerToScreen(f, g);
    auto id = static_cast<InputQueue::FingerId>(f.fingerId);
    if (f.type == SDL_FINGERDOWN) q.touchDown(id, p);
    if (f.type == SDL_FINGERMOTION) q.touchMove(id, p);
    if (f.type == SDL_FINGERUP) q.touchUp(id, p);
}

}  // namespace

void translateInput(const SDL_Event& e, InputQueue& q, const SdlGeometry& g) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouseButton(e.button, q, g);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                q.mouseMove(mouseToScreen(e.motion.x, e.motion.y, g));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(e.tfinger, q, g);
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;  // a key held down is one press
            if (auto k = switchKey(e.key.keysym.sym)) q.key(*k);
            break;
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.sym)) q.back();
            break;
        case SDL_WINDOWEVENT:
            if (losesInput(e.window)) q.letGo();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            q.letGo();
            break;
        default:
            break;
    }
}

}  // namespace abc
