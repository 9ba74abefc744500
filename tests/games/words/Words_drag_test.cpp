#include <gtest/gtest.h>

#include "framework/saved_sibling_index.h"
#include "tests/games/words/words_run.h"

namespace abc::testing {
namespace {

int siblingOf(WordsRun& w, const std::string& name) {
    return w.run.engine().world().siblingIndex(w.run.engine().find(name));
}

std::string lastSound(WordsRun& w) {
    return w.run.sounds().empty() ? "" : w.run.sounds().back();
}

TEST(WordsDragging, TakesALetterOnlyWhenItIsDroppedCloserThanSeventyToItsCard) {
    struct Case {
        float dx;
        bool placed;
    };
    for (Case c : {Case{69.9f, true}, Case{70.0f, false}, Case{-69.9f, true}}) {
        SCOPED_TRACE(c.dx);
        WordsRun w(onlyWords({"CAT"}));
        w.settle();
        std::string l = w.letterNamed("C");
        w.dropExactly(l, w.dropPoint(1) + Vec3{c.dx, 0, 0});
        EXPECT_EQ(w.json(l)["blocked"].b(), c.placed);
        EXPECT_EQ(w.json("card1")["blocked"].b(), c.placed);
        EXPECT_EQ(lastSound(w), c.placed ? "correct" : "wrong");
        EXPECT_FLOAT_EQ(w.run.of("sound").back()["vol"].f(), 0.2f);
        EXPECT_EQ(w.game().counter, c.placed ? 2 : 3);
    }
}

TEST(WordsDragging, ALetterDroppedOnAnotherLettersCardFliesHome) {
    WordsRun w(onlyWords({"CAT"}));
    w.settle();
    std::string l = w.letterNamed("C");
    Vec3 home = w.local(l);
    w.drag(l, w.dropPoint(2));
    EXPECT_EQ(lastSound(w), "wrong");
    EXPECT_FALSE(w.json("card2")["blocked"].b());
    EXPECT_FALSE(w.json(l)["blocked"].b());
    w.run.seconds(0.5);
    EXPECT_FLOAT_EQ(w.local(l).x, home.x);
    EXPECT_FLOAT_EQ(w.local(l).y, home.y);
    EXPECT_FLOAT_EQ(w.get(l)->localScale.x, 0.25f);
    // It can be taken again and placed where it belongs.
    w.drag(l, w.dropPoint(1));
    EXPECT_TRUE(w.json(l)["blocked"].b());
}

TEST(WordsDragging, EitherOfTwoEqualLettersGoesOnEitherOfTheirCards) {
    WordsRun w(onlyWords({"BOOT"}));
    w.settle();
    std::vector<std::string> os;
    for (const auto& l : w.letters())
        if (w.letterOf(l) == "O") os.push_back(l);
    ASSERT_EQ(os.size(), 2u);
    w.drag(os[1], w.dropPoint(2));
    EXPECT_TRUE(w.json("card2")["blocked"].b());
    w.drag(os[0], w.dropPoint(2));  // card 2 is taken now
    EXPECT_EQ(lastSound(w), "wrong");
    w.run.seconds(0.5);
    w.drag(os[0], w.dropPoint(3));
    EXPECT_TRUE(w.json("card3")["blocked"].b());
    w.run.seconds(0.5);
    EXPECT_FLOAT_EQ(w.local(os[1]).x, w.local("card2").x - 29);
    EXPECT_FLOAT_EQ(w.local(os[0]).x, w.local("card3").x - 29);
}

TEST(WordsDragging, AParkedCardWithAFreeCopyTakesTheLetterLowerCardFirst) {
    WordsRun w(onlyWords({"BOOT"}));
    w.settle();
    // Cards past the end of the word keep what an earlier task gave them.
    for (int c : {5, 6}) {
        Json old = Json::object();
        old.set("letter", "O");
        old.set("blocked", false);
        w.run.engine().userData(w.run.engine().find(WordsRun::card(c))).json = old;
    }
    std::string l = w.letterNamed("O");
    w.drag(l, {720, -195.7f, 0});
    EXPECT_TRUE(w.json("card5")["blocked"].b());
    EXPECT_FALSE(w.json("card6")["blocked"].b());
    EXPECT_FALSE(w.json("card2")["blocked"].b());
    w.run.seconds(0.5);
    EXPECT_FLOAT_EQ(w.local(l).x, 721);
}

TEST(WordsDragging, APlacedLetterLandsBesideItsCardWithItsOwnOffset) {
    WordsRun w(onlyWords({"CAT"}));
    w.settle();
    std::string l = w.letterNamed("A");
    int before = siblingOf(w, l);
    std::string at = screenXY(WordsRun::screenOf(w.local(l)));
    w.run.run("press " + at + "\nframes 2\n");
    EXPECT_EQ(lastSound(w), "letter_a");
    EXPECT_EQ(siblingOf(w, l), 2);  // raised above the other letters while held
    EXPECT_EQ(getUserData({}), std::to_string(before));
    w.run.run("frames 30\n");
    EXPECT_FLOAT_EQ(w.get(l)->localScale.x, 0.35f);

    std::string to = screenXY(WordsRun::screenOf(w.dropPoint(2)));
    w.run.run("move " + to + "\nframes 2\n");
    EXPECT_NEAR(w.local(l).x, w.dropPoint(2).x, 1e-3);
    w.run.run("release " + to + "\nframes 2\n");
    EXPECT_EQ(siblingOf(w, l), before);
    EXPECT_EQ(lastSound(w), "correct");
    EXPECT_TRUE(w.json(l)["blocked"].b());
    w.run.seconds(0.5);
    EXPECT_FLOAT_EQ(w.local(l).x, 27 - 29 + 3);
    EXPECT_FLOAT_EQ(w.local(l).y, -245.7f + 50 - 4);
    EXPECT_FLOAT_EQ(w.get(l)->localScale.x, 0.35f);

    // A placed letter cannot be taken again, and pressing it stops the help countdown.
    std::size_t sounds = w.run.sounds().size();
    std::string on = screenXY(WordsRun::screenOf(w.local(l)));
    w.run.run("press " + on + "\nframes 2\n");
    EXPECT_TRUE(w.game().drag.held().empty());
    EXPECT_TRUE(w.game().isHelpBlocked);
    EXPECT_FALSE(w.run.engine().routines().running(w.game().helpCoroutine));
    EXPECT_EQ(w.run.sounds().size(), sounds);
    w.run.run("release " + on + "\nframes 2\n");
}

TEST(WordsDragging, APressAndReleaseInOneFramePicksNothingUpAndRestartsTheHelpCountdown) {
    WordsRun w(onlyWords({"CAT"}));
    w.settle();
    std::string l = w.letterNamed("C");
    int before = siblingOf(w, l);
    RoutineHandle countdown = w.game().helpCoroutine;
    // No backend gives a frame both edges (the input queue splits them), so the frame is set
    // up by hand: the game must still hold up when one does.
    InputState& in = w.run.engine().input();
    in.mouseWentDown = in.mouseWentUp = true;
    in.mousePos = WordsRun::screenOf(w.local(l));
    in.events = {GuiEvent::Type::MouseDown, GuiEvent::Type::MouseUp};
    w.run.frames(2);
    EXPECT_TRUE(w.game().drag.held().empty());
    EXPECT_FALSE(w.game().isHelpBlocked);
    EXPECT_FALSE(w.run.engine().routines().running(countdown));
    EXPECT_NE(lastSound(w), "letter_c");
    EXPECT_EQ(siblingOf(w, l), before);
    w.run.frames(1);
    EXPECT_TRUE(w.game().isHelpBlocked);  // a new countdown began
    w.run.seconds(0.5);
    EXPECT_FLOAT_EQ(w.get(l)->localScale.x, 0.25f);
}

// A tap says the letter and puts it back on its apple; it is no wrong drop.
TEST(WordsDragging, ATapSaysTheLetterAndPutsItBackWithoutAWrong) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "jittery touch" : "mouse tap");
        WordsRun w(onlyWords({"CAT"}));
        w.settle();
        std::string l = w.letterNamed("C");
        Vec3 home = w.local(l);
        Vec2 at = WordsRun::screenOf(home);
        std::string script = "tap " + l + "\nframes 1\n";
        if (touch)
            script = "touch began " + screenXY(at) + "\nframes 1\ntouch moved " +
                     screenXY({at.x - 6, at.y + 8}) + "\nframes 2\ntouch ended " +
                     screenXY({at.x - 6, at.y + 8}) + "\nframes 2\n";
        std::size_t from = w.run.sounds().size();
        w.run.run(script);
        auto sounds = w.run.sounds();
        EXPECT_EQ(std::vector<std::string>(sounds.begin() + static_cast<std::ptrdiff_t>(from),
                                           sounds.end()),
                  std::vector<std::string>{"letter_c"});
        EXPECT_FALSE(w.json(l)["blocked"].b());
        EXPECT_EQ(w.game().counter, 3);
        w.run.seconds(0.5);
        EXPECT_FLOAT_EQ(w.local(l).x, home.x);
        EXPECT_FLOAT_EQ(w.local(l).y, home.y);
        EXPECT_FLOAT_EQ(w.get(l)->localScale.x, 0.25f);
    }
}

TEST(WordsCompletion, AFinishedWordIsPraisedThenHiddenAndTheNextOneBuilt) {
    WordsRun w(onlyWords({"CAT", "DOG"}));
    w.settle();
    int first = w.game().word_n;
    std::size_t from = w.run.of("sound").size();
    w.playWord();
    double t0 = w.run.engine().time();
    auto sounds = w.soundsFrom(from);
    std::vector<Json> tail;
    for (const auto& s : sounds)
        if (s["t"].f() >= t0 - 1e-4) tail.push_back(s);
    struct Expect {
        const char* clip;
        float vol;
        double at;
    };
    std::string word = first == 0 ? "word_cat" : "word_dog";
    std::vector<Expect> expected{{"correct", 0.2f, 0},
                                 {"crystal", 1, 0},
                                 {"praise_1", 1, 1.6},
                                 {"this_is_word", 0.6f, 2.2},
                                 {word.c_str(), 1, 3.1}};
    // The word is said from 3.1 s to 3.7 s; the hiding waits for it and the list's last pause.
    w.run.seconds(3.8);
    EXPECT_FLOAT_EQ(w.get("apple1")->localScale.x, 1);
    Object* ps = w.get("Particles");
    ASSERT_TRUE(ps && ps->particles);
    EXPECT_TRUE(ps->particles->emitting);
    EXPECT_TRUE(ps->particles->playing);
    std::string anyLetter = w.letters().front();
    float placedY = w.local(anyLetter).y;
    w.run.frames(1);
    EXPECT_LT(w.get("apple1")->localScale.x, 1);
    w.run.seconds(0.5);
    EXPECT_FLOAT_EQ(w.get("apple1")->localScale.x, 0);
    EXPECT_FLOAT_EQ(w.get(anyLetter)->localScale.x, 0);
    EXPECT_FLOAT_EQ(w.local(anyLetter).y, placedY + 25);
    w.run.frames(148);  // up to the frame before 6.8 s after the drop
    EXPECT_EQ(w.game().word_n, first);
    w.run.frames(1);
    EXPECT_NE(w.game().word_n, first);
    EXPECT_FALSE(ps->particles->emitting);

    sounds = w.soundsFrom(from);
    tail.clear();
    for (const auto& s : sounds)
        if (s["t"].f() >= t0 - 1e-4) tail.push_back(s);
    expected.push_back({"title_2", 1, 6.8});
    ASSERT_EQ(tail.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].clip);
        EXPECT_EQ(tail[i]["clip"].str(), expected[i].clip);
        EXPECT_FLOAT_EQ(tail[i]["vol"].f(), expected[i].vol);
        EXPECT_NEAR(tail[i]["t"].f() - t0, expected[i].at, 1e-3);
    }
}

TEST(WordsCompletion, PraiseSoundsFollowTheDocumentInTurn) {
    WordsRun w;
    std::vector<std::string> praise;
    for (int task = 0; task < 3; ++task) {
        w.settle();
        w.playWord();
        w.run.seconds(6.9);
    }
    for (const auto& s : w.run.sounds())
        if (s.rfind("praise_", 0) == 0) praise.push_back(s);
    EXPECT_EQ(praise, (std::vector<std::string>{"praise_1", "praise_2", "praise_1"}));
}

TEST(WordsCompletion, TheNextButtonWaitsForTheRowOfCards) {
    WordsRun w(onlyWords({"CAT"}));
    ASSERT_TRUE(w.game().isAnimating);
    w.run.run("tap next\nwait 0.5\n");
    EXPECT_EQ(w.run.sounds(), (std::vector<std::string>{"title_1"}));
    w.run.seconds(0.5);
    ASSERT_FALSE(w.game().isAnimating);  // clear once the second of three cards is in
    // Each accepted press restarts on its own: two quick presses build two tasks.
    w.run.run("tap next\ntap next\n");
    EXPECT_LT(w.get("apple1")->localScale.x, 1);
    w.run.seconds(0.3);
    EXPECT_EQ(w.run.sounds(), (std::vector<std::string>{"title_1", "title_2", "title_3"}));
    EXPECT_TRUE(w.game().isAnimating);
}

TEST(WordsCompletion, TheCardButtonSaysTheWordAgainAndHomeGoesToTheMenu) {
    WordsRun w(onlyWords({"DOG"}));
    w.settle();
    std::size_t from = w.run.of("sound").size();
    w.run.run("tap card\nwait 2\n");
    auto s = w.soundsFrom(from);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0]["clip"].str(), "this_is_word");
    EXPECT_FLOAT_EQ(s[0]["vol"].f(), 0.5f);
    EXPECT_EQ(s[1]["clip"].str(), "word_dog");
    EXPECT_NEAR(s[1]["t"].f() - s[0]["t"].f(), 0.9, 1e-3);
    EXPECT_EQ(w.game().counter, 3);

    w.run.run("tap home\n");
    auto fades = w.run.of("fade");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0]["scene"].str(), "enMainmenu");
    EXPECT_FLOAT_EQ(fades[0]["damp"].f(), 6);
}

TEST(WordsCompletion, AWordCanBePlayedWithTouch) {
    WordsRun w(onlyWords({"BOOT"}));
    w.settle();
    w.playWord(true);
    EXPECT_EQ(w.game().counter, 0);
    auto sounds = w.run.sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "crystal"), sounds.end());
}

}  // namespace
}  // namespace abc::testing
