#include "platform/sound.h"

#include <algorithm>

#include "platform/world.h"

namespace abc {

AudioChannel& Sound::channel(ObjectRef r) {
    Object* o = world_.get(r);
    if (!o) {
        standIn_ = {};
        return standIn_;
    }
    if (!o->audio) {
        o->audio = std::make_unique<AudioChannel>();
        o->audio->id = nextChannel_++;
    }
    return *o->audio;
}

void Sound::play(AudioChannel& ch) {
    if (!ch.clip) return;
    float volume =
        ch.volume * (volumeRule_ ? std::clamp(volumeRule_(ch.clip.name), 0.0f, 1.0f) : 1.0f);
    if (backend_.audio) backend_.audio->play(ch.id, ch.clip.id, volume);
    if (playListener_) playListener_(ch);
    if (!backend_.events) return;
    Json f = Json::object();
    f.set("clip", ch.clip.name);
    f.set("vol", volume);
    f.set("len", ch.clip.length);
    backend_.events->event("sound", f);
}

void Sound::silenceUnder(ObjectRef root) {
    if (!backend_.audio) return;
    world_.forEachUnder(root, [&](Object& d) {
        if (d.audio) backend_.audio->stop(d.audio->id);
    });
}

}  // namespace abc
