// A stored-settings file that cannot be read back (cut short by a lost battery, emptied, not a
// file at all) is set aside whole; the app starts with defaults, says so, and stores afresh.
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
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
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

}  // namespace
}  // namespace abc::testing
