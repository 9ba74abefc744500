// A language the code has never heard of, given only as content: tests/fixtures/third holds a
// tiny one ("qa": three letters of a third alphabet, two words of one picture, silent clips),
// made by its make_fixture.py the way the recipe makes a language. A child walks from the splash
// through the menu's tiles: the board, a letter page, the puzzle, the words game, the balloons
// and tracing, each played to the end of a task through the headless runner.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/languages.h"
#include "framework/progress.h"
#include "games/balloons/Balloons.h"
#include "tests/support/scene_harness.h"
#include "tools/content_checker.h"

namespace abc::testing {
namespace {

const char* kContent = "tests/fixtures/third";

class Walk {
  public:
    Walk() : run(kContent, options()) {
        run.start("Splash");
        run.seconds(3.5);
    }

    Engine& engine() { return run.engine(); }
    Object* get(const std::string& name) {
        return engine().get(engine().world().find(name, false));
    }
    Json data(const std::string& name) {
        Object* o = get(name);
        return o && o->userData ? o->userData->json : Json();
    }
    Vec2 screen(const std::string& name) {
        return engine().view().worldToScreen(engine().world().worldPosition(engine().find(name)));
    }
    static std::string at(Vec2 p, const char* sep = ",") {
        return std::to_string(p.x) + sep + std::to_string(p.y);
    }

    std::string scene() {
        auto scenes = run.of("scene");
        return scenes.empty() ? "" : scenes.back()["name"].str();
    }
    // Taps a button and waits out the fade to the scene it opens.
    void open(const std::string& button, double seconds = 1.5) {
        run.run("tap " + button);
        run.seconds(seconds);
    }
    bool said(const std::string& clip) const {
        auto played = run.sounds();
        return std::find(played.begin(), played.end(), clip) != played.end();
    }
    LetterRecord record(const std::string& letter) {
        return Progress::of(engine()).letter("qa", letter);
    }

    SceneRun run;

  private:
    static RunOptions options() {
        RunOptions o = onTestDay();
        o.deviceLanguage = "Unknown";  // the content's splash gives such a device its language
        return o;
    }
};

void puzzleTask(Walk& w) {
    for (int slot = 1; slot <= 3; ++slot) {
        std::string piece = "puzzle" + std::to_string(slot) + "_2";
        int target = static_cast<int>(w.data(piece)["target"].i());
        w.run.run("drag " + piece + " puzzle" + std::to_string(target) + "_1\nframes 1");
    }
    w.run.seconds(2);
}

void wordsTask(Walk& w) {
    for (int apple = 1; apple <= 7; ++apple) {
        std::string letter = "letter_" + std::to_string(apple);
        if (!w.get(letter) || w.data(letter)["blocked"].b()) continue;
        for (int c = 1; c <= 7; ++c) {
            std::string card = "card" + std::to_string(c);
            Json k = w.data(card);
            if (!k || k["blocked"].b() || k["letter"].str() != w.data(letter)["letter"].str())
                continue;
            Vec3 drop = w.get(card)->localPos + Vec3{-30, 50, 0};  // where a card takes a letter
            w.run.run("drag " + letter + " " + Walk::at({drop.x + 640, drop.y + 360}) +
                      "\nframes 1");
            break;
        }
        ASSERT_TRUE(w.data(letter)["blocked"].b()) << letter << " found no card";
    }
    w.run.seconds(2);
}

void balloonsWord(Walk& w) {
    Balloons* game = w.run.script<Balloons>();
    ASSERT_NE(game, nullptr);
    int letters = static_cast<int>(game->wordLetters().size());
    for (int tries = 0; game->letter_num < letters && tries < 60 * 40; ++tries) {
        ObjectRef hit;
        for (ObjectRef b : game->balloons) {
            Json d = w.engine().userData(b).json;
            Object* o = w.engine().get(b);
            if (o && d["free"].isBool() && !d["free"].b() &&
                d["letter"].str() == game->neededLetter() && o->localPos.y > -280 &&
                o->localPos.y < 200)
                hit = b;
        }
        if (hit.empty()) {
            w.run.frames(1);
            continue;
        }
        std::string xy =
            Walk::at(w.engine().view().worldToScreen(w.engine().world().worldPosition(hit)), " ");
        w.run.run("press " + xy + "\nframes 1\nrelease " + xy + "\nframes 2");
        w.run.seconds(1.05);
    }
    EXPECT_EQ(game->letter_num, letters) << "the word was not popped to its end";
    w.run.seconds(2);
}

// Each stroke of the letter in the tracing scene, from its first point to its last.
void traceLetter(Walk& w) {
    Json state = w.data("Canvas/Letter");
    std::string name = state["letter"].str();
    Json strokes = Json::parse(*w.engine().resources().text("JSON/qaStrokes"))["letters"];
    Object* pale = w.get("Canvas/Letter/pale");
    ASSERT_TRUE(pale && pale->image);
    Vec2 size = pale->image->size;
    Affine m = w.engine().world().worldMatrix(w.engine().world().find("Canvas/Letter", false));
    for (const Json& l : strokes.children()) {
        if (l["name"].str() != name) continue;
        for (const Json& stroke : l["strokes"].children()) {
            std::string cmd = "path";
            for (const Json& p : stroke.children())
                cmd += " " + Walk::at(w.engine().view().worldToScreen(
                                 m.apply({p.at(0).f() - size.x / 2, size.y / 2 - p.at(1).f(), 0})));
            w.run.run(cmd + " 0.5");
        }
    }
    EXPECT_TRUE(w.data("Canvas/Letter")["done"].b()) << name << " was not written";
    w.run.seconds(4.6);  // its name, the chime, the praise, then the next letter
}

TEST(ThirdLanguage, IsPlayedThroughEveryScene) {
    Walk w;
    ASSERT_EQ(w.scene(), "qaMainmenu") << "the splash chose the content's language";
    EXPECT_EQ(w.engine().settings().getText("lang", ""), "qa");

    w.open("item1");
    ASSERT_EQ(w.scene(), "qaAlphabet");
    EXPECT_TRUE(w.said("qa_alphabet_title"));
    w.open("card_1", 4);
    ASSERT_EQ(w.scene(), "qaLetter");
    EXPECT_TRUE(w.said("qa_letter_o")) << "the page says its letter";
    EXPECT_TRUE(w.said("qa_isfor_lom"));
    EXPECT_EQ(w.record("ο").heard, 1) << "the record keys the small letter as its capital";
    w.open("home");
    w.open("home");
    ASSERT_EQ(w.scene(), "qaMainmenu");

    w.open("item2");
    ASSERT_EQ(w.scene(), "Puzzle");
    w.run.seconds(1.3);
    w.run.clearEvents();
    puzzleTask(w);
    EXPECT_TRUE(w.said("qa_praise_1")) << "the task was praised";
    for (const char* l : {"Λ", "Ο", "Μ"}) EXPECT_EQ(w.record(l).first, 1) << l;
    w.open("home");

    w.open("item3");
    ASSERT_EQ(w.scene(), "Words");
    w.run.seconds(2);
    w.run.clearEvents();
    wordsTask(w);
    EXPECT_TRUE(w.said("qa_praise_1"));
    w.open("home");

    w.open("item4");
    ASSERT_EQ(w.scene(), "Balloons");
    w.run.clearEvents();
    balloonsWord(w);
    EXPECT_TRUE(w.said("qa_praise_1"));
    w.open("home");

    w.open("item5");
    ASSERT_EQ(w.scene(), "Tracing");
    w.run.seconds(0.6);
    w.run.clearEvents();
    EXPECT_EQ(w.data("Canvas/Letter")["letter"].str(), "Λ");
    traceLetter(w);
    EXPECT_TRUE(w.said("qa_letter_l"));
    EXPECT_EQ(w.data("Canvas/Letter")["letter"].str(), "λ");
    traceLetter(w);
    EXPECT_EQ(w.record("Λ").written, 2) << "the small letter counts as its capital";

    EXPECT_TRUE(w.run.errors().empty()) << w.run.errors().front().dump();
    for (const std::string& line : w.run.logs) EXPECT_FALSE(line.starts_with("error")) << line;
}

// A language chosen in the parent area that the content does not hold (after an update that
// dropped it, say) leaves the device's language in place.
TEST(ThirdLanguage, AChosenLanguageTheContentLacksGivesWayToTheDevices) {
    RunOptions o = onTestDay();
    o.deviceLanguage = "Unknown";
    SceneRun run(kContent, o);
    run.engine().settings().setText("parentLang", "en");
    run.start("Splash");
    run.seconds(3.5);
    ASSERT_FALSE(run.of("scene").empty());
    EXPECT_EQ(run.of("scene").back()["name"].str(), "qaMainmenu");
    EXPECT_TRUE(run.logged("the chosen language \"en\" is not in the content"));
}

// The content checker knows the language from its files alone, and finds nothing wrong.
TEST(ThirdLanguage, IsFineByTheContentChecker) {
    for (const ContentFault& f : checkContent(sourcePath(kContent), sceneScripts()))
        ADD_FAILURE() << f.file << ": " << f.key << ": " << f.what;
}

// A clip is a voice when it is named after a language the content holds: here only "qa".
TEST(ThirdLanguage, ItsClipsAreVoices) {
    SceneRun run(kContent);
    Languages& langs = Languages::of(run.engine());
    for (const char* voice : {"qa_letter_l", "qa_praise_1"}) EXPECT_TRUE(langs.isVoiceClip(voice));
    for (const char* effect : {"correct", "fx_letter_a", "en_word_cat", "qa", "_x"})
        EXPECT_FALSE(langs.isVoiceClip(effect)) << effect;
    run.engine().settings().setInt("voiceVolume", 40);
    run.engine().settings().setInt("effectsVolume", 70);
    run.start("qaAlphabet");
    run.seconds(0.5);
    ASSERT_FALSE(run.of("sound").empty());
    EXPECT_EQ(run.of("sound")[0]["clip"].str(), "qa_alphabet_title");
    EXPECT_FLOAT_EQ(run.of("sound")[0]["vol"].f(), 0.4f);
}

}  // namespace
}  // namespace abc::testing
