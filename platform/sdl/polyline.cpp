#include "platform/sdl/polyline.h"

#include <algorithm>
#include <cmath>

namespace abc {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kEdge = 3;  // screen pixels of a round edge's chord: smooth at any size

struct Builder {
    std::vector<SDL_Vertex>& out;
    SDL_Color color;
    float height;

    void vertex(Vec2 p) {
        SDL_Vertex v{};
        v.position = {p.x, height - p.y};
        v.color = color;
        out.push_back(v);
    }
    void triangle(Vec2 a, Vec2 b, Vec2 c) {
        vertex(a);
        vertex(b);
        vertex(c);
    }
    // The part of a circle around c from angle `from` through `sweep` radians.
    void fan(Vec2 c, float r, float from, float sweep) {
        float full = 2 * kPi * r / kEdge;
        int n = std::clamp(static_cast<int>(std::ceil(full * std::fabs(sweep) / (2 * kPi))), 1, 64);
        Vec2 prev{c.x + r * std::cos(from), c.y + r * std::sin(from)};
        for (int i = 1; i <= n; ++i) {
            float a = from + sweep * static_cast<float>(i) / static_cast<float>(n);
            Vec2 next{c.x + r * std::cos(a), c.y + r * std::sin(a)};
            triangle(c, prev, next);
            prev = next;
        }
    }
};

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

void polylineTriangles(const DrawPolyline& line, float screenHeight, std::vector<SDL_Vertex>& out) {
    if (!line.points || line.count == 0 || !(line.width > 0)) return;
    Builder b{out,
              {channel(line.color.r), channel(line.color.g), channel(line.color.b),
               channel(line.color.a)},
              screenHeight};
    float r = line.width / 2;

    // Points closer than half a pixel add nothing but direction noise.
    std::vector<Vec2> pts;
    for (std::size_t i = 0; i < line.count; ++i) {
        Vec2 p = line.points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (pts.empty() || std::hypot(p.x - pts.back().x, p.y - pts.back().y) >= 0.5f)
            pts.push_back(p);
    }
    if (pts.empty()) return;

    b.fan(pts.front(), r, 0, 2 * kPi);
    if (pts.size() == 1) return;
    b.fan(pts.back(), r, 0, 2 * kPi);

    Vec2 prevDir{};
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 a = pts[i], c = pts[i + 1];
        float len = std::hypot(c.x - a.x, c.y - a.y);
        Vec2 d{(c.x - a.x) / len, (c.y - a.y) / len};
        Vec2 n{-d.y * r, d.x * r};
        b.triangle({a.x + n.x, a.y + n.y}, {a.x - n.x, a.y - n.y}, {c.x + n.x, c.y + n.y});
        b.triangle({a.x - n.x, a.y - n.y}, {c.x - n.x, c.y - n.y}, {c.x + n.x, c.y + n.y});
        if (i > 0) {
            // The turn at a, filled on its outer side: a left turn opens on the right.
            float turn =
                std::atan2(prevDir.x * d.y - prevDir.y * d.x, prevDir.x * d.x + prevDir.y * d.y);
            if (std::fabs(turn) > 1e-3f) {
                float outer = std::atan2(prevDir.y, prevDir.x) + (turn > 0 ? -kPi / 2 : kPi / 2);
                b.fan(a, r, outer, turn);
            }
        }
        prevDir = d;
    }
}

}  // namespace abc
