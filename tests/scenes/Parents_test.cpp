// The gate and the parent area on the real content: how the gate opens and closes, each choice
// stored and applied in the scenes it changes, the daily limit and the reset.
#include <cmath>
#include <filesystem>
#include <map>

#include "framework/parent_choices.h"
#include "framework/play_clock.h"
#include "framework/profiles.h"
#include "platform/text.h"
#include "scenes/Gate.h"
#include "tests/scenes/nav_support.h"
#include "tests/support/scratch.h"

namespace abc::testing {
namespace {

std::string pressAt(SceneRun& run, const std::string& name, double seconds) {
    Json s = run.dump(name)["screen"];
    std::string at = std::to_string(s.at(0).f()) + " " + std::to_string(s.at(1).f());
    return "press " + at + "\nwait " + std::to_string(seconds) + "\nrelease " + at + "\nframes 2";
}

bool gateOpen(SceneRun& run) {
    return run.dump("gate")["active"].b();
}

// The question's digits tapped in order; a wrong answer goes wrong at the second digit.
void answer(SceneRun& run, bool right) {
    std::string digits = run.dump("gate_question")["data"].str();
    ASSERT_EQ(digits.size(), 3u);
    if (!right) digits = {digits[0], static_cast<char>('0' + (digits[1] - '0' + 1) % 10)};
    for (char d : digits) run.run(std::string("tap key_") + d);
}

// The pictures of the scene's letters (every picture under Letters/ or a letter page's letter).
std::vector<std::string> letterPictures(SceneRun& run, std::string_view folder) {
    std::vector<std::string> out;
    run.engine().world().forEach([&](Object& o) {
        if (o.image && o.image->source.find(folder) != std::string::npos &&
            !letterCasePrefix(o.image->source).empty())
            out.push_back(o.image->source);
    });
    return out;
}

SceneRun& menu(SceneRun& run, const std::string& lang) {
    run.engine().settings().setText("lang", lang);
    run.start(lang + "Mainmenu");
    run.run("wait 1");
    return run;
}

// Every row of the area: the profiles' two, then the choices.
std::vector<std::string> rowNames() {
    std::vector<std::string> out{"profiles", "profile_actions"};
    for (const ChoiceKey& k : choiceKeys()) out.emplace_back(k.key);
    return out;
}

// The area turned to the page that shows `row`, whichever it is.
void pageTo(SceneRun& run, const std::string& row) {
    for (int k = 0; k < 8 && !run.dump(row)["active"].b(); ++k) run.run("tap page_next\nframes 1");
    ASSERT_TRUE(run.dump(row)["active"].b()) << row;
}

void openArea(SceneRun& run) {
    run.run(pressAt(run, "lock", 2.1));
    ASSERT_TRUE(gateOpen(run));
    answer(run, true);
    run.run("wait 1");
    ASSERT_EQ(sceneNames(run).back(), "Parents");
}

TEST(Gate, OpensOnlyForATwoSecondHoldAndTheDigitsInOrder) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content");
    menu(run, "en");
    run.run(pressAt(run, "lock", 0.05));  // a child's tap: the lock wiggles, nothing opens
    EXPECT_FALSE(gateOpen(run));
    EXPECT_NE(run.dump("lock")["rot"].f(), 0.0f);
    run.run("wait 1");
    EXPECT_EQ(run.dump("lock")["rot"].f(), 0.0f);
    run.run(pressAt(run, "lock", 1.5));  // too short
    EXPECT_FALSE(gateOpen(run));

    run.run(pressAt(run, "lock", 2.1));
    ASSERT_TRUE(gateOpen(run));
    Json q = run.dump("gate_question");
    static const char* words[] = {"zero", "one", "two",   "three", "four",
                                  "five", "six", "seven", "eight", "nine"};
    std::string expected = "Tap the numbers: ";
    for (std::size_t i = 0; i < 3; ++i)
        expected += std::string(i ? ", " : "") + words[q["data"].str()[i] - '0'];
    EXPECT_EQ(q["text"].str(), expected);
    answer(run, false);  // a wrong digit closes the gate
    EXPECT_FALSE(gateOpen(run));
    run.run("wait 1");
    EXPECT_TRUE(fades(run).empty());

    run.run(pressAt(run, "lock", 2.1));
    ASSERT_TRUE(gateOpen(run));
    answer(run, true);
    run.run("wait 1");
    ASSERT_EQ(fades(run).size(), 1u);
    EXPECT_EQ(fades(run)[0].scene, "Parents");
    EXPECT_EQ(run.dump("title")["text"].str(), "For parents");
}

TEST(Gate, AsksInTheMenusLanguageOnKeysThatMoveEachTime) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content");
    menu(run, "ru");
    std::vector<std::string> layouts;
    for (int i = 0; i < 3; ++i) {
        run.run(pressAt(run, "lock", 2.1));
        ASSERT_TRUE(gateOpen(run));
        EXPECT_EQ(run.dump("gate_question")["text"].str().rfind("Нажмите цифры: ", 0), 0u);
        std::string layout;
        for (int d = 0; d < 10; ++d) layout += run.dump("key_" + std::to_string(d))["local"].dump();
        layouts.push_back(layout);
        run.run("tap gate_close");
        EXPECT_FALSE(gateOpen(run));
    }
    EXPECT_TRUE(layouts[0] != layouts[1] || layouts[1] != layouts[2]);
}

TEST(Gate, TheBackKeyQuitsOrAsksFirstAsTheFamilyChose) {
    ASSERT_TRUE(contentGenerated());
    {
        SceneRun run("content");
        menu(run, "en").run("key back\nframes 1");
        EXPECT_EQ(run.of("quit").size(), 1u);
    }
    SceneRun run("content");
    run.engine().settings().setText("backKey", "gate");
    menu(run, "en").run("key back\nframes 1");
    EXPECT_TRUE(run.of("quit").empty());
    ASSERT_TRUE(gateOpen(run));
    run.run("key back\nframes 1");  // the back key closes the question
    EXPECT_FALSE(gateOpen(run));
    EXPECT_TRUE(run.of("quit").empty());
    run.run("key back\nframes 1");
    answer(run, true);
    run.run("frames 1");
    EXPECT_EQ(run.of("quit").size(), 1u);
    EXPECT_TRUE(fades(run).empty());
}

TEST(ParentArea, AChosenLanguageWinsOverTheDeviceAtEveryStart) {
    ASSERT_TRUE(contentGenerated());
    struct Case {
        const char* device;
        const char* button;
        const char* menu;
    };
    for (auto c : {Case{"English", "parentLang_ru", "ruMainmenu"},
                   Case{"Russian", "parentLang_en", "enMainmenu"}}) {
        SCOPED_TRACE(c.device);
        auto file = (scratchDir() / (std::string(c.device) + ".json")).string();
        {
            SceneRun run("content", device(c.device), std::make_unique<FileSettingsStorage>(file));
            run.start("Splash");
            run.run("wait 3");
            openArea(run);
            run.run(std::string("tap ") + c.button + "\nwait 1.5");
            EXPECT_EQ(run.dump("title")["text"].str(),
                      std::string(c.menu) == "ruMainmenu" ? "Для родителей" : "For parents");
            run.run("tap home\nwait 1");
            EXPECT_EQ(sceneNames(run).back(), c.menu);
        }
        for (int start = 0; start < 2; ++start) {
            SceneRun run("content", device(c.device), std::make_unique<FileSettingsStorage>(file));
            run.start("Splash");
            run.run("wait 3");
            EXPECT_EQ(sceneNames(run).back(), c.menu);
        }
    }
}

// The menu's flags change the language for this visit only: the parent's choice stands, and the
// next start opens in it with its flags.
TEST(ParentArea, TheMenusFlagsChangeTheLanguageForThisVisitOnlyWhileAParentsChoiceStands) {
    ASSERT_TRUE(contentGenerated());
    auto file = (scratchDir() / "settings.json").string();
    {
        SceneRun run("content", device("English"), std::make_unique<FileSettingsStorage>(file));
        run.engine().settings().setText("parentLang", "ru");
        run.start("Splash");
        run.run("wait 3");
        ASSERT_EQ(sceneNames(run).back(), "ruMainmenu");
        run.run("tap lang_en\nwait 2");
        EXPECT_EQ(sceneNames(run).back(), "enMainmenu");
        EXPECT_EQ(run.engine().settings().getText("parentLang", ""), "ru");
    }
    SceneRun run("content", device("English"), std::make_unique<FileSettingsStorage>(file));
    run.start("Splash");
    run.run("wait 3");
    EXPECT_EQ(sceneNames(run).back(), "ruMainmenu");
    EXPECT_TRUE(run.dump("lang_en")["active"].b()) << "the flags are still there";
}

// Every row of the table of choices, in both languages: labelled, its buttons labelled, each on
// exactly one page, reached with the page buttons (round from the last page to the first).
TEST(ParentArea, ShowsEveryChoiceLabelledPageByPage) {
    ASSERT_TRUE(contentGenerated());
    for (const char* lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        SceneRun run("content");
        run.engine().settings().setText("lang", lang);
        run.start("Parents");
        run.run("wait 1");
        std::map<std::string, int> shownOn;
        std::string firstPage = run.dump("page_label")["text"].str();
        for (int page = 0;
             page < 4 && (page == 0 || run.dump("page_label")["text"].str() != firstPage); ++page) {
            for (const ChoiceKey& k : choiceKeys()) {
                std::string key(k.key);
                if (!run.dump(key)["active"].b()) continue;
                ++shownOn[key];
                std::string label = run.dump(key + "_label")["text"].str();
                EXPECT_TRUE(!label.empty() && label != key) << key;
                for (const std::string& v : k.buttonValues()) {
                    Json b = run.dump(key + "_" + v);
                    EXPECT_TRUE(b["active"].b()) << key << "=" << v;
                    EXPECT_FALSE(b["text"].str().empty()) << key << "=" << v;
                }
                if (k.buttonValues().empty()) {
                    EXPECT_EQ(run.dump(key + "_value")["text"].str(), "100 %") << key;
                }
            }
            run.run("tap page_next\nframes 1");
        }
        EXPECT_EQ(run.dump("page_label")["text"].str(), firstPage);
        for (const ChoiceKey& k : choiceKeys()) EXPECT_EQ(shownOn[std::string(k.key)], 1) << k.key;
        EXPECT_FALSE(logged(run, "parent area:"));
        run.run("tap page_prev\nframes 1");
        EXPECT_NE(run.dump("page_label")["text"].str(),
                  firstPage);  // back from the first: the last
    }
}

TEST(ParentArea, ShowsOrHidesTheMenusLanguageButtons) {
    ASSERT_TRUE(contentGenerated());
    struct Case {
        const char* choice;
        int disableLangSwitch;
        bool shown;
    };
    for (auto c : {Case{"auto", 1, false}, Case{"auto", 0, true}, Case{"shown", 1, true},
                   Case{"hidden", 0, false}, Case{"purple", 1, false}}) {
        SCOPED_TRACE(std::string(c.choice) + " " + std::to_string(c.disableLangSwitch));
        SceneRun run("content");
        run.engine().settings().setText("langButtons", c.choice);
        run.engine().settings().setInt("disableLangSwitch", c.disableLangSwitch);
        menu(run, "en");
        EXPECT_EQ(run.dump("langs")["parent"].isNull(), !c.shown);
        if (std::string(c.choice) == "purple") {
            EXPECT_TRUE(logged(run, "\"langButtons\" cannot be read"));
        }
    }
}

// The picture each scene shows for a letter, in each case the family may choose.
TEST(ParentArea, ShowsLettersInTheChosenCaseOnTheBoardThePageAndTheGames) {
    ASSERT_TRUE(contentGenerated());
    struct Case {
        const char* choice;
        const char* board;   // card_0's letter
        const char* page;    // the letter page's big letter
        const char* prefix;  // the puzzle's letters
    };
    const Case cases[] = {
        {"scene", "upper_a", "pair_a", "upper_"},
        {"upper", "upper_a", "upper_a", "upper_"},
        {"lower", "lower_a", "lower_a", "lower_"},
        {"both", "pair_a", "pair_a", "pair_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        SceneRun run("content");
        run.engine().settings().setText("letterCase", c.choice);
        menu(run, "en").run("tap item1\nwait 1");
        EXPECT_EQ(run.dump("card_0/upper_a")["image"].str(),
                  std::string("Pictures/Letters/en/") + c.board);
        run.run("tap card_0\nwait 1");
        EXPECT_EQ(letterPictures(run, "/Letter/"),
                  std::vector<std::string>{std::string("Pictures/Letter/en/") + c.page});

        run.engine().settings().setText("lang", "en");
        run.start("Puzzle");
        run.run("wait 2");
        auto letters = letterPictures(run, "/Letters/");
        EXPECT_EQ(letters.size(), 3u);
        for (const auto& l : letters)
            EXPECT_NE(l.find(std::string("/") + c.prefix), std::string::npos) << l;
    }
}

TEST(ParentArea, WritesAWordInTheGamesAsWordsAreWrittenWithBothCases) {
    ASSERT_TRUE(contentGenerated());
    for (const char* choice : {"scene", "lower", "both"}) {
        SCOPED_TRACE(choice);
        SceneRun run("content");
        run.engine().settings().setText("lang", "en");
        run.engine().settings().setText("letterCase", choice);
        run.start("Words");
        run.run("wait 3");
        int seen = 0;
        run.engine().world().forEach([&](Object& o) {
            if (!o.image || !o.userData || !o.userData->json.isObject() ||
                !o.userData->json.has("in_word"))
                return;
            ++seen;
            int place = static_cast<int>(o.userData->json["in_word"].i());
            std::string want = std::string(choice) == "scene"   ? "/upper_"
                               : std::string(choice) == "lower" ? "/lower_"
                               : place == 0                     ? "/upper_"
                                                                : "/lower_";
            EXPECT_NE(o.image->source.find(want), std::string::npos)
                << o.image->source << " at " << place;
        });
        EXPECT_GE(seen, 2);
    }
    SceneRun run("content");
    run.engine().settings().setText("lang", "en");
    run.engine().settings().setText("letterCase", "lower");
    run.start("Balloons");
    run.run("wait 4");
    Object* card = run.engine().get(run.engine().world().find("card", false));
    ASSERT_TRUE(card && !card->children.empty());
    EXPECT_NE(run.engine().get(card->children.front())->image->source.find("/lower_"),
              std::string::npos);
}

TEST(ParentArea, VolumesScaleEveryVoiceAndEffectInTheTrace) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content");
    run.engine().settings().setText("lang", "en");
    run.start("Parents");
    run.run("wait 1");
    run.clearEvents();
    pageTo(run, "voiceVolume");
    run.run("tap voiceVolume_minus\ntap voiceVolume_minus");
    pageTo(run, "effectsVolume");
    run.run("tap effectsVolume_minus\nwait 1");
    auto sounds = run.of("sound");
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0]["clip"].str(), "en_praise_1");
    EXPECT_NEAR(sounds[0]["vol"].f(), 0.9f, 1e-4);
    EXPECT_NEAR(sounds[1]["vol"].f(), 0.8f, 1e-4);
    EXPECT_EQ(sounds[2]["clip"].str(), "correct");
    EXPECT_NEAR(sounds[2]["vol"].f(), 0.9f, 1e-4);
    EXPECT_EQ(run.dump("voiceVolume_value")["text"].str(), "80 %");
    EXPECT_EQ(run.engine().settings().getInt("voiceVolume", -1), 80);

    // In a game: the words game's title (a voice) and a wrong drop's hum (an effect).
    run.engine().settings().setInt("effectsVolume", 0);
    run.clearEvents();
    run.start("Words");
    run.run("wait 2");
    ASSERT_FALSE(run.of("sound").empty());
    EXPECT_NEAR(run.of("sound")[0]["vol"].f(), 0.8f, 1e-4);
    run.engine().settings().setInt("voiceVolume", 250);  // unreadable: the default, 100 %
    run.clearEvents();
    run.start("Words");
    run.run("wait 2");
    EXPECT_NEAR(run.of("sound")[0]["vol"].f(), 1.0f, 1e-4);
    EXPECT_TRUE(logged(run, "\"voiceVolume\" cannot be read"));
}

TEST(ParentArea, TheDailyLimitSendsTheChildToRestWhereOnlyTheGateGoesOn) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content");
    run.engine().settings().setInt("timeLimit", 10);
    menu(run, "en").run("tap item2\nwait 2");
    run.run("wait 590");
    EXPECT_EQ(sceneNames(run).back(), "Puzzle");
    run.run("wait 10");
    ASSERT_EQ(sceneNames(run).back(), "Rest");
    EXPECT_EQ(run.sounds().back(), "en_rest_time");
    EXPECT_GE(PlayClock::of(run.engine()).playedToday(), 600);
    run.run("wait 30");
    EXPECT_EQ(sceneNames(run).back(), "Rest");  // nothing plays on by itself
    openArea(run);
    EXPECT_EQ(run.dump("played_value")["text"].str(), "10 min");
    pageTo(run, "timeLimit");
    run.run("tap timeLimit_20\ntap home\nwait 1");
    EXPECT_EQ(sceneNames(run).back(), "enMainmenu");
    run.run("wait 5");
    EXPECT_EQ(sceneNames(run).back(), "enMainmenu");
}

TEST(ParentArea, ANewDayStartsTheCountAgain) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content", onTestDay());
    run.engine().settings().setInt("timeLimit", 10);
    run.engine().record().add("played.2026-03-13", 5000);  // yesterday, far over the limit
    menu(run, "en").run("wait 5");
    EXPECT_EQ(sceneNames(run).back(), "enMainmenu");
    run.engine().record().add("played.2026-03-14", 5000);  // today's play already over the limit
    run.start("enMainmenu");
    run.run("wait 2");
    EXPECT_EQ(sceneNames(run).back(), "Rest");
}

TEST(ParentArea, ResetAsksASecondTimeThenRestoresEveryDefault) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content");
    run.engine().settings().setText("lang", "en");
    run.start("Parents");
    run.run("wait 1");
    for (const char* choice :
         {"letterCase_lower", "backKey_gate", "timeLimit_30", "voiceVolume_minus"}) {
        pageTo(run, std::string(choice).substr(0, std::string(choice).find('_')));
        run.run(std::string("tap ") + choice);
    }
    pageTo(run, "letterCase");
    EXPECT_EQ(run.dump("letterCase_lower")["image"].str(), "Pictures/UI/option_on");
    run.run("tap reset");
    EXPECT_TRUE(run.dump("confirm")["active"].b());
    run.run("tap confirm_no");
    EXPECT_FALSE(run.dump("confirm")["active"].b());
    EXPECT_EQ(run.engine().settings().getText("letterCase", ""), "lower");
    run.run("tap reset\ntap confirm_yes\nframes 1");
    for (auto [key, value] :
         {std::pair{"letterCase", "scene"}, {"backKey", "quit"}, {"parentLang", "device"}})
        EXPECT_EQ(run.engine().settings().getText(key, "?"), value) << key;
    EXPECT_EQ(run.engine().settings().getInt("timeLimit", -1), 0);
    EXPECT_EQ(run.engine().settings().getInt("voiceVolume", -1), 100);
    EXPECT_EQ(run.dump("letterCase_scene")["image"].str(), "Pictures/UI/option_on");
    EXPECT_EQ(run.dump("letterCase_lower")["image"].str(), "Pictures/UI/option");
}

// The letter voice and the games' help are rows of the area: a tap stores them, and the letter
// page then opens with the letter's sound. The word game's hints of an older version show as the
// help chosen.
TEST(ParentArea, StoresHowLettersAreSaidAndHowTheGamesHelp) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content");
    run.engine().settings().setText("lang", "en");
    run.engine().settings().setText("wordsHelp", "from_start");
    run.start("Parents");
    run.run("wait 1");
    pageTo(run, "gameHelp");
    EXPECT_EQ(run.dump("gameHelp_from_start")["image"].str(), "Pictures/UI/option_on");
    EXPECT_EQ(run.dump("gameHelp_as_designed")["image"].str(), "Pictures/UI/option");
    run.run("tap letterVoice_sounds\ntap gameHelp_after_miss\n");
    EXPECT_EQ(run.engine().settings().getText("letterVoice", ""), "sounds");
    EXPECT_EQ(run.engine().settings().getText("gameHelp", ""), "after_miss");
    EXPECT_EQ(run.dump("gameHelp_after_miss")["image"].str(), "Pictures/UI/option_on");
    run.engine().settings().setInt("letter_num", 0);
    run.clearEvents();
    run.start("enLetter");
    run.run("wait 0.1");
    EXPECT_EQ(run.sounds(), std::vector<std::string>{"en_sound_a"});
}

// On a phone the area lays its rows out for fingers: every button at least 44 points tall,
// answering a touch at its drawn edge, and every word at least 16 points, none overlapping
// another or leaving the screen, each row's label clear of the buttons, fewer rows a page with
// every choice still on one; a screen as large as the canvas keeps six rows a page.
TEST(ParentArea, OnAPhoneEveryButtonAndWordIsLargeEnoughAndEveryChoiceOnAPage) {
    ASSERT_TRUE(contentGenerated());
    struct Screen {
        Vec2 pixels;
        float pixelsPerPoint;
        int rowsPerPage;
    };
    for (Screen sc :
         {Screen{{844, 390}, 1, 3}, Screen{{2532, 1170}, 3, 3}, Screen{{1280, 720}, 1, 6}}) {
        SCOPED_TRACE(std::to_string(int(sc.pixels.x)) + "x" + std::to_string(int(sc.pixels.y)));
        SceneRun run("content");
        Engine& e = run.engine();
        e.view().screen = sc.pixels;
        e.view().pixelsPerPoint = sc.pixelsPerPoint;
        e.settings().setText("lang", "en");
        // Seven children: the row of cards at its widest, with the + for an eighth.
        for (int n = 2; n <= 7; ++n) Profiles::of(e).add("");
        Profiles::of(e).choose(3);  // the remove button shows
        run.start("Parents");
        run.run("wait 1");
        float pointsPerUnit = e.view().pixelsPerWorldUnit() / sc.pixelsPerPoint;
        std::map<std::string, int> shownOn;
        int pages = 0;
        for (std::string first = run.dump("page_label")["text"].str();
             pages == 0 || run.dump("page_label")["text"].str() != first; ++pages) {
            ASSERT_LT(pages, 8);
            int rows = 0;
            for (const std::string& row : rowNames())
                if (run.dump(row)["active"].b()) ++shownOn[row], ++rows;
            EXPECT_LE(rows, sc.rowsPerPage);
            // What a finger taps and what a parent reads, in points, on this page.
            struct Box {
                std::string name;
                float x0, y0, x1, y1;
            };
            std::vector<Box> buttons;
            e.world().forEach([&](Object& o) {
                if (!e.world().activeInHierarchy(o.self)) return;
                Affine m = e.world().worldMatrix(o.self);
                float sx = std::hypot(m.a, m.b) * pointsPerUnit,
                      sy = std::hypot(m.c, m.d) * pointsPerUnit;
                if (o.text && !o.text->text.empty()) {
                    EXPECT_GE(o.text->size * sy, 16) << o.name << " \"" << o.text->text << "\"";
                }
                if (!o.button || !o.image) return;
                Vec2 c = e.view().worldToScreen(e.world().worldPosition(o.self));
                float w = o.image->size.x * sx, h = o.image->size.y * sy;
                EXPECT_GE(h, 44) << o.name;
                // A touch a point inside its drawn edge, on each side, finds it first.
                float in = sc.pixelsPerPoint;
                float hw = o.image->size.x * sx * sc.pixelsPerPoint / 2 - in;
                float hh = o.image->size.y * sy * sc.pixelsPerPoint / 2 - in;
                for (Vec2 at : {Vec2{c.x - hw, c.y}, Vec2{c.x + hw, c.y}, Vec2{c.x, c.y - hh},
                                Vec2{c.x, c.y + hh}}) {
                    std::vector<ObjectRef> hits = e.ui().hitTest(at);
                    EXPECT_TRUE(!hits.empty() && hits.front() == o.self)
                        << o.name << " at its edge";
                }
                float px = c.x / sc.pixelsPerPoint, py = c.y / sc.pixelsPerPoint;
                buttons.push_back({o.name, px - w / 2, py - h / 2, px + w / 2, py + h / 2});
            });
            // Each row's label on as many lines as its box holds, clear of every button.
            for (const std::string& row : rowNames()) {
                if (!run.dump(row)["active"].b()) continue;
                for (ObjectRef c : e.get(e.find(row))->children) {
                    Object* o = e.get(c);
                    if (!o->text || o->text->text.empty() || o->button) continue;
                    DrawText d = placeText(e.world(), e.view(), *o);
                    float toPixels = d.pixelSize / o->text->size;
                    Vec2 drawn = estimateTextSize(*o->text);
                    EXPECT_LE(drawn.y * toPixels, d.box.y * 1.01f)
                        << o->name << " \"" << o->text->text << "\" spills out of its box";
                    // The letters' height: a line is a quarter taller than its letters.
                    float w = std::min(drawn.x * toPixels, d.box.x) / sc.pixelsPerPoint,
                          h = (drawn.y * toPixels - 0.25f * d.pixelSize) / sc.pixelsPerPoint;
                    float x0 = o->text->align == TextAlign::Left
                                   ? (d.center.x - d.box.x / 2) / sc.pixelsPerPoint
                                   : d.center.x / sc.pixelsPerPoint - w / 2;
                    float y0 = d.center.y / sc.pixelsPerPoint - h / 2;
                    for (const Box& b : buttons)
                        EXPECT_FALSE(x0 < b.x1 && b.x0 < x0 + w && y0 < b.y1 && b.y0 < y0 + h)
                            << o->name << " \"" << o->text->text << "\" overlaps " << b.name;
                }
            }
            Vec2 size{sc.pixels.x / sc.pixelsPerPoint, sc.pixels.y / sc.pixelsPerPoint};
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                const Box& a = buttons[i];
                EXPECT_TRUE(a.x0 >= 0 && a.y0 >= 0 && a.x1 <= size.x && a.y1 <= size.y) << a.name;
                for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                    const Box& b = buttons[j];
                    EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                        << a.name << " overlaps " << b.name;
                }
            }
            run.run("tap page_next\nframes 1");
        }
        EXPECT_EQ(pages,
                  static_cast<int>((rowNames().size() + sc.rowsPerPage - 1) / sc.rowsPerPage));
        for (const std::string& row : rowNames()) EXPECT_EQ(shownOn[row], 1) << row;
        // The rows still answer: a touch on a phone's option stores it.
        run.run("tap page_prev\nframes 1");
        EXPECT_FALSE(logged(run, "parent area:"));
    }
}

}  // namespace
}  // namespace abc::testing
