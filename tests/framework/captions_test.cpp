// Captions: what a table entry shows in each letter case, and on the real content every voice
// line shown while its clip plays, large enough on a phone, in both languages.
#include "framework/captions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/progress.h"
#include "games/read/Read.h"
#include "platform/text.h"
#include "tests/support/drawn_box.h"
#include "tests/support/scene_harness.h"

namespace abc::testing {
namespace {

const char* kIsFor =
    R"({"text": "{0} is for {1}", "pick": 1, "parts": [{"kind": "letter", "upper": "A",
       "lower": "a"}, {"kind": "word", "upper": "APPLE", "lower": "apple"}]})";
const char* kRussianWord =
    R"({"text": "{0}", "pick": 0, "parts": [{"kind": "word", "upper": "ЁЖ", "lower": "ёж"}]})";

TEST(CaptionLine, ShowsEachPartInTheChosenCaseAndPicksOutTheNamedOne) {
    struct Case {
        const char* entry;
        LetterCase letters;
        const char* text;
        const char* pick;
    };
    const Case cases[] = {
        {kIsFor, LetterCase::Scene, "Aa is for apple", "apple"},
        {kIsFor, LetterCase::Upper, "A is for APPLE", "APPLE"},
        {kIsFor, LetterCase::Lower, "a is for apple", "apple"},
        {kIsFor, LetterCase::Both, "Aa is for Apple", "Apple"},
        {kRussianWord, LetterCase::Both, "Ёж", "Ёж"},
        {kRussianWord, LetterCase::Upper, "ЁЖ", "ЁЖ"},
        {R"({"text": "Well done!"})", LetterCase::Upper, "Well done!", ""},
        {R"({"text": "{0}", "pick": 3, "parts": []})", LetterCase::Scene, "{0}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto line = captionLine(Json::parse(c.entry), c.letters);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->text, c.text);
        EXPECT_EQ(line->pick, c.pick);
    }
    EXPECT_FALSE(captionLine(Json::parse(R"({"parts": []})"), LetterCase::Scene));
    EXPECT_FALSE(captionLine(Json(), LetterCase::Scene));
}

// Every voice clip heard while the scenes play, each checked on every frame of its clip.
struct Heard {
    std::map<std::string, int> framesShown;  // voice clip -> frames its caption was checked
    std::vector<std::string> wrong;
    float smallestPoints = 1e9f;
    bool anyCaption = false;
};

void watchCaptions(SceneRun& run, Heard& h) {
    Engine& e = run.engine();
    e.addFrameHook([&run, &e, &h] {
        ObjectRef band = e.find("Caption");
        h.anyCaption |= !band.empty();
        const Json* last = nullptr;
        for (auto it = run.events().rbegin(); it != run.events().rend() && !last; ++it)
            if ((*it)["ev"].str() == "sound") last = &*it;
        if (!last) return;
        std::string clip = (*last)["clip"].str();
        double into = e.time() - (*last)["t"].f();
        Json entry = Captions::of(e).entryOf(clip);
        if (!entry || into <= 0 || into >= (*last)["len"].f()) return;
        auto want = captionLine(entry, ParentChoices::read(e.settings()).letters);
        ASSERT_TRUE(want.has_value()) << clip;
        auto shown = [&](const char* name) {
            ObjectRef r = e.find(std::string("Caption/") + name);
            Object* o = e.get(r);
            if (!o || !o->text) return std::string();
            h.smallestPoints =
                std::min(h.smallestPoints,
                         placeText(e.world(), e.view(), *o).pixelSize / e.view().pixelsPerPoint);
            return o->text->text;
        };
        std::string line = shown("Line"), pick = shown("Pick");
        bool alone = !want->pick.empty() && want->text == want->pick;
        if (pick != want->pick || line != (alone ? "" : want->text))
            h.wrong.push_back(clip + ": shows \"" + pick + "\" / \"" + line + "\", says \"" +
                              want->pick + "\" / \"" + want->text + "\"");
        ++h.framesShown[clip];
    });
}

Heard play(const std::string& lang, const std::string& letters, const std::string& captions,
           const std::string& scene, const std::string& script,
           const std::string& voice = "names") {
    Heard h;
    RunOptions o = onTestDay("", 3);
    o.width = 844;
    o.height = 390;
    SceneRun run("content", o);
    run.engine().settings().setText("lang", lang);
    run.engine().settings().setText("letterCase", letters);
    run.engine().settings().setText("letterVoice", voice);
    if (!captions.empty()) run.engine().settings().setText("captions", captions);
    watchCaptions(run, h);
    run.start(scene);
    run.run(script);
    return h;
}

TEST(Captions, ShowEverySpokenLineWhileItPlaysInBothLanguagesLargeOnAPhone) {
    ASSERT_TRUE(contentGenerated());
    struct Sample {
        const char* lang;
        const char* letters;
        const char* scene;
        const char* script;
        const char* voice = "names";
        std::vector<std::string> hears = {};  // kinds of clip this sample must have shown
    };
    const Sample samples[] = {
        {"en", "scene", "enAlphabet", "wait 3\ntap card_2\nwait 9\n"},
        {"ru", "both", "ruAlphabet", "wait 3\ntap card_6\nwait 9\n"},
        {"en", "upper", "Words", "wait 6\n"},
        {"ru", "lower", "Balloons", "wait 5\n"},
        {"en", "scene", "Puzzle", "wait 5\n"},
        {"ru", "scene", "Tracing", "wait 5\n"},
        {"en", "scene", "Rest", "wait 5\n"},
        {"ru", "upper", "ruAlphabet", "wait 3\ntap card_1\nwait 2\n", "sounds"},
        {"en", "lower", "enAlphabet", "wait 3\ntap card_1\nwait 2\n", "sounds"},
        // The blend: each letter's sound shows the letter, the word's clip the word.
        {"en", "scene", "Read", "wait 12\n", "names", {"read", "sound", "word"}},
        {"ru", "upper", "Read", "wait 12\n", "names", {"read", "sound", "word"}},
    };
    std::set<std::string> kinds;
    for (const Sample& s : samples) {
        SCOPED_TRACE(std::string(s.lang) + " " + s.scene);
        Heard h = play(s.lang, s.letters, "on", s.scene, s.script, s.voice);
        EXPECT_FALSE(h.framesShown.empty()) << "no voice heard";
        std::set<std::string> here;
        for (auto [clip, frames] : h.framesShown) {
            EXPECT_GT(frames, 0) << clip;
            here.insert(clip.substr(3, clip.find('_', 3) - 3));
        }
        for (const std::string& kind : s.hears) EXPECT_TRUE(here.count(kind)) << kind;
        kinds.insert(here.begin(), here.end());
        EXPECT_TRUE(h.wrong.empty()) << h.wrong.front();
        EXPECT_GE(h.smallestPoints, 16.0f);
    }
    // Titles, a letter's name and sound, its narration and its words were among them.
    for (const char* kind : {"alphabet", "letter", "sound", "isfor", "word", "words", "pop",
                             "puzzle", "trace", "rest"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
}

// The reading game says words while its pictures stand: a wrong picture's own word, and the
// word sounded out again. The band leaves the pictures and the round's marks clear to see, grown
// as bigger buttons or not.
TEST(Captions, LeaveTheReadingGamesPicturesAndRoundClear) {
    ASSERT_TRUE(contentGenerated());
    struct Screen {
        int w, h;
        const char* bigTargets;
    };
    for (auto [w, h, big] : {Screen{844, 390, "off"}, {1280, 720, "off"}, {844, 390, "on"}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", bigger buttons " + big);
        RunOptions o = onTestDay("", 3);
        o.width = w;
        o.height = h;
        SceneRun run("content", o);
        Engine& e = run.engine();
        e.settings().setText("lang", "en");
        e.settings().setText("captions", "on");
        e.settings().setText("bigTargets", big);
        run.start("Read");
        run.frames(1);
        Read& game = *run.script<Read>();
        for (int f = 0; f < 30 * 60 && !game.choosing(); ++f) run.frames(1);
        run.seconds(1);  // the pictures pop in
        int wrong = (game.task.answer + 1) % Read::kPictures;
        run.run("tap picture" + std::to_string(wrong + 1) + "\nwait 0.5\n");
        std::vector<std::string> clear{"picture1", "picture2", "picture3"};
        for (int k = 1; k <= Progress::kRoundTasks; ++k)
            clear.push_back("mark" + std::to_string(k));
        int checked = 0;
        for (int f = 0; f < 4 * 60; ++f, run.frames(1)) {
            ObjectRef band = e.find("Caption/Ground");
            if (band.empty()) continue;
            ++checked;
            for (const std::string& name : clear)
                ASSERT_FALSE(drawnBox(e, band).overlaps(drawnBox(e, e.find(name))))
                    << "the caption covers " << name;
        }
        EXPECT_GT(checked, 60) << "a caption was shown over the pictures";
    }
}

TEST(Captions, AreOffUnlessChosen) {
    ASSERT_TRUE(contentGenerated());
    Heard h = play("en", "scene", "", "enAlphabet", "wait 3\ntap card_2\nwait 4\n");
    EXPECT_FALSE(h.framesShown.empty());
    EXPECT_FALSE(h.anyCaption);
}

}  // namespace
}  // namespace abc::testing
