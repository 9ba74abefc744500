#pragma once

#include <cstddef>
#include <string_view>

#include "platform/engine.h"

namespace abc {

// Counts today's play in stored settings and, at the family's daily limit, fades to the calm
// "time to rest" scene. What is play, the scene catalogue says (`ScriptRegistry::isPlay`). The
// day is the device's date at start-up (`AppServices::today`); a new day starts the count again.
class PlayClock {
  public:
    static constexpr double kSaveEvery = 10;  // seconds of play between two writes
    static constexpr std::string_view kRestScene = "Rest";

    explicit PlayClock(Engine& e) : e_(e) {}
    void step();  // once a frame, after the scene's own steps

    // Seconds played today, as stored, with what is not yet stored.
    double playedToday() const;

  private:
    bool counts() const;
    void startDayIfNew();
    void save();

    Engine& e_;
    double unsaved_ = 0;
    std::size_t scene_ = static_cast<std::size_t>(-1);  // the scene change the limit was read for
    int limitMinutes_ = 0;
    bool sent_ = false;  // the fade to rest was asked for in this scene
};

// What the family's choices need of the engine for every scene: voices and effects at their
// volumes, and the play clock. Called once, before the first scene.
void installParentChoices(Engine& e);

}  // namespace abc
