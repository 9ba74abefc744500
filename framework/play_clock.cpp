#include "framework/play_clock.h"

#include <memory>

#include "framework/initiate.h"
#include "framework/parent_choices.h"
#include "platform/log.h"

namespace abc {

bool PlayClock::counts() const {
    return e_.scripts().isPlay(e_.world().scripts());
}

void PlayClock::startDayIfNew() {
    Settings& s = e_.settings();
    const std::string& today = e_.app().today;
    if (s.getText(kPlayDayKey, "") == today) return;
    s.setText(kPlayDayKey, today);
    s.setInt(kPlaySecondsKey, 0);
    unsaved_ = 0;
}

double PlayClock::playedToday() const {
    const Settings& s = e_.settings();
    if (s.getText(kPlayDayKey, "") != e_.app().today) return unsaved_;
    return static_cast<double>(std::max<std::int64_t>(0, s.getInt(kPlaySecondsKey, 0))) + unsaved_;
}

void PlayClock::save() {
    double played = playedToday();
    e_.settings().setInt(kPlaySecondsKey, static_cast<std::int64_t>(played));
    unsaved_ = played - static_cast<double>(static_cast<std::int64_t>(played));
}

void PlayClock::step() {
    if (e_.sceneChanges() != scene_) {
        scene_ = e_.sceneChanges();
        limitMinutes_ = ParentChoices::read(e_.settings()).timeLimit;
        sent_ = false;
        if (unsaved_ >= 1) save();  // a change of scene is a good moment to keep what was played
    }
    if (!counts()) return;
    startDayIfNew();
    unsaved_ += e_.dt();
    if (unsaved_ >= kSaveEvery) save();
    if (limitMinutes_ <= 0 || sent_ || playedToday() < limitMinutes_ * 60.0) return;
    if (e_.findScript<Fader>()) return;  // a change of scene is under way; rest after it
    log::info("today's play reached " + std::to_string(limitMinutes_) + " minutes: time to rest");
    save();
    sent_ = true;
    Initiate::Fade(e_, kRestScene, kBlack, 3);
}

void installParentChoices(Engine& e) {
    e.sound().setVolumeRule([&e](std::string_view clip) {
        ParentChoices c = ParentChoices::read(e.settings());
        return static_cast<float>(isVoiceClip(clip) ? c.voiceVolume : c.effectsVolume) / 100.0f;
    });
    auto clock = std::make_shared<PlayClock>(e);
    e.addFrameHook([clock] { clock->step(); });
}

}  // namespace abc
