#pragma once

#include <vector>

#include "platform/backend.h"
#include "platform/ui.h"
#include "platform/view.h"

namespace abc {

class World;

// A picture that covers the whole canvas and takes no hits is a background: past the canvas it
// continues to the screen's edges (mirrored at the sides, its edge rows stretched above and
// below), while everything else is drawn inside the canvas only. These are the extra pieces
// for `d` on `screen`; none for a picture that is not a background.
std::vector<DrawImage> bleedPieces(const DrawImage& d, const View& view, bool takesHits);

// One frame's picture: the canvas trees in hierarchy order (images, then each one's text and
// particles), then the GUI drawing pass on top.
void drawFrame(Renderer& renderer, const World& world, const View& view,
               const std::vector<Ui::GuiRect>& gui);

}  // namespace abc
