#pragma once

#include <SDL.h>

#include <vector>

#include "platform/backend.h"

namespace abc {

// The triangles of a thick polyline with round caps and joins, in SDL's screen (origin top-left,
// `screenHeight` pixels tall): a quad along each segment, a fan on the outer side of each turn
// and a disc at each end. Pieces overlap where they meet, so a translucent colour shows darker
// there; the app draws its lines opaque. Appends to `out`.
void polylineTriangles(const DrawPolyline& line, float screenHeight, std::vector<SDL_Vertex>& out);

}  // namespace abc
