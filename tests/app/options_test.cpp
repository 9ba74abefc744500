/*
 * Checks how the command line becomes an Options value and where the program looks for its
 * content. The parsing tests go through one helper that builds an argument array as main would get
 * it, and look at either the returned options or the error text. The content test builds a small
 * folder tree in a scratch directory and compares the folder chosen for several program locations.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace abc {
namespace {

// Puts a program name at index 0, so the caller lists just the real arguments. The insertion has
// to come before the pointers are gathered, since it can move the strings; args then keeps them
// alive through the call.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "alphabet");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(Options, ReadsEveryHeadlessOption) {
    std::string error;
    auto o =
        parse({"--headless", "--content", "c",         "--settings", "s.json", "--device-language",
               "Russian",    "--seed",    "42",        "--scene",    "Words",  "--script",
               "-",          "--trace",   "t.jsonl",   "--fps",      "30",     "--screen",
               "800x600",    "--log",     "--profile", "3"},
              error);
    // Stops the test here on a refusal, because the lines below dereference the optional.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->run.content, "c");
    EXPECT_EQ(o->run.settingsFile, "s.json");
    EXPECT_EQ(o->run.deviceLanguage, "Russian");
    EXPECT_EQ(o->run.seed, 42u);
    EXPECT_EQ(o->run.scene, "Words");
    EXPECT_EQ(o->run.script, "-");
    EXPECT_EQ(o->run.trace, "t.jsonl");
    EXPECT_EQ(o->run.fps, 30);
    EXPECT_EQ(o->run.width, 800);
    EXPECT_EQ(o->run.height, 600);
    EXPECT_TRUE(o->run.log);
    EXPECT_EQ(o->run.profile, 3);
}

TEST(Options, DefaultsToTheFirstSceneAt60FramesOnA1280By720ScreenWithAFreshSeed) {
    std::string error;
    auto o = parse({"--headless"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->run.scene, "Splash");
    EXPECT_EQ(o->run.fps, 60);
    EXPECT_EQ(o->run.width, 1280);
    EXPECT_EQ(o->run.height, 720);
    EXPECT_FALSE(o->run.seed);
    EXPECT_EQ(o->run.trace, "-");
    EXPECT_EQ(o->run.deviceLanguage, "English");
    EXPECT_TRUE(o->run.settingsFile.empty());
}

TEST(Options, RefusesABadCommandLineSayingWhy) {
    struct Case {
        std::vector<std::string> args;
        // A piece of text the error must contain, so an empty message fails too.
        const char* says;
    };
    // The cases cover values just outside a range (fps 0 and 1001), numbers with trailing
    // characters (6x), a well-formed but too small screen (8x8), an unknown option, and an option
    // that ends the line without its value.
    for (const Case& c :
         {Case{{"--fps", "0"}, "--fps"}, Case{{"--fps", "1001"}, "--fps"},
          Case{{"--fps", "6x"}, "--fps"}, Case{{"--seed", "-1"}, "--seed"},
          Case{{"--seed", "1.5"}, "--seed"}, Case{{"--screen", "1280"}, "--screen"},
          Case{{"--screen", "8x8"}, "--screen"}, Case{{"--screen", "99999x720"}, "--screen"},
          Case{{"--what"}, "--what"}, Case{{"--trace"}, "--trace needs a value"},
          Case{{"--after", "-1"}, "--after"}, Case{{"--profile", "0"}, "--profile"},
          Case{{"--profile", "9"}, "--profile"}}) {
        std::string error;
        EXPECT_FALSE(parse(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(Options, FindsTheContentBesideAnInstalledProgramWhereverItsPrefixIsOrInItsCheckout) {
    namespace fs = std::filesystem;
    fs::path root = testing::scratchDir();
    for (const char* scenes : {"moved/prefix/share/alphabet/Scenes", "checkout/content/Scenes"})
        fs::create_directories(root / scenes);
    // Makes build-perf as well as deeper; from deeper, the checkout's content is two levels up.
    fs::create_directories(root / "checkout/build-perf/deeper");
    fs::create_directories(root / "moved/prefix/bin");
    struct Case {
        const char* program;
        std::string content;
    };
    // The match is on the path's spelling: for moved/prefix/bin the answer must read
    // moved/prefix/share/alphabet, with no bin/.. left in it.
    for (const Case& c : {Case{"moved/prefix/bin", (root / "moved/prefix/share/alphabet").string()},
                          Case{"checkout/build-perf", (root / "checkout/content").string()},
                          Case{"checkout", (root / "checkout/content").string()}})
        EXPECT_EQ(defaultContentDir(root / c.program), c.content) << c.program;
    // No search further up: a folder deeper in the checkout, or no program folder at all, falls
    // back to the build's prefix or the working folder, never to a folder found by walking up.
    for (fs::path program : {root / "checkout/build-perf/deeper", fs::path()})
        EXPECT_EQ(defaultContentDir(program).rfind(root.string(), 0), std::string::npos) << program;
    // The tests' program sits beside the app's in the build folder.
    EXPECT_EQ(programFolder(), fs::canonical(ALPHABET_BINARY).parent_path());
}

}  // namespace
}  // namespace abc
