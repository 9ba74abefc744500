#pragma once

#include "platform/math.h"

namespace abc {

// The screen <-> viewport <-> world <-> canvas conversions, in one place. The camera is
// orthographic and shows the canvas, letterboxed into the screen with its aspect kept.
struct View {
    Vec2 screen{1280, 720};
    Vec2 canvasSize{1280, 720};
    float worldScale = 0.01f;  // world units per canvas unit
    // Screen pixels per point (a CSS pixel: about 1/160 inch on a phone), so a layout can keep
    // what a finger taps and what a parent reads large enough on a small screen; 1 by default.
    float pixelsPerPoint = 1;

    struct Rect {
        float x, y, w, h;
    };
    Rect viewport() const;                // screen pixels covered by the canvas
    Vec2 screenToViewport(Vec2 p) const;  // 0..1 over the viewport
    Vec2 viewportToScreen(Vec2 uv) const;
    Vec3 viewportToWorld(Vec2 uv) const;
    Vec2 worldToViewport(const Vec3& w) const;
    Vec3 screenToWorld(Vec2 p) const { return viewportToWorld(screenToViewport(p)); }
    Vec2 worldToScreen(const Vec3& w) const { return viewportToScreen(worldToViewport(w)); }
    float pixelsPerWorldUnit() const;
    // The pointer's canvas point: origin at the canvas centre, canvas units.
    Vec3 canvasPoint(Vec2 screenPos) const;
};

}  // namespace abc
