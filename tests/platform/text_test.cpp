// What of a text is drawn: the limits on its length and lines, cut between characters.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/limits.h"

namespace abc {
namespace {

TEST(TextLimits, ALongTextIsDrawnCutBetweenCharactersAndAtItsLastLine) {
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "ab\n";
    std::string cyrillic;
    for (int i = 0; i < 3000; ++i) cyrillic += "ж";  // two bytes each
    struct Case {
        std::string text;
        std::size_t shown;  // bytes
    };
    const Case cases[] = {
        {"", 0},
        {"Жираф\nand zebra", 20},
        {std::string(limits::kTextBytes, 'a'), limits::kTextBytes},
        {std::string(100000, 'a'), limits::kTextBytes},
        {"x" + cyrillic, limits::kTextBytes - 1},  // the last character would be cut in half
        {lines, limits::kTextLines * 3 - 1},       // 64 lines, without the break after the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(shownText(c.text).size(), c.shown);
        EXPECT_EQ(textFits(c.text), c.shown == c.text.size());
    }
}

}  // namespace
}  // namespace abc
