// Play by switch or keyboard, through the runner with keys only: every game's round, a letter
// page and its traced letter, in both languages; the second key, the back key, and a child's
// presses at the wrong moments.

#include "framework/switch_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "framework/progress.h"
#include "games/balloons/Balloons.h"
#include "games/read/Read.h"
#include "tests/support/scene_harness.h"

namespace abc::testing {
namespace {

class KeyPlay {
  public:
    KeyPlay(const std::string& lang, const std::string& scene, bool oneKey = false,
            std::uint64_t seed = 3)
        : run("content", onTestDay("", seed)), oneKey(oneKey) {
        Settings& s = run.engine().settings();
        s.setText("lang", lang);
        s.setText("switchPlay", "on");
        s.setInt("autoplay", 0);
        start = [this, scene] { run.start(scene); };
    }

    Engine& engine() { return run.engine(); }
    Object* highlighted() {
        SwitchPlay* s = SwitchPlay::of(engine());
        return s ? engine().get(s->highlighted()) : nullptr;
    }
    Json data(const Object& o) const { return o.userData ? o.userData->json : Json(); }
    std::string parentName(const Object& o) {
        Object* p = engine().get(o.parent);
        return p ? p->name : "";
    }

    // The second key (or, for a child with one key, the pace) moves the highlight on until it
    // rests on a target `want` takes, then the first key chooses it; false when none is wanted
    // in `moves` moves.
    bool choose(const std::function<bool(const Object&)>& want, int moves = 60) {
        run.seconds(SwitchPlay::kSettle);  // a press at once after the last choice is its bounce
        for (int i = 0; i < moves; ++i) {
            if (Object* o = highlighted(); o && want(*o)) {
                run.run("key space\nframes 2");
                return true;
            }
            if (oneKey)
                waitForTheOutlineToMove();
            else
                run.run("key tab\nframes 1");
        }
        return false;
    }
    // Frame by frame until the pace moves the outline on (a little longer than one pace).
    void waitForTheOutlineToMove() {
        SwitchPlay* s = SwitchPlay::of(engine());
        ObjectRef from = s ? s->highlighted() : ObjectRef();
        for (int f = 0; f < 120 && (!s || s->highlighted() == from); ++f) {
            run.frames(1);
            s = SwitchPlay::of(engine());
        }
    }
    bool choose(const std::string& name) {
        return choose([&](const Object& o) { return o.name == name; });
    }
    // Waits up to `seconds` for a target `want` takes, then chooses it.
    bool chooseWhenThere(const std::function<bool(const Object&)>& want, double seconds = 8) {
        for (double t = 0; t < seconds; t += 0.25) {
            if (choose(want, 40)) return true;
            run.seconds(0.25);
        }
        return false;
    }

    int stickersEarned() {
        int n = 0;
        Json doc = Json::parse(*engine().resources().text("JSON/Stickers"));
        for (std::size_t i = 0; i < doc["stickers"].size(); ++i)
            n += Progress::of(engine()).earned(doc["stickers"].at(i)["name"].str());
        return n;
    }

    SceneRun run;
    std::function<void()> start;
    const bool oneKey;  // no second key: only the pace moves the outline
};

bool freePiece(const Object& o) {
    return o.tag == "DRAGGED" && o.userData && o.userData->json.isObject() &&
           !o.userData->json["blocked"].b();
}

// Each game in both languages, by a child with two keys (choose, move on) and by one with a
// single key, who waits for the outline to come round.
struct Way {
    const char* lang;
    bool oneKey;
};

class SwitchRound : public ::testing::TestWithParam<Way> {
  protected:
    std::string lang() const { return GetParam().lang; }
    bool oneKey() const { return GetParam().oneKey; }
};

// Five pictures' tasks, each picture taken by a choice and let go on its letter by another.
TEST_P(SwitchRound, APuzzleRoundOfFiveIsPlayedWithKeysAlone) {
    ASSERT_TRUE(contentGenerated());
    KeyPlay p(lang(), "Puzzle", oneKey());
    p.start();
    p.run.seconds(1.5);
    for (int move = 0; move < 40 && p.stickersEarned() == 0; ++move) {
        int target = 0;
        bool took = p.chooseWhenThere([&](const Object& o) {
            if (!freePiece(o)) return false;
            target = static_cast<int>(o.userData->json["target"].i());
            return true;
        });
        ASSERT_TRUE(took) << "move " << move;
        ASSERT_TRUE(p.choose("puzzle" + std::to_string(target) + "_1")) << "move " << move;
        bool freeLeft = false;
        for (int k = 1; k <= 3; ++k)
            freeLeft =
                freeLeft ||
                freePiece(*p.engine().get(p.engine().find("puzzle" + std::to_string(k) + "_2")));
        if (freeLeft) {
            ASSERT_NE(p.highlighted(), nullptr);
            EXPECT_TRUE(freePiece(*p.highlighted())) << "after a drop, the next free picture";
        }
        p.run.seconds(0.8);
    }
    EXPECT_EQ(p.stickersEarned(), 1) << "five tasks make a round";
    EXPECT_TRUE(p.run.errors().empty());
}

// Five words, each letter taken by a choice and let go on the slot of its card by another.
TEST_P(SwitchRound, AWordsRoundOfFiveIsPlayedWithKeysAlone) {
    ASSERT_TRUE(contentGenerated());
    KeyPlay p(lang(), "Words", oneKey());
    p.start();
    p.run.seconds(1.5);
    auto freeCardOf = [&](const std::string& letter) {
        for (int c = 1; c <= 7; ++c) {
            Object* card = p.engine().get(p.engine().find("card" + std::to_string(c)));
            Json k = card ? p.data(*card) : Json();
            if (k && !k["blocked"].b() && k["letter"].str() == letter) return true;
        }
        return false;
    };
    for (int move = 0; move < 60 && p.stickersEarned() == 0; ++move) {
        std::string letter;
        bool took = p.chooseWhenThere([&](const Object& o) {
            if (!freePiece(o) || !freeCardOf(o.userData->json["letter"].str())) return false;
            letter = o.userData->json["letter"].str();
            return true;
        });
        ASSERT_TRUE(took) << "move " << move;
        bool placed = p.choose([&](const Object& o) {
            Object* card = p.engine().get(o.parent);
            Json k = card ? p.data(*card) : Json();
            return o.name == "slot" && k && !k["blocked"].b() && k["letter"].str() == letter;
        });
        ASSERT_TRUE(placed) << "move " << move << ", letter " << letter;
        p.run.seconds(0.8);
    }
    EXPECT_EQ(p.stickersEarned(), 1) << "five words make a round";
    EXPECT_TRUE(p.run.errors().empty());
}

// Five words of balloons, each needed letter popped by choosing its balloon.
TEST_P(SwitchRound, ABalloonsRoundOfFiveIsPlayedWithKeysAlone) {
    ASSERT_TRUE(contentGenerated());
    KeyPlay p(lang(), "Balloons", oneKey());
    p.start();
    p.run.frames(1);
    Balloons* game = p.run.script<Balloons>();
    ASSERT_NE(game, nullptr);
    for (int pop = 0; pop < 80 && p.stickersEarned() == 0; ++pop) {
        std::string needed;
        bool popped = p.chooseWhenThere(
            [&](const Object& o) {
                needed = game->neededLetter();
                Json d = p.data(o);
                return o.tag == "DRAGGED" && d["letter"].str() == needed && d["free"].isBool() &&
                       !d["free"].b();
            },
            12);
        ASSERT_TRUE(popped) << "no balloon with " << needed << " came to be chosen";
        p.run.seconds(1.1);
    }
    EXPECT_EQ(p.stickersEarned(), 1) << "five words make a round";
    EXPECT_TRUE(p.run.errors().empty());
}

// Five words read: a letter's sound and the word sounded out again by choice, then a wrong
// picture and the word's own picture chosen.
TEST_P(SwitchRound, AReadingRoundOfFiveIsPlayedWithKeysAlone) {
    ASSERT_TRUE(contentGenerated());
    KeyPlay p(lang(), "Read", oneKey());
    p.start();
    p.run.frames(1);
    Read* game = p.run.script<Read>();
    ASSERT_NE(game, nullptr);
    auto picture = [&](bool right) {
        return [&, right](const Object& o) {
            if (!game->choosing() || o.name.rfind("picture", 0) != 0 || !o.userData) return false;
            return (o.userData->data_i == game->task.answer) == right;
        };
    };
    for (int word = 0; word < Progress::kRoundTasks; ++word) {
        SCOPED_TRACE("word " + std::to_string(word));
        ASSERT_TRUE(p.chooseWhenThere(picture(false), 20)) << "a wrong picture";
        // The letters and the word's ground answer once the word has been sounded out again.
        std::size_t heard = p.run.sounds().size();
        ASSERT_TRUE(p.chooseWhenThere(
            [&](const Object& o) { return game->choosing() && o.name == "letter_1"; }, 20));
        p.run.frames(3);
        EXPECT_GT(p.run.sounds().size(), heard) << "the letter's sound";
        ASSERT_TRUE(p.chooseWhenThere([&](const Object& o) { return o.name == "word"; }, 4));
        p.run.frames(3);
        EXPECT_TRUE(game->blending()) << "the word sounded out again";
        ASSERT_TRUE(p.chooseWhenThere(picture(true), 20)) << "the word's picture";
        p.run.seconds(0.5);
    }
    p.run.seconds(3);
    EXPECT_EQ(p.stickersEarned(), 1) << "five words make a round";
    EXPECT_EQ(Progress::of(p.engine()).wordsRead(lang()), Progress::kRoundTasks);
    EXPECT_TRUE(p.run.errors().empty());
}

// A letter page: each picture heard by a choice, then its pencil: the capital and the small
// letter written by choosing each stroke's start, and back to the page. The record counts them
// as written by switch, none by hand.
TEST_P(SwitchRound, ALetterPageAndItsTracedLetterAreCompletedWithKeysAlone) {
    ASSERT_TRUE(contentGenerated());
    std::string lang = this->lang();
    KeyPlay p(lang, lang + "Letter", oneKey());
    p.engine().settings().setInt("letter_num", 1);
    p.start();
    p.run.seconds(1.5);
    for (const char* box : {"box_letter", "box_1", "box_2", "box_3"}) {
        std::size_t before = p.run.sounds().size();
        ASSERT_TRUE(p.choose(box)) << box;
        p.run.seconds(0.2);
        EXPECT_GT(p.run.sounds().size(), before) << box << " is heard";
        p.run.seconds(3);
    }
    ASSERT_TRUE(p.choose("trace"));
    p.run.seconds(1.5);
    ASSERT_EQ(p.engine().sceneName(), "Tracing");
    for (int stroke = 0; stroke < 12 && p.engine().sceneName() == "Tracing"; ++stroke) {
        if (!p.chooseWhenThere([](const Object& o) { return o.name == "dot"; }, 6)) break;
        p.run.seconds(4);
    }
    p.run.seconds(3);
    EXPECT_EQ(p.engine().sceneName(), lang + "Letter") << "both letters written, back to the page";
    std::string name = lang == "en" ? "B" : "Б";
    LetterRecord r = Progress::of(p.engine()).letter(lang, name);
    EXPECT_EQ(r.writtenBySwitch, 2) << "the capital and the small letter";
    EXPECT_EQ(r.written, 0) << "none by hand";
    EXPECT_TRUE(p.run.errors().empty());
}

// The whole walk of the alphabet, capital and small letter of each, written by choosing each
// stroke's dot: strokes of every shape (dots, closed loops, several strokes) are written so.
TEST_P(SwitchRound, EveryLetterOfTheAlphabetIsWrittenByChoosingItsStrokes) {
    ASSERT_TRUE(contentGenerated());
    std::string lang = this->lang();
    KeyPlay p(lang, "Tracing", oneKey());
    p.engine().settings().setInt("trace_walk_" + lang, 0);
    p.start();
    p.run.seconds(1.5);
    Json doc = Json::parse(*p.engine().resources().text("JSON/" + lang + "Tracing"));
    auto unwritten = [&] {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < doc["letters"].size(); ++i) {
            std::string l = doc["letters"].at(i)["upper"].str();
            if (Progress::of(p.engine()).letter(lang, l).writtenBySwitch < 2) out.push_back(l);
        }
        return out;
    };
    for (int stroke = 0; stroke < 600 && !unwritten().empty(); ++stroke)
        ASSERT_TRUE(p.chooseWhenThere([](const Object& o) { return o.name == "dot"; }, 10))
            << "stroke " << stroke << ", still to write: " << unwritten().size();
    EXPECT_EQ(unwritten(), std::vector<std::string>{});
    EXPECT_TRUE(p.run.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SwitchRound,
                         ::testing::Values(Way{"en", false}, Way{"ru", false}, Way{"en", true},
                                           Way{"ru", true}),
                         [](const auto& info) {
                             return std::string(info.param.lang) +
                                    (info.param.oneKey ? "_one_key" : "_two_keys");
                         });

TEST(SwitchPlay, TheSecondKeyMovesOnAtOnceInReadingOrderAndTheBackKeyStillGoesBack) {
    ASSERT_TRUE(contentGenerated());
    KeyPlay p("en", "enMainmenu");
    p.start();
    p.run.seconds(0.5);
    // Once round every target: the frame comes back to the first.
    std::vector<std::string> seen;
    do {
        ASSERT_NE(p.highlighted(), nullptr);
        seen.push_back(p.highlighted()->name);
        p.run.run("key tab\nframes 1");
    } while (p.highlighted() && p.highlighted()->name != seen.front() && seen.size() < 40);
    ASSERT_EQ(p.highlighted()->name, seen.front()) << "tab comes round again";
    // The logo above the tiles, then the row of tiles from the left.
    EXPECT_EQ(seen[0], "logo");
    auto first = std::find(seen.begin(), seen.end(), "item1");
    ASSERT_LE(first + 6, seen.end());
    EXPECT_EQ(std::vector<std::string>(first, first + 6),
              (std::vector<std::string>{"item1", "item2", "item3", "item4", "item5", "item6"}));
    p.run.run("key left\nframes 1");
    EXPECT_EQ(p.highlighted()->name, seen.back()) << "an arrow back";
    p.run.seconds(1.6);
    EXPECT_EQ(p.highlighted()->name, seen.front()) << "the pace moves it on by itself";
    ASSERT_TRUE(p.choose("album"));
    p.run.seconds(1.5);
    ASSERT_EQ(p.engine().sceneName(), "Album");
    p.run.run("key back\nwait 1.5");
    EXPECT_EQ(p.engine().sceneName(), "enMainmenu") << "the back key goes back as ever";
}

// Pressed very fast, held, during a fade or with nothing to choose: never a crash, never a
// second choice.
TEST(SwitchPlay, PressesAtTheWrongMomentsMakeOneChoiceAtMost) {
    ASSERT_TRUE(contentGenerated());
    KeyPlay p("en", "enMainmenu");
    p.start();
    p.run.seconds(0.5);
    ASSERT_TRUE(p.choose("item2"));
    // The same press bouncing, then presses all through the fade and as the new scene comes.
    p.run.run("key space\nkey space\nkey space\nkey enter\nframes 8");
    for (int i = 0; i < 15; ++i) p.run.run("key space\nframes 1");
    EXPECT_EQ(p.run.of("fade").size(), 1u) << "one fade, one scene";
    EXPECT_EQ(p.engine().sceneName(), "Puzzle");

    // A piece chosen, then a press at once: the bounce chooses no place for it.
    p.run.seconds(1.5);
    p.run.clearEvents();
    ASSERT_TRUE(p.choose(freePiece));
    p.run.run("key space\nframes 1");
    EXPECT_EQ(p.run.of("switch").size(), 1u);
    EXPECT_NE(p.highlighted(), nullptr);

    // Nothing to choose: the splash.
    KeyPlay splash("en", "Splash");
    splash.start();
    splash.run.run("key space\nframes 1\nkey tab\nframes 1\nkey space\nframes 1");
    EXPECT_TRUE(splash.run.of("switch").empty());
    EXPECT_TRUE(splash.run.errors().empty());
}

TEST(SwitchPlay, OffByDefaultTheKeysDoNothing) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content", onTestDay());
    run.engine().settings().setText("lang", "en");
    run.start("enMainmenu");
    run.seconds(0.5);
    for (int i = 0; i < 10; ++i) run.run("key space\nframes 1\nkey tab\nframes 1");
    EXPECT_TRUE(run.of("switch").empty());
    EXPECT_TRUE(run.of("highlight").empty());
    EXPECT_EQ(run.engine().sceneName(), "enMainmenu");
    EXPECT_EQ(run.engine().find("SwitchOutline"), ObjectRef{});
}

}  // namespace
}  // namespace abc::testing
