#include "framework/hints.h"

#include "framework/my_scene_script.h"

namespace abc {
namespace {

constexpr float kGlowOpacity = 1;
constexpr float kGlowFadeIn = 0.3f;
constexpr float kPulseScale = 1.15f;  // the glow breathes, so that a child's eye goes to it
constexpr float kPulseSeconds = 0.7f;
constexpr const char* kGlowPicture = "Pictures/UI/glow";

// Out and back, again and again while the glow lives: its tweens die with it, and their
// completion, which starts the next breath, with them.
void breathe(Engine& engine, ObjectRef glow, ObjectRef owner) {
    engine.tweens()
        .sequence()
        .append(tw::scale(glow, kPulseScale, kPulseSeconds).setEase(Ease::InOutSine))
        .append(tw::scale(glow, 1, kPulseSeconds).setEase(Ease::InOutSine))
        .onComplete([&engine, glow, owner] { breathe(engine, glow, owner); })
        .ownedBy(owner);
}

}  // namespace

bool Hints::missed(const std::string& item) {
    int& count = misses_[item];
    count += 1;
    return on() && count >= 2;
}

void Hints::glow(MySceneScript& scene, ObjectRef target, Vec2 at, float size) {
    Engine& engine = scene.engine();
    Object* t = engine.get(target);
    if (!t) return;
    for (ObjectRef child : t->children)
        if (Object* c = engine.get(child); c && isGlow(*c)) return;
    ObjectRef glow = engine.create(kGlowName, target);
    engine.setImage(glow, kGlowPicture);
    Object* g = engine.get(glow);
    g->localPos = {at.x, at.y, 0};
    if (g->image) {
        g->image->size = {size, size};
        g->image->takesHits = false;
        g->image->color.a = 0;
    }
    engine.world().setSiblingIndex(glow, 0);
    engine.tweens().play(tw::fade(glow, kGlowOpacity, kGlowFadeIn)).ownedBy(scene.object());
    breathe(engine, glow, scene.object());
}

void Hints::unglow(Engine& engine, ObjectRef target) {
    Object* t = engine.get(target);
    if (!t) return;
    for (ObjectRef child : std::vector<ObjectRef>(t->children))
        if (Object* c = engine.get(child); c && isGlow(*c)) {
            engine.world().setParent(child, {}, false);
            engine.destroy(child);
        }
}

}  // namespace abc
