#include <gtest/gtest.h>

#include "tests/games/words/words_run.h"

namespace abc::testing {
namespace {

// Frames (up to `last`) in which the hand starts a glide: it stands at the start point of the
// lowest-numbered free letter.
std::vector<std::int64_t> glideStarts(WordsRun& w, std::int64_t last) {
    std::vector<std::int64_t> out;
    while (w.run.engine().frameNumber() < last) {
        w.run.frames(1);
        std::string l = "";
        for (const auto& name : w.letters())
            if (!w.json(name)["blocked"].b()) {
                l = name;
                break;
            }
        if (l.empty()) continue;
        Vec3 hand = w.local("hand"), letter = w.local(l);
        if (hand.x == letter.x - 65 && hand.y == letter.y - 40)
            out.push_back(w.run.engine().frameNumber());
    }
    return out;
}

float handOpacity(WordsRun& w) {
    return w.get("hand")->image->color.a;
}

TEST(WordsHelp, ShowsTheHandTenSecondsAfterTheFirstFrameThenEveryTenPointEightSecondsAndAFrame) {
    WordsRun w(onlyWords({"CAT"}));
    EXPECT_FLOAT_EQ(handOpacity(w), 0);
    EXPECT_EQ(glideStarts(w, 1900), (std::vector<std::int64_t>{600, 1249, 1898}));
}

TEST(WordsHelp, TheHandFadesInGlidesToTheCardAndFadesOut) {
    WordsRun w(onlyWords({"CAT"}));
    w.run.frames(599);  // frame 599
    std::string from = w.letters().front();
    Vec3 letter = w.local(from);
    int card = w.freeCardFor(w.letterOf(from));
    w.run.frames(1);
    EXPECT_FLOAT_EQ(w.local("hand").x, letter.x - 65);
    EXPECT_FLOAT_EQ(w.local("hand").y, letter.y - 40);
    w.run.frames(12);
    EXPECT_FLOAT_EQ(handOpacity(w), 1);
    w.run.frames(36);  // frame 648: the glide is over
    Vec3 end = w.local(WordsRun::card(card)) + Vec3{-95, -10, 0};
    EXPECT_NEAR(w.local("hand").x, end.x, 1e-3);
    EXPECT_NEAR(w.local("hand").y, end.y, 1e-3);
    EXPECT_FALSE(w.game().isHelpBlocked);
    w.run.frames(12);
    EXPECT_FLOAT_EQ(handOpacity(w), 0);
    EXPECT_TRUE(w.game().isHelpBlocked);  // the next countdown runs
}

TEST(WordsHelp, AReleaseStartsTheCountdownAgain) {
    WordsRun w(onlyWords({"CAT"}));
    w.run.frames(300);
    w.run.run("press 40 260\nframes 1\nrelease 40 260\nframes 1\n");  // on nothing
    EXPECT_EQ(glideStarts(w, 1000), (std::vector<std::int64_t>{904}));
}

TEST(WordsHelp, APressHidesTheHandAtOnceWhileItsGlideStillEndsTheCycle) {
    WordsRun w(onlyWords({"CAT"}));
    w.run.seconds(10.3);
    EXPECT_GT(handOpacity(w), 0.9f);
    w.run.run("press 40 260\nframes 2\n");  // held, not released
    EXPECT_FLOAT_EQ(handOpacity(w), 0);
    RoutineHandle old = w.game().helpCoroutine;
    w.run.seconds(0.6);
    EXPECT_FLOAT_EQ(handOpacity(w), 0);
    EXPECT_TRUE(w.game().isHelpBlocked);
    EXPECT_FALSE(w.game().helpCoroutine.id == old.id);  // a new countdown while the button is held
    w.run.run("release 40 260\nframes 2\n");
}

TEST(WordsHelp, TheHandGoesToTheLowerNumberedFreeCardOfADoubledLetter) {
    WordsRun w(onlyWords({"BOOT"}));
    w.settle();
    w.drag(w.letterNamed("B"), w.dropPoint(1));
    w.drag(w.letterNamed("T"), w.dropPoint(4));
    for (int card : {2, 3}) {
        SCOPED_TRACE(card);
        w.run.seconds(10.9);
        Vec3 end = w.local(WordsRun::card(card)) + Vec3{-95, -10, 0};
        EXPECT_NEAR(w.local("hand").x, end.x, 1e-3);
        EXPECT_NEAR(w.local("hand").y, end.y, 1e-3);
        w.drag(w.letterNamed("O"), w.dropPoint(card));
    }
    EXPECT_EQ(w.game().counter, 0);
}

TEST(WordsHelp, NoHandShowsOnceEveryLetterIsPlaced) {
    WordsRun w([](Json& doc) {
        Json odd = doc["words"].at(0).copy();
        odd.set("text", "CXT");  // X has no letter: the word can never be finished
        Json words = Json::array();
        words.push(odd);
        doc.set("words", words);
    });
    w.settle();
    w.playWord();
    Vec3 parked = w.local("hand");
    for (int second = 0; second < 25; ++second) {
        w.run.seconds(1);
        ASSERT_FLOAT_EQ(handOpacity(w), 0) << second;
    }
    EXPECT_TRUE(w.game().isHelpBlocked);
    EXPECT_FALSE(w.run.engine().routines().running(w.game().helpCoroutine));
    EXPECT_FLOAT_EQ(w.local("hand").x, parked.x);
}

// ---- Ghost letters ----

// The faint letters of the cards 1 to 3 of the task "CAT": each card's ghost picture and
// its opacity.
std::vector<float> ghosts(WordsRun& w, std::vector<std::string>* pictures = nullptr) {
    std::vector<float> out;
    for (int c = 1; c <= 3; ++c)
        for (ObjectRef k : w.get(WordsRun::card(c))->children)
            if (Object* g = w.run.engine().get(k); g->name == "ghost") {
                out.push_back(g->image->color.a);
                if (pictures) pictures->push_back(g->image->source);
            }
    return out;
}

TEST(WordsGhosts, EmptyCardsShowTheirLettersFaintlyOnlyWhereTheFamilyAsked) {
    struct Case {
        const char* help;  // nullptr: nothing stored
        bool fromStart, afterMiss;
    };
    for (Case c : {Case{nullptr, false, false}, Case{"off", false, false},
                   Case{"after_miss", false, true}, Case{"from_start", true, true}}) {
        SCOPED_TRACE(c.help ? c.help : "(none)");
        std::vector<std::pair<std::string, std::string>> stored;
        if (c.help) stored.emplace_back("wordsHelp", c.help);
        WordsRun w(onlyWords({"CAT"}), "en", 1, stored);
        w.settle();
        float none = 0, faint = 0.3f;
        std::vector<std::string> pictures;
        EXPECT_EQ(ghosts(w, &pictures), std::vector<float>(3, c.fromStart ? faint : none));
        // Each ghost is its card's letter, where the letter will sit.
        EXPECT_EQ(pictures,
                  (std::vector<std::string>{"Pictures/en/Letters/c", "Pictures/en/Letters/a",
                                            "Pictures/en/Letters/t"}));

        // "C" dropped onto the card of "A": the buzz, then (with help) the letter named.
        std::size_t from = w.run.of("sound").size();
        w.drag(w.letterNamed("C"), w.dropPoint(w.freeCardFor("A")));
        w.run.seconds(1);
        std::vector<std::string> heard;
        for (const Json& s : w.soundsFrom(from)) heard.push_back(s["clip"].str());
        EXPECT_EQ(heard, c.afterMiss ? (std::vector<std::string>{"letter_c", "wrong", "letter_c"})
                                     : (std::vector<std::string>{"letter_c", "wrong"}));
        EXPECT_EQ(ghosts(w), std::vector<float>(3, c.afterMiss ? faint : none));

        // A placed letter covers its card's ghost; the others stay.
        w.drag(w.letterNamed("A"), w.dropPoint(w.freeCardFor("A")));
        w.run.seconds(0.5);
        EXPECT_EQ(ghosts(w), c.afterMiss ? (std::vector<float>{faint, none, faint})
                                         : std::vector<float>(3, none));
    }
}

TEST(WordsGhosts, AfterAMissTheNextWordStartsBlankAgain) {
    WordsRun w(onlyWords({"CAT", "CAT"}), "en", 1, {{"wordsHelp", "after_miss"}});
    w.settle();
    w.drag(w.letterNamed("T"), w.dropPoint(w.freeCardFor("C")));
    w.run.seconds(1);
    ASSERT_EQ(ghosts(w), std::vector<float>(3, 0.3f));
    w.playWord();
    w.run.seconds(8);  // praised, hidden, and the next word laid out
    EXPECT_EQ(ghosts(w), std::vector<float>(3, 0));
    EXPECT_TRUE(w.run.errors().empty());
}

// ---- The games' help after misses, and the ear ----

bool glows(WordsRun& w, int c) {
    for (ObjectRef k : w.get(WordsRun::card(c))->children)
        if (w.run.engine().get(k)->name == "glow") return true;
    return false;
}

// As designed a miss only buzzes. With the games' help a letter's second miss makes its card
// glow (the letter is named after each buzz), until the letter is placed.
TEST(WordsGhosts, WithHelpTheSecondMissOfALetterMakesItsCardGlow) {
    for (const char* help : {"", "as_designed", "after_miss", "from_start"}) {
        SCOPED_TRACE(*help ? help : "(none)");
        bool on = std::string(help) == "after_miss" || std::string(help) == "from_start";
        std::vector<std::pair<std::string, std::string>> stored;
        if (*help) stored.emplace_back("gameHelp", help);
        WordsRun w(onlyWords({"CAT"}), "en", 1, stored);
        w.settle();
        for (int miss = 1; miss <= 2; ++miss) {
            SCOPED_TRACE(miss);
            std::size_t from = w.run.of("sound").size();
            w.drag(w.letterNamed("C"), w.dropPoint(w.freeCardFor("T")));
            w.run.seconds(1);
            std::vector<std::string> heard;
            for (const Json& s : w.soundsFrom(from)) heard.push_back(s["clip"].str());
            EXPECT_EQ(heard, on ? (std::vector<std::string>{"letter_c", "wrong", "letter_c"})
                                : (std::vector<std::string>{"letter_c", "wrong"}));
            for (int c = 1; c <= 3; ++c) EXPECT_EQ(glows(w, c), on && miss == 2 && c == 1) << c;
        }
        w.drag(w.letterNamed("C"), w.dropPoint(1));
        EXPECT_TRUE(w.json("card1")["blocked"].b());
        EXPECT_FALSE(glows(w, 1));
        EXPECT_TRUE(w.run.errors().empty());
    }
}

// The ear beside the home button says the task's title again; not over a finished word's praise.
TEST(WordsHelp, TheEarSaysTheTitleAgain) {
    WordsRun w(onlyWords({"CAT"}));
    w.settle();
    std::size_t from = w.run.of("sound").size();
    w.run.run("tap ear\nframes 1\n");
    auto s = w.soundsFrom(from);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["clip"].str(), "title_1");
    EXPECT_EQ(w.game().counter, 3);
    w.playWord();
    from = w.run.of("sound").size();
    w.run.run("tap ear\nframes 1\n");
    EXPECT_TRUE(w.soundsFrom(from).empty());
}

}  // namespace
}  // namespace abc::testing
