#pragma once

#include <functional>
#include <string_view>

#include "platform/backend.h"
#include "platform/object.h"

namespace abc {

class World;

// The audio channels of the scene objects and what plays on them.
class Sound {
  public:
    Sound(World& world, const Backend& backend) : world_(world), backend_(backend) {}
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // The object's channel, added when it has none; for a dead object, a stand-in of this
    // engine's whose settings go nowhere.
    AudioChannel& channel(ObjectRef r);
    // Plays the channel's clip at its volume, replacing what it played, and reports it. The
    // volume rule scales every clip's volume by the clip's name (1 when there is no rule).
    void play(AudioChannel& ch);
    void setVolumeRule(std::function<float(std::string_view clip)> rule) {
        volumeRule_ = std::move(rule);
    }
    // Hears every clip as it starts on its channel, whatever its volume (what is shown while a
    // clip plays is shown when it is muted too).
    void setPlayListener(std::function<void(const AudioChannel&)> listener) {
        playListener_ = std::move(listener);
    }

  private:
    friend class Engine;
    void silenceUnder(ObjectRef root);  // scene teardown: the channels of a doomed tree stop

    World& world_;
    const Backend& backend_;
    AudioChannel standIn_;
    std::function<float(std::string_view clip)> volumeRule_;
    std::function<void(const AudioChannel&)> playListener_;
    int nextChannel_ = 1;
};

}  // namespace abc
