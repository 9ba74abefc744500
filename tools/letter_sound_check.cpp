#include "tools/letter_sound_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#if ALPHABET_HAVE_STB
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
#endif

#include "platform/number_text.h"

namespace abc {
namespace {
namespace fs = std::filesystem;

constexpr float kHop = 0.005f;
constexpr float kWindow = 0.030f;
constexpr float kSoundingDb = -35;
constexpr float kBurstDb = -25;
constexpr float kLowestPitch = 70, kHighestPitch = 400;
constexpr float kPeriodic = 0.7f;
constexpr double kVoiceBand = 600;  // Hz: a voice's pitch and its first harmonics
constexpr float kVoiceDb = -30;     // a voiced frame's band level against the loudest frame's

// How a letter's sound is said, and so what it is measured against.
enum class Kind {
    Continuant,           // held about half a second: m, s, ш
    VoicelessContinuant,  // the same, hissed with no voice: f, s, ш
    Vowel,                // its short sound, held a little: a as in cat, а
    VoicelessStop,        // a burst with (almost) no vowel after it: p, т, ц
    VoicedStop,           // a burst with a short voiced release: b, д
    Breath,               // h
    Glide,                // brief: w, y, й
    TwoSounds,            // q (kw), x (ks)
    Voiceless2,           // x: two voiceless sounds (ks)
    JVowel,               // е, ё, ю, я: й and a vowel
    Line,                 // ъ, ь: a spoken line that explains the sign; not measured
};

struct Limits {
    float minSpan, maxSpan, maxVoicedAfterBurst;
    float minVoicedShare = 0;  // of the sounding time: a voiced continuant keeps its voice
};

Limits limitsOf(Kind k) {
    switch (k) {
        case Kind::Continuant:
            return {0.40f, 0.75f, 1.0f, 1.0f / 3};
        case Kind::VoicelessContinuant:
            return {0.40f, 0.75f, 0.06f};
        case Kind::Vowel:
            return {0.30f, 0.60f, 1.0f};
        case Kind::VoicelessStop:
            return {0.0f, 0.35f, 0.06f};
        case Kind::VoicedStop:
            return {0.0f, 0.35f, 0.12f};
        case Kind::Breath:
            return {0.0f, 0.40f, 0.06f};
        case Kind::Glide:
            return {0.0f, 0.35f, 1.0f};
        case Kind::TwoSounds:
            return {0.0f, 0.60f, 0.25f};
        case Kind::Voiceless2:
            return {0.0f, 0.60f, 0.06f};
        case Kind::JVowel:
            return {0.30f, 0.70f, 1.0f};
        case Kind::Line:
            break;
    }
    return {0, 1e9f, 1e9f};
}

// A vowel's name and its sound differ in quality ("ay" and the a of cat) or not at all (a
// Russian vowel is named by its sound), not in time: only the listening sheet shows that.
bool timedUnlikeName(Kind k) {
    return k != Kind::Vowel && k != Kind::JVowel && k != Kind::Line;
}

const std::map<std::string, Kind>& rules(const std::string& lang) {
    using K = Kind;
    static const std::map<std::string, Kind> en = {
        {"a", K::Vowel},
        {"b", K::VoicedStop},
        {"c", K::VoicelessStop},
        {"d", K::VoicedStop},
        {"e", K::Vowel},
        {"f", K::VoicelessContinuant},
        {"g", K::VoicedStop},
        {"h", K::Breath},
        {"i", K::Vowel},
        {"j", K::VoicedStop},
        {"k", K::VoicelessStop},
        {"l", K::Continuant},
        {"m", K::Continuant},
        {"n", K::Continuant},
        {"o", K::Vowel},
        {"p", K::VoicelessStop},
        {"q", K::TwoSounds},
        {"r", K::Continuant},
        {"s", K::VoicelessContinuant},
        {"t", K::VoicelessStop},
        {"u", K::Vowel},
        {"v", K::Continuant},
        {"w", K::Glide},
        {"x", K::Voiceless2},
        {"y", K::Glide},
        {"z", K::Continuant},
    };
    static const std::map<std::string, Kind> ru = {
        {"a", K::Vowel},
        {"b", K::VoicedStop},
        {"v", K::Continuant},
        {"g", K::VoicedStop},
        {"d", K::VoicedStop},
        {"e", K::JVowel},
        {"yo", K::JVowel},
        {"zh", K::Continuant},
        {"z", K::Continuant},
        {"i", K::Vowel},
        {"j", K::Glide},
        {"k", K::VoicelessStop},
        {"l", K::Continuant},
        {"m", K::Continuant},
        {"n", K::Continuant},
        {"o", K::Vowel},
        {"p", K::VoicelessStop},
        {"r", K::Continuant},
        {"s", K::VoicelessContinuant},
        {"t", K::VoicelessStop},
        {"u", K::Vowel},
        {"f", K::VoicelessContinuant},
        {"h", K::VoicelessContinuant},
        {"c", K::VoicelessStop},
        {"ch", K::VoicelessStop},
        {"sh", K::VoicelessContinuant},
        {"shch", K::VoicelessContinuant},
        {"hard", K::Line},
        {"y", K::Vowel},
        {"soft", K::Line},
        {"ee", K::Vowel},
        {"yu", K::JVowel},
        {"ya", K::JVowel},
    };
    static const std::map<std::string, Kind> none;
    return lang == "en" ? en : lang == "ru" ? ru : none;
}

// A sound and its letter's name differ clearly in at least one of these (seconds).
constexpr float kNameDifference = 0.10f;

float rms(const std::vector<float>& x, std::size_t from, std::size_t n) {
    double sum = 0;
    for (std::size_t i = from; i < from + n; ++i) sum += double(x[i]) * x[i];
    return static_cast<float>(std::sqrt(sum / double(n)));
}

// The strongest normalised autocorrelation of a frame at a lag within the voice's pitch range.
float periodicity(const std::vector<float>& x, std::size_t from, std::size_t n, int rate) {
    const auto minLag = static_cast<std::size_t>(rate / kHighestPitch);
    const auto maxLag = std::min(static_cast<std::size_t>(rate / kLowestPitch), n / 2);
    float best = 0;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = from; i + lag < from + n; ++i) {
            xy += double(x[i]) * x[i + lag];
            xx += double(x[i]) * x[i];
            yy += double(x[i + lag]) * x[i + lag];
        }
        if (xx > 0 && yy > 0) best = std::max(best, static_cast<float>(xy / std::sqrt(xx * yy)));
    }
    return best;
}

// The voice's band, by a fourth-order low-pass (two of the audio cookbook's second-order
// sections), so that the hiss of a fricative, which has no pitch, does not pass for one.
std::vector<float> lowPassed(std::vector<float> x, int rate) {
    const double w = 2 * M_PI * kVoiceBand / rate, alpha = std::sin(w) / (2 * M_SQRT1_2),
                 c = std::cos(w);
    const double a0 = 1 + alpha, b0 = (1 - c) / 2 / a0, b1 = (1 - c) / a0, a1 = -2 * c / a0,
                 a2 = (1 - alpha) / a0;
    for (int section = 0; section < 2; ++section) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& v : x) {
            const double out = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = out;
            v = static_cast<float>(out);
        }
    }
    return x;
}

std::string secs(float s) {
    return formatFixed(s, 2) + " s";
}

}  // namespace

SpeechMeasure measureSpeech(const std::vector<float>& mono, int rate) {
    SpeechMeasure m;
    const auto hop = static_cast<std::size_t>(kHop * rate);
    const auto window = static_cast<std::size_t>(kWindow * rate);
    if (rate <= 0 || mono.size() < window) return m;
    const std::vector<float> voice = lowPassed(mono, rate);
    std::vector<float> level, band;
    for (std::size_t at = 0; at + window <= mono.size(); at += hop) {
        level.push_back(rms(mono, at, window));
        band.push_back(rms(voice, at, window));
    }
    const float loudest = *std::max_element(level.begin(), level.end());
    if (loudest <= 0) return m;
    const float sounding = loudest * std::pow(10.0f, kSoundingDb / 20);
    const float burst = loudest * std::pow(10.0f, kBurstDb / 20);
    const float voicedBand = loudest * std::pow(10.0f, kVoiceDb / 20);
    std::ptrdiff_t first = -1, last = -1, onset = -1;
    for (std::size_t f = 0; f < level.size(); ++f) {
        if (level[f] < sounding) continue;
        if (first < 0) first = static_cast<std::ptrdiff_t>(f);
        last = static_cast<std::ptrdiff_t>(f);
        if (onset < 0 && level[f] >= burst) onset = static_cast<std::ptrdiff_t>(f);
        if (band[f] < voicedBand || periodicity(voice, f * hop, window, rate) < kPeriodic) continue;
        m.voiced += kHop;
        if (onset >= 0) m.voicedAfterBurst += kHop;
    }
    m.span = static_cast<float>(last - first + 1) * kHop;
    return m;
}

std::optional<SpeechMeasure> measureClip([[maybe_unused]] const fs::path& file) {
#if ALPHABET_HAVE_STB
    int channels = 0, rate = 0;
    short* samples = nullptr;
    int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &samples);
    if (frames <= 0 || channels <= 0 || rate <= 0) {
        std::free(samples);
        return std::nullopt;
    }
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += samples[i * channels + c];
        mono[i] = sum / (32768.0f * channels);
    }
    std::free(samples);
    return measureSpeech(mono, rate);
#else
    return std::nullopt;
#endif
}

std::vector<ContentFault> checkLetterSounds(const fs::path& root) {
    std::vector<ContentFault> faults;
    std::error_code ec;
    std::vector<fs::path> clips;
    for (const auto& entry : fs::directory_iterator(root / "Sounds", ec))
        if (entry.path().extension() == ".ogg" && entry.path().stem().string().find("_sound_") == 2)
            clips.push_back(entry.path());
    std::sort(clips.begin(), clips.end());
    for (const fs::path& clip : clips) {
        const std::string stem = clip.stem().string(), lang = stem.substr(0, 2),
                          letter = stem.substr(9);
        const std::string file = "Sounds/" + clip.filename().string();
        auto rule = rules(lang).find(letter);
        if (rule == rules(lang).end() || rule->second == Kind::Line) continue;
        auto m = measureClip(clip);
        if (!m) continue;  // reported with every clip the app cannot play
        const Limits lim = limitsOf(rule->second);
        auto fault = [&](const char* key, std::string what) {
            faults.push_back({file, key, std::move(what)});
        };
        if (m->voicedAfterBurst > lim.maxVoicedAfterBurst)
            fault("voiced after the burst", secs(m->voicedAfterBurst) + " voiced, at most " +
                                                secs(lim.maxVoicedAfterBurst) + " for this sound");
        if (m->voiced < lim.minVoicedShare * m->span)
            fault("voice", secs(m->voiced) + " voiced of " + secs(m->span) + ", less than " +
                               formatFixed(100 * lim.minVoicedShare, 0) + "% for this sound");
        if (m->span < lim.minSpan || m->span > lim.maxSpan)
            fault("length", "sounds for " + secs(m->span) + ", not within " + secs(lim.minSpan) +
                                " to " + secs(lim.maxSpan));
        if (!timedUnlikeName(rule->second)) continue;
        auto name = measureClip(root / "Sounds" / (lang + "_letter_" + letter + ".ogg"));
        if (!name) continue;  // a missing name clip is reported where a document names it
        if (std::abs(m->span - name->span) < kNameDifference &&
            std::abs(m->voiced - name->voiced) < kNameDifference)
            fault("unlike the name", "sounds for " + secs(m->span) + " (" + secs(m->voiced) +
                                         " voiced), as long as the letter's name (" +
                                         secs(name->span) + ", " + secs(name->voiced) + " voiced)");
    }
    return faults;
}

}  // namespace abc
