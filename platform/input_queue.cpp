#include "platform/input_queue.h"

#include <cmath>
#include <string>

#include "platform/limits.h"
#include "platform/log.h"

namespace abc {

bool InputQueue::usable(Vec2 p) {
    if (std::fabs(p.x) <= limits::kPointerReach && std::fabs(p.y) <= limits::kPointerReach)
        return true;  // also false for a coordinate that is no number
    if (refused_++ == 0)
        log::warn("input: a pointer at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                  ") is off any screen; such points are dropped");
    return false;
}

bool InputQueue::pushStart(Kind k, Vec2 p) {
    if (full()) {
        ++dropped_;
        return false;
    }
    queue_.push_back({k, p, {}});
    return true;
}

void InputQueue::pushMove(Kind k, Vec2 p) {
    if (!queue_.empty() && queue_.back().kind == k) {
        Entry& e = queue_.back();
        if (e.way.size() >= kTrailPoints) e.way.erase(e.way.begin());
        e.way.push_back(e.pos);
        e.pos = p;
        return;
    }
    // A move dropped for want of room is made good by the next move or the lift, which carry
    // their own points.
    if (!full()) queue_.push_back({k, p, {}});
}

void InputQueue::mouseDown(Vec2 p) {
    if (!usable(p)) return;
    if (mouseHeld_) queue_.push_back({Kind::MouseUp, mousePos_, {}});
    mouseDropped_ = !pushStart(Kind::MouseDown, p);
    mouseHeld_ = !mouseDropped_;
    mousePos_ = p;
}

void InputQueue::mouseMove(Vec2 p) {
    if (!usable(p)) return;
    mousePos_ = p;
    pushMove(Kind::MouseMove, p);
}

void InputQueue::mouseUp(Vec2 p) {
    if (!usable(p)) p = mousePos_;
    if (!mouseHeld_) {
        mouseDropped_ = false;
        mouseMove(p);
        return;
    }
    queue_.push_back({Kind::MouseUp, p, {}});
    mouseHeld_ = false;
    mousePos_ = p;
}

void InputQueue::touchDown(FingerId finger, Vec2 p) {
    if (!usable(p)) return;
    bool again = finger_ == finger || droppedFinger_ == finger;
    if (!again && (finger_ || droppedFinger_)) return;  // another finger while the first is down
    if (finger_) queue_.push_back({Kind::TouchCancelled, touchPos_, {}});  // its lift was lost
    finger_.reset();
    droppedFinger_.reset();
    if (pushStart(Kind::TouchBegan, p))
        finger_ = finger;
    else
        droppedFinger_ = finger;
    touchPos_ = p;
}

void InputQueue::touchMove(FingerId finger, Vec2 p) {
    if (!usable(p)) return;
    if (finger_ != finger) return;
    touchPos_ = p;
    pushMove(Kind::TouchMoved, p);
}

void InputQueue::touchUp(FingerId finger, Vec2 p) {
    if (!usable(p)) p = touchPos_;
    if (droppedFinger_ == finger) droppedFinger_.reset();
    if (finger_ != finger) return;
    queue_.push_back({Kind::TouchEnded, p, {}});
    finger_.reset();
    touchPos_ = p;
}

void InputQueue::touchCancel(FingerId finger, Vec2 p) {
    if (!usable(p)) p = touchPos_;
    if (droppedFinger_ == finger) droppedFinger_.reset();
    if (finger_ != finger) return;
    queue_.push_back({Kind::TouchCancelled, p, {}});
    finger_.reset();
    touchPos_ = p;
}

void InputQueue::touchGone(FingerId finger) {
    if (finger_ == finger) touchCancel(finger, touchPos_);
}

void InputQueue::back() {
    pushStart(Kind::Back, {});
}

void InputQueue::key(Key k) {
    if (pushStart(Kind::Key, {})) queue_.back().key = k;
}

void InputQueue::letGo() {
    if (finger_) touchCancel(*finger_, touchPos_);
    if (mouseHeld_) mouseUp(mousePos_);
    droppedFinger_.reset();
    mouseDropped_ = false;
}

void InputQueue::latch(InputState& in) {
    while (!queue_.empty()) {
        Entry e = std::move(queue_.front());
        queue_.pop_front();
        apply(e, in);
        if (isEdge(e.kind)) return;
    }
}

void InputQueue::apply(const Entry& e, InputState& in) {
    // The held pointer's points: the touch's, or the mouse's while its button is down.
    bool held = e.kind != Kind::MouseMove || in.mouseHeld;
    if (held && e.kind != Kind::Back && e.kind != Kind::Key) {
        in.trail.insert(in.trail.end(), e.way.begin(), e.way.end());
        in.trail.push_back(e.pos);
    }
    auto touch = [&](TouchPhase phase) {
        if (in.touches.empty())
            in.touches.push_back({phase, e.pos});
        else
            in.touches.front() = {phase, e.pos};
    };
    switch (e.kind) {
        case Kind::MouseDown:
            in.mousePos = e.pos;
            in.mouseWentDown = in.mouseHeld = true;
            in.events.push_back(GuiEvent::Type::MouseDown);
            break;
        case Kind::MouseMove:
            in.mousePos = e.pos;
            if (in.mouseHeld &&
                (in.events.empty() || in.events.back() != GuiEvent::Type::MouseDrag))
                in.events.push_back(GuiEvent::Type::MouseDrag);
            break;
        case Kind::MouseUp:
            in.mousePos = e.pos;
            in.mouseWentUp = true;
            in.mouseHeld = false;
            in.events.push_back(GuiEvent::Type::MouseUp);
            break;
        case Kind::TouchBegan:
            touch(TouchPhase::Began);
            break;
        case Kind::TouchMoved:
            touch(TouchPhase::Moved);
            break;
        case Kind::TouchEnded:
            touch(TouchPhase::Ended);
            break;
        case Kind::TouchCancelled:
            touch(TouchPhase::Cancelled);
            break;
        case Kind::Back:
            in.backReleased = true;
            in.events.push_back(GuiEvent::Type::KeyUp);
            break;
        case Kind::Key:
            in.keys.push_back(e.key);
            break;
    }
}

}  // namespace abc
