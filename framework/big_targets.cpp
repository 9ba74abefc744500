#include "framework/big_targets.h"

#include <algorithm>
#include <cmath>

#include "framework/captions.h"
#include "framework/parent_choices.h"
#include "platform/engine.h"

namespace abc {
namespace {

constexpr const char* kPiece = "DRAGGED";  // what the games tag a piece to take or pop with

// A target's rectangle in world units as it is without growing: centre and half sizes.
struct Box {
    ObjectRef ref;
    float x, y, hx, hy;
};

bool isTarget(const Object& o) {
    return o.image && o.image->enabled && o.image->takesHits && (o.button || o.tag == kPiece);
}

Box boxOf(const World& w, Object& o) {
    float grown = o.enlarge;
    o.enlarge = 1;
    Affine m = w.worldMatrix(o.self);
    o.enlarge = grown;
    Vec2 s = m.scale();
    return {o.self, m.tx, m.ty, std::fabs(o.image->size.x * s.x) / 2,
            std::fabs(o.image->size.y * s.y) / 2};
}

// What of the room between two targets they may grow into: a finger still sees a gap.
constexpr float kKeptApart = 0.94f;

// How far two boxes may both grow about their centres and stay apart; no limit for boxes that
// overlap as they are (a piece lying on another).
float roomBetween(const Box& a, const Box& b) {
    float fx = std::fabs(a.x - b.x) / std::max(1e-6f, a.hx + b.hx);
    float fy = std::fabs(a.y - b.y) / std::max(1e-6f, a.hy + b.hy);
    float f = std::max(fx, fy);
    return f < 1 ? BigTargets::kFactor : f * kKeptApart;
}

// How far a box may grow and stay on the screen (`lo` to `hi`, world units); no limit for one
// already past an edge (a balloon rising into view).
float roomInside(const Box& b, Vec3 lo, Vec3 hi) {
    float fx = std::min(b.x - lo.x, hi.x - b.x) / std::max(1e-6f, b.hx);
    float fy = std::min(b.y - lo.y, hi.y - b.y) / std::max(1e-6f, b.hy);
    float f = std::min(fx, fy);
    return f < 1 ? BigTargets::kFactor : f;
}

// How far a box above a line may grow and stay clear of it; no limit for one reaching over it
// as it is.
float roomAbove(const Box& b, float line) {
    if (b.y - b.hy < line) return BigTargets::kFactor;
    return std::max(1.0f, (b.y - line) / std::max(1e-6f, b.hy) * kKeptApart);
}

}  // namespace

std::vector<ObjectRef> BigTargets::targets(const Engine& e) {
    const World& w = e.world();
    std::vector<ObjectRef> out;
    w.forEach([&](Object& o) {
        if (!isTarget(o) || !w.activeInHierarchy(o.self)) return;
        for (Object* p = w.get(o.parent); p; p = w.get(p->parent))
            if (isTarget(*p)) return;
        out.push_back(o.self);
    });
    return out;
}

void BigTargets::step() {
    if (scene_ != e_.sceneChanges()) {
        scene_ = e_.sceneChanges();
        ParentChoices c = ParentChoices::read(e_.settings());
        on_ = c.bigTargets;
        captions_ = c.captions;
    }
    if (!on_) return;
    World& w = e_.world();
    std::vector<Box> boxes;
    for (ObjectRef r : targets(e_)) boxes.push_back(boxOf(w, *w.get(r)));
    const View& v = e_.view();
    Vec3 lo = v.screenToWorld({0, 0}), hi = v.screenToWorld(v.screen);
    // The captions' strip along the bottom stays for them.
    float strip = -1e30f;
    if (captions_) {
        View::Rect c = v.viewport();
        strip = v.screenToWorld(
                     {0, c.y + Captions::kOneLineBand * c.h / std::max(1.0f, v.canvasSize.y)})
                    .y;
    }
    for (const Box& b : boxes) {
        float f = std::min({kFactor, roomInside(b, lo, hi), roomAbove(b, strip)});
        for (const Box& other : boxes)
            if (other.ref != b.ref) f = std::min(f, roomBetween(b, other));
        w.get(b.ref)->enlarge = std::max(1.0f, f);
    }
}

void installBigTargets(Engine& e) {
    e.addFrameHook([&e] { e.service<BigTargets>().step(); });
}

}  // namespace abc
