#pragma once

#include "platform/engine.h"

namespace abc {

// The scene catalogue: every scene script class the scene files may name, with its facts.
const ScriptRegistry& sceneScripts();

}  // namespace abc
