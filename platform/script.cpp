#include "platform/script.h"

#include <algorithm>

#include "platform/engine.h"

namespace abc {

bool Script::hasHandler(std::string_view name) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](auto& h) { return h.first == name; });
}

void Script::invoke(std::string_view name, ObjectRef argument) {
    for (auto& [n, fn] : handlers_)
        if (n == name) {
            auto call = fn;  // the handler may change the script's handlers
            call(argument);
            return;
        }
}

void Script::onClick(std::string name, std::function<void(ObjectRef)> fn) {
    handlers_.emplace_back(std::move(name), std::move(fn));
}

RoutineHandle Script::startRoutine(Routine r) {
    return engine_->routines().start(std::move(r), this, engine_->time(), engine_->frameNumber());
}

void Script::stopRoutine(RoutineHandle h) {
    if (h) engine_->routines().stop(h);
}

Tween Script::tween(Tweener t, std::function<void()> onComplete) {
    return engine_->tweens().play(std::move(t), std::move(onComplete)).ownedBy(self_);
}

Tween Script::tweenSequence() {
    return engine_->tweens().sequence().ownedBy(self_);
}

void Script::endRoutines() {
    if (engine_) engine_->routines().stopOwnedBy(this);
}

}  // namespace abc
