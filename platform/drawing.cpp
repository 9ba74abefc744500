#include "platform/drawing.h"

#include "platform/text.h"
#include "platform/world.h"

namespace abc {
namespace {

void drawImage(Renderer& renderer, const World& world, const View& view, const Object& o) {
    Affine m = world.worldMatrix(o.self);
    Vec2 s = m.scale();
    float ppu = view.pixelsPerWorldUnit();
    DrawImage d;
    d.texture = o.image->texture;
    d.center = view.worldToScreen({m.tx, m.ty, 0});
    d.size = {o.image->size.x * s.x * ppu, o.image->size.y * s.y * ppu};
    d.rotationDeg = m.rotationDeg();
    d.color = o.image->color;
    renderer.image(d);
}

// Particles live in canvas units; each fades out over its life.
void drawParticles(Renderer& renderer, const View& view, const ParticleEmitter& e) {
    float ppu = view.pixelsPerWorldUnit();
    for (const auto& p : e.live) {
        DrawImage d;
        d.texture = e.texture;
        d.center = view.worldToScreen(p.pos * view.worldScale);
        float px = p.size * view.worldScale * ppu;
        d.size = {e.texture.width * px, e.texture.height * px};
        d.rotationDeg = p.rot;
        d.color = p.color;
        d.color.a = 1 - p.age / p.life;
        renderer.image(d);
    }
}

}  // namespace

void drawFrame(Renderer& renderer, const World& world, const View& view,
               const std::vector<Ui::GuiRect>& gui) {
    renderer.begin(view.screen, {0, 0, 0, 1});
    for (ObjectRef root : world.roots()) {
        Object* r = world.get(root);
        if (!r || !r->canvas || !r->active) continue;
        world.forEachUnder(root, [&](Object& o) {
            if (!world.activeInHierarchy(o.self)) return;
            if (o.image && o.image->enabled && o.image->texture && o.image->color.a > 0)
                drawImage(renderer, world, view, o);
            if (o.text && o.text->enabled && !o.text->text.empty() && o.text->color.a > 0)
                renderer.text(placeText(world, view, o));
            if (o.particles && o.particles->texture) drawParticles(renderer, view, *o.particles);
        });
    }
    for (const auto& g : gui) renderer.rect(g.min, g.max, g.color);
    renderer.end();
}

}  // namespace abc
