// The word game's record on the real content: what a word's letters did, the rounds of five
// and their stickers, and the practice choice, each read back by a fresh run as after a restart.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "framework/progress.h"
#include "scenes/Album.h"
#include "tests/games/words/words_run.h"
#include "tests/support/scratch.h"

namespace abc::testing {
namespace {

std::string wordText(WordsRun& w) {
    return w.game().cfg["words"].at(w.game().word_n)["text"].str();
}

// Moves on to the next word until it has two different letters.
void nextWordWithTwoLetters(WordsRun& w) {
    for (int k = 0; k < 40; ++k) {
        auto chars = utf8Characters(wordText(w));
        if (std::set<std::string>(chars.begin(), chars.end()).size() >= 2) return;
        w.run.run("tap next\nwait 2\n");
    }
    FAIL() << "no word of two different letters came";
}

TEST(WordsRecord, AWrongDropIsAMissOfItsCardAndTheRestAreFirstTryFindsAfterARestart) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    std::string word, wrong, onto;
    {
        WordsRun w("content", onTestDay(file, 3));
        w.settle();
        nextWordWithTwoLetters(w);
        word = wordText(w);
        // The word's first letter let go on the card of another of its letters.
        auto chars = utf8Characters(word);
        wrong = chars[0];
        for (const auto& c : chars)
            if (c != wrong) onto = c;
        w.dropExactly(w.letterNamed(wrong), w.dropPoint(w.freeCardFor(onto)));
        EXPECT_FALSE(w.json(w.letterNamed(wrong))["blocked"].b());
        w.playWord();
        w.run.seconds(1);
    }
    SceneRun again("content", onTestDay(file, 3));
    Progress& p = Progress::of(again.engine());
    std::map<std::string, int> times;
    for (const auto& c : utf8Characters(word)) ++times[c];
    for (const auto& [letter, n] : times) {
        SCOPED_TRACE(word + ", letter " + letter);
        EXPECT_EQ(p.count("en", Game{"words"}, letter, "came"), n);
        bool spoilt = letter == wrong || letter == onto;
        EXPECT_EQ(p.count("en", Game{"words"}, letter, "missed"), letter == onto ? 1 : 0);
        EXPECT_EQ(p.count("en", Game{"words"}, letter, "first"), spoilt ? 0 : n);
        EXPECT_EQ(p.letter("en", letter).seen, "2026-03-14");
    }
    EXPECT_EQ(p.mastery("en", onto), Mastery::Practising);
}

TEST(WordsRecord, FiveWordsFillTheStripAndEarnOneStickerThatTheAlbumShowsAfterARestart) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    auto earned = [](Engine& e) {
        std::vector<std::string> out;
        Json doc = Json::parse(*e.resources().text("JSON/Stickers"));
        for (const auto& name : stickerNames(doc))
            if (Progress::of(e).earned(name)) out.push_back(name);
        return out;
    };
    auto marksShown = [](WordsRun& w) {
        int full = 0;
        for (int k = 1; k <= 5; ++k)
            full += w.get("mark" + std::to_string(k))->image->source == "Pictures/UI/mark_full";
        return full;
    };
    std::string sticker;
    {
        WordsRun w("content", onTestDay(file, 3));
        for (int task = 1; task <= 5; ++task) {
            w.settle();
            w.playWord();
            w.run.frames(1);
            EXPECT_EQ(marksShown(w), task) << "after word " << task;
            EXPECT_EQ(earned(w.run.engine()).size(), task == 5 ? 1u : 0u) << "after word " << task;
            w.nextWord();
        }
        EXPECT_EQ(marksShown(w), 0) << "the strip empties for the next round";
        sticker = earned(w.run.engine()).at(0);
    }
    SceneRun album("content", onTestDay(file, 3));
    album.start("Album");
    album.frames(1);
    Object* shown = album.engine().get(album.engine().find("sticker_" + sticker));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->image->source, "Pictures/Stickers/" + sticker);
    EXPECT_FLOAT_EQ(shown->localScale.x, 0) << "a new sticker bounces in from nothing";
    int outlines = 0;
    for (ObjectRef c : album.engine().get(album.engine().find("page"))->children)
        outlines += album.engine().get(c)->image->source.ends_with("_outline");
    EXPECT_EQ(outlines, 47);
    album.seconds(2);
    EXPECT_FLOAT_EQ(shown->localScale.x, 0.58f);
    EXPECT_FALSE(Progress::of(album.engine()).isNew(sticker)) << "seen once, no longer new";
}

// How often words with `letter` come in 400 choices, and whether a word ever came twice running.
struct Draws {
    int withLetter = 0;
    bool repeated = false;
};
Draws drawWords(bool practice, const std::string& file, const std::string& letter) {
    WordsRun w("content", onTestDay(file, 11));
    w.run.engine().settings().setInt(Progress::kPracticeKey, practice ? 1 : 0);
    Draws d;
    for (int k = 0; k < 400; ++k) {
        int before = w.game().word_n;
        w.game().word_n = w.game().chooseWord();
        d.repeated |= w.game().word_n == before;
        auto chars = utf8Characters(wordText(w));
        d.withLetter += std::find(chars.begin(), chars.end(), letter) != chars.end();
    }
    return d;
}

TEST(WordsRecord, PracticeBringsWordsWithAMissedLetterMoreOftenAndNeverTheSameWordTwice) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    {
        WordsRun w("content", onTestDay(file, 3));
        for (int k = 0; k < 3; ++k) Progress::of(w.run.engine()).missed("en", Game{"words"}, "Z");
        Progress::of(w.run.engine()).commit();
    }
    Draws plain = drawWords(false, file, "Z"), practice = drawWords(true, file, "Z");
    EXPECT_FALSE(practice.repeated);
    EXPECT_GT(plain.withLetter, 0);
    EXPECT_GT(practice.withLetter, 2 * plain.withLetter)
        << "practice " << practice.withLetter << ", random " << plain.withLetter;
}

}  // namespace
}  // namespace abc::testing
