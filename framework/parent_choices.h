#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace abc {

// What a family chooses in the parent area, each choice a stored setting. A value that is
// absent means the default (today's behaviour); a value that cannot be read is the default too,
// with a log line.

enum class LetterCase { Scene, Upper, Lower, Both };  // Scene: what each scene shows by itself
enum class LangButtons { Auto, Shown, Hidden };       // Auto: as the splash decides
enum class BackKey { Quit, Gate };
// What the app says for a letter: its name ("bee"), its sound ("b"), or the name, then the sound.
enum class LetterVoice { Names, Sounds, NameThenSound };
// How much the games help beyond their own rules. AsDesigned: each game exactly as it is made.
// AfterMiss: a wrong move names what was moved after its buzz, the second miss of one item shows
// its right place glowing and says the letter it wants, a finished word stays until it has been
// said, and the word game's empty cards show their letters faintly from a word's first miss.
// FromStart: the same, with the faint letters from the start of every word.
enum class GameHelp { AsDesigned, AfterMiss, FromStart };

struct ParentChoices {
    std::string lang;  // "en" or "ru"; empty: as the device
    LangButtons langButtons = LangButtons::Auto;
    LetterCase letters = LetterCase::Scene;
    int voiceVolume = 100;  // percent
    int effectsVolume = 100;
    BackKey backKey = BackKey::Quit;
    int timeLimit = 0;  // minutes of play a day; 0: no limit
    LetterVoice letterVoice = LetterVoice::Names;
    GameHelp help = GameHelp::AsDesigned;
    bool switchPlay = false;  // targets highlighted in turn, chosen by one key or switch
    float switchPace = 1.5f;  // seconds the highlight rests on each target
    bool captions = false;    // every spoken line shown as text while it plays
    bool calmMotion = false;  // no shaking, bursts, confetti or bouncing; short fades
    bool bigTargets = false;  // buttons and pieces larger where the layout has room

    static ParentChoices read(const Settings& s);
};

// One row of the area and the stored key behind it. A text key offers its values as buttons,
// its default first. A number key reads any whole number in [min, max]; the area offers either
// the numbers in `offers` as buttons or, with no offers, a - and + of `step`. The area shows the
// rows in this table's order, a page at a time; each row's labels, in each language, are in the
// area's document under "choices" (see docs/parent-area.md).
struct ChoiceKey {
    std::string_view key;
    std::span<const std::string_view> texts = {};  // empty for a number
    std::int64_t min = 0, max = 0, fallback = 0;
    std::span<const std::int64_t> offers = {};
    int step = 0;
    std::string_view meaning;
    // A text key that an older version stored under another name and values, read, by the
    // values' order, while the key itself is absent.
    std::string_view formerKey = {};
    std::span<const std::string_view> formerTexts = {};
    // Besides its texts, any language code ("en"): the area offers the content's languages.
    bool languages = false;
    // Each child has their own value (stored as framework/profiles.h says); otherwise the
    // choice is the device's, whoever plays.
    bool perChild = false;
    bool isText() const { return !texts.empty(); }
    std::string_view defaultText() const {
        return texts.empty() ? std::string_view() : texts.front();
    }
    // The values the area shows as buttons, as stored; empty for a - and + row.
    std::vector<std::string> buttonValues() const;
};

std::span<const ChoiceKey> choiceKeys();
// Two small Latin letters, as the content names its languages ("en", "ru").
bool isLanguageCode(std::string_view text);
// Where the value of `k` is stored for the profile that plays now.
std::string storedKey(const Settings& s, const ChoiceKey& k);
const ChoiceKey* findChoiceKey(std::string_view key);

// Stores "key=value" when the key is the area's and the value one it can read; false (with a
// log line) otherwise, and nothing is stored.
bool storeChoice(Settings& s, std::string_view assignment);
// The value of `key` as the area reads it: the stored one, or the default when absent or bad
// (with a log line); empty for a key that is not the area's.
std::string choiceValue(const Settings& s, std::string_view key);
// Whether the stored value of `key` is `value` (a default reads as stored when absent or bad).
bool choiceIs(const Settings& s, std::string_view key, std::string_view value);
// Every key of the area back to its default; nothing else (the play time and the splash's keys
// stay).
void resetChoices(Settings& s);

// The letter picture for the family's choice: a picture whose file name starts with "upper_",
// "lower_" or "pair_" (both cases) is swapped for the chosen case's. `inWord` is the letter's
// place in a word, or -1 for a letter shown on its own: with both cases, a word is written as
// words are, its first letter a capital and the rest small. Other pictures come back as they are.
std::string letterPicture(std::string_view picture, LetterCase c, int inWord = -1);
// The case prefix a letter picture's file name starts with, or empty.
std::string_view letterCasePrefix(std::string_view picture);

// The clips that say a letter whose name clip is `name` and sound clip `sound`, as `v` asks.
// A letter without a sound clip is said by its name, and one without a name by its sound.
std::vector<std::string> letterClips(LetterVoice v, const std::string& name,
                                     const std::string& sound);

}  // namespace abc
