#include "tools/letter_sound_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <random>

#include "tests/support/content.h"

namespace abc {
namespace {
namespace fs = std::filesystem;

constexpr int kRate = 22050;

// Pieces of a made-up clip: a voice (a 180 Hz tone with harmonics), a hiss or silence, at a
// level in dB below full scale.
enum class Piece { Voice, Hiss, Silence };

void append(std::vector<float>& out, Piece what, float seconds, float db) {
    static std::mt19937 noise(7);
    std::uniform_real_distribution<float> uniform(-1, 1);
    const float gain = std::pow(10.0f, db / 20);
    const auto n = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float v = 0;
        if (what == Piece::Voice)
            for (int h = 1; h <= 4; ++h)
                v += std::sin(2 * static_cast<float>(M_PI) * 180 * h * t) / h;
        if (what == Piece::Hiss) v = uniform(noise);
        out.push_back(gain * v * 0.5f);
    }
}

TEST(LetterSoundCheck, MeasuresVoicingAfterTheBurst) {
    struct Case {
        const char* what;
        std::vector<std::tuple<Piece, float, float>> pieces;
        float span, voiced, afterBurst;
    };
    const Case cases[] = {
        {"a held vowel",
         {{Piece::Silence, 0.05f, 0}, {Piece::Voice, 0.5f, -6}, {Piece::Silence, 0.05f, 0}},
         0.5f,
         0.5f,
         0.5f},
        {"a hiss has no voice",
         {{Piece::Silence, 0.05f, 0}, {Piece::Hiss, 0.5f, -6}, {Piece::Silence, 0.05f, 0}},
         0.5f,
         0,
         0},
        {"a stop and its vowel",
         {{Piece::Hiss, 0.02f, -3}, {Piece::Voice, 0.2f, -6}},
         0.22f,
         0.2f,
         0.2f},
        {"a voice bar before the burst is not after it",
         {{Piece::Voice, 0.15f, -33}, {Piece::Hiss, 0.03f, -3}, {Piece::Silence, 0.1f, 0}},
         0.18f,
         0.15f,
         0},
    };
    for (const Case& c : cases) {
        std::vector<float> clip;
        for (auto [piece, seconds, db] : c.pieces) append(clip, piece, seconds, db);
        SpeechMeasure m = measureSpeech(clip, kRate);
        // Frames are 30 ms long: edges blur by about a frame.
        EXPECT_NEAR(m.span, c.span, 0.04) << c.what;
        EXPECT_NEAR(m.voiced, c.voiced, 0.04) << c.what;
        EXPECT_NEAR(m.voicedAfterBurst, c.afterBurst, 0.04) << c.what;
    }
    EXPECT_EQ(measureSpeech({}, kRate).span, 0);
    EXPECT_EQ(measureSpeech(std::vector<float>(kRate, 0.0f), kRate).voiced, 0);
}

// Each rule broken in a copy of the real letter clips: one clip replaced by another that breaks
// it, and every other clip still passing.
TEST(LetterSoundCheck, ReportsEachBrokenRuleOfTheRealClips) {
    ASSERT_TRUE(abc::testing::contentGenerated());
    const fs::path sounds = fs::path(abc::testing::appContent()) / "Sounds";
    const fs::path dir =
        fs::temp_directory_path() / ("letter-sounds-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Sounds");
    for (const auto& entry : fs::directory_iterator(sounds)) {
        const std::string name = entry.path().filename().string();
        if (name.find("_sound_") == 2 || name.find("_letter_") == 2)
            fs::copy_file(entry.path(), dir / "Sounds" / name);
    }
    ASSERT_TRUE(checkLetterSounds(dir).empty()) << "the real clips already fail";

    struct Case {
        const char* rule;
        const char* clip;  // replaced by `by`
        const char* by;
        const char* key;
    };
    const Case cases[] = {
        {"a stop followed by a vowel", "en_sound_t", "en_word_tiger", "voiced after the burst"},
        {"a Russian stop followed by a vowel", "ru_sound_k", "ru_word_kot",
         "voiced after the burst"},
        {"a continuant too short to hear held", "en_sound_m", "en_sound_p", "length"},
        {"a voiced continuant said without its voice", "en_sound_z", "en_sound_s", "voice"},
        {"a sound said as the letter's name", "en_sound_l", "en_letter_l", "unlike the name"},
    };
    for (const Case& c : cases)
        fs::copy_file(sounds / (std::string(c.by) + ".ogg"),
                      dir / "Sounds" / (std::string(c.clip) + ".ogg"),
                      fs::copy_options::overwrite_existing);
    const std::vector<ContentFault> faults = checkLetterSounds(dir);
    fs::remove_all(dir);
    for (const Case& c : cases) {
        bool found = false;
        for (const ContentFault& f : faults)
            found |= f.file == "Sounds/" + std::string(c.clip) + ".ogg" && f.key == c.key;
        EXPECT_TRUE(found) << c.rule << ": no \"" << c.key << "\" fault for " << c.clip;
    }
    for (const ContentFault& f : faults) {
        bool broken = false;
        for (const Case& c : cases) broken |= f.file == "Sounds/" + std::string(c.clip) + ".ogg";
        EXPECT_TRUE(broken) << "a fault for a clip left whole: " << f.file << ": " << f.key << ": "
                            << f.what;
    }
}

}  // namespace
}  // namespace abc
