#pragma once

#include <utility>
#include <vector>

#include "framework/pointer_tracker.h"
#include "platform/engine.h"

namespace abc {

// What a drag game does at each moment of a gesture. The drag helper calls it from the game's
// per-frame step; the pieces are the objects tagged "DRAGGED" whose UserData json is their
// description (an object with "blocked" true once the piece is placed).
class DragRules {
  public:
    // A press, before the pieces under it are looked at.
    virtual void onPress() {}
    // The press lies on a placed piece; the free pieces behind it are looked at next.
    virtual void onPressPlaced() = 0;
    // A free piece was taken and raised above its siblings.
    virtual void onPickUp(ObjectRef piece, Json description) = 0;
    // A frame of dragging with a piece held, before the piece moves to the pointer.
    virtual void onDragHeld() {}
    // The held piece was let go after a drag: the game judges where it lies.
    virtual void onDrop(ObjectRef piece, Json description) = 0;
    // The held piece was let go where it was taken, with no drag: a tap, never a drop.
    virtual void onTap(ObjectRef piece, Json description) = 0;
    // Every release, after onDrop or onTap, also when nothing was held.
    virtual void onRelease() = 0;
    // Where a piece held by switch may be let go, each a picture it is dropped on the middle
    // of (free places only; the helper offers them in reading order).
    virtual std::vector<ObjectRef> dropPlaces(ObjectRef /*piece*/) { return {}; }

  protected:
    ~DragRules() = default;
};

// One piece at a time taken, dragged and let go, on top of the pointer tracker: the game calls
// onGui from its GUI-event step and step from its per-frame step, which consumes the pointer's
// Began and Ended. A held piece's centre follows the pointer's canvas point, so the pieces'
// parent must share the canvas frame (origin at the canvas centre, unit scale).
//
// Played by switch, a gesture is two choices: a free piece is taken as a press would take it,
// then it is let go on the middle of the drop place chosen (a drop), or on itself (a tap).
class Drag {
  public:
    // A gesture whose pointer never goes this many canvas units from its press is a tap: a
    // finger's jitter is not a drag.
    static constexpr float kTapSlop = 20;

    Pointer pointer;
    ObjectRef canvas;  // whose size the canvas point uses; the scene's canvas when empty

    void onGui(Engine& engine, const GuiEvent& e) { pointer.track(engine.input(), e); }
    void step(Engine& engine, DragRules& rules);

    // The piece being held, or nothing.
    ObjectRef held() const { return obj_; }

    // A press anywhere on `handle`'s picture takes `piece` while it is free, as a press on the
    // piece itself would: a small letter lying on a large apple is picked up by the apple. The
    // handle's picture takes hits from now on, and a handle holds one piece at a time.
    void grip(Engine& engine, ObjectRef handle, ObjectRef piece);

    // Whether `piece`'s centre lies on the rectangle `target`'s picture is drawn in (its edges
    // included), however the target is moved, scaled or turned; false when either has no place
    // or the target no picture. A piece is judged by where it is seen to be dropped.
    static bool liesOn(const World& world, ObjectRef piece, ObjectRef target);

  private:
    void pickUp(Engine& engine, DragRules& rules);
    void takeUp(Engine& engine, DragRules& rules, ObjectRef piece);
    // The switch's choices, when the family plays by switch.
    void stepBySwitch(Engine& engine, DragRules& rules);
    // The piece a press on `hit` takes: `hit` itself when it is a piece, the free piece it is
    // the handle of, or nothing.
    ObjectRef pieceAt(Engine& engine, ObjectRef hit) const;
    void follow(Engine& engine, DragRules& rules);
    void release(Engine& engine, DragRules& rules);
    void letGo(Engine& engine, DragRules& rules, bool dropped);
    // Raises `o` above its siblings, keeping its index in the saved sibling index (top), or
    // puts it back there. Does nothing while no piece is held.
    void MoveInHierarchy(World& world, ObjectRef o, bool top) const;
    // The pointer in canvas units: its viewport fraction times the canvas size, origin at the
    // canvas centre.
    Vec3 canvasPoint(const Engine& engine) const;
    void measureTravel(const Engine& engine);

    ObjectRef obj_;
    std::vector<std::pair<ObjectRef, ObjectRef>> grips_;  // handle, piece
    Vec3 pressedAt_;    // canvas point of the press that took the piece
    float travel_ = 0;  // the farthest the pointer has been from it since
    // The held piece was taken by a switch's choice.
    bool bySwitch_ = false;
};

}  // namespace abc
