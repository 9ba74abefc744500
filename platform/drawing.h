#pragma once

#include <vector>

#include "platform/backend.h"
#include "platform/ui.h"
#include "platform/view.h"

namespace abc {

class World;

// A picture that covers the whole canvas unturned (a background, or a cover such as the gate's
// shade) continues to the screen's edges: at the sides mirrored, or its edge columns stretched
// where `mirrored` is false; above and below its edge rows stretched. Everything else is drawn
// inside the canvas only. These are the extra pieces for `d` on `screen`; none for a picture
// that does not cover the canvas. Only drawing leaves the canvas: hits stay inside it.
std::vector<DrawImage> bleedPieces(const DrawImage& d, const View& view, bool mirrored);

// One frame's picture: the canvas trees in hierarchy order (each object's image, line, text,
// then particles), then the GUI drawing pass on top.
void drawFrame(Renderer& renderer, const World& world, const View& view,
               const std::vector<Ui::GuiRect>& gui);

}  // namespace abc
