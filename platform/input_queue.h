#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/input.h"

namespace abc {

// The one way raw input reaches a frame. Every backend (window, browser, headless runner)
// translates its events into these calls, in screen pixels with the origin at the bottom-left,
// and latches the queue into the engine's input at the start of each frame.
//
// The rules, kept here and nowhere else:
// - Only the first finger down is the touch; other fingers are ignored until it lifts. A finger
//   that goes down again while it is still held lost its lift on the way: the old touch is
//   cancelled and the new one begins.
// - A press while the button is held lost its release: the release comes first. A release
//   with no press is only a move.
// - A frame takes at most one edge (a press, a release, a touch beginning, ending or
//   cancelled, the back key, a switch key); whatever follows an edge waits for the next frame. So a
//   mouse-down then a move in one frame is hit-tested where it went down, and a touchstart
//   then a touchmove keep the touch's beginning.
// - Moves that follow each other are one move to the latest point; the points on the way are
//   kept for the frame's trail (at most `kTrailPoints` a move, the latest kept).
// - When the window loses focus or is hidden, what is held is let go: the touch is cancelled
//   and the button released, where they were last.
// - A point that is no number or lies far off any screen (limits::kPointerReach) is dropped: a
//   press, touch or move there is none, and a release or lift there happens where the pointer
//   was last. So a hostile or broken driver never hands a scene a point it cannot use.
// - The queue is bounded: when it holds `kCapacity` entries, new presses, touches, back and switch
// keys
//   are dropped (with the moves and lift of what was dropped), so a flood of clicks costs a
//   fixed amount of memory and the backlog drains one edge a frame.
class InputQueue {
  public:
    using FingerId = std::int64_t;
    static constexpr std::size_t kCapacity = 64;
    static constexpr std::size_t kTrailPoints = 256;

    void mouseDown(Vec2 p);
    void mouseMove(Vec2 p);
    void mouseUp(Vec2 p);
    void touchDown(FingerId finger, Vec2 p);
    void touchMove(FingerId finger, Vec2 p);
    void touchUp(FingerId finger, Vec2 p);
    void touchCancel(FingerId finger, Vec2 p);
    // The finger is known to be up though its lift never came: cancelled where it was last.
    void touchGone(FingerId finger);
    void back();
    // A switch key went down (a key held down repeating is not pressed again).
    void key(Key k);
    void letGo();

    // The finger that is the touch once everything queued is applied.
    std::optional<FingerId> heldFinger() const { return finger_; }
    bool waiting() const { return !queue_.empty(); }
    std::size_t size() const { return queue_.size(); }
    std::size_t dropped() const { return dropped_; }
    // Points that were no use (see above), in all.
    std::size_t refused() const { return refused_; }

    // Applies what is queued to this frame's input, up to and including its first edge.
    void latch(InputState& in);

  private:
    enum class Kind {
        MouseDown,
        MouseMove,
        MouseUp,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        Back,
        Key
    };
    struct Entry {
        Kind kind;
        Vec2 pos;
        std::vector<Vec2> way;  // a move's points before `pos`
        abc::Key key = abc::Key::Choose;
    };
    static bool isEdge(Kind k) { return k != Kind::MouseMove && k != Kind::TouchMoved; }
    static void apply(const Entry& e, InputState& in);
    bool full() const { return queue_.size() >= kCapacity; }
    // A press, a touch, a back or switch key; false when it was dropped for want of room.
    bool pushStart(Kind k, Vec2 p);
    void pushMove(Kind k, Vec2 p);
    // Whether `p` can be used; a point that cannot is counted (and logged the first time).
    bool usable(Vec2 p);

    std::deque<Entry> queue_;
    // The state once everything queued is applied.
    bool mouseHeld_ = false;
    bool mouseDropped_ = false;  // a press was dropped: its moves are plain moves, its release none
    Vec2 mousePos_;
    std::optional<FingerId> finger_;
    std::optional<FingerId> droppedFinger_;  // a touch was dropped: its moves and lift go too
    Vec2 touchPos_;
    std::size_t dropped_ = 0;
    std::size_t refused_ = 0;
};

}  // namespace abc
