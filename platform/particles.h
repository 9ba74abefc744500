#pragma once

#include <functional>
#include <vector>

#include "platform/object.h"
#include "platform/random.h"
#include "platform/view.h"

namespace abc {

class World;

// The particle emitters of the scene objects: they emit, move and age their particles.
class Particles {
  public:
    Particles(World& world, const View& view) : world_(world), view_(view) {}
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    // The object's emitter, added when it has none; nothing for a dead object.
    ParticleEmitter* add(ObjectRef r);
    // Whether any emitter still has particles in flight or is emitting.
    bool moving() const;
    // While the rule says so, no emitter emits (calm motion: no bursts, no confetti).
    void setCalmRule(std::function<bool()> rule) { calmRule_ = std::move(rule); }

  private:
    friend class Engine;
    void advance(float dt);
    void emit(ParticleEmitter& e, Vec3 origin);

    World& world_;
    const View& view_;
    Random random_{0x5eed};            // its own stream, so effects never change the game's numbers
    std::vector<ObjectRef> emitters_;  // in the order they were added; dead ones drop out
    std::function<bool()> calmRule_;
};

}  // namespace abc
