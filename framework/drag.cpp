/*
 * Runs one drag gesture at a time as a small state machine over the pointer's click state, telling
 * the game of each moment through the rules. A press finds a piece and takes it, moves carry it
 * along, and a release ends in a drop or a tap. Choices made by switch run first in each step and
 * share the held piece, with a flag telling which of the two took it. Both ways go through takeUp
 * and letGo, so the game sees the same calls in the same order.
 */
#include "framework/drag.h"

#include <algorithm>
#include <cmath>

#include "framework/saved_sibling_index.h"
#include "framework/switch_play.h"

namespace abc {

namespace {
constexpr const char* kDraggable = "DRAGGED";
}  // namespace

void Drag::step(Engine& engine, DragRules& rules) {
    if (SwitchPlay::of(engine)) stepBySwitch(engine, rules);
    switch (pointer.click) {
        case ClickState::Began:
            pickUp(engine, rules);
            break;
        case ClickState::Moved:
            follow(engine, rules);
            break;
        case ClickState::Ended:
            release(engine, rules);
            break;
        case ClickState::None:
            break;
    }
}

// The front-most free piece under the press is taken, by itself or by its handle; placed pieces
// in front of it are passed.
void Drag::pickUp(Engine& engine, DragRules& rules) {
    if (bySwitch_ && engine.get(obj_)) {  // the switch holds a piece: a finger waits
        // The press is used up here, or it would take a piece later, once the switch lets go.
        pointer.click = ClickState::None;
        return;
    }
    rules.onPress();
    for (ObjectRef hit : engine.ui().hitTest({pointer.pos.x, pointer.pos.y})) {
        ObjectRef piece = pieceAt(engine, hit);
        if (piece.empty()) continue;
        Json d = engine.get(piece)->userData->json;
        // One press may pass several placed pieces, and the rules hear of each before a free one
        // is taken.
        if (d["blocked"].b()) {
            obj_ = {};
            rules.onPressPlaced();
            continue;
        }
        takeUp(engine, rules, piece);
        break;
    }
    pointer.click = ClickState::None;
}

void Drag::takeUp(Engine& engine, DragRules& rules, ObjectRef piece) {
    obj_ = piece;
    pressedAt_ = canvasPoint(engine);
    travel_ = 0;
    bySwitch_ = false;
    // The held reference must be set before this call, which does nothing while it is empty.
    MoveInHierarchy(engine.world(), obj_, true);
    rules.onPickUp(obj_, engine.get(piece)->userData->json);
}

// A piece the switch chose is taken while nothing is held; one it holds goes where the switch
// chose, or offers where it may go. A finger's drag meanwhile is left alone.
void Drag::stepBySwitch(Engine& engine, DragRules& rules) {
    SwitchPlay& s = *SwitchPlay::of(engine);
    if (Object* held = engine.get(obj_); held && bySwitch_) {
        ObjectRef to = s.dropChosen();
        // Choosing the held piece itself is the switch's tap.
        if (to == obj_) {
            letGo(engine, rules, false);
        } else if (engine.world().alive(to)) {
            // The piece is moved first, because the game judges the drop by where it lies.
            engine.world().setWorldPosition(obj_, engine.world().worldPosition(to));
            letGo(engine, rules, true);
        } else {
            // Offered again on each step without a choice, so the places follow what the game now
            // has free.
            s.dropsFor(obj_, rules.dropPlaces(obj_));
        }
        return;
    }
    s.dragStands();
    if (!obj_.empty()) return;
    ObjectRef piece = pieceAt(engine, s.pieceChosen());
    Object* p = engine.get(piece);
    if (!p || p->userData->json["blocked"].b()) return;
    rules.onPress();
    takeUp(engine, rules, piece);
    // Set after takeUp, which clears it.
    bySwitch_ = true;
    s.dropsFor(obj_, rules.dropPlaces(obj_));
}

ObjectRef Drag::pieceAt(Engine& engine, ObjectRef hit) const {
    auto isPiece = [&](ObjectRef r) {
        Object* o = engine.get(r);
        return o && o->tag == kDraggable && o->userData && o->userData->json.isObject();
    };
    if (isPiece(hit)) return hit;
    for (const auto& [handle, piece] : grips_)
        if (handle == hit && isPiece(piece) && !engine.get(piece)->userData->json["blocked"].b())
            return piece;
    return {};
}

void Drag::grip(Engine& engine, ObjectRef handle, ObjectRef piece) {
    // A handle's earlier piece gives way to the new one, and pairs whose piece is gone are dropped
    // too.
    std::erase_if(grips_, [&](const auto& g) {
        return g.first == handle || !engine.world().alive(g.second);
    });
    Object* h = engine.get(handle);
    if (!h || !h->image) return;
    h->image->takesHits = true;
    grips_.emplace_back(handle, piece);
}

bool Drag::liesOn(const World& world, ObjectRef piece, ObjectRef target) {
    const Object* t = world.get(target);
    if (!world.get(piece) || !t || !t->image) return false;
    Affine m = world.worldMatrix(target);
    if (!m.invertible()) return false;
    // The piece's centre is taken into the target's own unscaled space, where the picture's size
    // applies. With a picture 100 wide drawn at scale 2, a centre 90 to the right becomes 45,
    // within the half width of 50.
    Vec3 at = m.inverse().apply(world.worldPosition(piece));
    return std::fabs(at.x) <= t->image->size.x / 2 && std::fabs(at.y) <= t->image->size.y / 2;
}

void Drag::follow(Engine& engine, DragRules& rules) {
    Object* held = engine.get(obj_);
    if (!held || bySwitch_) return;
    rules.onDragHeld();
    measureTravel(engine);
    Vec3 p = canvasPoint(engine);
    held->localPos = {p.x, p.y, 0};
}

void Drag::release(Engine& engine, DragRules& rules) {
    if (bySwitch_ && engine.get(obj_)) {  // a finger's release is not the switch's piece's
        pointer.click = ClickState::None;
        return;
    }
    if (engine.get(obj_)) measureTravel(engine);
    // The farthest distance counts, not the last: a piece carried 30 units and brought back is
    // still dropped, while one that strayed 12 is tapped.
    letGo(engine, rules, travel_ >= kTapSlop);
    pointer.click = ClickState::None;
}

void Drag::letGo(Engine& engine, DragRules& rules, bool dropped) {
    if (Object* held = engine.get(obj_)) {
        MoveInHierarchy(engine.world(), obj_, false);
        Json d = held->userData ? held->userData->json : Json();
        if (dropped)
            rules.onDrop(obj_, d);
        else
            rules.onTap(obj_, d);
    }
    // Cleared only after the drop or tap, so the rules can still ask for the held piece there, but
    // no longer in onRelease.
    obj_ = {};
    bySwitch_ = false;
    rules.onRelease();
}

void Drag::measureTravel(const Engine& engine) {
    travel_ = std::max(travel_, distance(canvasPoint(engine), pressedAt_));
}

Vec3 Drag::canvasPoint(const Engine& engine) const {
    Vec2 uv = engine.view().screenToViewport({pointer.pos.x, pointer.pos.y});
    Object* c = engine.get(canvas);
    Vec2 size = c && c->canvas ? c->canvas->size : engine.view().canvasSize;
    // On a canvas 1000 wide, a viewport fraction of 0.75 gives 750 - 500 = 250, right of the
    // centre.
    return {uv.x * size.x - size.x / 2, uv.y * size.y - size.y / 2, 0};
}

void Drag::MoveInHierarchy(World& world, ObjectRef o, bool top) const {
    if (obj_.empty()) return;
    moveInHierarchy(world, o, top);
}

}  // namespace abc
