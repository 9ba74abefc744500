#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace abc {

// Counts the child's play by date in the child's record (`played.DATE`, whole seconds) and, at
// the family's daily limit, fades to the calm "time to rest" scene. What is play, the scene
// catalogue says (`ScriptRegistry::isPlay`). It counts the backend's real
// time (a window asleep while nothing moves, or a slow frame, counts as it passed), not while
// the app is away. What was played is saved every 10 seconds of play, at each change of scene,
// when the app goes away and when it ends, as an increment merged into what is stored, so two
// copies of the app both count and a restart keeps what was played. The date is read again at
// each change of scene and each save; a date earlier than the latest on which play was counted
// (the device's clock set back) is not taken: play counts on that latest day, so turning the
// clock back gives no more time than that day has left.
class PlayClock {
  public:
    static constexpr double kSaveEvery = 10;  // seconds of play between two writes
    static constexpr std::string_view kRestScene = "Rest";
    static constexpr std::string_view kPlayedKey = "played.";  // then the date
    static constexpr double kNoLimit = std::numeric_limits<double>::infinity();

    explicit PlayClock(Engine& e);
    ~PlayClock();
    PlayClock(const PlayClock&) = delete;
    PlayClock& operator=(const PlayClock&) = delete;
    static PlayClock& of(Engine& e) { return e.service<PlayClock>(); }

    void step();               // once a frame, after the scene's own steps
    void goesAway(bool away);  // the app went away (saved, nothing counts) or came back

    // Seconds played on a date, stored and not yet stored.
    double playedOn(std::string_view date) const;
    double playedToday() const { return playedOn(e_.app().today); }
    // Seconds of play left today under the family's limit; kNoLimit without one.
    double leftToday() const;

    // What was played so far, into the record's staged changes (whole seconds) ...
    void stage();
    // ... and written, with the date read again first.
    void save();
    // The record is another child's now (saved first): nothing of the last one's play is left
    // to count into it, and its own limit is read again.
    void recordChanged();

  private:
    bool counts() const;
    void account();
    void readDate();
    std::string latestPlayDate() const;
    void restWhenTimeIsUp();

    Engine& e_;
    double accountedUntil_;  // wall time
    bool counting_ = false;  // what ran since then was play
    double unsaved_ = 0;     // seconds played on today's date and not yet staged
    double sinceSave_ = 0;
    std::size_t sceneChange_ = static_cast<std::size_t>(-1);  // the change the limit was read for
    int limitMinutes_ = 0;
    bool sent_ = false;  // the fade to rest was asked for in this scene
    bool away_ = false;
    std::string earlierDate_;  // a date before the latest day of play, already logged
};

// What the family's choices need of the engine for every scene: voices and effects at their
// volumes, and the play clock. Called once, before the first scene.
void installParentChoices(Engine& e);

}  // namespace abc
