#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace abc {

class Engine;
class FieldBinder;

// A behaviour attached to a scene object. The engine calls its steps; the scene's buttons call
// its handlers by name.
class Script {
  public:
    virtual ~Script() = default;

    virtual void bind(FieldBinder&) {}  // fields the scene file may set
    virtual void start() {}             // scene-start step
    virtual void update() {}            // per-frame step
    virtual void onGui(const GuiEvent&) {}
    virtual void onSceneLoaded() {}
    virtual void onSceneLoadFailed() {}  // a requested scene could not be built
    virtual void onDestroy() {}

    bool hasHandler(std::string_view name) const;
    void invoke(std::string_view name, ObjectRef argument);

    Engine& engine() const { return *engine_; }
    ObjectRef object() const { return self_; }

    RoutineHandle startRoutine(Routine r);
    void stopRoutine(RoutineHandle h);

    // Tweens of this script, owned by its object: with it gone they die quietly, callbacks and
    // all, as its routines end with it. An unowned tween is asked of the manager itself.
    Tween tween(Tweener t, std::function<void()> onComplete = {});
    Tween tweenSequence();

  protected:
    void onClick(std::string name, std::function<void(ObjectRef)> fn);

  private:
    friend class Engine;
    friend class World;
    void endRoutines();  // when the script dies: its routines would resume on a dead object
    Engine* engine_ = nullptr;
    ObjectRef self_;
    std::vector<std::pair<std::string, std::function<void(ObjectRef)>>> handlers_;
};

// Reads a script's fields from its scene-file entry. Object fields name an object (or a path).
class FieldBinder {
  public:
    virtual ~FieldBinder() = default;
    virtual void ref(std::string_view key, ObjectRef& field) = 0;
    virtual void text(std::string_view key, std::string& field) = 0;
    virtual void flag(std::string_view key, bool& field) = 0;
    virtual void number(std::string_view key, float& field) = 0;
    virtual void integer(std::string_view key, int& field) = 0;
};

}  // namespace abc
