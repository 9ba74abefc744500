#include "platform/drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/text.h"
#include "platform/world.h"

namespace abc {

std::vector<DrawImage> bleedPieces(const DrawImage& d, const View& view, bool mirrored) {
    constexpr float kSlack = 1;  // screen pixels of rounding
    View::Rect c = view.viewport();
    float left = d.center.x - d.size.x / 2, right = d.center.x + d.size.x / 2;
    float bottom = d.center.y - d.size.y / 2, top = d.center.y + d.size.y / 2;
    bool background = std::fabs(d.rotationDeg) < 0.01f && d.size.x > 0 && d.size.y > 0 &&
                      left <= c.x + kSlack && right >= c.x + c.w - kSlack &&
                      bottom <= c.y + kSlack && top >= c.y + c.h - kSlack;
    if (!background) return {};
    std::vector<DrawImage> pieces;
    auto piece = [&](float x0, float x1, float y0, float y1, Vec2 uvMin, Vec2 uvMax) {
        DrawImage p = d;
        p.center = {(x0 + x1) / 2, (y0 + y1) / 2};
        p.size = {x1 - x0, y1 - y0};
        p.uvMin = uvMin;
        p.uvMax = uvMax;
        p.bleeds = true;
        pieces.push_back(p);
    };
    // At the sides, the picture's own edge strip mirrored: hills and skies run on seamlessly;
    // or its outermost column stretched. Each piece reaches a pixel into the canvas, over the
    // picture's own edge, so that no half-covered pixel column shows the clear colour where the
    // canvas ends mid-pixel.
    constexpr float kOverlap = 1;
    float w = right - left;
    float column = 1.0f / std::max(1, d.texture.width);
    if (left > 0) {
        float m = std::min(left, w);
        piece(left - m, left + kOverlap, bottom, top, {mirrored ? m / w : column, 0}, {0, 1});
    }
    if (right < view.screen.x) {
        float m = std::min(view.screen.x - right, w);
        piece(right - kOverlap, right + m, bottom, top, {1, 0},
              {mirrored ? 1 - m / w : 1 - column, 1});
    }
    // Above and below, the top and bottom rows stretched: sky goes on up, ground on down.
    float row = 1.0f / std::max(1, d.texture.height);
    if (bottom > 0) piece(left, right, 0, bottom + kOverlap, {0, 1 - row}, {1, 1});
    if (top < view.screen.y) piece(left, right, top - kOverlap, view.screen.y, {0, 0}, {1, row});
    return pieces;
}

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
    for (const DrawImage& p : bleedPieces(d, view, o.image->mirrorsEdges)) renderer.image(p);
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

// The line's points through the object's transform; its width scales with the object's
// (the mean of its two axes).
void drawLine(Renderer& renderer, const World& world, const View& view, const Object& o,
              std::vector<Vec2>& scratch) {
    const Line& line = *o.line;
    Affine m = world.worldMatrix(o.self);
    Vec2 s = m.scale();
    scratch.clear();
    for (const Vec2& p : line.points) scratch.push_back(view.worldToScreen(m.apply({p.x, p.y, 0})));
    DrawPolyline d;
    d.points = scratch.data();
    d.count = scratch.size();
    d.width = line.width * (s.x + s.y) * 0.5f * view.pixelsPerWorldUnit();
    d.color = line.color;
    renderer.polyline(d);
}

}  // namespace

void drawFrame(Renderer& renderer, const World& world, const View& view,
               const std::vector<Ui::GuiRect>& gui) {
    renderer.begin(view.screen, {0, 0, 0, 1});
    std::vector<Vec2> scratch;
    View::Rect c = view.viewport();
    renderer.clip({c.x, c.y}, {c.x + c.w, c.y + c.h});
    for (ObjectRef root : world.roots()) {
        Object* r = world.get(root);
        if (!r || !r->canvas || !r->active) continue;
        world.forEachUnder(root, [&](Object& o) {
            if (!world.activeInHierarchy(o.self)) return;
            if (o.image && o.image->enabled && o.image->texture && o.image->color.a > 0)
                drawImage(renderer, world, view, o);
            if (o.line && o.line->enabled && !o.line->points.empty() && o.line->color.a > 0)
                drawLine(renderer, world, view, o, scratch);
            if (o.text && o.text->enabled && !o.text->text.empty() && o.text->color.a > 0)
                renderer.text(placeText(world, view, o));
            if (o.particles && o.particles->texture) drawParticles(renderer, view, *o.particles);
        });
    }
    // The GUI pass is in screen pixels: a fade covers the margins too.
    renderer.clip({0, 0}, view.screen);
    for (const auto& g : gui) renderer.rect(g.min, g.max, g.color);
    renderer.end();
}

}  // namespace abc
