#include "framework/play_clock.h"

#include <algorithm>
#include <cmath>

#include "framework/initiate.h"
#include "framework/languages.h"
#include "framework/parent_choices.h"
#include "framework/progress.h"
#include "platform/limits.h"
#include "platform/log.h"

namespace abc {

bool PlayClock::counts() const {
    return e_.scripts().isPlay(e_.world().scripts());
}

PlayClock::PlayClock(Engine& e) : e_(e), accountedUntil_(e.wallTime()) {
    readDate();
}

// The app ends: what was played is kept, its last part second rounded as a whole one would be.
PlayClock::~PlayClock() {
    account();
    unsaved_ = std::round(unsaved_);
    save();
}

// The wall time since the last account belongs to the scene that ran through it.
void PlayClock::account() {
    double now = e_.wallTime();
    double played = std::max(0.0, now - accountedUntil_);
    accountedUntil_ = now;
    if (away_ || !counting_) return;
    unsaved_ += played;
    sinceSave_ += played;
}

// The device's date now. What was played before it changed stays with the day it was played on.
// A date earlier than the latest day with play (the device's clock set back) is not taken: play
// goes on counting on that latest day, so turning the clock back gives no time that day had not.
void PlayClock::readDate() {
    std::string date = e_.app().deviceDate ? e_.app().deviceDate() : e_.app().today;
    if (!dayNumber(date)) {
        log::warn("the device's date \"" + date + "\" is no date; play is still counted on " +
                  e_.app().today);
        return;
    }
    if (std::string latest = latestPlayDate(); date < latest) {
        if (date != earlierDate_)
            log::warn("the device's date " + date + " is before " + latest +
                      ", when play was last counted; play is counted on " + latest);
        earlierDate_ = date;
        date = latest;
    }
    if (date == e_.app().today) return;
    stage();
    log::info("the date is now " + date + " (it was " + e_.app().today + ")");
    e_.app().today = date;
}

void PlayClock::stage() {
    double whole = std::floor(unsaved_);
    if (whole < 1) return;
    e_.record().add(std::string(kPlayedKey) + e_.app().today, static_cast<std::int64_t>(whole));
    unsaved_ -= whole;
}

void PlayClock::save() {
    account();
    readDate();
    stage();
    sinceSave_ = 0;
    e_.record().commit();
}

void PlayClock::recordChanged() {
    account();
    unsaved_ = 0;
    sinceSave_ = 0;
    sceneChange_ = static_cast<std::size_t>(-1);
    sent_ = false;
}

void PlayClock::goesAway(bool away) {
    if (away == away_) return;
    if (away)
        save();  // counted up to now: a page hidden may be ended without another word
    else
        accountedUntil_ = e_.wallTime();  // the time away is no play
    away_ = away;
}

double PlayClock::playedOn(std::string_view date) const {
    double stored = static_cast<double>(std::clamp<std::int64_t>(
        e_.record().getInt(std::string(kPlayedKey) + std::string(date), 0), 0, limits::kCountMax));
    return date == e_.app().today ? stored + unsaved_ : stored;
}

// The greatest date with play in the record ("YYYY-MM-DD" sorts as days do).
std::string PlayClock::latestPlayDate() const {
    const auto& values = e_.record().values();
    std::string prefix(kPlayedKey);
    std::string after = prefix;
    after.back() = static_cast<char>(after.back() + 1);
    for (auto it = values.lower_bound(after); it != values.begin();) {
        --it;
        if (!it->first.starts_with(prefix)) break;
        std::string_view date = std::string_view(it->first).substr(prefix.size());
        if (dayNumber(date)) return std::string(date);
    }
    return {};
}

double PlayClock::leftToday() const {
    if (limitMinutes_ <= 0) return kNoLimit;
    return limitMinutes_ * 60.0 - playedToday();
}

void PlayClock::step() {
    account();
    if (e_.sceneChanges() != sceneChange_) {
        sceneChange_ = e_.sceneChanges();
        limitMinutes_ = ParentChoices::read(e_.settings()).timeLimit;
        sent_ = false;
        save();  // a change of scene is a good moment to keep what was played
    } else if (sinceSave_ >= kSaveEvery) {
        save();
    }
    counting_ = counts();
    if (counting_ && !away_) restWhenTimeIsUp();
}

void PlayClock::restWhenTimeIsUp() {
    if (sent_ || leftToday() > 0) return;
    if (e_.findScript<Fader>()) return;  // a change of scene is under way; rest after it
    log::info("today's play reached " + std::to_string(limitMinutes_) + " minutes: time to rest");
    save();
    sent_ = true;
    Initiate::Fade(e_, kRestScene, kBlack, 3);
}

void installParentChoices(Engine& e) {
    e.sound().setVolumeRule([&e](std::string_view clip) {
        ParentChoices c = ParentChoices::read(e.settings());
        return static_cast<float>(Languages::of(e).isVoiceClip(clip) ? c.voiceVolume
                                                                     : c.effectsVolume) /
               100.0f;
    });
    // Read again at each change of scene (the parent area is left by one), not at every tween.
    auto calm = [&e, scene = ~std::size_t{0}, on = false]() mutable {
        if (scene != e.sceneChanges()) {
            scene = e.sceneChanges();
            on = ParentChoices::read(e.settings()).calmMotion;
        }
        return on;
    };
    e.tweens().setCalmRule(calm);
    e.particles().setCalmRule(calm);
    e.addFrameHook([&e] { PlayClock::of(e).step(); });
    e.addAwayHook([&e](bool away) { PlayClock::of(e).goesAway(away); });
}

}  // namespace abc
