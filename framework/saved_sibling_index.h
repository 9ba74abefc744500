#pragma once

#include <string>
#include <string_view>

#include "platform/object.h"

namespace abc {

// One process-wide text shared by the drag games: the sibling index of the held object,
// kept while it is raised above its siblings. Empty at start. The object argument is ignored.
void setUserData(ObjectRef o, std::string_view text);
std::string getUserData(ObjectRef o);

}  // namespace abc
