// The balloon game's record on the real content: a wrong balloon while a letter is needed, the
// letters caught at the first try, and the practice choice of words, read back by a fresh run.
#include <gtest/gtest.h>

#include <map>

#include "framework/progress.h"
#include "tests/games/balloons/balloons_run.h"
#include "tests/support/scratch.h"

namespace abc::testing {
namespace {

// A rising balloon whose letter is not the one needed, held in sight.
ObjectRef wrongBalloon(BalloonsRun& r) {
    for (int f = 0; f < 600; ++f, r.run.frames(1))
        for (ObjectRef b : r.game->balloons)
            if (r.rising(b) && r.desc(b)["letter"].str() != r.game->neededLetter())
                return r.hold(b);
    return {};
}

TEST(BalloonsRecord, AWrongBalloonIsAMissOfTheNeededLetterAndTheOthersAreFirstTryCatches) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    std::string word, needed;
    {
        BalloonsRun r("en", onTestDay(file, 7), "content");
        needed = r.game->neededLetter();
        ObjectRef b = wrongBalloon(r);
        ASSERT_FALSE(b.empty());
        r.tapBalloon(b);
        r.tapBalloon(b);  // the same balloon, already popped: no second miss
        word = r.finishWord();
        r.run.seconds(1);
    }
    SceneRun again("content", onTestDay(file, 7));
    Progress& p = Progress::of(again.engine());
    std::map<std::string, int> times;
    for (const auto& c : utf8Characters(word)) ++times[c];
    for (const auto& [letter, n] : times) {
        SCOPED_TRACE(word + ", letter " + letter);
        EXPECT_EQ(p.count("en", Game{"balloons"}, letter, "came"), n);
        EXPECT_EQ(p.count("en", Game{"balloons"}, letter, "missed"), letter == needed ? 1 : 0);
        EXPECT_EQ(p.count("en", Game{"balloons"}, letter, "first"), letter == needed ? 0 : n);
    }
}

// How many of 400 word choices hold `letter`, and whether a word ever came twice running.
std::pair<int, bool> wordsWith(bool practice, const std::string& file, const std::string& letter) {
    BalloonsRun r("en", onTestDay(file, 13), "content");
    r.engine().settings().setInt(Progress::kPracticeKey, practice ? 1 : 0);
    int with = 0;
    bool repeated = false;
    for (int k = 0; k < 400; ++k) {
        int w = r.game->chooseWord();
        repeated |= w == r.game->word_oldnum;
        r.game->word_oldnum = r.game->word_num = w;
        auto chars = r.game->wordLetters();
        with += std::find(chars.begin(), chars.end(), letter) != chars.end();
    }
    return {with, repeated};
}

TEST(BalloonsRecord, PracticeBringsWordsWithAMissedLetterMoreOftenAndNeverTheSameWordTwice) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    {
        SceneRun r("content", onTestDay(file, 7));
        for (int k = 0; k < 3; ++k) Progress::of(r.engine()).missed("en", Game{"balloons"}, "Z");
        Progress::of(r.engine()).commit();
    }
    auto [plain, plainRepeated] = wordsWith(false, file, "Z");
    auto [practice, practiceRepeated] = wordsWith(true, file, "Z");
    EXPECT_FALSE(plainRepeated);
    EXPECT_FALSE(practiceRepeated);
    EXPECT_GT(plain, 0);
    EXPECT_GT(practice, 2 * plain) << "practice " << practice << ", random " << plain;
}

}  // namespace
}  // namespace abc::testing
