#include "platform/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/media_check.h"

namespace abc {

std::unique_ptr<AudioOutput> SdlAudio::open() {
    bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (started && (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        log::warn(std::string("OGG Vorbis clips cannot be decoded: ") + Mix_GetError());
    if (!started || Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::warn(std::string("no sound device (") + SDL_GetError() + "); running silent");
        if (started) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        return std::make_unique<HeadlessAudio>();
    }
    std::unique_ptr<SdlAudio> a(new SdlAudio);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    a->bytesPerSecond_ = static_cast<double>(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    a->owner_.assign(Mix_AllocateChannels(8), 0);
    return a;
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    for (auto& [_, c] : clips_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::optional<ClipInfo> SdlAudio::load(const std::string& file) {
    if (!acceptClip(file)) return std::nullopt;  // decoded whole: bounded before it is
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    if (!c) return std::nullopt;
    int id = next_++;
    clips_[id] = c;
    return ClipInfo{id, static_cast<float>(c->alen / bytesPerSecond_)};
}

void SdlAudio::release(int clipId) {
    auto it = clips_.find(clipId);
    if (it == clips_.end()) return;
    Mix_FreeChunk(it->second);  // halts the mixer channels still playing it
    clips_.erase(it);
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
    auto it = clips_.find(clipId);
    if (it == clips_.end() || channel <= 0) return;
    int m = borrowMixerChannel(channel);
    Mix_Volume(m, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(m, it->second, 0) < 0)
        log::warn(std::string("cannot play a clip: ") + Mix_GetError());
}

void SdlAudio::stop(int channel) {
    int m = mixerChannelOf(channel);
    if (m < 0) return;
    Mix_HaltChannel(m);
    owner_[m] = 0;
}

}  // namespace abc
