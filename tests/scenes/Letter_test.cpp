#include "scenes/Letter.h"

#include "tests/scenes/nav_support.h"
#include "tests/support/content.h"

namespace abc::testing {
namespace {

// The fixture's narration "la,w1,,w2" with clips of 0.5, 0.4 and 0.6 s and 0.3 s between
// sounds, counted in frames at 60 a second from the page's first frame.
constexpr std::int64_t kSecondSound = 48;    // 0.5 + 0.3
constexpr std::int64_t kThirdSound = 108;    // + 0.4 + 0.3, then a silent 0.3
constexpr std::int64_t kNarrationEnd = 162;  // + 0.6 + 0.3: the end routine starts
constexpr std::int64_t kQuiet = 163;         // its 0.01 s wait ends on the next frame
constexpr std::int64_t kAdvanceWait = 30;    // 0.5 s before stepping on
constexpr std::int64_t kButtonPulse = 24;    // 0.4 s before the fade

SceneRun& startPage(SceneRun& run, std::int64_t letter, int autoplay = 0) {
    Settings& s = run.engine().settings();
    s.setText("lang", "en");
    s.setInt("letter_num", letter);
    s.setInt("autoplay", autoplay);
    run.clearEvents();
    run.start("enLetter");
    return run;
}

Object* object(SceneRun& run, const std::string& name) {
    return run.engine().get(run.engine().world().find(name, false));
}

// The picture the page put into a container (the first child showing a letter-page picture).
Object* pictureIn(SceneRun& run, const std::string& container, const std::string& picture) {
    for (ObjectRef c : object(run, container)->children)
        if (Object* o = run.engine().get(c);
            o->image && o->image->source == "Pictures/Letter/en/" + picture)
            return o;
    return nullptr;
}

bool active(SceneRun& run, const std::string& name) {
    return object(run, name)->active;
}

std::string shownLetter(SceneRun& run) {
    return object(run, "box_letter")->userData->json["name"].str();
}

TEST(Letter, PlacesTheLettersPicturesIntoTheirContainers) {
    SceneRun run(kNavFixture);
    startPage(run, 0).frames(1);
    for (const char* c : {"box_letter", "box_1", "box_2"})
        EXPECT_FALSE(object(run, c)->image->enabled) << c;

    Object* pair = pictureIn(run, "box_letter", "pair_a");
    ASSERT_NE(pair, nullptr);
    EXPECT_FLOAT_EQ(pair->localPos.x, 10);
    EXPECT_FLOAT_EQ(pair->localPos.y, -20);
    EXPECT_EQ(pair->image->size.x, 42);
    EXPECT_TRUE(pair->userData->json.same(object(run, "box_letter")->userData->json));
    EXPECT_EQ(pair->userData->json["name"].str(), "Aa");

    Object* word = pictureIn(run, "box_1", "w1");
    ASSERT_NE(word, nullptr);
    EXPECT_FLOAT_EQ(word->localPos.x, 0);

    // box_2 has an entry without a picture of its own and the extra picture of box_1's entry.
    EXPECT_EQ(object(run, "box_2")->userData->json["name"].str(), "two");
    Object* extra = pictureIn(run, "box_2", "extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_FLOAT_EQ(extra->localPos.x, 5);
    EXPECT_FLOAT_EQ(extra->localPos.y, 5);
    EXPECT_EQ(extra->userData, nullptr);
}

TEST(Letter, ShowsTheStickersForANormalLetterAndTheTitleOnlyWhereASpecialLetterAsksForIt) {
    struct Case {
        int letter;
        bool stickers, title;
    };
    for (auto c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
        SCOPED_TRACE(c.letter);
        SceneRun run(kNavFixture);
        startPage(run, c.letter).frames(1);
        for (const char* s : {"sticker1", "sticker2", "sticker3"})
            EXPECT_EQ(active(run, s), c.stickers) << s;
        EXPECT_EQ(active(run, "title"), c.title);
    }
}

TEST(Letter, ShowsTheFirstLetterForAStoredNumberOutsideTheList) {
    for (int stored : {3, 40, -1}) {
        SCOPED_TRACE(stored);
        SceneRun run(kNavFixture);
        startPage(run, stored).frames(1);
        EXPECT_EQ(shownLetter(run), "Aa");
        EXPECT_EQ(run.script<Letter>()->letter_num, 0);
        EXPECT_TRUE(logged(run, "outside the 3 letters"));
    }
}

TEST(Letter, NarratesTheLetterWithThreeTenthsOfASecondBetweenSounds) {
    SceneRun run(kNavFixture);
    startPage(run, 0).frames(kQuiet);
    EXPECT_TRUE(run.script<Letter>()->isPlayng);
    run.frames(1);
    EXPECT_FALSE(run.script<Letter>()->isPlayng);
    run.seconds(3);
    auto sounds = run.of("sound");
    ASSERT_EQ(sounds.size(), 3u);
    const std::pair<const char*, std::int64_t> expected[] = {
        {"la", 0}, {"w1", kSecondSound}, {"w2", kThirdSound}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sounds[i]["clip"].str(), expected[i].first);
        EXPECT_EQ(sounds[i]["frame"].i(), expected[i].second);
        EXPECT_FLOAT_EQ(sounds[i]["vol"].f(), 1);
    }
    EXPECT_TRUE(fades(run).empty());  // manual mode stays on the page
}

// Runs until the page has reloaded itself once, or for at most `limit` frames.
void runUntilReload(SceneRun& run, int limit) {
    for (int i = 0; i < limit && sceneNames(run).size() < 2; ++i) run.frames(1);
}

TEST(Letter, AutomaticPlayAdvancesHalfASecondAfterTheNarrationOrThePress) {
    struct Case {
        const char* what;
        const char* script;
        std::int64_t advance;  // frame of the step to the next letter; -1: none
    };
    const Case cases[] = {
        {"play during the narration", "frames 30\ntap play", kQuiet + kAdvanceWait},
        {"play after the narration", "frames 180\ntap play", 181 + kAdvanceWait},
        {"stop within the wait", "frames 180\ntap play\nframes 10\ntap stop", -1},
        {"stop during the narration", "frames 30\ntap play\nframes 10\ntap stop", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneRun run(kNavFixture);
        startPage(run, 0).run(c.script);
        runUntilReload(run, 300);
        auto steps = writesOf(run, "letter_num");
        auto f = fades(run);
        if (c.advance < 0) {
            EXPECT_TRUE(steps.empty());
            EXPECT_TRUE(f.empty());
            EXPECT_EQ(run.engine().settings().getInt("autoplay", -1), 0);
            EXPECT_TRUE(active(run, "play"));
            EXPECT_FALSE(active(run, "stop"));
            continue;
        }
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].value, 1);
        EXPECT_EQ(steps[0].frame, c.advance);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].scene, "enLetter");
        EXPECT_EQ(f[0].frame, c.advance + kButtonPulse);
        // The next page starts narrating in automatic mode.
        EXPECT_EQ(shownLetter(run), "Bb");
        EXPECT_TRUE(run.script<Letter>()->isNeedAuto);
        EXPECT_TRUE(active(run, "stop"));
        EXPECT_FALSE(active(run, "play"));
    }
}

TEST(Letter, PlayDuringTheNarrationWaitsForItsEnd) {
    SceneRun run(kNavFixture);
    startPage(run, 0).run("frames 30\ntap play");
    Letter* page = run.script<Letter>();
    EXPECT_TRUE(page->isNeedAuto);
    EXPECT_EQ(run.engine().settings().getInt("autoplay", -1), 1);
    EXPECT_FALSE(active(run, "play"));
    EXPECT_TRUE(active(run, "stop"));
    run.frames(static_cast<int>(kQuiet - 32));
    EXPECT_TRUE(page->isPlayng);
    run.frames(1);
    EXPECT_FALSE(page->isPlayng);
    EXPECT_FALSE(page->isNeedAuto);
}

TEST(Letter, ATappedContainerStopsTheNarrationAndAutomaticPlay) {
    struct Case {
        const char* container;
        int autoplay;
        const char* clip;
        float vol;
    };
    const Case cases[] = {
        {"box_1", 0, "w1", 0.48f},      // onLetterClick
        {"box_2", 0, "w2", 0.48f},      // no picture of its own: its hit area still counts
        {"box_letter", 1, "la", 1.0f},  // onCardClick, while automatic play is on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.container);
        SceneRun run(kNavFixture);
        startPage(run, 0, c.autoplay)
            .run(std::string("frames 30\ntap ") + c.container + "\nwait 5");
        auto sounds = run.of("sound");
        ASSERT_EQ(sounds.size(), 2u);  // the narration's first sound, then the tapped one
        EXPECT_EQ(sounds[1]["clip"].str(), c.clip);
        EXPECT_FLOAT_EQ(sounds[1]["vol"].f(), c.vol);
        EXPECT_EQ(sounds[1]["frame"].i(), 31);
        EXPECT_FALSE(run.script<Letter>()->isPlayng);
        EXPECT_EQ(run.engine().settings().getInt("autoplay", -1), 0);
        EXPECT_TRUE(active(run, "play"));
        EXPECT_TRUE(fades(run).empty());
    }
}

TEST(Letter, HomeSwitchesAutomaticPlayOffForTheNextVisit) {
    SceneRun run(kNavFixture);
    startPage(run, 0, 1).run("frames 10\ntap home\nwait 1");
    EXPECT_EQ(run.engine().settings().getInt("autoplay", -1), 0);
    auto f = fades(run);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].scene, "enAlphabet");
    EXPECT_FLOAT_EQ(f[0].damp, 6);

    run.run("tap card_0\nwait 1");
    ASSERT_EQ(sceneNames(run).back(), "enLetter");
    EXPECT_FALSE(run.script<Letter>()->isNeedAuto);
    EXPECT_TRUE(active(run, "play"));
}

TEST(Letter, StepsWrapAroundBothEndsOfTheList) {
    struct Case {
        int from;
        const char* button;
        int to;
        const char* shown;
    };
    const Case cases[] = {
        {2, "next", 0, "Aa"},
        {0, "prev", 2, "Cc"},
        {1, "next", 2, "Cc"},
        {1, "skip", 0, "Aa"},  // 1 + 5 overshoots
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.button);
        SceneRun run(kNavFixture);
        startPage(run, c.from).run(std::string("frames 1\ntap ") + c.button + "\nwait 1");
        auto steps = writesOf(run, "letter_num");
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].value, c.to);
        auto f = fades(run);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].scene, "enLetter");
        EXPECT_FLOAT_EQ(f[0].damp, 6);
        EXPECT_EQ(f[0].frame, steps[0].frame + kButtonPulse);
        EXPECT_EQ(shownLetter(run), c.shown);
    }
}

TEST(Letter, AutomaticPlayRunsThroughTheAlphabetAndStartsAgain) {
    SceneRun run(kNavFixture);
    startPage(run, 1, 1).run("wait 8");
    std::vector<std::int64_t> steps;
    for (auto w : writesOf(run, "letter_num")) steps.push_back(w.value);
    EXPECT_EQ(steps, (std::vector<std::int64_t>{2, 0, 1}));
    EXPECT_TRUE(run.errors().empty());
}

// ---- Showing what the page says, on the app's content ----

// The containers whose picture is being named: each holds a glow while it is.
std::vector<std::string> named(SceneRun& run) {
    std::vector<std::string> out;
    for (const char* box : {"box_letter", "box_1", "box_2", "box_3"})
        for (ObjectRef c : object(run, box)->children)
            if (run.engine().get(c)->name == "glow") out.push_back(box);
    return out;
}

// The word written under a container's picture: its letter pictures and their tints.
struct Written {
    std::vector<std::string> pictures;
    std::vector<Color> tints;
};
Written writtenUnder(SceneRun& run, const std::string& box) {
    Written w;
    for (ObjectRef c : object(run, box)->children)
        if (Object* word = run.engine().get(c); word->name == "word")
            for (ObjectRef g : word->children)
                if (Object* glyph = run.engine().get(g); glyph->name == "glyph") {
                    w.pictures.push_back(glyph->image->source);
                    w.tints.push_back(glyph->image->color);
                }
    return w;
}

bool sameColour(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f &&
           std::abs(a.b - b.b) < 1e-3f;
}

TEST(LetterShows, TheNamedPictureGrowsAndGlowsWithItsWordAsTheNarrationSaysIt) {
    ASSERT_TRUE(contentGenerated());
    struct Case {
        std::string lang;
        std::vector<std::string> clips;
        std::string firstWord;  // letter pictures of box_1's word, by letter id
        std::vector<bool> marked;
    };
    for (const Case& c :
         {Case{"en",
               {"en_letter_a", "en_isfor_apple", "en_word_ant", "en_word_airplane"},
               "a p p l e",
               {true, false, false, false, false}},
          Case{"ru",
               {"ru_letter_a", "ru_isfor_arbuz", "ru_word_ananas", "ru_word_avtobus"},
               "a r b u z",
               {true, false, false, false, false}}}) {
        SCOPED_TRACE(c.lang);
        SceneRun run("content");
        run.engine().settings().setText("lang", c.lang);
        run.engine().settings().setInt("letter_num", 0);
        run.start(c.lang + "Letter");
        const std::vector<std::string> boxes{"box_letter", "box_1", "box_2", "box_3"};
        std::vector<std::string> heard;
        for (int frame = 0; frame < 12 * 60 && heard.size() < c.clips.size(); ++frame) {
            run.frames(1);
            auto sounds = run.sounds();
            if (sounds.size() == heard.size()) continue;
            heard.push_back(sounds.back());
            std::size_t k = heard.size() - 1;
            run.frames(24);  // the picture has grown
            SCOPED_TRACE(heard.back());
            EXPECT_EQ(named(run), std::vector<std::string>{boxes[k]});
            for (const std::string& box : boxes)
                EXPECT_EQ(object(run, box)->localScale.x > 1.05f, box == boxes[k]) << box;
            if (k != 1) continue;
            Written w = writtenUnder(run, "box_1");
            std::vector<std::string> want;
            for (const std::string& id : split(c.firstWord, ' '))
                want.push_back("Pictures/Ink/" + c.lang + "/lower_" + id);
            EXPECT_EQ(w.pictures, want);
            Json page = run.script<Letter>()->cfg["list"].at(0);
            ASSERT_EQ(w.tints.size(), c.marked.size());
            for (std::size_t i = 0; i < c.marked.size(); ++i)
                EXPECT_EQ(sameColour(w.tints[i], w.tints[0]), c.marked[i]) << i;
            EXPECT_FALSE(sameColour(w.tints[0], w.tints[1]));
            EXPECT_TRUE(page["color"].isText());
        }
        EXPECT_EQ(heard, c.clips);
        run.seconds(3);  // the narration is over: every picture back to its size, none named
        EXPECT_EQ(named(run), std::vector<std::string>{});
        EXPECT_TRUE(writtenUnder(run, "box_1").pictures.empty());
        for (const std::string& box : boxes) EXPECT_FLOAT_EQ(object(run, box)->localScale.x, 1);
        EXPECT_TRUE(run.errors().empty());
    }
}

// A sticker is no part of the narration: a tap says the sticker's name and wiggles it back to its
// tilt while the page goes on; a second tap during the wiggle neither restarts nor skews it.
TEST(LetterShows, ATappedStickerWigglesAndSaysItsNameWhileTheNarrationGoesOn) {
    ASSERT_TRUE(contentGenerated());
    for (const std::string lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        SceneRun run("content");
        run.engine().settings().setText("lang", lang);
        run.engine().settings().setInt("letter_num", 1);
        run.start(lang + "Letter");
        run.frames(30);
        float rest = object(run, "sticker1")->localRot;
        run.run("tap sticker1\nframes 3\ntap sticker1");
        float swing = 0;
        for (int frame = 0; frame < 30; ++frame, run.frames(1))
            swing = std::max(swing, std::fabs(object(run, "sticker1")->localRot - rest));
        EXPECT_GT(swing, 10) << "wiggling";
        run.seconds(1);
        EXPECT_FLOAT_EQ(object(run, "sticker1")->localRot, rest);
        auto sounds = run.sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), lang + "_sticker_star"), 1);
        EXPECT_TRUE(run.script<Letter>()->isPlayng) << "the narration goes on";
    }
}

TEST(LetterShows, ATappedPictureIsNamedUntilItsWordHasBeenSaid) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content");
    run.engine().settings().setText("lang", "en");
    run.engine().settings().setInt("letter_num", 2);  // C: cat, car, cake
    run.start("enLetter");
    run.seconds(0.5);
    ASSERT_EQ(named(run), std::vector<std::string>{"box_letter"});
    run.clearEvents();
    run.run("tap box_3\nwait 0.4\n");
    EXPECT_EQ(run.sounds(), std::vector<std::string>{"en_word_cake"});
    EXPECT_EQ(named(run), std::vector<std::string>{"box_3"});
    EXPECT_EQ(writtenUnder(run, "box_3").pictures.size(), 4u);
    run.seconds(2);  // the narration stopped with the tap: nothing else is named
    EXPECT_EQ(named(run), std::vector<std::string>{});
    EXPECT_EQ(run.sounds(), std::vector<std::string>{"en_word_cake"});
    run.run("tap box_1\nwait 0.4\ntap box_2\nwait 0.4\n");
    EXPECT_EQ(named(run), std::vector<std::string>{"box_2"});
    EXPECT_FLOAT_EQ(object(run, "box_1")->localScale.x, 1);
}

TEST(LetterShows, TheWrittenWordFollowsTheFamilysLetterCase) {
    ASSERT_TRUE(contentGenerated());
    struct Case {
        const char* choice;
        std::vector<const char*> cases;  // of "apple", letter by letter
    };
    for (const Case& c : {Case{"scene", {"lower", "lower", "lower", "lower", "lower"}},
                          Case{"upper", {"upper", "upper", "upper", "upper", "upper"}},
                          Case{"both", {"upper", "lower", "lower", "lower", "lower"}}}) {
        SCOPED_TRACE(c.choice);
        SceneRun run("content");
        run.engine().settings().setText("lang", "en");
        run.engine().settings().setText("letterCase", c.choice);
        run.engine().settings().setInt("letter_num", 0);
        run.start("enLetter");
        run.run("wait 0.1\ntap box_1\nwait 0.4\n");
        std::vector<std::string> want;
        const char* ids[] = {"a", "p", "p", "l", "e"};
        for (std::size_t i = 0; i < 5; ++i)
            want.push_back(std::string("Pictures/Ink/en/") + c.cases[i] + "_" + ids[i]);
        EXPECT_EQ(writtenUnder(run, "box_1").pictures, want);
    }
}

}  // namespace
}  // namespace abc::testing
