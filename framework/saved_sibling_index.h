#pragma once

#include <string>
#include <string_view>

#include "platform/object.h"

namespace abc {

// One process-wide text shared by the drag games: the sibling index of the held object,
// kept while it is raised above its siblings. Empty at start. The object argument is ignored.
void setUserData(ObjectRef o, std::string_view text);
std::string getUserData(ObjectRef o);

class World;
// Raises `o` above its siblings, keeping its index in the saved text (top), or puts it back
// where the saved text says. A saved text that is not a number leaves it on top, with a log line.
void moveInHierarchy(World& world, ObjectRef o, bool top);

}  // namespace abc
