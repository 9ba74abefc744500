#pragma once

#include <cmath>
#include <string>

#include "platform/engine.h"

namespace abc::testing {

// The screen rectangle (pixels) of a drawn picture, however it is placed, scaled or grown.
struct DrawnBox {
    std::string name;
    float x0, y0, x1, y1;
    bool overlaps(const DrawnBox& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
};

inline DrawnBox drawnBox(Engine& e, ObjectRef r) {
    Object& o = *e.get(r);
    Affine m = e.world().worldMatrix(r);
    Vec2 c = e.view().worldToScreen({m.tx, m.ty, 0});
    Vec2 s = m.scale();
    float ppu = e.view().pixelsPerWorldUnit();
    float hw = std::fabs(o.image->size.x * s.x) * ppu / 2,
          hh = std::fabs(o.image->size.y * s.y) * ppu / 2;
    return {o.name, c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

}  // namespace abc::testing
