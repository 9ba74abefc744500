#include "framework/switch_play.h"

#include <algorithm>
#include <cmath>

#include "framework/parent_choices.h"
#include "platform/log.h"

namespace abc {

namespace {

constexpr const char* kPiece = "DRAGGED";
constexpr Color kOutlineColor{1.0f, 0.83f, 0.0f, 1};  // a warm yellow seen on every ground
constexpr Color kEdgeColor{0.1f, 0.1f, 0.3f, 1};      // its dark rim, seen on a light ground

// The outline's thickness in screen pixels: about a fortieth of the screen's short side (10 on
// a phone held sideways), never thinner than 6.
float outlineWidth(Vec2 screen) {
    return std::max(6.0f, 0.025f * std::min(screen.x, screen.y));
}

// The outline sits in the scene's drawing pass, drawn by an object of the scene.
class SwitchOutline : public Script {
  public:
    void onGui(const GuiEvent& e) override {
        if (e.type != GuiEvent::Type::Repaint) return;
        if (SwitchPlay* s = SwitchPlay::of(engine())) s->draw();
    }
};

// The screen rectangle of an image, however it is moved, scaled or turned.
bool imageBox(const World& world, const View& view, const Object& o, Vec2& lo, Vec2& hi) {
    if (!o.image || !o.image->enabled || o.image->color.a < 0.05f) return false;
    Affine m = world.worldMatrix(o.self);
    Vec2 h{o.image->size.x / 2, o.image->size.y / 2};
    for (Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{-h.x, h.y}, Vec2{h.x, h.y}}) {
        Vec2 s = view.worldToScreen(m.apply({c.x, c.y, 0}));
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return true;
}

Vec2 middle(Vec2 lo, Vec2 hi) {
    return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
}

bool placedPiece(const Object& o) {
    return o.userData && o.userData->json.isObject() && o.userData->json["blocked"].b();
}

}  // namespace

SwitchPlay* SwitchPlay::of(Engine& engine) {
    SwitchPlay* s = engine.findService<SwitchPlay>();
    return s && s->on_ ? s : nullptr;
}

void SwitchPlay::offer(ObjectRef target, std::function<void()> choose) {
    offers_.push_back({target, {}, {}, std::move(choose)});
}

void SwitchPlay::dropsFor(ObjectRef held, std::vector<ObjectRef> drops) {
    held_ = held;
    drops_ = std::move(drops);
}

// The choices are read as each scene begins: the parent area is a scene of its own.
void SwitchPlay::readChoices() {
    if (sceneSeen_ == engine_.sceneChanges()) return;
    sceneSeen_ = engine_.sceneChanges();
    ParentChoices c = ParentChoices::read(engine_.settings());
    on_ = c.switchPlay;
    pace_ = c.switchPace;
    settledAt_ = engine_.time();  // a press as the scene comes is no choice in it
    highlighted_ = {};
    index_ = 0;
    restFor_ = 0;
}

void SwitchPlay::frame() {
    readChoices();
    // A choice asked of the drag helper is for its next step only.
    pick_ = drop_ = {};
    if (!on_) {
        offers_.clear();
        return;
    }
    ensureOutline();
    targets_ = gather();
    act();
    // What the scene and its drag offered stands for this frame only.
    offers_.clear();
    drops_.clear();
    held_ = {};
    dragStands_ = false;
}

void SwitchPlay::act() {
    if (targets_.empty()) {
        highlighted_ = announced_ = {};
        for (Key k : engine_.input().keys)
            if (k == Key::Choose) log::debug("switch: nothing to choose");
        return;
    }
    auto at = std::find_if(targets_.begin(), targets_.end(),
                           [&](const Target& t) { return t.ref == highlighted_; });
    if (at == targets_.end()) {
        index_ = std::min(index_, targets_.size() - 1);
        // After a piece was let go the next free piece is outlined, not the way home.
        if (nextPiece_) {
            auto piece = std::find_if(targets_.begin(), targets_.end(), [&](const Target& t) {
                const Object* o = engine_.get(t.ref);
                return o && o->tag == kPiece;
            });
            if (piece != targets_.end())
                index_ = static_cast<std::size_t>(piece - targets_.begin());
        }
        highlighted_ = targets_[index_].ref;
        restFor_ = 0;
    } else {
        index_ = static_cast<std::size_t>(at - targets_.begin());
    }
    nextPiece_ = false;
    // A key acts on the target on show as it was pressed, before the pace moves the highlight.
    bool acted = false;
    for (Key k : engine_.input().keys) {
        acted = true;
        if (k != Key::Choose) {
            step(k == Key::Next ? 1 : -1);
            settledAt_ = -kSettle;  // the highlight moved on purpose: the next press is meant
            continue;
        }
        if (engine_.time() - settledAt_ < kSettle) {
            log::debug("switch: a press too soon after the last choice or the scene's start");
            continue;
        }
        choose(targets_[index_]);
    }
    restFor_ += engine_.dt();
    if (!acted && restFor_ >= pace_) step(1);
    announce();
}

// A trace line each time the highlight comes to another target.
void SwitchPlay::announce() {
    if (highlighted_ == announced_) return;
    announced_ = highlighted_;
    if (highlighted_.empty()) return;
    Json f = Json::object();
    f.set("target", engine_.world().pathOf(highlighted_));
    engine_.emit("highlight", f);
}

void SwitchPlay::step(int by) {
    auto n = static_cast<long>(targets_.size());
    index_ = static_cast<std::size_t>(((static_cast<long>(index_) + by) % n + n) % n);
    highlighted_ = targets_[index_].ref;
    restFor_ = 0;
}

void SwitchPlay::choose(const Target& t) {
    settledAt_ = engine_.time();
    restFor_ = 0;
    Json f = Json::object();
    f.set("target", engine_.world().pathOf(t.ref));
    engine_.emit("switch", f);
    if (t.choose) {
        t.choose();
    } else if (engine_.world().alive(held_)) {
        drop_ = t.ref;
        nextPiece_ = true;
    } else if (const Object* o = engine_.get(t.ref); o && o->tag == kPiece && dragStands_) {
        pick_ = t.ref;
        index_ = 0;  // where it may go, from the first
    } else {
        press(pressPoint(t));
    }
    highlighted_ = {};
}

// Where a finger's press reaches the target itself: its centre, unless something of its own
// that takes presses lies over it there (a letter on its word's ground); then the point of a
// grid over its box nearest the centre that does.
Vec2 SwitchPlay::pressPoint(const Target& t) const {
    const Object* o = engine_.get(t.ref);
    auto reaches = [&](Vec2 p) {
        if (o && o->button) return engine_.ui().buttonAt(p) == t.ref;
        std::vector<ObjectRef> hits = engine_.ui().hitTest(p);
        for (const Object* h = hits.empty() ? nullptr : engine_.get(hits.front()); h;
             h = engine_.get(h->parent))
            if (h->self == t.ref) return true;
        return false;
    };
    Vec2 c = middle(t.min, t.max);
    if (reaches(c)) return c;
    constexpr int kSteps = 8;  // each way from the centre
    Vec2 step{(t.max.x - t.min.x) / (2 * kSteps + 1), (t.max.y - t.min.y) / (2 * kSteps + 1)};
    Vec2 best = c;
    float nearest = 0;
    bool found = false;
    for (int i = -kSteps; i <= kSteps; ++i)
        for (int j = -kSteps; j <= kSteps; ++j) {
            Vec2 p{c.x + static_cast<float>(i) * step.x, c.y + static_cast<float>(j) * step.y};
            float d = (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y);
            if ((!found || d < nearest) && reaches(p)) {
                found = true;
                nearest = d;
                best = p;
            }
        }
    if (!found) log::debug("switch: the target is covered; pressed at its centre");
    return best;
}

// A press and its release, a frame apart, as a finger's tap.
void SwitchPlay::press(Vec2 at) {
    InputQueue* q = engine_.inputQueue();
    if (!q) return;
    q->mouseDown(at);
    q->mouseUp(at);
}

void SwitchPlay::ensureOutline() {
    if (engine_.world().alive(outline_)) return;
    outline_ = engine_.create("SwitchOutline");
    engine_.attach<SwitchOutline>(outline_);
}

std::vector<SwitchPlay::Target> SwitchPlay::gather() {
    std::vector<Target> out;
    // Nothing answers under a fade's cover.
    if (engine_.ui().clicksHeld()) return out;
    const World& world = engine_.world();
    auto box = [&](Target& t) {
        t.min = {1e9f, 1e9f};
        t.max = {-1e9f, -1e9f};
        const Object* o = world.get(t.ref);
        return o && world.activeInHierarchy(t.ref) &&
               imageBox(world, engine_.view(), *o, t.min, t.max);
    };
    if (world.alive(held_)) {
        for (ObjectRef d : drops_) {
            Target t{d, {}, {}, {}};
            if (box(t)) out.push_back(t);
        }
        order(out);
        Target back{held_, {}, {}, {}};  // the piece itself, last: put back
        if (box(back)) out.push_back(back);
        return out;
    }
    gatherScene(out);
    for (Target t : offers_)
        if (box(t)) out.push_back(std::move(t));
    order(out);
    return out;
}

// The buttons, by the pictures that take their presses, and the free pieces.
void SwitchPlay::gatherScene(std::vector<Target>& out) const {
    const World& world = engine_.world();
    const View& view = engine_.view();
    View::Rect screen = view.viewport();
    // Only what a canvas shows is seen and pressed.
    std::vector<ObjectRef> shown;
    for (ObjectRef root : world.roots())
        if (const Object* r = world.get(root); r && r->canvas && r->active) shown.push_back(root);
    for (ObjectRef root : shown)
        world.forEachUnder(root, [&](Object& o) {
            if (!world.activeInHierarchy(o.self)) return;
            bool piece = o.tag == kPiece && !placedPiece(o);
            if (!o.button && !piece) return;
            Target t{o.self, {1e9f, 1e9f}, {-1e9f, -1e9f}, {}};
            bool seen = false;
            auto take = [&](const Object& part) {
                if (!part.image || !part.image->takesHits || !world.activeInHierarchy(part.self))
                    return;
                seen = imageBox(world, view, part, t.min, t.max) || seen;
            };
            if (piece) {
                take(o);
            } else {
                world.forEachUnder(o.self, [&](Object& part) {
                    if (part.self == o.self || !part.button) take(part);
                });
            }
            // Nothing seen, shrunk to nothing (a piece growing in) or off the canvas (parked out
            // of sight) is no target.
            if (!seen || t.max.x - t.min.x < 2 || t.max.y - t.min.y < 2) return;
            Vec2 c = middle(t.min, t.max);
            if (c.x < screen.x || c.x > screen.x + screen.w || c.y < screen.y ||
                c.y > screen.y + screen.h)
                return;
            out.push_back(t);
        });
}

// Reading order: rows from the top, each from the left. A target whose middle lies within the
// row's first target's height joins its row.
void SwitchPlay::order(std::vector<Target>& targets) const {
    auto mid = [](const Target& t) { return middle(t.min, t.max); };
    std::stable_sort(targets.begin(), targets.end(),
                     [&](const Target& a, const Target& b) { return mid(a).y > mid(b).y; });
    for (std::size_t row = 0; row < targets.size();) {
        const Target& first = targets[row];
        float reach = (first.max.y - first.min.y) / 2;
        std::size_t end = row + 1;
        while (end < targets.size() && mid(first).y - mid(targets[end]).y <= reach) ++end;
        std::stable_sort(targets.begin() + static_cast<long>(row),
                         targets.begin() + static_cast<long>(end),
                         [&](const Target& a, const Target& b) { return mid(a).x < mid(b).x; });
        row = end;
    }
}

// Two rings: the dark rim outside, the yellow inside, around the target with a little room.
void SwitchPlay::draw() {
    auto at = std::find_if(targets_.begin(), targets_.end(),
                           [&](const Target& t) { return t.ref == highlighted_; });
    if (at == targets_.end() || highlighted_.empty()) return;
    float w = outlineWidth(engine_.view().screen);
    auto ring = [&](Vec2 lo, Vec2 hi, float width, const Color& c) {
        Ui& ui = engine_.ui();
        ui.guiRect({lo.x, hi.y - width}, hi, c, 1);
        ui.guiRect(lo, {hi.x, lo.y + width}, c, 1);
        ui.guiRect({lo.x, lo.y + width}, {lo.x + width, hi.y - width}, c, 1);
        ui.guiRect({hi.x - width, lo.y + width}, {hi.x, hi.y - width}, c, 1);
    };
    float rim = std::max(2.0f, w * 0.3f);
    // Clear of the target by a little, and never smaller than a fingertip's frame around it.
    float pad = w + 2 * rim + w / 3;
    Vec2 c = middle(at->min, at->max);
    Vec2 half{std::max((at->max.x - at->min.x) / 2 + pad, 4 * w),
              std::max((at->max.y - at->min.y) / 2 + pad, 4 * w)};
    // Kept on the screen, a target at its edge framed there.
    Vec2 screen = engine_.view().screen;
    Vec2 lo{std::max(0.0f, c.x - half.x), std::max(0.0f, c.y - half.y)};
    Vec2 hi{std::min(screen.x, c.x + half.x), std::min(screen.y, c.y + half.y)};
    ring(lo, hi, w + 2 * rim, kEdgeColor);
    ring({lo.x + rim, lo.y + rim}, {hi.x - rim, hi.y - rim}, w, kOutlineColor);
}

void installSwitchPlay(Engine& engine) {
    Engine* e = &engine;
    engine.addFrameHook([e] { e->service<SwitchPlay>().frame(); });
}

}  // namespace abc
