// The reading game on the real content, through the headless runner: the blend of every word of
// both languages as the trace hears it, the taps on the pictures, the round of five and the
// record, read back after a restart.
#include "games/read/Read.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/progress.h"
#include "tests/support/scene_harness.h"
#include "tests/support/scratch.h"

namespace abc::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

class ReadRun {
  public:
    explicit ReadRun(const std::string& lang = "en", RunOptions o = onTestDay(),
                     bool practice = false)
        : run("content", std::move(o)) {
        run.engine().settings().setText("lang", lang);
        run.engine().settings().setInt(Progress::kPracticeKey, practice ? 1 : 0);
        run.start("Read");
        run.frames(1);
    }
    Read& game() { return *run.script<Read>(); }
    Object* get(const std::string& name) { return run.engine().get(run.engine().find(name)); }
    std::string wordText() { return game().currentWord()["text"].str(); }
    // Time passes until the word has been said and its pictures may be chosen.
    void untilPictures() {
        for (int f = 0; f < 30 * 60 && !(picturesUp() && !game().blending()); ++f) run.frames(1);
        ASSERT_TRUE(picturesUp()) << "the pictures never came for " << wordText();
    }
    bool picturesUp() {
        Object* p = get("picture3");  // the last to pop in
        return p && p->localScale.x > 0.9f;
    }
    std::string pictureOf(bool right) {
        int answer = game().task.answer;
        int place = right ? answer : (answer + 1) % Read::kPictures;
        return "picture" + std::to_string(place + 1);
    }
    // Time passes until a new word is laid out.
    void untilNextWord() {
        int before = game().task.word;
        for (int f = 0; f < 20 * 60 && game().task.word == before; ++f) run.frames(1);
        ASSERT_NE(game().task.word, before) << "no next word came";
    }
    std::size_t heard() { return run.of("sound").size(); }
    std::vector<Json> soundsFrom(std::size_t first) {
        auto all = run.of("sound");
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
    }
    // The clip that says the sound of each letter of the word, as the document gives it.
    std::vector<std::string> letterSounds() {
        std::vector<std::string> out;
        for (const std::string& ch : game().wordLetters())
            for (const Json& l : game().cfg["letters"].children())
                if (game().sameLetter(l["name"].str(), ch)) out.push_back(l["sound"].str());
        return out;
    }

    SceneRun run;
};

// Seconds between the end of one clip and the start of the next.
float gapAfter(const Json& a, const Json& b) {
    return b["t"].f() - a["t"].f() - a["len"].f();
}

TEST(ReadBlend, EveryWordIsItsLetterSoundsApartThenCloseThenTheWord) {
    ASSERT_TRUE(contentGenerated());
    for (const char* lang : {"en", "ru"}) {
        ReadRun r(lang);
        r.untilPictures();
        int words = static_cast<int>(r.game().cfg["words"].size());
        EXPECT_GE(words, 20) << lang;
        for (int w = 0; w < words; ++w) {
            r.game().pool = {w};
            r.game().createTask();
            std::size_t from = r.heard();
            r.untilPictures();
            SCOPED_TRACE(std::string(lang) + " " + r.wordText());
            std::vector<std::string> sounds = r.letterSounds();
            auto heard = r.soundsFrom(from);
            std::size_t n = sounds.size();
            ASSERT_EQ(sounds.size(), r.game().wordLetters().size()) << "a letter without a sound";
            ASSERT_EQ(heard.size(), 2 * n + 1);
            for (std::size_t i = 0; i < 2 * n; ++i)
                EXPECT_EQ(heard[i]["clip"].str(), sounds[i % n]);
            EXPECT_EQ(heard[2 * n]["clip"].str(), r.game().currentWord()["snd"].str());
            for (std::size_t i = 0; i + 1 < n; ++i) {
                EXPECT_NEAR(gapAfter(heard[i], heard[i + 1]), Read::kApartGap, 2 * kFrame) << i;
                EXPECT_NEAR(gapAfter(heard[n + i], heard[n + i + 1]), Read::kTogetherGap,
                            2 * kFrame)
                    << i;
            }
            EXPECT_NEAR(gapAfter(heard[2 * n - 1], heard[2 * n]), Read::kTogetherGap, 2 * kFrame);
            EXPECT_GT(gapAfter(heard[n - 1], heard[n]), Read::kApartGap + 0.3f)
                << "the letters slide together between the two runs";
        }
    }
}

TEST(ReadPlay, AWrongPictureSaysItsWordAndTheBlendAgainARightOneIsPraisedAndTheNextWordComes) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    std::string word, other;
    {
        ReadRun r("en", onTestDay(file));
        r.untilPictures();
        word = r.wordText();
        std::string wrong = r.pictureOf(false);
        int place = wrong.back() - '1';
        other = r.game().cfg["words"].at(r.game().task.pictures[place])["text"].str();
        std::size_t from = r.heard();
        r.run.run("tap " + wrong + "\nframes 3\n");
        EXPECT_NE(r.get(wrong)->localRot, 0) << "the wrong picture shakes";
        r.untilPictures();
        auto heard = r.soundsFrom(from);
        std::vector<std::string> sounds = r.letterSounds();
        ASSERT_EQ(heard.size(), 2 * sounds.size() + 2);
        EXPECT_EQ(heard[0]["clip"].str(),
                  r.game().cfg["words"].at(r.game().task.pictures[place])["snd"].str());
        EXPECT_EQ(heard[1]["clip"].str(), sounds[0]) << "then the blend again";
        EXPECT_EQ(heard.back()["clip"].str(), r.game().currentWord()["snd"].str());
        EXPECT_EQ(r.wordText(), word) << "the same word until it is read";

        from = r.heard();
        r.run.run("tap " + r.pictureOf(true) + "\nwait 0.8\n");
        auto praise = r.soundsFrom(from);
        ASSERT_FALSE(praise.empty());
        EXPECT_EQ(praise[0]["clip"].str(), "crystal");
        EXPECT_GT(r.get(r.pictureOf(true))->localScale.x, 1.2f) << "the right picture grows";
        r.untilNextWord();
        EXPECT_NE(r.wordText(), word);
    }
    SceneRun again("content", onTestDay(file));
    Progress& p = Progress::of(again.engine());
    EXPECT_EQ(p.wordsRead("en"), 1);
    EXPECT_EQ(p.timesRead("en", word), 1);
    auto mine = utf8Characters(word), theirs = utf8Characters(other);
    for (std::size_t i = 0; i < mine.size(); ++i) {
        bool differs = i >= theirs.size() || mine[i] != theirs[i];
        SCOPED_TRACE(word + " read as " + other + ", letter " + mine[i]);
        EXPECT_EQ(p.count("en", Game{"read"}, mine[i], "missed") > 0, differs);
        EXPECT_EQ(p.count("en", Game{"read"}, mine[i], "first"), 0) << "not at the first try";
    }
    again.start("Report");
    again.frames(1);
    EXPECT_NE(again.engine().get(again.engine().find("words_read")), nullptr);
}

TEST(ReadPlay, ALetterSaysItsSoundAndTheWordIsSoundedOutAgain) {
    ASSERT_TRUE(contentGenerated());
    ReadRun r("ru");
    r.untilPictures();
    std::vector<std::string> sounds = r.letterSounds();
    std::size_t from = r.heard();
    r.run.run("tap letter_2\nframes 2\n");
    auto heard = r.soundsFrom(from);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0]["clip"].str(), sounds[1]);
    from = r.heard();
    // The word's ground beyond its last letter.
    Object* word = r.get("word");
    std::string edge = std::to_string(640 + word->image->size.x / 2 - 25) + " " +
                       std::to_string(360 + word->localPos.y);
    r.run.run("press " + edge + "\nframes 1\nrelease " + edge + "\nframes 2\n");
    EXPECT_TRUE(r.game().blending());
    r.untilPictures();
    EXPECT_EQ(r.soundsFrom(from).size(), 2 * sounds.size() + 1);
}

TEST(ReadPlay, FiveWordsReadFillTheStripAndEarnASticker) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    ReadRun r("ru", onTestDay(file));
    auto marks = [&] {
        int full = 0;
        for (int k = 1; k <= 5; ++k)
            full += r.get("mark" + std::to_string(k))->image->source == "Pictures/UI/mark_full";
        return full;
    };
    auto stickers = [&] {
        int n = 0;
        Json doc = Json::parse(*r.run.engine().resources().text("JSON/Stickers"));
        for (const auto& name : stickerNames(doc)) n += Progress::of(r.run.engine()).earned(name);
        return n;
    };
    for (int word = 1; word <= 5; ++word) {
        r.untilPictures();
        r.run.run("tap " + r.pictureOf(true) + "\n");
        EXPECT_EQ(marks(), word) << "after word " << word;
        EXPECT_EQ(stickers(), word == 5 ? 1 : 0) << "after word " << word;
        r.untilNextWord();
    }
    EXPECT_EQ(marks(), 0) << "the strip empties for the next round";
    EXPECT_EQ(Progress::of(r.run.engine()).wordsRead("ru"), 5);
}

TEST(ReadChoice, PracticeDrawsOnlyWordsOfMetLettersPractisedOnesFirstAndRandomDrawsNoRepeat) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    {
        SceneRun setUp("content", onTestDay(file));
        Progress& p = Progress::of(setUp.engine());
        for (const char* l : {"C", "A", "T", "H", "B", "P", "N"}) p.heard("en", l);
        p.commit();
    }
    auto draws = [&](bool practice, int n) {
        ReadRun r("en", onTestDay(file), practice);
        std::vector<std::string> out{r.wordText()};
        for (int k = 1; k < n; ++k) {
            r.game().task.word = r.game().chooseWord();
            out.push_back(r.wordText());
        }
        return out;
    };
    // Of the list, only cat, hat and bat have nothing but these letters.
    std::set<std::string> met{"C", "A", "T", "H", "B", "P", "N"};
    std::set<std::string> seen;
    for (const std::string& w : draws(true, 200)) {
        seen.insert(w);
        for (const std::string& l : utf8Characters(w)) EXPECT_TRUE(met.count(l)) << w;
    }
    EXPECT_GE(seen.size(), 2u) << "more than one word to read";
    {
        SceneRun miss("content", onTestDay(file));
        Progress::of(miss.engine()).missed("en", Game{"read"}, "H");
        Progress::of(miss.engine()).commit();
    }
    // The word with the practised letter every other time: never the same word twice running.
    std::vector<std::string> practised = draws(true, 50);
    int withH = 0;
    for (std::size_t k = 0; k < practised.size(); ++k) {
        withH += practised[k].find('H') != std::string::npos;
        if (k > 0) {
            EXPECT_NE(practised[k], practised[k - 1]);
        }
    }
    EXPECT_GE(withH, 24);

    std::vector<std::string> plain = draws(false, 22);
    EXPECT_EQ(std::set<std::string>(plain.begin(), plain.end()).size(), plain.size())
        << "every word once before any comes again";
}

}  // namespace
}  // namespace abc::testing
