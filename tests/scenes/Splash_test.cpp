#include <filesystem>

#include "tests/scenes/nav_support.h"

namespace abc::testing {
namespace {

struct LanguageCase {
    const char* device;
    const char* stored;  // "lang" left by an earlier run; nullptr for a first run
    const char* lang;
    int disableLangSwitch;
};

TEST(Splash, SettlesTheLanguageFromTheDeviceAndFadesToItsMenuAfterTwoSeconds) {
    const LanguageCase cases[] = {
        {"Russian", nullptr, "ru", 0},
        {"English", nullptr, "en", 1},  // the first of two "English" entries wins
        {"German", nullptr, "en", 1},   // no entry, nothing stored
        {"German", "ru", "ru", 0},      // no entry: the stored language stays
        {"russian", nullptr, "en", 1},  // names compare exactly
        {"Russian", "en", "ru", 0},     // an entry beats the stored language
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " / " + (c.stored ? c.stored : "nothing stored"));
        SceneRun run(kNavFixture, device(c.device));
        if (c.stored) run.engine().settings().setText("lang", c.stored);
        run.start("Splash");
        run.run("wait 2.5");
        Settings& s = run.engine().settings();
        EXPECT_EQ(s.getText("lang", "?"), c.lang);
        EXPECT_EQ(s.getInt("disableLangSwitch", -1), c.disableLangSwitch);
        auto f = fades(run);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].scene, std::string(c.lang) + "Mainmenu");
        EXPECT_FLOAT_EQ(f[0].damp, 10);
        EXPECT_EQ(f[0].frame, 120);  // 2 s at 60 frames a second
        EXPECT_EQ(sceneNames(run).back(), std::string(c.lang) + "Mainmenu");
    }
}

TEST(Splash, SwitchesAutomaticPlayOffAtEveryStart) {
    SceneRun run(kNavFixture);
    run.engine().settings().setInt("autoplay", 1);
    run.start("Splash");
    run.frames(1);
    EXPECT_EQ(run.engine().settings().getInt("autoplay", -1), 0);
}

// Three starts of the app sharing one settings file: the menu's choice survives a start whose
// device language has no entry, and yields to the device language when it has one.
TEST(Splash, KeepsTheMenusLanguageOnlyUntilADeviceLanguageWithAnEntryStarts) {
    std::string file = ::testing::TempDir() + "nav_splash_settings.json";
    std::filesystem::remove(file);
    auto startApp = [&](const char* language, const std::string& script) {
        SceneRun run(kNavFixture, device(language), std::make_unique<FileSettingsStorage>(file));
        run.start("Splash");
        run.run(script);
        return run.engine().settings().getText("lang", "?");
    };
    EXPECT_EQ(startApp("Russian", "wait 3\ntap lang_en\nwait 2"), "en");
    EXPECT_EQ(startApp("German", "wait 0.1"), "en");
    EXPECT_EQ(startApp("Russian", "wait 0.1"), "ru");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace abc::testing
