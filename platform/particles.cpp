#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/world.h"

namespace abc {

ParticleEmitter* Particles::add(ObjectRef r) {
    Object* o = world_.get(r);
    if (!o) return nullptr;
    if (!o->particles) {
        o->particles = std::make_unique<ParticleEmitter>();
        emitters_.push_back(r);
    }
    return o->particles.get();
}

bool Particles::moving() const {
    return std::any_of(emitters_.begin(), emitters_.end(), [&](ObjectRef r) {
        const Object* o = world_.get(r);
        if (!o) return false;
        const ParticleEmitter& e = *o->particles;
        return !e.live.empty() || (e.playing && e.emitting && world_.activeInHierarchy(r));
    });
}

void Particles::advance(float dt) {
    std::erase_if(emitters_, [&](ObjectRef r) { return !world_.alive(r); });
    if (!emitters_.empty() && calmRule_ && calmRule_()) {
        for (ObjectRef r : emitters_) {
            ParticleEmitter& e = *world_.get(r)->particles;
            e.live.clear();
            e.emitting = false;
        }
        return;
    }
    for (ObjectRef r : emitters_) {
        Object& o = *world_.get(r);
        ParticleEmitter& e = *o.particles;
        for (auto& p : e.live) {
            p.age += dt;
            p.vel.y += e.gravity * dt;
            p.pos = p.pos + p.vel * dt;
            p.rot += p.spin * dt;
        }
        std::erase_if(e.live, [](const Particle& p) { return p.age >= p.life; });
        if (!e.playing || !e.emitting || !world_.activeInHierarchy(r)) continue;
        e.carry += e.rate * dt;
        emit(e, world_.worldPosition(r) * (1.0f / view_.worldScale));
        e.carry = std::min(e.carry, 1.0f);
    }
}

// The particles owed since the last step, flying up and out within 40 degrees of the vertical.
void Particles::emit(ParticleEmitter& e, Vec3 origin) {
    while (e.carry >= 1 && static_cast<int>(e.live.size()) < e.maxParticles) {
        e.carry -= 1;
        float angle = (50 + 80 * random_.unit()) * 3.14159265f / 180;
        float speed = e.speedMin + (e.speedMax - e.speedMin) * random_.unit();
        Particle p;
        p.pos = origin;
        p.vel = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
        p.life = e.lifetime * (0.6f + 0.4f * random_.unit());
        p.spin = 360 * (random_.unit() - 0.5f);
        p.size = e.size * (0.6f + 0.6f * random_.unit());
        if (!e.colors.empty())
            p.color = e.colors[random_.range(0, static_cast<int>(e.colors.size()))];
        e.live.push_back(p);
    }
}

}  // namespace abc
