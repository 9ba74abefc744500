#pragma once

// A scene script that waits a second and a half in a routine, then notes the engine's time: what
// the tests of a still loop wake for. Registered as the fixture scene "Probe"'s script.

#include <memory>

#include "platform/engine.h"

namespace abc::testing {

class Waiter : public Script {
  public:
    static constexpr float kWait = 1.5f;
    void start() override { startRoutine(wake()); }
    Routine wake() {
        co_await seconds(kWait);
        wokeAt = engine().time();
    }
    double wokeAt = -1;
};

inline ScriptRegistry waiterScripts() {
    ScriptRegistry r;
    r.add("Probe", [] { return std::make_unique<Waiter>(); });
    return r;
}

}  // namespace abc::testing
