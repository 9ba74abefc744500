// The window app's stored settings and device language, through the real splash scene.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/script_table.h"
#include "platform/json.h"
#include "platform/resources.h"
#include "tests/support/content.h"

namespace abc {
namespace {

namespace fs = std::filesystem;

class WindowSplash : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(abc::testing::contentGenerated());
        ASSERT_TRUE(sceneScripts().has("Splash"));
        home = fs::path(::testing::TempDir()) /
               ("sdl_window_app_test_" + std::to_string(getpid())) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(home);
    }

    // Runs the splash in the window, offscreen, with this environment and these options; the
    // stored "lang" it left in the user's data folder.
    std::string storedLanguage(const std::string& env, const std::string& args) {
        std::string cmd =
            "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE SDL_VIDEODRIVER=offscreen "
            "SDL_AUDIODRIVER=dummy "
            "XDG_DATA_HOME='" +
            home.string() + "' " + env + " '" + ALPHABET_BINARY + "' --content '" +
            abc::testing::appContent() + "' --screenshot '" + (home / "shot.png").string() +
            "' --after 0 " + args + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return "(the app failed)";
        auto text = readFile(home / "alphabet" / "settings.json");
        return text ? Json::parse(*text)["lang"].str() : "(no settings file)";
    }

    fs::path home;
};

TEST_F(WindowSplash, TakesTheLanguageFromTheSystemLocaleAndStoresItInTheUserDataFolder) {
    EXPECT_EQ(storedLanguage("LANG=ru_RU.UTF-8", ""), "ru");
    EXPECT_EQ(storedLanguage("LANG=en_GB.UTF-8", ""), "en");
}

TEST_F(WindowSplash, LetsTheCommandLineNameTheDeviceLanguage) {
    EXPECT_EQ(storedLanguage("LANG=en_US.UTF-8", "--device-language Russian"), "ru");
}

}  // namespace
}  // namespace abc
