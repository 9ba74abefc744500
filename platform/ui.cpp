#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/script.h"
#include "platform/world.h"

namespace abc {

std::vector<ObjectRef> Ui::hitTest(Vec2 screenPos) const {
    std::vector<ObjectRef> hits;
    // The screen's margins beside the canvas show only the background: nothing there is hit.
    View::Rect c = view_.viewport();
    if (screenPos.x < c.x || screenPos.x > c.x + c.w || screenPos.y < c.y ||
        screenPos.y > c.y + c.h)
        return hits;
    Vec3 w = view_.screenToWorld(screenPos);
    for (ObjectRef root : world_.roots()) {
        Object* r = world_.get(root);
        if (!r || !r->canvas || !r->active) continue;
        world_.forEachUnder(root, [&](Object& o) {
            if (!o.image || !o.image->enabled || !o.image->takesHits) return;
            if (!world_.activeInHierarchy(o.self)) return;
            Affine m = world_.worldMatrix(o.self);
            if (!m.invertible()) return;
            Vec3 local = m.inverse().apply(w);
            if (std::fabs(local.x) <= o.image->size.x / 2 &&
                std::fabs(local.y) <= o.image->size.y / 2)
                hits.push_back(o.self);
        });
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

void Ui::holdClicksWhile(ObjectRef cover) {
    if (world_.alive(cover)) covers_.push_back(cover);
}

void Ui::sceneChanged() {
    pressedButton_ = {};
    covers_.clear();
}

bool Ui::clicksHeld() const {
    return std::any_of(covers_.begin(), covers_.end(),
                       [&](ObjectRef c) { return world_.alive(c); });
}

ObjectRef Ui::buttonAt(Vec2 screenPos) const {
    auto hits = hitTest(screenPos);
    if (hits.empty()) return {};
    // The front-most picture takes the press; it goes to the nearest button at or above it.
    for (Object* o = world_.get(hits.front()); o; o = world_.get(o->parent))
        if (o->button) return o->self;
    return {};
}

void Ui::handleClicks(const InputState& input) {
    bool down = input.mouseWentDown, up = input.mouseWentUp;
    Vec2 pos = input.mousePos;
    if (!input.touches.empty()) {
        const Touch& t = input.touches.front();
        if (t.phase == TouchPhase::Began) down = true;
        if (t.phase == TouchPhase::Ended) up = true;
        pos = t.pos;
    }
    std::erase_if(covers_, [&](ObjectRef c) { return !world_.alive(c); });
    if (!covers_.empty()) {
        // Neither half of a click under a cover counts, nor a press made before it came.
        if (down || up) log::debug("click held: the screen is covered");
        pressedButton_ = {};
        return;
    }
    if (down) pressedButton_ = buttonAt(pos);
    if (!up) return;
    ObjectRef pressed = pressedButton_;
    pressedButton_ = {};
    if (!pressed.empty() && buttonAt(pos) == pressed) click(pressed);
}

void Ui::click(ObjectRef button) {
    Object* b = world_.get(button);
    std::string handler = b->button->handler;
    ObjectRef arg = b->button->argument.empty() ? button : b->button->argument;
    // By index: a handler may attach scripts (which only ever join the end of the list).
    const std::vector<Script*>& scripts = world_.scripts();
    for (std::size_t i = 0, n = scripts.size(); i < n; ++i)
        if (scripts[i]->hasHandler(handler)) {
            scripts[i]->invoke(handler, arg);
            return;
        }
    log::warn("no script handles \"" + handler + "\" (button \"" + b->name + "\")");
}

void Ui::runGuiEvents(const InputState& input) {
    std::vector<GuiEvent> events;
    for (auto t : input.events) events.push_back({t});
    events.push_back({GuiEvent::Type::Layout});
    events.push_back({GuiEvent::Type::Repaint});
    const std::vector<Script*>& scripts = world_.scripts();
    for (const GuiEvent& e : events) {
        repainting_ = e.type == GuiEvent::Type::Repaint;
        // A script attached during one event gets the ones after it.
        for (std::size_t i = 0, n = scripts.size(); i < n; ++i)
            if (world_.activeInHierarchy(scripts[i]->object())) scripts[i]->onGui(e);
    }
    repainting_ = false;
}

void Ui::guiRect(Vec2 min, Vec2 max, const Color& c, float tintAlpha) {
    if (!repainting_) return;
    Color shown = c;
    // The tint is an opacity: a fader's alpha overshoots 1 on its way to 1.1, which must not make
    // a half-transparent colour cover more than half.
    shown.a = std::clamp(c.a * std::clamp(tintAlpha, 0.0f, 1.0f), 0.0f, 1.0f);
    guiRects_.push_back({min, max, shown});
}

}  // namespace abc
