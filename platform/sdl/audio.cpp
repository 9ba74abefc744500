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
// Once the app is still, the wait costs nothing anyone sees, and the watcher stops waking.
class SilentAudio : public HeadlessAudio {
  public:
    ~SilentAudio() override { rest(); }
    void rest() override {
        if (!up_) return;
        up_ = false;
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

  private:
    bool up_ = true;
};

constexpr int kFrequency = MIX_DEFAULT_FREQUENCY;
constexpr Uint16 kFormat = MIX_DEFAULT_FORMAT;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;

}  // namespace

std::unique_ptr<AudioOutput> SdlAudio::open() {
    bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (started && (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        log::warn(std::string("OGG Vorbis clips cannot be decoded: ") + Mix_GetError());
    if (!started || Mix_OpenAudio(kFrequency, kFormat, kChannels, kChunkSize) != 0) {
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
    if (!resting_) Mix_HaltChannel(-1);
    for (auto& [_, c] : clips_) Mix_FreeChunk(c);
    if (!resting_) Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::busy() const {
    return !decoding_.empty() || !waiting_.empty() || (!resting_ && Mix_Playing(-1) > 0);
}

void SdlAudio::rest() {
    if (resting_ || busy() || !decoder_.idle()) return;
    Mix_CloseAudio();  // the chunks stay: they are in the format the device opens with again
    resting_ = true;
}

bool SdlAudio::wake() {
    if (!resting_) return true;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_OpenAudio(kFrequency, kFormat, kChannels, kChunkSize) != 0) {
        log::warn(std::string("the sound device does not open again: ") + Mix_GetError());
        return false;
    }
    resting_ = false;
    Mix_QuerySpec(&frequency, &format, &channels);
    if (frequency != kFrequency || format != kFormat || channels != kChannels)
        log::warn("the sound device opened again in another format; clips may sound wrong");
    Mix_AllocateChannels(static_cast<int>(owner_.size()));
    std::fill(owner_.begin(), owner_.end(), 0);
    return true;
}

std::optional<ClipInfo> SdlAudio::load(const std::string& file) {
    ClipVerdict verdict = acceptClip(file);  // decoded whole: bounded before it is
    if (!verdict) return std::nullopt;
    wake();  // the worker decodes into the open device's format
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
    if (channel <= 0 || !wake()) return;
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
    if (m < 0 || resting_) return;
    Mix_HaltChannel(m);
    owner_[m] = 0;
}

}  // namespace abc
