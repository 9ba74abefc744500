#pragma once

#include <string_view>

#include "platform/backend.h"
#include "platform/object.h"

namespace abc {

class World;
struct View;

// Where an object's text lies on the screen: its box, centred on the object, and the font's
// size, both in screen pixels through the object's world scale. The window, the browser and
// the headless runner's dump all place text through this.
DrawText placeText(const World& w, const View& v, const Object& o);

// What of a text is drawn: at most limits::kTextBytes (cut between characters) and
// limits::kTextLines lines. A longer text is a fault of its content; the frame still finishes.
std::string_view shownText(std::string_view text);
// Whether a text is within those limits.
bool textFits(std::string_view text);

// The size of a text in its own units where no font is at hand to measure it (the headless
// runner): an average letter is 0.55 of the font's size wide, a line 1.25 of it high, and a box
// with a width wraps at it.
Vec2 estimateTextSize(const Text& t);

}  // namespace abc
