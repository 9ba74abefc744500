#include "framework/parent_choices.h"

#include <array>
#include <charconv>
#include <utility>

#include "framework/profiles.h"
#include "platform/log.h"

namespace abc {
namespace {

// A choice of values: each stored text beside the value it means, so neither can be read by
// the other's position.
template <class E, std::size_t N>
struct Values {
    std::array<std::pair<std::string_view, E>, N> pairs;
    std::array<std::string_view, N> texts{};  // the stored texts, the default first

    constexpr explicit Values(std::array<std::pair<std::string_view, E>, N> p) : pairs(p) {
        for (std::size_t i = 0; i < N; ++i) texts[i] = pairs[i].first;
    }
    constexpr E operator[](std::string_view text) const {
        for (const auto& [t, v] : pairs)
            if (t == text) return v;
        return pairs[0].second;
    }
};
template <class E, std::size_t N>
Values(std::array<std::pair<std::string_view, E>, N>) -> Values<E, N>;

// Each text and each value once: a copied line would make one value unreachable.
template <class E, std::size_t N>
constexpr bool eachOnce(const Values<E, N>& v) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (v.pairs[i].first == v.pairs[j].first || v.pairs[i].second == v.pairs[j].second)
                return false;
    return true;
}

using std::pair;
// "device", or a language of the content by its code.
constexpr std::array<std::string_view, 1> kLangs{"device"};
constexpr Values kLangButtons{std::array{pair{std::string_view("auto"), LangButtons::Auto},
                                         pair{std::string_view("shown"), LangButtons::Shown},
                                         pair{std::string_view("hidden"), LangButtons::Hidden}}};
constexpr Values kLetters{std::array{pair{std::string_view("scene"), LetterCase::Scene},
                                     pair{std::string_view("upper"), LetterCase::Upper},
                                     pair{std::string_view("lower"), LetterCase::Lower},
                                     pair{std::string_view("both"), LetterCase::Both}}};
constexpr Values kBackKey{std::array{pair{std::string_view("quit"), BackKey::Quit},
                                     pair{std::string_view("gate"), BackKey::Gate}}};
constexpr Values kLetterVoices{
    std::array{pair{std::string_view("names"), LetterVoice::Names},
               pair{std::string_view("sounds"), LetterVoice::Sounds},
               pair{std::string_view("name_sound"), LetterVoice::NameThenSound}}};
constexpr Values kHelps{std::array{pair{std::string_view("as_designed"), GameHelp::AsDesigned},
                                   pair{std::string_view("after_miss"), GameHelp::AfterMiss},
                                   pair{std::string_view("from_start"), GameHelp::FromStart}}};
// Every on/off row of the area: one pair of texts, whatever the row switches.
constexpr Values kOffOn{
    std::array{pair{std::string_view("off"), false}, pair{std::string_view("on"), true}}};
// The former word-game key's texts, each beside the help text it now means.
constexpr std::array<std::string_view, 3> kFormerWordsHelps{"off", "after_miss", "from_start"};

constexpr std::array<std::int64_t, 4> kLimits{0, 10, 20, 30};
constexpr std::array<std::int64_t, 2> kPractice{0, 1};
// Tenths of a second the switch highlight rests on each target.
constexpr std::array<std::int64_t, 4> kPaces{10, 15, 20, 30};
constexpr int kVolumeStep = 10;

// The area's rows, in the order it shows them. A new row is one entry here and its labels in the
// area's documents.
constexpr ChoiceKey kKeys[] = {
    {.key = "parentLang",
     .texts = kLangs,
     .meaning = "the app's language: \"device\" (as the device) or a language's code (\"en\", "
                "\"ru\")",
     .languages = true},
    {.key = "langButtons",
     .texts = kLangButtons.texts,
     .meaning = "the main menu's language buttons: \"auto\" (shown for Russian only), \"shown\" "
                "or \"hidden\""},
    {.key = "letterCase",
     .texts = kLetters.texts,
     .meaning = "letters shown as \"scene\" (each scene's own), \"upper\", \"lower\" or "
                "\"both\"",
     .perChild = true},
    {.key = "voiceVolume",
     .max = 100,
     .fallback = 100,
     .step = kVolumeStep,
     .meaning = "volume of the voices, percent"},
    {.key = "effectsVolume",
     .max = 100,
     .fallback = 100,
     .step = kVolumeStep,
     .meaning = "volume of the sound effects, percent"},
    {.key = "backKey",
     .texts = kBackKey.texts,
     .meaning = "the back key on the main menu: \"quit\" or \"gate\" (asks first)"},
    {.key = "timeLimit",
     .max = 30,
     .offers = kLimits,
     .meaning = "minutes of play a day, 0 for no limit (the area offers 10, 20, 30)",
     .perChild = true},
    {.key = "letterVoice",
     .texts = kLetterVoices.texts,
     .meaning = "a letter said by its name (\"names\"), its sound (\"sounds\") or both "
                "(\"name_sound\")",
     .perChild = true},
    {.key = "gameHelp",
     .texts = kHelps.texts,
     .meaning = "help in the games: \"as_designed\" (none beyond each game's own), "
                "\"after_miss\" (a miss names what was moved, a second one shows the right place; "
                "the word game's faint letters after a miss) or \"from_start\" (the faint letters "
                "from the start)",
     .formerKey = "wordsHelp",
     .formerTexts = kFormerWordsHelps,
     .perChild = true},
    {.key = "practice",
     .max = 1,
     .offers = kPractice,
     .meaning = "how the games choose: 0 at random, 1 more often the letters the child misses",
     .perChild = true},
    {.key = "switchPlay",
     .texts = kOffOn.texts,
     .meaning = "play by one switch or the keyboard: \"off\" or \"on\" (the targets outlined in "
                "turn, Space or Enter chooses, Tab or an arrow moves on)",
     .perChild = true},
    {.key = "switchPace",
     .min = 5,
     .max = 100,
     .fallback = 15,
     .offers = kPaces,
     .meaning = "tenths of a second the switch highlight rests on each target",
     .perChild = true},
    {.key = "captions",
     .texts = kOffOn.texts,
     .meaning = "every spoken line shown as text at the bottom while it plays: \"off\" or \"on\"",
     .perChild = true},
    {.key = "calmMotion",
     .texts = kOffOn.texts,
     .meaning = "no shaking, bursts, confetti or bouncing, and short fades: \"off\" or \"on\"",
     .perChild = true},
    {.key = "bigTargets",
     .texts = kOffOn.texts,
     .meaning = "buttons and pieces larger where there is room: \"off\" or \"on\"",
     .perChild = true},
};

static_assert(eachOnce(kLangButtons) && eachOnce(kLetters) && eachOnce(kBackKey) &&
              eachOnce(kLetterVoices) && eachOnce(kHelps) && eachOnce(kOffOn));

constexpr bool keysOnce() {
    for (std::size_t i = 0; i < std::size(kKeys); ++i)
        for (std::size_t j = i + 1; j < std::size(kKeys); ++j)
            if (kKeys[i].key == kKeys[j].key) return false;
    return true;
}
static_assert(keysOnce(), "two rows of the parent area store the same key");

// A row of the area by its key, found as the program is compiled: a key that is no row's is
// a compile error, not a crash.
consteval const ChoiceKey& row(std::string_view key) {
    for (const ChoiceKey& k : kKeys)
        if (k.key == key) return k;
    throw "no such row of the parent area";
}

// The stored text of a text key, or its default with a log line when the stored value is of the
// wrong kind or not one of its values.
std::string_view readText(const Settings& s, const ChoiceKey& k) {
    auto it = s.values().find(storedKey(s, k));
    if (it == s.values().end() && !k.formerKey.empty()) {
        auto former = s.values().find(k.perChild ? childKey(s, k.formerKey) : k.formerKey);
        auto* text =
            former == s.values().end() ? nullptr : std::get_if<std::string>(&former->second);
        for (std::size_t i = 0; text && i < k.formerTexts.size() && i < k.texts.size(); ++i)
            if (k.formerTexts[i] == *text) return k.texts[i];
    }
    if (it == s.values().end()) return k.defaultText();
    if (auto* text = std::get_if<std::string>(&it->second)) {
        for (std::string_view v : k.texts)
            if (v == *text) return v;
        if (k.languages && isLanguageCode(*text)) return *text;
    }
    log::warn("stored setting \"" + std::string(k.key) + "\" cannot be read; using \"" +
              std::string(k.defaultText()) + "\"");
    return k.defaultText();
}

std::int64_t readNumber(const Settings& s, const ChoiceKey& k) {
    auto it = s.values().find(storedKey(s, k));
    if (it == s.values().end()) return k.fallback;
    if (auto* n = std::get_if<std::int64_t>(&it->second); n && *n >= k.min && *n <= k.max)
        return *n;
    log::warn("stored setting \"" + std::string(k.key) + "\" cannot be read; using " +
              std::to_string(k.fallback));
    return k.fallback;
}

}  // namespace

bool isLanguageCode(std::string_view text) {
    auto small = [](char c) { return c >= 'a' && c <= 'z'; };
    return text.size() == 2 && small(text[0]) && small(text[1]);
}

std::span<const ChoiceKey> choiceKeys() {
    return kKeys;
}

std::string storedKey(const Settings& s, const ChoiceKey& k) {
    return k.perChild ? childKey(s, k.key) : std::string(k.key);
}

const ChoiceKey* findChoiceKey(std::string_view key) {
    for (const ChoiceKey& k : kKeys)
        if (k.key == key) return &k;
    return nullptr;
}

ParentChoices ParentChoices::read(const Settings& s) {
    ParentChoices c;
    std::string_view lang = readText(s, row("parentLang"));
    c.lang = lang == "device" ? "" : std::string(lang);
    c.langButtons = kLangButtons[readText(s, row("langButtons"))];
    c.letters = kLetters[readText(s, row("letterCase"))];
    c.voiceVolume = static_cast<int>(readNumber(s, row("voiceVolume")));
    c.effectsVolume = static_cast<int>(readNumber(s, row("effectsVolume")));
    c.backKey = kBackKey[readText(s, row("backKey"))];
    c.timeLimit = static_cast<int>(readNumber(s, row("timeLimit")));
    c.letterVoice = kLetterVoices[readText(s, row("letterVoice"))];
    c.help = kHelps[readText(s, row("gameHelp"))];
    c.switchPlay = kOffOn[readText(s, row("switchPlay"))];
    c.switchPace = static_cast<float>(readNumber(s, row("switchPace"))) / 10;
    c.captions = kOffOn[readText(s, row("captions"))];
    c.calmMotion = kOffOn[readText(s, row("calmMotion"))];
    c.bigTargets = kOffOn[readText(s, row("bigTargets"))];
    return c;
}

bool storeChoice(Settings& s, std::string_view assignment) {
    auto eq = assignment.find('=');
    std::string_view key = assignment.substr(0, eq);
    std::string_view value =
        eq == std::string_view::npos ? std::string_view() : assignment.substr(eq + 1);
    const ChoiceKey* k = findChoiceKey(key);
    if (!k || eq == std::string_view::npos) {
        log::warn("parent area: \"" + std::string(assignment) + "\" names no choice");
        return false;
    }
    if (k->isText()) {
        for (std::string_view v : k->texts)
            if (v == value) {
                s.setText(storedKey(s, *k), v);
                return true;
            }
        if (k->languages && isLanguageCode(value)) {
            s.setText(k->key, value);
            return true;
        }
    } else {
        std::int64_t n = 0;
        auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (err == std::errc() && end == value.data() + value.size() && n >= k->min &&
            n <= k->max) {
            s.setInt(storedKey(s, *k), n);
            return true;
        }
    }
    log::warn("parent area: \"" + std::string(value) + "\" is no value of \"" + std::string(key) +
              "\"");
    return false;
}

std::vector<std::string> ChoiceKey::buttonValues() const {
    std::vector<std::string> out(texts.begin(), texts.end());
    for (std::int64_t n : offers) out.push_back(std::to_string(n));
    return out;
}

std::string choiceValue(const Settings& s, std::string_view key) {
    const ChoiceKey* k = findChoiceKey(key);
    if (!k) return {};
    if (k->isText()) return std::string(readText(s, *k));
    return std::to_string(readNumber(s, *k));
}

bool choiceIs(const Settings& s, std::string_view key, std::string_view value) {
    const ChoiceKey* k = findChoiceKey(key);
    return k && choiceValue(s, key) == value;
}

void resetChoices(Settings& s) {
    for (const ChoiceKey& k : kKeys) {
        if (k.isText())
            s.setText(storedKey(s, k), k.defaultText());
        else
            s.setInt(storedKey(s, k), k.fallback);
    }
}

std::vector<std::string> letterClips(LetterVoice v, const std::string& name,
                                     const std::string& sound) {
    if (sound.empty()) return {name};
    if (name.empty()) return {sound};
    switch (v) {
        case LetterVoice::Sounds:
            return {sound};
        case LetterVoice::NameThenSound:
            return {name, sound};
        case LetterVoice::Names:
            break;
    }
    return {name};
}

std::string_view letterCasePrefix(std::string_view picture) {
    std::string_view file = picture.substr(picture.rfind('/') + 1);
    for (std::string_view p : {"upper_", "lower_", "pair_"})
        if (file.starts_with(p)) return p;
    return {};
}

std::string letterPicture(std::string_view picture, LetterCase c, int inWord) {
    std::string_view prefix = letterCasePrefix(picture);
    if (c == LetterCase::Scene || prefix.empty()) return std::string(picture);
    if (c == LetterCase::Both && inWord >= 0)
        c = inWord == 0 ? LetterCase::Upper : LetterCase::Lower;
    std::string_view wanted = c == LetterCase::Upper   ? "upper_"
                              : c == LetterCase::Lower ? "lower_"
                                                       : "pair_";
    std::size_t at = picture.rfind('/') + 1;
    std::string out(picture.substr(0, at));
    out += wanted;
    out += picture.substr(at + prefix.size());
    return out;
}

}  // namespace abc
