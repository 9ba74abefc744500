#include "platform/sdl/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace abc {
namespace {

std::string fixture(const std::string& rel) {
    return std::string(ALPHABET_SOURCE_DIR) + "/tests/fixtures/sdl/" + rel;
}

// Opens the output with SDL's audio driver set to `driver` for the while.
class AudioDriver : public ::testing::Test {
  protected:
    std::unique_ptr<AudioOutput> openWith(const char* driver) {
        const char* old = getenv("SDL_AUDIODRIVER");
        std::string saved = old ? old : "";
        setenv("SDL_AUDIODRIVER", driver, 1);
        log::setSink([this](log::Level, std::string_view text) { logs.emplace_back(text); });
        auto out = SdlAudio::open();
        log::setSink({});
        if (old)
            setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        return out;
    }
    std::vector<std::string> logs;
};

TEST_F(AudioDriver, KnowsTheLengthOfWavAndOggClips) {
    auto out = openWith("dummy");
    ASSERT_NE(dynamic_cast<SdlAudio*>(out.get()), nullptr) << "the dummy device opens";
    auto wav = out->load(fixture("Sounds/half.wav"));
    auto ogg = out->load(fixture("Sounds/quarter.ogg"));
    ASSERT_TRUE(wav && ogg);
    EXPECT_NEAR(wav->length, 0.5, 0.002);
    EXPECT_NEAR(ogg->length, 0.249, 0.003);
    EXPECT_NE(wav->id, ogg->id);
    EXPECT_FALSE(out->load(fixture("Pictures/red.png"))) << "a picture is no clip";
}

TEST_F(AudioDriver, PlaysOneClipPerChannelReplacingWhatTheChannelPlayed) {
    auto out = openWith("dummy");
    auto* audio = dynamic_cast<SdlAudio*>(out.get());
    ASSERT_NE(audio, nullptr);
    int clip = audio->load(fixture("Sounds/half.wav"))->id;
    audio->waitForDecoding();
    audio->play(1, clip, 1.0f);
    int first = audio->mixerChannelOf(1);
    ASSERT_GE(first, 0);
    EXPECT_EQ(Mix_Playing(first), 1);
    audio->play(1, clip, 0.5f);
    EXPECT_EQ(audio->mixerChannelOf(1), first) << "the same channel plays the new clip";
    EXPECT_EQ(Mix_Volume(first, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio->play(2, clip, 2.0f);
    EXPECT_NE(audio->mixerChannelOf(2), first) << "another channel sounds alongside";
    EXPECT_EQ(Mix_Volume(audio->mixerChannelOf(2), -1), MIX_MAX_VOLUME) << "volume is limited to 1";
    audio->stop(1);
    EXPECT_EQ(Mix_Playing(first), 0);
    EXPECT_EQ(audio->mixerChannelOf(1), -1);
}

TEST_F(AudioDriver, LetsManyChannelsSoundAtOnce) {
    auto out = openWith("dummy");
    auto* audio = dynamic_cast<SdlAudio*>(out.get());
    ASSERT_NE(audio, nullptr);
    int clip = audio->load(fixture("Sounds/half.wav"))->id;
    audio->waitForDecoding();
    for (int channel = 1; channel <= 20; ++channel) audio->play(channel, clip, 1);
    EXPECT_EQ(Mix_Playing(-1), 20);
    audio->release(clip);
    EXPECT_EQ(Mix_Playing(-1), 0) << "a released clip plays no more";
    audio->play(1, clip, 1);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// Clips are decoded on the worker: a channel asked to play one still decoding plays it once
// decoded, unless it was stopped or the clip released meanwhile.
TEST_F(AudioDriver, PlaysAClipAskedForWhileItDecodesOnceItIsDecoded) {
    auto out = openWith("dummy");
    auto* audio = dynamic_cast<SdlAudio*>(out.get());
    ASSERT_NE(audio, nullptr);
    int played = audio->load(fixture("Sounds/half.wav"))->id;
    int stopped = audio->load(fixture("Sounds/quarter.ogg"))->id;
    int released = audio->load(fixture("Sounds/half.wav"))->id;
    audio->play(1, played, 1);
    audio->play(2, stopped, 1);
    audio->stop(2);
    audio->play(3, released, 1);
    audio->release(released);
    audio->waitForDecoding();
    ASSERT_GE(audio->mixerChannelOf(1), 0);
    EXPECT_EQ(Mix_Playing(audio->mixerChannelOf(1)), 1);
    EXPECT_EQ(Mix_Playing(-1), 1) << "neither the stopped channel nor the released clip sounds";
    audio->play(3, released, 1);
    audio->waitForDecoding();
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(AudioDriver, SendsTheClipsSamplesToTheDevice) {
    std::string file =
        ::testing::TempDir() + "/sdl_audio_test_" + std::to_string(getpid()) + ".raw";
    std::remove(file.c_str());
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        auto out = openWith("disk");  // writes what it plays to a file, in real time
        ASSERT_NE(dynamic_cast<SdlAudio*>(out.get()), nullptr);
        out->play(1, out->load(fixture("Sounds/quarter.ogg"))->id, 1);
        static_cast<SdlAudio*>(out.get())->waitForDecoding();
        SDL_Delay(400);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    auto samples = readFile(file);
    ASSERT_TRUE(samples);
    int loudest = 0;
    for (std::size_t i = 0; i + 1 < samples->size(); i += 2)
        loudest = std::max(loudest, std::abs(static_cast<int>(static_cast<std::int16_t>(
                                        static_cast<std::uint8_t>((*samples)[i]) |
                                        static_cast<std::uint8_t>((*samples)[i + 1]) << 8))));
    EXPECT_GT(loudest, 3000) << "the tone was heard";
}

TEST_F(AudioDriver, RunsSilentWithALogLineWhenNoDeviceOpens) {
    auto out = openWith("no-such-driver");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(dynamic_cast<SdlAudio*>(out.get()), nullptr);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("running silent"), std::string::npos) << logs[0];
    auto wav = out->load(fixture("Sounds/half.wav"));
    ASSERT_TRUE(wav);
    EXPECT_NEAR(wav->length, 0.5, 0.002) << "clip lengths still pace the scenes";
    out->play(1, wav->id, 1);
}

TEST_F(AudioDriver, LetsTheDeviceGoWhileSilentAndTakesItBackForTheNextSound) {
    auto out = openWith("dummy");
    auto* audio = dynamic_cast<SdlAudio*>(out.get());
    ASSERT_NE(audio, nullptr);
    int before = audio->load(fixture("Sounds/half.wav"))->id;
    audio->waitForDecoding();
    audio->play(1, before, 1);
    EXPECT_TRUE(audio->busy());
    audio->rest();
    EXPECT_FALSE(audio->resting()) << "not while a clip sounds";
    audio->stop(1);
    EXPECT_FALSE(audio->busy());
    audio->rest();
    ASSERT_TRUE(audio->resting());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the device is closed";
    audio->stop(1);
    audio->release(audio->load(fixture("Sounds/quarter.ogg"))->id);
    EXPECT_FALSE(audio->resting()) << "a clip is decoded for the open device";
    audio->waitForDecoding();
    audio->rest();
    ASSERT_TRUE(audio->resting());
    audio->play(2, before, 1);
    EXPECT_FALSE(audio->resting());
    ASSERT_GE(audio->mixerChannelOf(2), 0);
    EXPECT_EQ(Mix_Playing(audio->mixerChannelOf(2)), 1)
        << "a clip decoded before the rest plays at once";
}

}  // namespace
}  // namespace abc
