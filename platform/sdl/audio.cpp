#include "platform/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/media_check.h"

namespace abc {
namespace {

// No sound device: the run is silent. SDL's audio part stays up until the run ends, because
// shutting it down waits for its device watcher's next look, up to a tenth of a second, and
// the first frame would wait with it.
class SilentAudio : public HeadlessAudio {
  public:
    ~SilentAudio() override {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

}  // namespace

std::unique_ptr<AudioOutput> SdlAudio::open() {
    bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (started && (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        log::warn(std::string("OGG Vorbis clips cannot be decoded: ") + Mix_GetError());
    if (!started || Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::warn(std::string("no sound device (") + SDL_GetError() + "); running silent");
        if (started) return std::make_unique<SilentAudio>();
        return std::make_unique<HeadlessAudio>();
    }
    std::unique_ptr<SdlAudio> a(new SdlAudio);
    a->owner_.assign(Mix_AllocateChannels(8), 0);
    return a;
}

SdlAudio::~SdlAudio() {
    decoder_.stop();
    Mix_HaltChannel(-1);
    for (auto& [_, c] : clips_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::optional<ClipInfo> SdlAudio::load(const std::string& file) {
    ClipVerdict verdict = acceptClip(file);  // decoded whole: bounded before it is
    if (!verdict) return std::nullopt;
    int id = next_++;
    decoding_.insert(id);
    decoder_.decode(id, file);
    return ClipInfo{id, verdict.length};
}

void SdlAudio::release(int clipId) {
    decoding_.erase(clipId);  // what the worker makes of it is freed when it comes
    std::erase_if(waiting_, [&](const auto& w) { return w.second.clip == clipId; });
    auto it = clips_.find(clipId);
    if (it == clips_.end()) return;
    Mix_FreeChunk(it->second);  // halts the mixer channels still playing it
    clips_.erase(it);
}

void SdlAudio::update() {
    for (auto [id, chunk] : decoder_.takeDecoded()) {
        if (!decoding_.erase(id)) {
            Mix_FreeChunk(chunk);  // released while it was decoded
            continue;
        }
        if (!chunk) log::warn(std::string("cannot decode a clip: ") + Mix_GetError());
        if (chunk) clips_[id] = chunk;
    }
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (decoding_.count(it->second.clip)) {
            ++it;
            continue;
        }
        if (auto c = clips_.find(it->second.clip); c != clips_.end())
            playNow(it->first, c->second, it->second.volume);
        it = waiting_.erase(it);
    }
}

void SdlAudio::waitForDecoding() {
    decoder_.waitUntilIdle();
    update();
}

int SdlAudio::mixerChannelOf(int channel) const {
    if (channel <= 0) return -1;  // not a channel of a live object
    auto it = std::find(owner_.begin(), owner_.end(), channel);
    return it == owner_.end() ? -1 : static_cast<int>(it - owner_.begin());
}

int SdlAudio::borrowMixerChannel(int channel) {
    if (int m = mixerChannelOf(channel); m >= 0) return m;
    for (std::size_t m = 0; m < owner_.size(); ++m)
        if (owner_[m] == 0 || !Mix_Playing(static_cast<int>(m))) {
            owner_[m] = channel;
            return static_cast<int>(m);
        }
    int m = static_cast<int>(owner_.size());
    owner_.resize(static_cast<std::size_t>(Mix_AllocateChannels(m * 2)), 0);
    owner_[m] = channel;
    return m;
}

void SdlAudio::play(int channel, int clipId, float volume) {
    if (channel <= 0) return;
    update();
    if (decoding_.count(clipId)) {
        stop(channel);  // what it played is replaced now, by silence until the clip is decoded
        waiting_[channel] = {clipId, volume};
        return;
    }
    auto it = clips_.find(clipId);
    if (it == clips_.end()) return;
    waiting_.erase(channel);
    playNow(channel, it->second, volume);
}

void SdlAudio::playNow(int channel, Mix_Chunk* chunk, float volume) {
    int m = borrowMixerChannel(channel);
    Mix_Volume(m, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(m, chunk, 0) < 0)
        log::warn(std::string("cannot play a clip: ") + Mix_GetError());
}

void SdlAudio::stop(int channel) {
    waiting_.erase(channel);
    int m = mixerChannelOf(channel);
    if (m < 0) return;
    Mix_HaltChannel(m);
    owner_[m] = 0;
}

}  // namespace abc
