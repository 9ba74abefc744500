/*
 * Sends several taps in quick succession to one scene and checks that a single change of scene
 * comes of them. startScene fixes the settings that the buttons depend on and empties the trace,
 * the taps run as a script, and the fades, scene names and stored letter numbers are then compared
 * with what the first tap alone would give.
 */
#include "tests/scenes/nav_support.h"

// A child taps twice all the time: once a button has started a change of scene, the buttons
// under the fade stay quiet until it is over.
namespace abc::testing {
namespace {

SceneRun& startScene(SceneRun& run, const std::string& scene, std::int64_t letter = 1) {
    run.engine().settings().setText("lang", "en");
    run.engine().settings().setInt("letter_num", letter);
    // With automatic play off the letter page never steps on by itself, so a stored letter number
    // can only come from a tap.
    run.engine().settings().setInt("autoplay", 0);
    run.engine().settings().setInt("disableLangSwitch", 0);
    run.clearEvents();
    run.start(scene);
    run.frames(1);
    return run;
}

TEST(DoubleTap, TheFirstButtonOfAQuickRunOfTapsDecides) {
    struct Case {
        const char* scene;
        const char* taps;
        std::vector<std::string> fades;     // scenes the fades went to
        std::string landed;                 // the scene shown at the end
        std::vector<std::int64_t> letters;  // letter numbers stored
    };
    // From letter 1, two taps on next must store 2 once and not go on to a further letter. The
    // waits of 30 and 6 frames put the second tap later in the change, when the first button has
    // long been released.
    const Case cases[] = {
        {"enAlphabet", "tap card_5\ntap x_3_y", {"enLetter"}, "enLetter", {5}},
        {"enLetter", "tap next\ntap next", {"enLetter"}, "enLetter", {2}},
        {"enLetter", "tap next\nframes 30\ntap prev", {"enLetter"}, "enLetter", {2}},
        {"enMainmenu", "tap item1\ntap item1\ntap item2", {"enAlphabet"}, "enAlphabet", {}},
        {"enMainmenu", "tap item1\nframes 6\ntap lang_ru", {"enAlphabet"}, "enAlphabet", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ": " + c.taps);
        SceneRun run(kNavFixture);
        startScene(run, c.scene).run(std::string(c.taps) + "\nwait 2");
        std::vector<std::string> went;
        for (const auto& f : fades(run)) went.push_back(f.scene);
        EXPECT_EQ(went, c.fades);
        ASSERT_FALSE(sceneNames(run).empty());
        EXPECT_EQ(sceneNames(run).back(), c.landed);
        // The starting scene is counted too, so two names mean one change.
        EXPECT_EQ(sceneNames(run).size(), 2u) << "one change of scene";
        std::vector<std::int64_t> letters;
        for (auto w : writesOf(run, "letter_num")) letters.push_back(w.value);
        EXPECT_EQ(letters, c.letters);
        EXPECT_TRUE(run.engine().find("Fader").empty());
    }
}

TEST(DoubleTap, ButtonsAnswerAgainOnceTheFadeIsOver) {
    SceneRun run(kNavFixture);
    startScene(run, "enMainmenu").run("tap item1\nwait 1.5\ntap card_5\nwait 1.5");
    std::vector<std::string> went;
    for (const auto& f : fades(run)) went.push_back(f.scene);
    EXPECT_EQ(went, (std::vector<std::string>{"enAlphabet", "enLetter"}));
    EXPECT_EQ(sceneNames(run).back(), "enLetter");
}

}  // namespace
}  // namespace abc::testing
