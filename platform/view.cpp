#include "platform/view.h"

#include <algorithm>

namespace abc {

View::Rect View::viewport() const {
    float aspect = canvasSize.x / std::max(1.0f, canvasSize.y);
    float w = screen.x, h = screen.y;
    if (w / std::max(1.0f, h) > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return {(screen.x - w) / 2, (screen.y - h) / 2, w, h};
}

Vec2 View::screenToViewport(Vec2 p) const {
    Rect r = viewport();
    return {(p.x - r.x) / r.w, (p.y - r.y) / r.h};
}

Vec2 View::viewportToScreen(Vec2 uv) const {
    Rect r = viewport();
    return {r.x + uv.x * r.w, r.y + uv.y * r.h};
}

Vec3 View::viewportToWorld(Vec2 uv) const {
    return {(uv.x - 0.5f) * canvasSize.x * worldScale, (uv.y - 0.5f) * canvasSize.y * worldScale,
            0};
}

Vec2 View::worldToViewport(const Vec3& w) const {
    return {w.x / (canvasSize.x * worldScale) + 0.5f, w.y / (canvasSize.y * worldScale) + 0.5f};
}

float View::pixelsPerWorldUnit() const {
    return viewport().h / (canvasSize.y * worldScale);
}

Vec3 View::canvasPoint(Vec2 screenPos) const {
    Vec2 uv = screenToViewport(screenPos);
    return {uv.x * canvasSize.x - canvasSize.x / 2, uv.y * canvasSize.y - canvasSize.y / 2, 0};
}

}  // namespace abc
