#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/content_checker.h"

namespace abc {

// What a listener hears of a short spoken clip, measured on its samples.
struct SpeechMeasure {
    float span = 0;              // seconds from the first sounding frame to the last
    float voiced = 0;            // seconds of voiced frames (periodic, as a vowel is)
    float voicedAfterBurst = 0;  // voiced seconds from the first loud onset (a stop's burst) on
};

// Frames of 30 ms every 5 ms: a frame sounds when it is within 35 dB of the clip's loudest. It
// is voiced when its band below 600 Hz (where a voice's pitch and first harmonics lie, and
// little of a hiss) is within 30 dB of the loudest frame and repeats itself at a pitch between
// 70 and 400 Hz (normalised autocorrelation of at least 0.7; the narrow hiss of x or f stays
// under it). The burst is the first frame within 25 dB of the loudest, so a voiced stop's
// quiet voice bar before its release is not counted.
SpeechMeasure measureSpeech(const std::vector<float>& mono, int rate);

// The measure of an Ogg Vorbis clip, or nothing when it cannot be decoded.
std::optional<SpeechMeasure> measureClip(const std::filesystem::path& file);

// Every Sounds/<lang>_sound_<letter>.ogg against the rules of its kind of sound (a held
// continuant, a short vowel, a stop with almost no vowel after it, ...), and against the
// letter's name clip, Sounds/<lang>_letter_<letter>.ogg, which it must not sound like.
std::vector<ContentFault> checkLetterSounds(const std::filesystem::path& root);

}  // namespace abc
