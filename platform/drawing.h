#pragma once

#include <vector>

#include "platform/backend.h"
#include "platform/ui.h"
#include "platform/view.h"

namespace abc {

class World;

// One frame's picture: the canvas trees in hierarchy order (images, then each one's text and
// particles), then the GUI drawing pass on top.
void drawFrame(Renderer& renderer, const World& world, const View& view,
               const std::vector<Ui::GuiRect>& gui);

}  // namespace abc
