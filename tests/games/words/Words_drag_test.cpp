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

// Where a card's slot picture is drawn: 150 x 170, its centre 29 left of and 50 above the card.
constexpr Vec3 kSlotCentre{-29, 50, 0};
constexpr float kSlotHalfW = 75, kSlotHalfH = 85;

// A letter counts wherever it is let go on the drawn slot of a free card of its letter; a drop
// just outside every such slot is a miss. The card is 150 x 170, so a drop 60 left of and 60
// below its centre lies well on it.
TEST(WordsDragging, ALetterCountsAnywhereOnTheDrawnSlotOfAFreeCardOfItsLetter) {
    struct Case {
        const char* word;
        const char* letter;
        int onCard;  // the card whose slot the offset is from
        Vec3 offset;
        int placedOn;  // 0: a miss
    };
    const float w = kSlotHalfW - 0.1f, h = kSlotHalfH - 0.1f, out = 0.5f;
    const Case cases[] = {
        {"CAT", "C", 1, {0, 0, 0}, 1},
        {"CAT", "C", 1, {-60, -60, 0}, 1},
        {"CAT", "C", 1, {w, h, 0}, 1},
        {"CAT", "C", 1, {-w, h, 0}, 1},
        {"CAT", "C", 1, {w, -h, 0}, 1},
        {"CAT", "C", 1, {-w, -h, 0}, 1},
        {"CAT", "C", 1, {w, 0, 0}, 1},
        {"CAT", "C", 1, {-w, 0, 0}, 1},
        {"CAT", "C", 1, {0, h, 0}, 1},
        {"CAT", "C", 1, {0, -h, 0}, 1},
        {"CAT", "C", 1, {kSlotHalfW + out, 0, 0}, 0},
        {"CAT", "C", 1, {-kSlotHalfW - out, 0, 0}, 0},
        {"CAT", "C", 1, {0, kSlotHalfH + out, 0}, 0},
        {"CAT", "C", 1, {0, -kSlotHalfH - out, 0}, 0},
        {"CAT", "C", 1, {kSlotHalfW + out, kSlotHalfH + out, 0}, 0},
        {"CAT", "C", 2, {0, 0, 0}, 0},   // the card of another letter
        {"BOOT", "O", 3, {0, 0, 0}, 3},  // the card it lies on, though card 2 is free too
        {"BOOT", "O", 2, {w, -h, 0}, 2},
        {"BOOT", "O", 2, {kSlotHalfW + 7.5f, 0, 0}, 0},  // the gap between the two cards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.letter + " on card " + std::to_string(c.onCard) +
                     " at (" + std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y) +
                     ")");
        WordsRun run(onlyWords({c.word}));
        run.settle();
        std::string l = run.letterNamed(c.letter);
        run.dropExactly(l, run.local(WordsRun::card(c.onCard)) + kSlotCentre + c.offset);
        EXPECT_EQ(run.json(l)["blocked"].b(), c.placedOn != 0);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(run.json(WordsRun::card(k))["blocked"].b(), k == c.placedOn) << k;
        EXPECT_EQ(lastSound(run), c.placedOn ? "correct" : "wrong");
        EXPECT_FLOAT_EQ(run.run.of("sound").back()["vol"].f(), 0.2f);
    }
}

// The letter's centre is judged where the card is drawn, also while the row still slides in.
TEST(WordsDragging, ACardStillSlidingInTakesTheLetterWhereItIsDrawn) {
    WordsRun w(onlyWords({"CAT"}));
    w.run.seconds(0.3);
    Vec3 now = w.local("card3");
    ASSERT_GT(now.x, 200);  // on its way from the right
    std::string l = w.letterNamed("T");
    w.dropExactly(l, w.local("card3") + kSlotCentre);
    EXPECT_TRUE(w.json(l)["blocked"].b());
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

// Cards past the end of the word wait out of sight with what an earlier task gave them; a letter
// let go where they wait is a miss.
TEST(WordsDragging, AParkedCardNeverTakesALetter) {
    WordsRun w(onlyWords({"BOOT"}));
    w.settle();
    for (int c : {5, 6}) {
        Json old = Json::object();
        old.set("letter", "O");
        old.set("blocked", false);
        w.run.engine().userData(w.run.engine().find(WordsRun::card(c))).json = old;
    }
    std::string l = w.letterNamed("O");
    w.dropExactly(l, w.local("card5") + kSlotCentre);
    EXPECT_FALSE(w.json(l)["blocked"].b());
    for (int c : {2, 3, 5, 6}) EXPECT_FALSE(w.json(WordsRun::card(c))["blocked"].b()) << c;
    EXPECT_EQ(lastSound(w), "wrong");
}

// The apples are far larger than their letters: a press anywhere on an apple's picture takes its
// letter, on a phone's screen too; a press just outside takes nothing.
TEST(WordsDragging, APressAnywhereOnAnAppleTakesItsLetter) {
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{844, 390}}) {
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        WordsRun w(onlyWords({"CAT"}));
        w.run.engine().view().screen = screen;
        w.settle();
        const float in = 64, out = 66;  // the apple's picture is 130 x 130
        struct Press {
            Vec3 offset;
            bool takes;
        };
        const Press presses[] = {
            {{0, 0, 0}, true},     {{in, in, 0}, true},   {{-in, in, 0}, true},
            {{in, -in, 0}, true},  {{-in, -in, 0}, true}, {{out, 0, 0}, false},
            {{-out, 0, 0}, false}, {{0, out, 0}, false},  {{0, -out, 0}, false}};
        for (const std::string& l : w.letters()) {
            std::string apple = "apple" + l.substr(std::string("letter_").size());
            for (const Press& p : presses) {
                SCOPED_TRACE(l + " (" + std::to_string(p.offset.x) + ", " +
                             std::to_string(p.offset.y) + ")");
                World& world = w.run.engine().world();
                Vec3 at = world.worldMatrix(world.find(apple)).apply(p.offset);
                std::string xy = screenXY(w.run.engine().view().worldToScreen(at));
                w.run.run("press " + xy + "\nframes 2\n");
                ObjectRef held = w.game().drag.held();
                EXPECT_EQ(held, p.takes ? w.run.engine().find(l) : ObjectRef{});
                w.run.run("release " + xy + "\nframes 1\n");
                w.run.seconds(0.6);  // back on its apple
            }
        }
        EXPECT_TRUE(w.run.errors().empty());
    }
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

// As designed, the finished word is hidden 1.5 s after the last drop and the next task comes at
// 4.5 s; with the games' help, the word stays until its praise has been said (3.8 s here) and
// the next title follows 0.5 s later.
TEST(WordsCompletion, AFinishedWordIsPraisedThenHiddenAndTheNextOneBuilt) {
    struct Case {
        const char* help;  // nullptr: nothing stored
        double hideAt, titleAt;
    };
    for (Case c : {Case{nullptr, 1.5, 4.5}, Case{"as_designed", 1.5, 4.5},
                   Case{"after_miss", 3.8, 4.3}, Case{"from_start", 3.8, 4.3}}) {
        SCOPED_TRACE(c.help ? c.help : "(none)");
        std::vector<std::pair<std::string, std::string>> stored;
        if (c.help) stored.emplace_back("gameHelp", c.help);
        WordsRun w(onlyWords({"CAT", "DOG"}), "en", 1, stored);
        w.settle();
        int first = w.game().word_n;
        std::size_t from = w.run.of("sound").size();
        w.playWord();
        double t0 = w.run.engine().time();
        struct Expect {
            const char* clip;
            float vol;
            double at;
        };
        std::string word = first == 0 ? "word_cat" : "word_dog";
        std::vector<Expect> expected{{"correct", 0.2f, 0},   {"crystal", 1, 0},
                                     {"praise_1", 1, 1.6},   {"this_is_word", 0.6f, 2.2},
                                     {word.c_str(), 1, 3.1}, {"title_2", 1, c.titleAt}};
        auto framesUntil = [&](double t) {
            return static_cast<int>(std::llround((t0 + t - w.run.engine().time()) * 60));
        };
        w.run.frames(framesUntil(c.hideAt) - 1);
        EXPECT_FLOAT_EQ(w.get("apple1")->localScale.x, 1);
        Object* ps = w.get("Particles");
        ASSERT_TRUE(ps && ps->particles);
        EXPECT_TRUE(ps->particles->emitting);
        EXPECT_TRUE(ps->particles->playing);
        std::string anyLetter = w.letters().front();
        float placedY = w.local(anyLetter).y;
        w.run.frames(2);
        EXPECT_LT(w.get("apple1")->localScale.x, 1);
        // The layout shrinks away over 0.5 s (the next one may begin to grow just then).
        w.run.frames(std::min(framesUntil(c.hideAt + 0.5), framesUntil(c.titleAt) - 1));
        EXPECT_LT(w.get("apple1")->localScale.x, 0.05f);
        EXPECT_LT(w.get(anyLetter)->localScale.x, 0.05f);
        EXPECT_NEAR(w.local(anyLetter).y, placedY + 25, 1);
        w.run.frames(framesUntil(c.titleAt) - 1);
        EXPECT_EQ(w.game().word_n, first);
        w.run.frames(2);
        EXPECT_NE(w.game().word_n, first);
        EXPECT_FALSE(ps->particles->emitting);

        std::vector<Json> tail;
        for (const auto& s : w.soundsFrom(from))
            if (s["t"].f() >= t0 - 1e-4) tail.push_back(s);
        ASSERT_EQ(tail.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].clip);
            EXPECT_EQ(tail[i]["clip"].str(), expected[i].clip);
            EXPECT_FLOAT_EQ(tail[i]["vol"].f(), expected[i].vol);
            EXPECT_NEAR(tail[i]["t"].f() - t0, expected[i].at, 1.5 / 60);
        }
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
