#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/json.h"

namespace abc {

// The two forms of each letter of a language, as its letter pages pair them ("Aa", "Ёё"): the
// case rules of the games and the record, for any alphabet the content brings.
class LetterCases {
  public:
    LetterCases() = default;
    // From a letter-page document: each page's letter, upper case first.
    static LetterCases ofLetterPages(const Json& letters);

    // Each character as its capital, where the language has one ("ёж" is "ЁЖ").
    std::string capitals(std::string_view text) const;
    // Whether two letters or words are the same but for case.
    bool same(std::string_view a, std::string_view b) const;
    bool empty() const { return capital_.empty(); }

  private:
    std::map<std::string, std::string, std::less<>> capital_;  // each form -> the capital
};

// The languages of the content: a two-letter code is one when the content holds its main menu
// (`Scenes/<code>Mainmenu`, which the browser's first pack brings), its letter cases from its
// letter pages (`JSON/<code>Letter`, in the language's own pack), read once they are there.
class Languages {
  public:
    explicit Languages(Engine& e) : e_(e) {}
    static Languages& of(Engine& e) { return e.service<Languages>(); }

    bool has(std::string_view code);
    // The language's letter cases; empty while its letter pages are not in the content.
    const LetterCases& cases(std::string_view code);
    // A voice, not a sound effect: a clip named after a language of the content ("en_word_cat").
    bool isVoiceClip(std::string_view clip);

  private:
    Engine& e_;
    std::set<std::string, std::less<>> held_;
    std::map<std::string, LetterCases, std::less<>> cases_;
};

}  // namespace abc
