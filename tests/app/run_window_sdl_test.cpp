// The window app's stored settings and device language, through the real splash scene.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/script_table.h"
#include "platform/json.h"
#include "platform/resources.h"
#include "tests/support/content.h"

namespace abc {
namespace {

namespace fs = std::filesystem;
const std::string kSource = ALPHABET_SOURCE_DIR;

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

TEST(WindowProgram, ExitsWith1NamingAContentFolderItCannotUse) {
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                      std::string(ALPHABET_BINARY) +
                      "' --content /nonexistent/content --screenshot /dev/null --after 0 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int raw = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    EXPECT_NE(out.find("content folder \"/nonexistent/content\" is missing"), std::string::npos)
        << out;
}

TEST(WindowProgram, LivesThroughMinimiseRestoreAndUnmapMapStormsAndWindowManagerRestarts) {
    ASSERT_EQ(std::system("for c in Xvfb xdotool openbox xprop import; do command -v $c >/dev/null "
                          "|| exit 1; done"),
              0)
        << "Xvfb, xdotool, openbox, xprop and ImageMagick are needed (tools/setup.sh installs "
           "them)";
    fs::path dir = fs::path(::testing::TempDir()) / ("window_storm_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string cmd = "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy bash '" + kSource +
                      "/tests/app/window_storm.sh' '" + (dir / "trace.jsonl").string() + "' '" +
                      (dir / "shot.png").string() + "' 200 '" + ALPHABET_BINARY + "' --content '" +
                      kSource + "/tests/fixtures/sdl' --scene Board 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int raw = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << out;
}

// A scene showing a text far past the limits still finishes its frames, so SIGTERM ends the app
// (and the play clock's time is saved as it ends).
TEST(WindowProgram, EndsOnSigtermWhateverTextItShows) {
    fs::path dir = fs::path(::testing::TempDir()) / ("window_sigterm_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content");
    fs::copy(kSource + "/tests/fixtures/sdl", dir / "content", fs::copy_options::recursive);
    std::string lines;
    for (int i = 0; i < 100000; ++i) lines += "a line\\n";
    std::ofstream(dir / "content/Scenes/Long.json")
        << R"({"objects": [{"name": "Canvas", "canvas": {"size": [1280, 720]}, "children": [)"
        << R"({"name": "many", "text": {"text": ")" << lines << R"(", "size": 40}},)"
        << R"({"name": "wide", "text": {"text": ")" << std::string(50000, 'w')
        << R"(", "size": 40, "box": [600, 400]}}]}]})";
    pid_t app = ::fork();
    ASSERT_GE(app, 0);
    if (app == 0) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        std::string content = (dir / "content").string();
        ::execl(ALPHABET_BINARY, ALPHABET_BINARY, "--content", content.c_str(), "--scene", "Long",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::sleep(2);  // showing the scene
    ::kill(app, SIGTERM);
    int status = 0;
    pid_t done = 0;
    for (int k = 0; k < 100 && done == 0; ++k) {
        done = ::waitpid(app, &status, WNOHANG);
        if (done == 0) ::usleep(100000);
    }
    if (done == 0) {
        ::kill(app, SIGKILL);
        ::waitpid(app, &status, 0);
    }
    EXPECT_EQ(done, app) << "the app did not end within 10 s of SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace abc
