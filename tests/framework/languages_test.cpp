#include "framework/languages.h"

#include <gtest/gtest.h>

#include "tests/support/scene_harness.h"

namespace abc {
namespace {

// Letter pages of three alphabets, one page a letter as the content writes them: the pair on
// the page ("letter"), or only the letter card's name, or a letter with one form.
const char* kPages = R"({"containers": ["box_letter"], "list": [
  {"letter": "Aa", "items": []},
  {"letter": "Ёё", "items": []}, {"letter": "Ее", "items": []}, {"letter": "Жж", "items": []},
  {"items": [{"name": "Word", "container": "box_1"}, {"name": "Ωω", "container": "box_letter"}]},
  {"letter": "ß", "items": []}
]})";

TEST(LetterCases, PairsOfTheLetterPagesAreOneLetterWhateverTheAlphabet) {
    LetterCases cases = LetterCases::ofLetterPages(Json::parse(kPages));
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case table[] = {
        {"A", "a", true},
        {"Ж", "ж", true},
        {"Ё", "ё", true},
        {"ω", "Ω", true},  // an alphabet the code has never heard of
        {"ß", "ß", true},
        {"Aa", "aA", true},
        {"A", "А", false},  // Latin and Cyrillic look alike and are not the same
        {"Е", "Ё", false},
        {"a", "ab", false},
        {"b", "B", false},            // a letter no page pairs keeps its case
        {"\xD0", "\xD0\x90", false},  // a broken byte is itself
    };
    for (const Case& c : table) EXPECT_EQ(cases.same(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(cases.capitals("ёжω7"), "ЁЖΩ7");
    EXPECT_EQ(cases.capitals("Word"), "Word") << "only the letter card's name pairs";
    EXPECT_TRUE(LetterCases::ofLetterPages(Json()).empty());
}

}  // namespace
}  // namespace abc
