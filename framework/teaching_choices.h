#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace abc {

// How the app teaches, each a stored text setting. An absent value is the default; a value that
// cannot be read is the default too, with a log line.

// What the app says for a letter: its name ("bee"), its sound ("b"), or the name and then the
// sound. Stored under "letterVoice" as "names" (the default), "sounds" or "name_sound".
enum class LetterVoice { Names, Sounds, NameThenSound };
inline constexpr std::string_view kLetterVoiceKey = "letterVoice";
LetterVoice readLetterVoice(const Settings& s);

// The clips that say a letter whose name clip is `name` and sound clip `sound`, as `v` asks.
// A letter without a sound clip is said by its name, and one without a name by its sound.
std::vector<std::string> letterClips(LetterVoice v, const std::string& name,
                                     const std::string& sound);

// How much the word game helps a child who cannot spell yet. Stored under "wordsHelp":
// "off" (the default): blank cards and a buzz for a miss; "after_miss": after the first miss of
// a word each empty card shows its letter faintly, and a miss names the dropped letter after
// its buzz; "from_start": the faint letters show from the start of each word (the easiest).
enum class WordsHelp { Off, AfterMiss, FromStart };
inline constexpr std::string_view kWordsHelpKey = "wordsHelp";
WordsHelp readWordsHelp(const Settings& s);

}  // namespace abc
