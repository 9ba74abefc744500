// A stored-settings file that reads but does not parse (cut short by a lost battery, emptied) is
// set aside whole; the app starts with defaults, says so, and stores afresh. One that cannot be
// read at all is left as it is, and a save that fails is an error, never a "setting".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/log.h"
#include "platform/settings.h"
#include "tests/support/scene_harness.h"

namespace abc::testing {
namespace {
namespace fs = std::filesystem;

struct BadFile {
    const char* what;
    std::function<void(const fs::path&)> make;
};

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(StoredSettings, AnUnreadableFileIsSetAsideAndTheAppStartsWithDefaultsAndSaysSo) {
    const BadFile cases[] = {
        {"cut short", [](const fs::path& f) { write(f, "{\"lang\": \"ru\", \"autopl"); }},
        {"empty", [](const fs::path& f) { write(f, ""); }},
        {"not an object", [](const fs::path& f) { write(f, "[\"ru\"]"); }},
        {"binary", [](const fs::path& f) { write(f, std::string("\0\xff\x89PNG\r\n", 8)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir =
            fs::path(::testing::TempDir()) / ("settings_file_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path file = dir / "settings.json";
        c.make(file);

        // The settings are read as the engine is made, before the run listens to the log.
        std::string startLog;
        log::setSink(
            [&](log::Level, std::string_view text) { startLog += std::string(text) + "\n"; });
        RunOptions o;
        o.deviceLanguage =
            "Unknown";  // no entry: the splash keeps the stored language, or the default
        SceneRun run("content", o, std::make_unique<FileSettingsStorage>(file.string()));
        run.start("Splash");
        run.seconds(4);

        EXPECT_NE(startLog.find("unreadable"), std::string::npos) << startLog;
        EXPECT_NE(startLog.find("starting with defaults"), std::string::npos) << startLog;
        EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt-1")) << "the bad file is kept aside";
        EXPECT_EQ(run.engine().sceneName(), "enMainmenu")
            << "the app goes on in the default language";
        Settings again(std::make_unique<FileSettingsStorage>(file.string()));
        EXPECT_EQ(again.getText("lang", ""), "en") << "the new file reads back";
        EXPECT_EQ(again.getInt("autoplay", -1), 0);
        fs::remove_all(dir);
    }
}

fs::path freshDir(const std::string& name) {
    fs::path dir = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> keysOf(const std::vector<Json>& events) {
    std::vector<std::string> keys;
    for (const auto& e : events) keys.push_back(e["key"].str());
    return keys;
}

TEST(StoredSettings, ASettingsPathThatIsNoFileIsLeftAsItIsAndEverySaveIsAnError) {
    fs::path dir = freshDir("settings_folder");
    fs::path file = dir / "settings.json";
    fs::create_directories(file / "inside");
    SceneRun run("content", {}, std::make_unique<FileSettingsStorage>(file.string()));
    run.start("Splash");
    run.seconds(4);
    EXPECT_EQ(run.engine().sceneName(), "enMainmenu") << "the app goes on in memory";
    EXPECT_TRUE(run.of("setting").empty());
    ASSERT_FALSE(run.errors().empty());
    EXPECT_NE(run.errors()[0]["text"].str().find("not a regular file"), std::string::npos)
        << run.errors()[0].dump();
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_FALSE(fs::exists(dir / "settings.json.corrupt-1"));
    fs::remove_all(dir);
}

TEST(StoredSettings, AFailedSaveIsAnErrorEventAndOnlyWrittenValuesAreSettingEvents) {
    fs::path dir = freshDir("settings_unwritable");
    fs::path file = dir / "settings.json";
    SceneRun run("content", {}, std::make_unique<FileSettingsStorage>(file.string()));
    run.start("Splash");
    run.seconds(4);
    std::vector<std::string> written = keysOf(run.of("setting"));
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(run.errors().empty());

    // The folder goes and a file takes its name: nothing can be written beneath it any more.
    fs::remove_all(dir);
    std::ofstream(dir) << "a file where the folder was";
    run.clearEvents();
    run.run("set autoplay 1\nset lang ru\nframes 1\n");
    EXPECT_TRUE(run.of("setting").empty());
    ASSERT_EQ(run.errors().size(), 2u);
    EXPECT_NE(run.errors()[0]["text"].str().find("\"autoplay\" not saved"), std::string::npos)
        << run.errors()[0].dump();
    EXPECT_TRUE(run.logged("could not save settings"));
    fs::remove(dir);
}

}  // namespace
}  // namespace abc::testing
