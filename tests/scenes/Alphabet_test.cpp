/*
 * Drives the letter board with scripted taps and keys, then checks the trace it leaves: sounds,
 * stored settings, fades and log lines. Each test builds its own SceneRun and passes it to
 * startBoard, which sets the language, empties the trace and runs one frame, so the counts that
 * follow cover the board alone.
 */
#include "tests/scenes/nav_support.h"

namespace abc::testing {
namespace {

SceneRun& startBoard(SceneRun& run, const std::string& lang) {
    run.engine().settings().setText("lang", lang);
    // Cleared after the language is stored but before the start, so that what the board does on
    // frame 0, such as its title sound, stays in the trace.
    run.clearEvents();
    run.start(lang + "Alphabet");
    run.frames(1);
    return run;
}

TEST(Alphabet, AnnouncesItselfWithTheFirstTitleAtStart) {
    SceneRun run(kNavFixture);
    startBoard(run, "en");
    auto sounds = run.of("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["clip"].str(), "title_en");
    EXPECT_FLOAT_EQ(sounds[0]["vol"].f(), 1);
    EXPECT_EQ(sounds[0]["frame"].i(), 0);
}

TEST(Alphabet, StaysQuietWithoutTitles) {
    SceneRun run(kNavFixture);
    startBoard(run, "ru");  // its document, found through {%LANG%}, has an empty title list
    EXPECT_TRUE(run.sounds().empty());
    EXPECT_TRUE(run.errors().empty());
}

TEST(Alphabet, ACardStoresTheNumberAfterItsFirstUnderscoreAndOpensTheLetterPage) {
    struct Case {
        const char* card;
        int letter;
    };
    for (auto c : {Case{"card_5", 5}, Case{"card_0", 0}, Case{"x_3_y", 3}}) {
        SCOPED_TRACE(c.card);
        SceneRun run(kNavFixture);
        startBoard(run, "en").run(std::string("tap ") + c.card + "\nwait 1");
        auto w = writesOf(run, "letter_num");
        ASSERT_EQ(w.size(), 1u);
        EXPECT_EQ(w[0].value, c.letter);
        auto f = fades(run);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].scene, "enLetter");
        EXPECT_FLOAT_EQ(f[0].damp, 6);
        // The number is stored in the same frame as the fade is asked for, so it is already there
        // when the letter page loads.
        EXPECT_EQ(f[0].frame, w[0].frame);
    }
}

TEST(Alphabet, ACardWithoutANumberOpensNothing) {
    // One name has no underscore, the other has one with no digit behind it; neither may store a
    // number.
    for (const char* card : {"nonumber", "card_x"}) {
        SCOPED_TRACE(card);
        SceneRun run(kNavFixture);
        startBoard(run, "en").run(std::string("tap ") + card + "\nwait 1");
        EXPECT_TRUE(writesOf(run, "letter_num").empty());
        EXPECT_TRUE(fades(run).empty());
        EXPECT_TRUE(logged(run, "has no letter number"));
    }
}

TEST(Alphabet, HomeReturnsToTheMenuAndTheBackKeyDoesNothing) {
    SceneRun run(kNavFixture);
    startBoard(run, "en").run("key back\nframes 1\ntap home\nwait 1");
    EXPECT_TRUE(run.of("quit").empty());
    auto f = fades(run);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].scene, "enMainmenu");
    EXPECT_FLOAT_EQ(f[0].damp, 6);
    EXPECT_EQ(sceneNames(run).back(), "enMainmenu");
}

}  // namespace
}  // namespace abc::testing
