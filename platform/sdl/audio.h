#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/clip_decoder.h"

namespace abc {

// Clips (OGG Vorbis, WAV) through the mixer. Each engine audio channel borrows a mixer channel
// when it plays and keeps it while it sounds; a silent mixer channel goes to whichever channel
// plays next, so the scenes' ever-new channel ids share a few mixer channels. Clips are decoded
// on a worker: a clip's length is known from its file at once, and a channel asked to play a
// clip still decoding plays it as soon as it is decoded, a frame or so later. While the app is
// still and silent the device may rest (closed), and the next sound opens it again.
class SdlAudio : public AudioOutput {
  public:
    // The mixer on the sound device, or, when no device opens, a silent output that still knows
    // each clip's length (with a log line).
    static std::unique_ptr<AudioOutput> open();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    std::optional<ClipInfo> load(const std::string& file) override;
    void release(int clipId) override;
    void play(int channel, int clipId, float volume) override;
    void stop(int channel) override;
    void update() override;  // starts what waited for its clip
    bool busy() const override;
    // Closes the sound device while nothing sounds or decodes, so its thread stops waking; a
    // load or play opens it again first (silence either side: no click).
    void rest() override;
    bool resting() const { return resting_; }

    int mixerChannelOf(int channel) const;  // -1: none
    void waitForDecoding();  // every clip asked for is decoded and what waited for it plays

  private:
    SdlAudio() = default;
    bool wake();  // the device open again after a rest; false, with a log line, when it cannot be
    int borrowMixerChannel(int channel);
    void playNow(int channel, Mix_Chunk* chunk, float volume);

    struct Waiting {
        int clip = 0;
        float volume = 1;
    };
    std::map<int, Mix_Chunk*> clips_;
    std::set<int> decoding_;          // clips asked for and not decoded yet
    std::map<int, Waiting> waiting_;  // by engine channel: the clip it plays once decoded
    ClipDecoder decoder_;
    std::vector<int> owner_;  // the engine channel that last played on each mixer channel, 0 none
    int next_ = 1;
    bool resting_ = false;
};

}  // namespace abc
