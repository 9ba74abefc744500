// Real input: the app in a window of a virtual X server, clicked and keyed by xdotool.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script_table.h"
#include "platform/json.h"
#include "tests/support/content.h"

namespace abc {
namespace {

namespace fs = std::filesystem;

const std::string kSource = ALPHABET_SOURCE_DIR;

::testing::AssertionResult haveVirtualDisplay() {
    // The shell's status is 0 only when both tools are found, as && stops at the first one
    // missing.
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "Xvfb or xdotool is missing: Debian packages xvfb and xdotool (tools/setup.sh)";
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A path for a file that does not exist yet. The process id keeps test processes running side by
// side apart, and removing an older file keeps a stale trace from supplying the pattern a test
// looks for.
fs::path scratch(const std::string& name) {
    fs::path dir =
        fs::path(::testing::TempDir()) / ("sdl_real_input_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::remove(dir / name);
    return dir / name;
}

// Runs the app on a virtual X server, does the xdotool action on its window and waits for the
// pattern in its trace; true when the pattern appeared.
bool driveWindow(const fs::path& trace, const std::string& action, const std::string& pattern,
                 const std::string& appArgs) {
    // SDL_VIDEODRIVER is unset so that a headless setting inherited from the caller does not keep
    // the app from opening a real window; sound goes to the dummy driver. The action and the
    // pattern are put in single quotes and so must not contain one themselves, while appArgs is
    // added bare because it holds several arguments with their own quotes.
    std::string cmd = "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy bash '" + kSource +
                      "/tests/platform/sdl/drive_window.sh' '" + trace.string() + "' '" + action +
                      "' '" + pattern + "' '" + ALPHABET_BINARY + "' " + appArgs +
                      " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

TEST(RealInput, AClickInTheWindowPressesTheButtonUnderItWhereverTheCanvasIsLetterboxed) {
    ASSERT_TRUE(haveVirtualDisplay());
    // The fixture's button is at canvas (-400, 200); each click is in window pixels from the
    // top-left.
    struct Case {
        const char* what;
        const char* screen;
        const char* action;
    };
    // At 1280x720 the button is at 640 - 400 = 240 across and 360 - 200 = 160 down. At 800x600 the
    // scale is 800 / 1280 = 0.625, so it is at 400 - 250 = 150 across and 75 + 225 - 125 = 175
    // down, one pixel from the click. The full screen case clicks at 240, 160 again, the button's
    // place on a 1280x720 canvas.
    const Case cases[] = {
        {"a window of the canvas's size", "1280x720", "mousemove --window %W 240 160 click 1"},
        {"a window resized to 800x600: the canvas is 800x450, 75 pixels down", "1280x720",
         "windowsize %W 800 600 sleep 0.5 mousemove --window %W 150 174 click 1"},
        {"an 800x600 window turned full screen with F11", "800x600",
         "key --window %W F11 sleep 0.5 mousemove --window %W 240 160 click 1"},
    };
    for (const Case& c : cases) {
        fs::path trace = scratch("click.jsonl");
        bool reacted = driveWindow(
            trace, c.action, "onRedClick",
            "--content '" + kSource + "/tests/fixtures/sdl' --scene Board --screen " + c.screen);
        std::string t = readAll(trace);
        EXPECT_TRUE(reacted) << c.what << ": " << t;
        // The trace is JSON, so the quotes inside the message are searched for in their escaped
        // form, with a backslash before each.
        EXPECT_NE(t.find("no script handles \\\"onRedClick\\\" (button \\\"redButton\\\")"),
                  std::string::npos)
            << c.what << ": " << t;
        EXPECT_NE(t.find("\"ev\":\"quit\""), std::string::npos)
            << "the app quits cleanly when asked to: " << t;
    }
}

// The first button of the real main menu that opens an activity, and where the headless runner
// sees it (window pixels from the top-left).
std::optional<std::pair<int, int>> menuItemInWindow(const std::string& menu) {
    std::string item;
    // A stack of object lists still to search, starting with the scene's top-level objects. The
    // last list pushed is searched first, so "first button" means first in this order and not
    // first in the file.
    std::vector<Json> work{
        Json::parse(readAll(abc::testing::appContent() + "/Scenes/" + menu + ".json"))["objects"]};
    while (!work.empty() && item.empty()) {
        // The list is copied before the pop, because the pushes below can move the vector's
        // elements.
        Json list = work.back();
        work.pop_back();
        for (std::size_t i = 0; i < list.size() && item.empty(); ++i) {
            if (list.at(i)["button"]["handler"].str() == "onItemsClick")
                item = list.at(i)["name"].str();
            work.push_back(list.at(i)["children"]);
        }
    }
    if (item.empty()) return std::nullopt;
    fs::path trace = scratch("where.jsonl");
    // The script reaches the runner through standard input: printf turns each \n into a line end,
    // giving one frame and then a dump of the item.
    std::string cmd = "printf 'frames 1\\ndump " + item + "\\n' | '" + ALPHABET_BINARY +
                      "' --headless --content '" + abc::testing::appContent() + "' --scene " +
                      menu + " --script - --trace '" + trace.string() + "'";
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    std::istringstream lines(readAll(trace));
    for (std::string line; std::getline(lines, line);) {
        Json e = Json::parse(line);
        // The dump counts y from the bottom row and the window counts from the top, so in 720 rows
        // y becomes 719 - y: 519 turns into 200.
        if (e["ev"].str() == "object")
            return std::pair{static_cast<int>(e["screen"].at(0).f()),
                             719 - static_cast<int>(e["screen"].at(1).f())};
    }
    return std::nullopt;
}

class RealMenu : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so a missing tool or missing content
    // is reported once and not as a click that did nothing. The settings path is a fresh scratch
    // file, which keeps one run's settings out of the next.
    void SetUp() override {
        ASSERT_TRUE(haveVirtualDisplay());
        ASSERT_TRUE(abc::testing::contentGenerated());
        ASSERT_TRUE(sceneScripts().has("Mainmenu"));
        args = "--content '" + abc::testing::appContent() + "' --scene enMainmenu --settings '" +
               scratch("menu_settings.json").string() + "'";
    }
    std::string args;
};

TEST_F(RealMenu, AClickOnAnItemStartsTheFadeToItsActivity) {
    auto at = menuItemInWindow("enMainmenu");
    // The optional is read below, so the test has to stop here when it is empty.
    ASSERT_TRUE(at) << "no item button found in enMainmenu";
    fs::path trace = scratch("menu.jsonl");
    std::string action = "mousemove --window %W " + std::to_string(at->first) + " " +
                         std::to_string(at->second) + " click 1";
    // The pattern is the trace's own JSON text; its double quotes reach the script intact because
    // driveWindow wraps it in single quotes.
    EXPECT_TRUE(driveWindow(trace, action, "\"ev\":\"fade\"", args)) << readAll(trace);
}

TEST_F(RealMenu, EscapeQuitsTheApp) {
    fs::path trace = scratch("escape.jsonl");
    EXPECT_TRUE(driveWindow(trace, "key --window %W Escape", "\"ev\":\"quit\"", args))
        << readAll(trace);
}

}  // namespace
}  // namespace abc
