/*
 * Starts the main menu in a chosen language and checks where its items, language buttons and back
 * key lead. startMenu stores the settings first, since the menu reads them as it loads, then
 * empties the trace so that only the menu's own writes and fades are counted. The tests send a
 * tap, wait for the fade and read the result from the trace or the settings.
 */
#include "scenes/Mainmenu.h"

#include "tests/scenes/nav_support.h"

namespace abc::testing {
namespace {

SceneRun& startMenu(SceneRun& run, const std::string& lang, int disableLangSwitch) {
    run.engine().settings().setText("lang", lang);
    // A negative value leaves the setting unwritten, which is how a test asks for the state of a
    // first start.
    if (disableLangSwitch >= 0)
        run.engine().settings().setInt("disableLangSwitch", disableLangSwitch);
    run.clearEvents();
    run.start(lang + "Mainmenu");
    run.frames(1);
    return run;
}

TEST(Mainmenu, OpensTheSceneNamedByTheItemsLastDigit) {
    struct Case {
        const char* lang;
        const char* item;
        const char* scene;
    };
    // The scene follows from the digit, not from the word before it: "tile_2" opens the same scene
    // as "item2". Only the alphabet's name takes the language in front. A digit without a scene
    // still causes one fade, with an empty target.
    const Case cases[] = {
        {"en", "item1", "enAlphabet"}, {"ru", "item1", "ruAlphabet"}, {"en", "item2", "Puzzle"},
        {"en", "item3", "Words"},      {"en", "item4", "Balloons"},   {"ru", "tile_2", "Puzzle"},
        {"en", "item7", ""},  // no such scene: the fade uncovers the menu again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.item);
        SceneRun run(kNavFixture);
        startMenu(run, c.lang, 0).run(std::string("tap ") + c.item + "\nwait 1");
        auto f = fades(run);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].scene, c.scene);
        EXPECT_FLOAT_EQ(f[0].damp, 6);
    }
}

TEST(Mainmenu, IgnoresAnItemWhoseNameDoesNotEndInADigit) {
    SceneRun run(kNavFixture);
    startMenu(run, "en", 0).run("tap item\nwait 1");
    EXPECT_TRUE(fades(run).empty());
    EXPECT_TRUE(logged(run, "does not end in a digit"));
}

TEST(Mainmenu, OffersTheLanguageButtonsUnlessTheSplashDisabledThem) {
    struct Case {
        int disableLangSwitch;  // -1: never stored
        bool shown;
    };
    for (auto c : {Case{1, false}, Case{0, true}, Case{-1, true}}) {
        SCOPED_TRACE(c.disableLangSwitch);
        SceneRun run(kNavFixture);
        startMenu(run, "en", c.disableLangSwitch).run("tap lang_ru\nwait 1");
        Json langs = run.dump("langs");
        // Hidden buttons are taken out of the tree, so their group has no parent. The tap on
        // lang_ru then finds nothing to press, and neither a fade nor a change of language
        // follows.
        EXPECT_EQ(langs["parent"].isNull(), !c.shown);
        EXPECT_EQ(fades(run).size(), c.shown ? 1u : 0u);
        EXPECT_EQ(run.engine().settings().getText("lang", "?"), c.shown ? "ru" : "en");
    }
}

TEST(Mainmenu, ALanguageButtonStoresItsLanguageAndReloadsTheMenuSlowly) {
    SceneRun run(kNavFixture);
    // The button of the language already in use reloads the menu all the same. This fade is
    // slower, 3 against the usual 6, hence the longer wait.
    startMenu(run, "ru", 0).run("tap lang_ru\nwait 2");
    auto f = fades(run);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].scene, "ruMainmenu");
    EXPECT_FLOAT_EQ(f[0].damp, 3);
    EXPECT_EQ(run.engine().settings().getText("lang", "?"), "ru");
    EXPECT_EQ(writesOf(run, "disableLangSwitch").size(), 0u);
    EXPECT_EQ(sceneNames(run), (std::vector<std::string>{"ruMainmenu", "ruMainmenu"}));

    run.run("tap lang_en\nwait 2");
    EXPECT_EQ(sceneNames(run).back(), "enMainmenu");
    // The reloaded menu must have read the new language itself, not only been opened under its
    // scene name.
    EXPECT_EQ(run.script<Mainmenu>()->lang, "en");
}

TEST(Mainmenu, TheBackKeyQuitsTheApp) {
    SceneRun run(kNavFixture);
    startMenu(run, "en", 1).run("key back\nframes 1");
    EXPECT_EQ(run.of("quit").size(), 1u);
    EXPECT_TRUE(run.engine().quitRequested());
}

TEST(Mainmenu, TheLogoOpensNothing) {
    SceneRun run(kNavFixture);
    startMenu(run, "en", 0).run("tap logo\nwait 1");
    EXPECT_TRUE(fades(run).empty());
    EXPECT_TRUE(run.errors().empty());
}

}  // namespace
}  // namespace abc::testing
