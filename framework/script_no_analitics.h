#pragma once

#include "platform/engine.h"

namespace abc {

// Base of every scene script; its one job is to keep the engine's usage statistics off.
class ScriptNoAnalitics : public Script {
  public:
    // Runs once at start-up, before the first scene loads.
    static void OnRuntimeMethodLoad(UsageStatistics& statistics);
};

}  // namespace abc
