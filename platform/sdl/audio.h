#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/backend.h"

namespace abc {

// Clips (OGG Vorbis, WAV) through the mixer. Each engine audio channel borrows a mixer channel
// when it plays and keeps it while it sounds; a silent mixer channel goes to whichever channel
// plays next, so the scenes' ever-new channel ids share a few mixer channels.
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

    int mixerChannelOf(int channel) const;  // -1: none

  private:
    SdlAudio() = default;
    int borrowMixerChannel(int channel);

    double bytesPerSecond_ = 0;
    std::map<int, Mix_Chunk*> clips_;
    std::vector<int> owner_;  // the engine channel that last played on each mixer channel, 0 none
    int next_ = 1;
};

}  // namespace abc
