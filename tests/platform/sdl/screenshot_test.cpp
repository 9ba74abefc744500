// Screenshots from the command line: the headless runner's "screenshot FILE" and the window's
// --screenshot FILE --after SECONDS, both through SDL's offscreen video driver.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace abc {
namespace {

namespace fs = std::filesystem;

const std::string kFixture = std::string(ALPHABET_SOURCE_DIR) + "/tests/fixtures/sdl";

// Gives a path with no file at it, so a PNG or trace found there afterwards was written by the run
// under test. Asking for the same name again deletes the earlier file.
fs::path scratch(const std::string& name) {
    fs::path dir =
        fs::path(::testing::TempDir()) / ("sdl_screenshot_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path p = dir / name;
    fs::remove(p);
    return p;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the app with the given environment prefix and arguments; its exit status.
int runApp(const std::string& env, const std::string& args) {
    // env stands before the program as shell assignments and so applies to this run only. The
    // app's output is thrown away, so what a test wants to read must go to a trace file.
    std::string cmd = env + " '" + std::string(ALPHABET_BINARY) + "' --content '" + kFixture +
                      "' " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    // An end that is not a normal exit gives -1, which matches none of the statuses the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kOffscreen = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";

// The RGB of a PNG's pixel, from the top-left corner.
struct Png {
    // rgb stays null when the file is missing or is no picture, so it has to be checked before at
    // is called.
    explicit Png(const fs::path& file) {
        if (SDL_Surface* s = IMG_Load(file.c_str())) {
            rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Png() { SDL_FreeSurface(rgb); }
    std::array<int, 3> at(int x, int y) const {
        // Three bytes to a pixel, with rows pitch bytes apart, since a row may be padded beyond 3
        // * width.
        auto* p = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
        return {p[0], p[1], p[2]};
    }
    SDL_Surface* rgb = nullptr;
};

// The fixture's button sits at canvas (-400, 200) with a blue square over its centre; its red
// shows 40 pixels to the right.
void expectBoard(const fs::path& file) {
    Png png(file);
    // This ends only the helper and not the calling test, but it is enough to keep the lines below
    // from reading a null surface.
    ASSERT_NE(png.rgb, nullptr) << "no PNG at " << file;
    EXPECT_EQ(png.rgb->w, 1280);
    EXPECT_EQ(png.rgb->h, 720);
    // The button's centre is at 640 - 400 = 240 across and 360 - 200 = 160 down; 40 further right
    // is past the square. Pixel (20, 700) is canvas (-620, -340), plain background.
    EXPECT_EQ(png.at(280, 160), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(png.at(240, 160), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(png.at(20, 700), (std::array<int, 3>{100, 150, 220}));
}

TEST(RunnerScreenshot, WritesAPngOfTheScreenThroughTheOffscreenDriver) {
    fs::path png = scratch("runner.png");
    fs::path script = scratch("runner.txt");
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before the app reads it.
    std::ofstream(script) << "frames 1\nscreenshot " << png.string() << "\n";
    EXPECT_EQ(
        runApp(kOffscreen, "--headless --scene Board --trace - --script '" + script.string() + "'"),
        0);
    expectBoard(png);
}

TEST(RunnerScreenshot, LeavesRunsWithoutScreenshotsFreeOfSdl) {
    // A video driver that cannot start shows whether a run tried to start one.
    const std::string broken = "SDL_VIDEODRIVER=no-such-driver";
    fs::path script = scratch("plain.txt");
    fs::path trace = scratch("plain.jsonl");
    std::ofstream(script) << "frames 2\n";
    // A status of 0 alone would not prove that video was left alone, since a failed start is
    // survived as well; the log in the trace decides it.
    EXPECT_EQ(runApp(broken, "--headless --log --scene Board --trace '" + trace.string() +
                                 "' --script '" + script.string() + "'"),
              0);
    EXPECT_EQ(readAll(trace).find("cannot start video"), std::string::npos);

    fs::path shotScript = scratch("shot.txt");
    std::ofstream(shotScript) << "frames 2\nscreenshot " << scratch("never.png").string() << "\n";
    EXPECT_EQ(runApp(broken, "--headless --log --scene Board --trace '" + trace.string() +
                                 "' --script '" + shotScript.string() + "'"),
              0)
        << "without a renderer the screenshot is skipped with a log line";
    // The first run's trace was found free of this message, so it can only come from the second.
    // This also shows that the broken driver is noticed and that its absence above means
    // something.
    EXPECT_NE(readAll(trace).find("cannot start video"), std::string::npos);
}

TEST(WindowScreenshot, SavesTheFrameDrawnAfterTheGivenTimeThenQuits) {
    // Covers both a shot with no waiting time and one taken after the scene has run for half a
    // second; the board must look the same in both.
    for (const char* after : {"0", "0.5"}) {
        fs::path png = scratch(std::string("window_") + after + ".png");
        fs::path trace = scratch("window.jsonl");
        EXPECT_EQ(runApp(kOffscreen, "--scene Board --screenshot '" + png.string() + "' --after " +
                                         after + " --trace '" + trace.string() + "'"),
                  0)
            << after;
        expectBoard(png);
        std::string t = readAll(trace);
        EXPECT_NE(t.find("\"ev\":\"start\""), std::string::npos) << t;
        // The command returns only when the app ends, and the quit event shows that it went
        // through its normal way out after saving.
        EXPECT_NE(t.find("\"ev\":\"quit\""), std::string::npos) << t;
    }
}

TEST(WindowScreenshot, FailsWhenTheFileCannotBeWritten) {
    // The directory does not exist, so the write fails after the frame is drawn. The status must
    // be exactly 1, which tells a reported failure from a crash.
    EXPECT_EQ(runApp(kOffscreen, "--scene Board --screenshot /nonexistent/dir/x.png --after 0"), 1);
}

}  // namespace
}  // namespace abc
