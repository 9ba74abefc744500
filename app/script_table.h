#pragma once

#include "platform/engine.h"

namespace abc {

// Every scene script class the scene files may name, in one table.
const ScriptRegistry& sceneScripts();

}  // namespace abc
