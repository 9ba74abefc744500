#include "games/balloons/Balloons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "framework/progress.h"
#include "tests/games/balloons/balloons_run.h"

namespace abc::testing {
namespace {

constexpr float kEps = 1e-3f;

struct Launch {
    ObjectRef balloon;
    float x = 0;
    std::string picture;
    std::string letter;
    std::string needed;
    bool made = false;  // a new balloon, not one taken from the pool
    Vec3 letterPos;
    float letterScale = 0;
};

// Every launch over the next `seconds`: a launched balloon sits at the launch line for exactly
// the frame it was launched in.
std::vector<Launch> launches(BalloonsRun& r, double seconds) {
    std::vector<Launch> out;
    std::set<std::uint32_t> seen;
    for (int f = 0; f <= seconds * 60; ++f) {
        if (f > 0) r.run.frames(1);
        for (ObjectRef b : r.game->balloons) {
            bool made = seen.insert(b.index).second;
            Object& o = r.object(b);
            if (!r.rising(b) || o.localPos.y != -550) continue;
            Object& letter = r.object(r.letterOf(b));
            out.push_back({b, o.localPos.x, o.image->source, r.desc(b)["letter"].str(),
                           r.game->neededLetter(), made, letter.localPos, letter.localScale.x});
        }
    }
    return out;
}

std::vector<std::string> clipsFrom(const SceneRun& run, double since) {
    std::vector<std::string> out;
    for (const Json& e : run.of("sound"))
        if (e["t"].f() >= since - kEps) out.push_back(e["clip"].str());
    return out;
}

double firstSound(const SceneRun& run, const std::string& clip, double since = 0) {
    for (const Json& e : run.of("sound"))
        if (e["clip"].str() == clip && e["t"].f() >= since - kEps) return e["t"].f();
    return -1;
}

// The names of the letters that sit in each cloud of the row, "cloud1" first.
std::vector<std::vector<std::string>> cloudContents(BalloonsRun& r) {
    std::vector<std::vector<std::string>> out;
    for (std::size_t j = 1; j <= r.game->wordLetters().size(); ++j) {
        Object* c = r.find("cloud" + std::to_string(j));
        out.emplace_back();
        if (!c) continue;
        for (ObjectRef l : c->children) out.back().push_back(r.object(l).name);
    }
    return out;
}

// ---- The launcher ----

TEST(BalloonLauncher, StartsAtTheLeftAndNeverLaunchesTwoBalloonsCloserThan450Apart) {
    for (std::uint64_t seed : {1, 2, 3, 4}) {
        BalloonsRun r("en", seed);
        auto ls = launches(r, 20);
        ASSERT_GE(ls.size(), 20u);
        EXPECT_FLOAT_EQ(ls[0].x, -400) << "seed " << seed;
        for (std::size_t i = 1; i < ls.size(); ++i) {
            EXPECT_GE(std::fabs(ls[i].x - ls[i - 1].x), 450) << "seed " << seed << ", launch " << i;
            EXPECT_EQ(std::fmod(ls[i].x + 400, 150.0f), 0) << ls[i].x;
        }
    }
}

TEST(BalloonLauncher, GivesTwoBalloonsMadeOneAfterTheOtherDifferentColours) {
    for (std::uint64_t seed : {1, 2, 3}) {
        BalloonsRun r("en", seed);
        auto ls = launches(r, 9);
        ASSERT_GE(ls.size(), 9u);
        for (std::size_t i = 1; i < ls.size(); ++i) {
            if (ls[i].made && ls[i - 1].made) {
                EXPECT_NE(ls[i].picture, ls[i - 1].picture) << "seed " << seed;
            }
        }
        EXPECT_TRUE(ls[0].picture.starts_with("Pictures/Balloons/b"));
    }
}

TEST(BalloonLauncher, BringsTheNeededLetterAfterFourWithoutItButNeverTwiceInARow) {
    int forcedByFour = 0;
    for (bool practice : {false, true})
        for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
            BalloonsRun r("en", seed);
            if (practice) {
                // The practice choice of words leaves the launcher's rules as they are.
                r.engine().settings().setInt(Progress::kPracticeKey, 1);
                Progress::of(r.engine()).missed("en", Game{"balloons"}, "A");
                r.game->taskCreate(false);
            }
            auto ls = launches(r, 40);
            ASSERT_GE(ls.size(), 40u);
            int without = 0;
            for (std::size_t i = 0; i < ls.size(); ++i) {
                bool carries = ls[i].letter == ls[i].needed;
                if (without == 4) {
                    EXPECT_TRUE(carries) << "seed " << seed << ", launch " << i;
                    ++forcedByFour;
                }
                without = carries ? 0 : without + 1;
                if (i > 0) {
                    EXPECT_NE(ls[i].letter, ls[i - 1].letter)
                        << "seed " << seed << ", launch " << i;
                    EXPECT_FALSE(carries && ls[i - 1].letter == ls[i - 1].needed)
                        << "the needed letter twice";
                }
            }
        }
    EXPECT_GT(forcedByFour, 0) << "the four-balloon rule was never reached";
}

TEST(BalloonLauncher, ReusesARisenBalloonWithItsColourAndANewLetter) {
    BalloonsRun r;
    r.run.frames(480);  // the first balloon reaches the top at 8 s
    ObjectRef first = r.game->balloons.front();
    EXPECT_FLOAT_EQ(r.object(first).localPos.y, 700);
    EXPECT_TRUE(r.desc(first)["free"].b());
    std::string picture = r.object(first).image->source;
    ObjectRef oldLetter = r.letterOf(first);
    std::size_t pool = r.game->balloons.size();

    r.run.frames(59);
    EXPECT_FLOAT_EQ(r.object(first).localPos.y, 700) << "a risen balloon waits at the top";
    r.run.frames(1);  // the launch at 9 s
    Object& o = r.object(first);
    EXPECT_EQ(r.game->balloons.size(), pool);
    EXPECT_FLOAT_EQ(o.localPos.y, -550);
    EXPECT_FLOAT_EQ(o.localPos.x, 150 * r.game->old_n + 50);
    EXPECT_EQ(o.image->source, picture);
    EXPECT_FALSE(r.desc(first)["free"].b());
    ASSERT_EQ(o.children.size(), 1u);
    EXPECT_NE(o.children.front(), oldLetter);
    EXPECT_FALSE(r.alive(oldLetter) && r.engine().world().isAncestor(first, oldLetter));
    EXPECT_EQ(r.object(o.children.front()).name, r.desc(first)["letter"].str());
}

TEST(BalloonLauncher, PlacesEachLetterByItsOffsetAndScaleInsideItsBalloon) {
    struct Case {
        std::string letter;
        Vec3 pos;
        float scale;
    };
    const Case cases[] = {
        {"S", {10, 50, 0}, 0.25f}, {"H", {0, 55, 0}, 0.3f}, {"A", {0, 55, 0}, 0.25f}};
    BalloonsRun r;
    auto ls = launches(r, 40);
    for (const Case& c : cases) {
        int seen = 0;
        for (const Launch& l : ls) {
            if (l.letter != c.letter) continue;
            EXPECT_NEAR(l.letterPos.x, c.pos.x, kEps) << c.letter;
            EXPECT_NEAR(l.letterPos.y, c.pos.y, kEps) << c.letter;
            EXPECT_NEAR(l.letterScale, c.scale, kEps) << c.letter;
            ++seen;
        }
        EXPECT_GT(seen, 0) << "no balloon carried " << c.letter;
    }
}

TEST(BalloonLauncher, LaunchesNothingOnceDisabledAndDoesNotResumeByItself) {
    BalloonsRun r;
    r.run.seconds(2.5);
    r.game->balloon_enabled = false;
    r.run.seconds(3);
    EXPECT_FALSE(r.engine().routines().running(r.game->ballCoroutine));
    r.game->balloon_enabled = true;
    EXPECT_TRUE(launches(r, 3).empty());
}

// ---- The word cycle ----

TEST(BalloonWords, LaysTheCloudRowOutFromTheTemplateAndRemembersIt) {
    BalloonsRun r;
    for (int word = 0; word < 2; ++word) {
        ASSERT_EQ(r.game->wordLetters().size(), 4u);
        Object& row = r.object(r.game->o_clouds);
        ASSERT_EQ(row.children.size(), 4u) << "the template went with the first row";
        const float xs[] = {105, 170, 235, 300};
        for (int j = 1; j <= 4; ++j) {
            Object* c = r.find("cloud" + std::to_string(j));
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->parent, r.game->o_clouds);
            EXPECT_NEAR(c->localPos.x, xs[j - 1], kEps);
            EXPECT_NEAR(c->localPos.y, 250, kEps);
            EXPECT_NEAR(c->localScale.x, 0.5f, kEps);
            EXPECT_EQ(c->image->source, "Pictures/Balloons/cloud");
        }
        EXPECT_EQ(r.object(row.children.front()).name, "cloud4")
            << "the rightmost cloud is made first";
        // The next row takes the remembered place, not that of the cloud now named cloud1.
        r.find("cloud1")->localPos = {0, 0, 0};
        r.find("cloud1")->localScale = {2, 2, 1};
        r.finishWord();
        r.waitForNextWord();
    }
}

TEST(BalloonWords, AlternatesTwoWordsAndCyclesTitlesAndPraise) {
    BalloonsRun r("en", 7);
    std::vector<std::string> played, titles, praise;
    for (int word = 0; word < 5; ++word) {
        played.push_back(r.finishWord());
        r.waitForNextWord();
    }
    for (std::size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]);
    for (const std::string& clip : r.run.sounds()) {
        if (clip[0] == 't') titles.push_back(clip);
        if (clip[0] == 'v') praise.push_back(clip);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"t1", "t2", "t3", "t1", "t2", "t3"}))
        << "one title per word";
    EXPECT_EQ(praise, (std::vector<std::string>{"v1", "v2", "v1", "v2", "v1"}))
        << "one praise per word";
}

TEST(BalloonWords, ShowsTheNeededLetterOnTheCardAtItsCardScale) {
    BalloonsRun r;
    std::set<std::string> seen;
    for (int word = 0; word < 2; ++word) {
        std::string first = r.game->wordLetters().front();
        Object& card = r.object(r.game->o_card);
        ASSERT_EQ(card.children.size(), 1u);
        Object& letter = r.object(card.children.front());
        Json d = r.desc(r.game->o_card);
        EXPECT_TRUE(d.same(r.desc(card.children.front())));
        EXPECT_EQ(d["name"].str(), first);
        EXPECT_NEAR(letter.localPos.y, -2, kEps);
        float scale = first == "M" ? 0.7f : 0.35f, mx = first == "M" ? 2.0f : 1.0f;
        EXPECT_NEAR(letter.localScale.x, scale, kEps) << first;
        EXPECT_NEAR(d["scale_mx"].f(), mx, kEps) << first;
        seen.insert(first);

        r.run.clearEvents();
        r.run.run("tap card\n");
        ASSERT_FALSE(r.run.of("sound").empty());
        EXPECT_EQ(r.run.of("sound").back()["clip"].str(), d["snd"].str());
        EXPECT_NEAR(r.run.of("sound").back()["vol"].f(), 0.5f, kEps);
        r.finishWord();
        r.waitForNextWord();
    }
    EXPECT_EQ(seen, (std::set<std::string>{"F", "M"}));
}

// One channel: the needed letter waits until the title has been heard (t1 and t2 last 0.5 s).
TEST(BalloonWords, EachWordSaysItsTitleAndThenTheNeededLetter) {
    BalloonsRun r;
    for (int word = 0; word < 2; ++word) {
        SCOPED_TRACE(word);
        std::string title = word == 0 ? "t1" : "t2";
        double begun = firstSound(r.run, title, r.now() - 0.5);
        ASSERT_GE(begun, 0);
        std::string letter = r.desc(r.game->o_card)["snd"].str();
        r.run.seconds(begun + 0.6 - r.now());
        EXPECT_EQ(clipsFrom(r.run, begun), std::vector<std::string>{title}) << "the title alone";
        r.run.seconds(0.1);
        EXPECT_EQ(clipsFrom(r.run, begun), (std::vector<std::string>{title, letter}));
        auto sounds = r.run.of("sound");
        EXPECT_NEAR(sounds.back()["t"].f() - begun, 0.5 + 0.15, 1.0 / 60 + kEps);
        EXPECT_NEAR(sounds.back()["vol"].f(), 0.5f, kEps);
        r.finishWord();
        r.waitForNextWord();
    }
}

// A landing during the title shows and says the card's letter at once; it is not said again
// when the title ends.
TEST(BalloonWords, ACardShownAgainDuringTheTitleSaysItsLetterOnce) {
    BalloonsRun r;
    r.run.seconds(0.2);
    r.game->showCurLetter();
    r.run.seconds(1);
    auto clips = clipsFrom(r.run, 0);
    std::string letter = r.desc(r.game->o_card)["snd"].str();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), letter), 1);
}

TEST(BalloonWords, ShowsTheWordPictureForFourSecondsAndStartsTheNextWordWhileItFades) {
    BalloonsRun r;
    r.finishWord();
    Object* picture = r.find("object");
    ASSERT_NE(picture, nullptr);
    ObjectRef ref = picture->self;
    EXPECT_EQ(picture->parent, r.game->canvas);
    EXPECT_EQ(r.engine().world().siblingIndex(ref),
              static_cast<int>(r.object(r.game->canvas).children.size()) - 1);
    EXPECT_NEAR(picture->localPos.x, 0, kEps);
    EXPECT_NEAR(picture->localPos.y, 0, kEps);
    EXPECT_NEAR(picture->localScale.x, 1, kEps);
    EXPECT_NEAR(picture->image->color.a, 1, kEps);
    EXPECT_EQ(picture->image->source, "Pictures/Words/w");
    EXPECT_FALSE(r.game->balloon_enabled);
    for (ObjectRef b : r.game->balloons) {
        EXPECT_NEAR(r.object(b).localPos.y, -550, kEps);
        EXPECT_NEAR(r.object(b).localPos.x, 0, kEps);
    }
    int lettersBefore = r.game->letter_num;
    EXPECT_EQ(lettersBefore, 4);

    r.run.seconds(3.0);  // the last letter landed about 0.05 s ago
    EXPECT_TRUE(r.alive(ref));
    EXPECT_EQ(r.game->letter_num, 4) << "no new word before four seconds";
    r.run.seconds(1.0);
    EXPECT_EQ(r.game->letter_num, 0) << "the next word has begun";
    EXPECT_TRUE(r.game->balloon_enabled);
    ASSERT_TRUE(r.alive(ref));
    EXPECT_LT(r.object(ref).image->color.a, 1);
    r.run.seconds(0.25);
    EXPECT_FALSE(r.alive(ref));
}

TEST(BalloonWords, PlaysAWordOfCyrillicLettersOneCloudPerLetter) {
    BalloonsRun r("ru");
    for (int word = 0; word < 2; ++word) {
        auto letters = r.game->wordLetters();
        ASSERT_EQ(letters.size(), 3u);
        EXPECT_EQ(r.object(r.game->o_clouds).children.size(), 3u);
        EXPECT_EQ(r.desc(r.game->o_card)["name"].str(), letters[0]);
        r.finishWord();
        std::vector<std::vector<std::string>> expected;
        for (const auto& l : letters) expected.push_back({l});
        EXPECT_EQ(cloudContents(r), expected);
        r.waitForNextWord();
    }
}

TEST(BalloonWords, GoesHomeToTheMenuOfItsLanguage) {
    BalloonsRun r("ru");
    r.run.run("tap home\n");
    auto fades = r.run.of("fade");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0]["scene"].str(), "ruMainmenu");
    EXPECT_NEAR(fades[0]["damp"].f(), 6, kEps);
}

TEST(BalloonWords, LaunchesNothingForADocumentThatCannotBePlayed) {
    struct Case {
        std::string lang, why;
    };
    const Case cases[] = {{"one", "at least two words"},
                          {"few", "at least two letters"},
                          {"none", "at least two words"},
                          {"zz", "no balloons document"}};
    for (const Case& c : cases) {
        BalloonsRun r(c.lang);
        r.run.seconds(3);
        EXPECT_TRUE(r.game->balloons.empty()) << c.lang;
        bool logged = std::any_of(r.run.logs.begin(), r.run.logs.end(), [&](const std::string& l) {
            return l.find(c.why) != std::string::npos &&
                   l.find("nothing is launched") != std::string::npos;
        });
        EXPECT_TRUE(logged) << c.lang;
        r.tap({640, 360});
        r.run.run("tap card\n");
        EXPECT_TRUE(r.run.errors().empty());
    }
}

// ---- Popping ----

ObjectRef risingWithout(BalloonsRun& r, const std::string& letter) {
    for (ObjectRef b : r.game->balloons)
        if (r.rising(b) && r.desc(b)["letter"].str() != letter) return b;
    return {};
}

TEST(BalloonPopping, PopsEveryBalloonUnderThePress) {
    BalloonsRun r;
    r.run.seconds(1.5);
    ASSERT_GE(r.game->balloons.size(), 2u);
    ObjectRef a = r.hold(r.game->balloons[0], 540, 0);
    ObjectRef b = r.hold(r.game->balloons[1], 530, 20);
    ObjectRef la = r.letterOf(a), lb = r.letterOf(b);
    r.run.clearEvents();
    r.tap(r.screenOf(a));
    for (ObjectRef balloon : {a, b}) {
        EXPECT_TRUE(r.desc(balloon)["free"].b());
        EXPECT_TRUE(r.object(balloon).children.empty());
    }
    for (ObjectRef l : {la, lb}) {
        ASSERT_TRUE(r.alive(l));
        EXPECT_EQ(r.object(l).parent, r.game->canvas);
    }
    auto clips = r.run.sounds();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "ballhlop"), 2);
    Object& boom = r.object(r.game->o_boom);
    bool atA = std::fabs(boom.localPos.x - 540) < kEps && std::fabs(boom.localPos.y - 60) < kEps;
    bool atB = std::fabs(boom.localPos.x - 530) < kEps && std::fabs(boom.localPos.y - 80) < kEps;
    EXPECT_TRUE(atA || atB) << "the burst shows at one of the two";
    EXPECT_NEAR(boom.image->color.a, 0, kEps) << "it is transparent outside a pop";
    r.run.seconds(0.1);
    EXPECT_NEAR(r.object(a).localPos.y, -550, kEps);
    EXPECT_NEAR(r.object(a).localScale.x, 0, kEps);
    EXPECT_NEAR(r.object(a).image->color.a, 1, kEps);
    EXPECT_GT(boom.image->color.a, 0.5f) << "the burst shows after the balloon has gone";
    r.run.seconds(0.25);
    EXPECT_NEAR(boom.image->color.a, 0, kEps);
}

TEST(BalloonPopping, APressOnEmptySkyOrADragOverABalloonPopsNothing) {
    BalloonsRun r;
    r.run.seconds(2);
    ObjectRef b = r.hold(r.game->balloons[0]);
    r.run.clearEvents();
    r.tap({1260, 700});
    Vec2 on = r.screenOf(b);
    r.run.run("press 1260 20\nframes 1\nmove " + std::to_string(on.x) + " " + std::to_string(on.y) +
              "\nframes 3\nrelease 1260 20\nframes 2\n");
    EXPECT_FALSE(r.desc(b)["free"].b());
    EXPECT_EQ(r.object(b).children.size(), 1u);
    EXPECT_EQ(r.game->pointer.click, ClickState::None);
    EXPECT_TRUE(r.game->obj.empty());
    EXPECT_TRUE(r.run.sounds().empty());
}

TEST(BalloonPopping, DropsAWrongLetterAlongItsPathForItsFallTime) {
    struct Case {
        float y, seconds;
    };
    for (const Case c : {Case{100, 1.3745f}, Case{-200, 1.0473f}}) {
        BalloonsRun r;
        r.run.seconds(1.5);
        ObjectRef b = risingWithout(r, r.game->neededLetter());
        ASSERT_FALSE(b.empty());
        r.hold(b, 540, c.y);
        ObjectRef l = r.letterOf(b);
        r.run.clearEvents();
        r.tap(r.screenOf(b));  // pops in the frame after the press; two frames have passed since
        double popped = r.now() - 1.0 / 60;
        EXPECT_EQ(r.engine().userData(l).data, "bad");
        EXPECT_EQ(r.run.sounds(), std::vector<std::string>{"ballhlop"});
        r.run.seconds(0.25);
        EXPECT_EQ(r.run.sounds(), (std::vector<std::string>{"ballhlop", "wrong"}));
        while (r.now() < popped + c.seconds - 1.5 / 60) r.run.frames(1);
        ASSERT_TRUE(r.alive(l)) << "still falling at y " << r.object(l).localPos.y;
        EXPECT_NEAR(r.object(l).localPos.x, 620, 1);
        EXPECT_NEAR(r.object(l).localPos.y, -550, 5);
        r.run.frames(3);
        EXPECT_FALSE(r.alive(l)) << "a wrong letter is gone when it reaches the bottom";
        EXPECT_EQ(r.game->letter_num, 0);
    }
}

TEST(BalloonPopping, LandsACorrectLetterInItsCloudAtItsOffsetMinusTwo) {
    BalloonsRun r;
    if (r.game->wordLetters().front() != "F") {
        r.finishWord();
        r.waitForNextWord();
    }
    ASSERT_EQ(r.game->wordLetters().front(), "F");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(r.popNeeded());
        r.run.seconds(1.05);
    }
    ASSERT_EQ(r.game->letter_num, 2);
    ObjectRef b = r.hold(r.waitForRising("S"));
    ObjectRef l = r.letterOf(b);
    r.tapBalloon(b);
    EXPECT_EQ(r.engine().userData(l).data, "ok");
    EXPECT_EQ(r.desc(l)["parent"].str(), "cloud3");
    EXPECT_EQ(r.desc(r.game->o_card)["name"].str(), "S") << "the card changes only at the landing";
    r.run.seconds(0.85);
    EXPECT_NEAR(r.object(l).localScale.x, 0.13f, kEps) << "shrunk during the flight";
    EXPECT_EQ(r.object(l).parent, r.game->canvas);
    r.run.seconds(0.2);
    Object& letter = r.object(l);
    EXPECT_EQ(letter.parent, r.find("cloud3")->self);
    EXPECT_NEAR(letter.localPos.x, 10, kEps);
    EXPECT_NEAR(letter.localPos.y, -7, kEps);
    EXPECT_NEAR(letter.localScale.x, 0.21f, kEps);
    EXPECT_EQ(r.game->letter_num, 3);
    EXPECT_EQ(r.desc(r.game->o_card)["name"].str(), "H");
    EXPECT_EQ(r.run.sounds().back(), "l_h");
}

TEST(BalloonPopping, StartsTheCompletionSoundsAtTheLastLandingNotAtThePop) {
    BalloonsRun r;
    std::size_t n = r.game->wordLetters().size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        ASSERT_TRUE(r.popNeeded());
        r.run.seconds(1.05);
    }
    std::string last = r.game->neededLetter();
    ASSERT_TRUE(r.popNeeded());
    double popped = r.now() - 1.0 / 60;
    EXPECT_EQ(r.desc(r.game->o_card)["name"].str(), last);
    r.run.seconds(0.9);
    EXPECT_LT(firstSound(r.run, "crystal"), 0) << "no praise before the letter lands";
    EXPECT_EQ(r.desc(r.game->o_card)["name"].str(), last) << "the card stays as it was";
    r.run.seconds(0.3);
    double crystal = firstSound(r.run, "crystal");
    EXPECT_NEAR(crystal, popped + 1.0, 1.5 / 60);
    r.run.seconds(1.5);
    auto after = clipsFrom(r.run, crystal);
    EXPECT_EQ(after,
              (std::vector<std::string>{"crystal", "v1",
                                        r.game->words["words"].at(r.game->word_num)["snd"].str()}));
    EXPECT_NEAR(firstSound(r.run, "v1", crystal), crystal + 0.5 + 0.1, 1.5 / 60);
}

// A second balloon with the same letter, popped while the first flies, never skips a letter.
TEST(BalloonPopping, JudgesAPopAgainstTheLetterAfterThoseInFlight) {
    BalloonsRun r("ab", 3);
    std::set<std::string> words;
    for (int word = 0; word < 2; ++word) {
        r.run.seconds(5);  // a sky full of balloons
        auto letters = r.game->wordLetters();
        words.insert(r.game->words["words"].at(r.game->word_num)["text"].str());
        ObjectRef b = r.hold(r.waitForRising(letters[0]));
        ObjectRef first = r.letterOf(b);
        double begun = r.now();
        r.tapBalloon(b);
        EXPECT_EQ(r.engine().userData(first).data, "ok");
        ObjectRef again = r.hold(r.waitForRising(letters[0], 0.5));
        ASSERT_FALSE(again.empty()) << "no second balloon with " << letters[0] << " in time";
        ObjectRef second = r.letterOf(again);
        r.tapBalloon(again);
        bool repeated = letters[1] == letters[0];
        EXPECT_EQ(r.engine().userData(second).data, repeated ? "ok" : "bad")
            << letters[0] << letters[1];
        if (repeated) {
            EXPECT_EQ(r.desc(second)["parent"].str(), "cloud2");
        }
        EXPECT_EQ(r.game->letter_num, 0);
        r.run.seconds(1.1);
        EXPECT_EQ(r.game->letter_num, repeated ? 2 : 1);
        ASSERT_LT(static_cast<std::size_t>(r.game->letter_num), letters.size());
        EXPECT_EQ(r.desc(r.game->o_card)["name"].str(), letters[r.game->letter_num]);
        auto said = clipsFrom(r.run, begun);
        std::string next = r.desc(r.game->o_card)["snd"].str();
        EXPECT_EQ(std::count(said.begin(), said.end(), next), 1)
            << "the card says the next letter once, when no caught letter is flying";
        r.finishWord();
        std::vector<std::vector<std::string>> expected;
        for (const auto& l : letters) expected.push_back({l});
        EXPECT_EQ(cloudContents(r), expected) << "one letter per cloud";
        r.waitForNextWord();
    }
    EXPECT_EQ(words, (std::set<std::string>{"AAB", "BA"}));
}

// As designed a wrong pop only buzzes. With the games' help it names the popped letter after the
// buzz; from the second wrong pop while one letter is needed, the balloons carrying that letter
// glow (those launched later too) and the letter is said, until it is caught.
TEST(BalloonPopping, WithHelpAWrongPopNamesItsLetterAndTheSecondShowsTheWay) {
    for (const char* help : {"", "as_designed", "after_miss", "from_start"}) {
        SCOPED_TRACE(*help ? help : "(none)");
        bool on = std::string(help) == "after_miss" || std::string(help) == "from_start";
        BalloonsRun r("en", 1, "tests/fixtures/balloons", help);
        r.run.seconds(3);  // the title and the needed letter have been said
        std::string needed = r.game->neededLetter();
        std::string neededClip = r.desc(r.game->o_card)["snd"].str();
        for (int miss = 1; miss <= 2; ++miss) {
            SCOPED_TRACE(miss);
            ObjectRef b;
            for (int f = 0; f < 600 && b.empty(); ++f, r.run.frames(1))
                b = risingWithout(r, needed);
            ASSERT_FALSE(b.empty());
            std::string popped = r.desc(r.letterOf(b))["snd"].str();
            r.hold(b);
            r.run.clearEvents();
            r.tapBalloon(b);
            r.run.seconds(1.2);
            auto sounds = r.run.of("sound");
            std::vector<std::string> expected{"ballhlop", "wrong"};
            if (on) expected.push_back(popped);
            if (on && miss == 2) expected.push_back(neededClip);
            ASSERT_EQ(r.run.sounds(), expected);
            if (on) {
                EXPECT_NEAR(sounds[2]["t"].f() - sounds[1]["t"].f(), 0.3, 1.0 / 60 + kEps);
                EXPECT_NEAR(sounds[2]["vol"].f(), 0.5f, kEps);
            }
        }
        ObjectRef right = r.waitForRising(needed);
        ASSERT_FALSE(right.empty());
        EXPECT_EQ(r.glows(right), on);
        for (ObjectRef b : r.game->balloons)
            EXPECT_TRUE(r.desc(b)["letter"].str() == needed || !r.glows(b));
        r.hold(right);
        r.tapBalloon(right);
        for (ObjectRef b : r.game->balloons) EXPECT_FALSE(r.glows(b)) << "caught: no glow left";
        EXPECT_TRUE(r.run.errors().empty());
    }
}

TEST(BalloonPopping, IgnoresAPressOnABalloonWhoseLetterHasLeft) {
    BalloonsRun r;
    r.run.seconds(1.5);
    ObjectRef b = r.hold(r.game->balloons[0]);
    Vec2 at = r.screenOf(b);
    r.run.clearEvents();
    r.run.run("press " + std::to_string(at.x) + " " + std::to_string(at.y) +
              "\nframes 1\nrelease 0 0\nframes 1\n");
    ASSERT_TRUE(r.object(b).children.empty());
    ASSERT_GT(r.object(b).localScale.x, 0.1f) << "still shrinking where it was";
    r.tap(at);
    auto clips = r.run.sounds();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "ballhlop"), 1);
    EXPECT_TRUE(r.run.errors().empty());
}

TEST(BalloonPopping, StopsThePopAnimationOfABalloonLaunchedAgainAtOnce) {
    BalloonsRun r;
    r.run.frames(58);  // frames 0 to 58 have run; the next launch is in frame 60
    ObjectRef b = r.game->balloons[0];
    Vec2 at = r.screenOf(b);
    std::string xy = std::to_string(at.x) + " " + std::to_string(at.y);
    r.run.run("press " + xy + "\nframes 1\nrelease " + xy + "\nframes 1\n");  // popped in frame 60
    ASSERT_EQ(r.engine().frameNumber(), 60);
    EXPECT_EQ(r.game->balloons.size(), 1u) << "the popped balloon went up again";
    r.run.seconds(0.4);
    Object& o = r.object(b);
    EXPECT_NEAR(o.localScale.x, 1, kEps);
    EXPECT_NEAR(o.image->color.a, 1, kEps);
    EXPECT_GT(o.localPos.y, -550);
    EXPECT_EQ(o.children.size(), 1u);
    EXPECT_FALSE(r.desc(b)["free"].b());
}

TEST(BalloonPopping, ParkedBalloonsAreFreeSoThePoolStaysSmallOverManyWords) {
    BalloonsRun r("en", 5);
    for (int word = 0; word < 6; ++word) {
        r.finishWord();
        for (ObjectRef b : r.game->balloons) EXPECT_TRUE(r.desc(b)["free"].b());
        r.waitForNextWord();
        EXPECT_LE(r.game->balloons.size(), 10u) << "after word " << word;
    }
}

// The ear beside the home button says the word's title again, then the letter it asks for.
TEST(BalloonsWord, TheEarSaysTheTitleAgainAndTheLetterAfterIt) {
    BalloonsRun r;
    r.run.seconds(2);
    std::string letter = r.desc(r.game->o_card)["snd"].str();
    r.run.clearEvents();
    r.run.run("tap ear\nwait 2\n");
    auto sounds = r.run.of("sound");
    ASSERT_EQ(r.run.sounds(), (std::vector<std::string>{"t1", letter}));
    EXPECT_NEAR(sounds[1]["t"].f() - sounds[0]["t"].f(), sounds[0]["len"].f() + 0.15f,
                1.0 / 60 + kEps);
    EXPECT_EQ(r.game->titleSndNum, 1);
}

}  // namespace
}  // namespace abc::testing
