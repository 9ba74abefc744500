/*
 * Checks how a language code becomes an English language name, how the system's list of preferred
 * languages is reduced to one name, and where the user's settings file is placed. The last two
 * depend on an SDL hint and an environment variable shared by the whole process, so the tests put
 * both back.
 */
#include "platform/sdl/device.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace abc {
namespace {

TEST(LanguageName, GivesTheEnglishNameOfALanguageCode) {
    struct Case {
        const char *language, *country, *name;
    };
    // Upper and lower case give the same language, as "EN" shows. For "zh" the country matters:
    // CN, TW and none give three different names.
    const Case cases[] = {
        {"ru", "RU", "Russian"},
        {"en", "US", "English"},
        {"EN", "", "English"},
        {"uk", "UA", "Ukrainian"},
        {"nb", "NO", "Norwegian"},
        {"sr", "RS", "SerboCroatian"},
        {"he", "IL", "Hebrew"},
        {"zh", "CN", "ChineseSimplified"},
        {"zh", "TW", "ChineseTraditional"},
        {"zh", "", "Chinese"},
        {"eo", "", "Unknown"},
        {"C", "", "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageName(c.language, c.country), c.name) << c.language << "_" << c.country;
}

class PreferredLocales : public ::testing::Test {
  protected:
    void TearDown() override { SDL_ResetHint(SDL_HINT_PREFERRED_LOCALES); }
};

TEST_F(PreferredLocales, GiveTheFirstLanguageThatHasAName) {
    // The list is tried from the left: "eo" has no name and is passed over, so "de_DE" wins before
    // "en_GB" is reached.
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU", "Russian"},
        {"eo,de_DE,en_GB", "German"},
        {"xx", "Unknown"},
    };
    for (const auto& [locales, name] : cases) {
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, locales);
        EXPECT_EQ(systemLanguageName(), name) << locales;
    }
}

TEST(UserSettingsFile, LivesInTheUserDataFolderWhichExists) {
    namespace fs = std::filesystem;
    fs::path home = fs::path(::testing::TempDir()) / ("sdl_user_data_" + std::to_string(getpid()));
    // Starts without the folder, so that finding it at the end proves userSettingsFile() made it.
    fs::remove_all(home);
    const char* old = getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::string file = userSettingsFile();
    // Restored before the expectations, and removed if it was not set at first.
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fs::path(file), home / "alphabet" / "settings.json");
    EXPECT_TRUE(fs::is_directory(home / "alphabet"));
}

}  // namespace
}  // namespace abc
