#pragma once

#include <cstddef>
#include <vector>

#include "platform/object.h"

namespace abc {

class Engine;

// Bigger targets, when the family chose them: every button and every piece a finger takes
// (tagged "DRAGGED") drawn and hit up to kFactor times its size, as far as it stays on the canvas
// and clear of the other targets (and of the captions' strip, when they are shown). Sized again
// each frame, so pieces a game makes as it goes and buttons that move are sized too; a target
// inside another grows with it.
class BigTargets {
  public:
    explicit BigTargets(Engine& e) : e_(e) {}
    static constexpr float kFactor = 1.3f;

    // The buttons and pieces of the scene, outermost only.
    static std::vector<ObjectRef> targets(const Engine& e);
    void step();

  private:
    Engine& e_;
    std::size_t scene_ = static_cast<std::size_t>(-1);  // the scene the choice was read for
    bool on_ = false;
    bool captions_ = false;  // shown along the bottom, where nothing grows into them
};

void installBigTargets(Engine& e);

}  // namespace abc
