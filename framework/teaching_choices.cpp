#include "framework/teaching_choices.h"

#include <array>
#include <utility>

#include "platform/log.h"

namespace abc {
namespace {

// The index of the stored text of `key` among `values` (0, the default, when absent or bad).
template <std::size_t N>
std::size_t storedChoice(const Settings& s, std::string_view key,
                         const std::array<std::string_view, N>& values) {
    auto it = s.values().find(key);
    if (it == s.values().end()) return 0;
    if (auto* text = std::get_if<std::string>(&it->second))
        for (std::size_t i = 0; i < N; ++i)
            if (values[i] == *text) return i;
    log::warn("stored setting \"" + std::string(key) + "\" cannot be read; using \"" +
              std::string(values[0]) + "\"");
    return 0;
}

constexpr std::array<std::string_view, 3> kVoices{"names", "sounds", "name_sound"};
constexpr std::array<std::string_view, 3> kHelps{"off", "after_miss", "from_start"};

}  // namespace

LetterVoice readLetterVoice(const Settings& s) {
    return static_cast<LetterVoice>(storedChoice(s, kLetterVoiceKey, kVoices));
}

WordsHelp readWordsHelp(const Settings& s) {
    return static_cast<WordsHelp>(storedChoice(s, kWordsHelpKey, kHelps));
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

}  // namespace abc
