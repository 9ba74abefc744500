// The headless runner as a program: its command line, script, trace and exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/resources.h"
#include "tests/support/scratch.h"

namespace abc {
namespace {
namespace fs = std::filesystem;

const std::string kContent = std::string(ALPHABET_SOURCE_DIR) + "/tests/fixtures/engine";

struct Result {
    // Stays -1 when the program could not be started or was ended by a signal, so it can't pass
    // for one of the exit statuses 0, 1 and 2 that the tests expect.
    int status = -1;
    std::vector<Json> events;  // standard output, one JSON object a line
    // Returns copies of the matching events in the order they were printed, and an empty list when
    // there are none. Tests therefore assert the size before they index the result.
    std::vector<Json> of(const std::string& ev) const {
        std::vector<Json> out;
        for (const auto& e : events)
            if (e["ev"].str() == ev) out.push_back(e);
        return out;
    }
};

// Puts the text in a file of the scratch folder, replacing an earlier file of that name. The
// stream is a temporary that closes at the end of its statement, so the text is on disk before the
// path is handed to another process.
fs::path scratch(const std::string& name, const std::string& text) {
    fs::path file = testing::scratchDir() / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// Our reader keeps texts as written; the trace escapes the quotes inside its texts.
std::string unescaped(std::string s) {
    // Erasing the backslash moves the quote to position at, so the search goes on at at + 1. For
    // a\"b the backslash at 1 goes, the quote takes its place and the next search starts at b.
    for (std::size_t at = s.find("\\\""); at != std::string::npos; at = s.find("\\\"", at + 1))
        s.erase(at, 1);
    return s;
}

std::vector<Json> readLines(const std::string& text) {
    std::vector<Json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::string error;
        Json j = Json::parse(line, &error);
        // A line that isn't a JSON object fails the test but is still added, so event counts keep
        // matching the number of lines printed.
        EXPECT_TRUE(j.isObject()) << "not a trace line: " << line;
        out.push_back(j);
    }
    return out;
}

// Runs the built program with these arguments (already quoted where needed).
Result app(const std::string& args, const std::string& input = "") {
    // Standard error is dropped, which leaves only the trace in the pipe. The single quotes keep a
    // path with spaces in one piece.
    std::string cmd = std::string("'") + ALPHABET_BINARY + "' " + args + " 2>/dev/null";
    // Input goes through a file because the pipe from popen only carries the program's output.
    // With empty input the program inherits the test's own standard input.
    if (!input.empty()) cmd += " < '" + scratch("stdin.txt", input).string() + "'";
    Result r;
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    char buf[4096];
    // Reads until the program closes its output, and only then waits for it in pclose. Waiting
    // first could hang, with the program blocked on a full pipe.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.events = readLines(out);
    return r;
}

// The fixture content folder comes first; the caller's options, already quoted, follow it.
std::string headless(const std::string& more) {
    return "--headless --content '" + kContent + "' " + more;
}

TEST(HeadlessProgram, RunsAFixtureSceneAndPrintsTheTrace) {
    fs::path script =
        scratch("plain.txt", "# a tap and a look\nwait 0.5\ntap card\n\ndump group/card\n");
    Result r = app(headless("--seed 5 --scene Plain --script '" + script.string() + "'"));
    EXPECT_EQ(r.status, 0);
    ASSERT_FALSE(r.events.empty());
    const Json& start = r.events.front();
    EXPECT_EQ(start["ev"].str(), "start");
    EXPECT_EQ(start["seed"].i(), 5);
    EXPECT_EQ(start["fps"].i(), 60);
    EXPECT_EQ(start["screen"].at(0).i(), 1280);
    EXPECT_EQ(start["screen"].at(1).i(), 720);
    for (const auto& e : r.events) {
        EXPECT_TRUE(e["t"].isNumber()) << e.dump();
        EXPECT_TRUE(e["frame"].isNumber()) << e.dump();
    }
    // The comment and the blank line in the script count for nothing: one scene is loaded, at
    // frame 0, and one object is dumped.
    ASSERT_EQ(r.of("scene").size(), 1u);
    EXPECT_EQ(r.of("scene")[0]["name"].str(), "Plain");
    EXPECT_EQ(r.of("scene")[0]["frame"].i(), 0);
    ASSERT_EQ(r.of("object").size(), 1u);
    Json card = r.of("object")[0];
    EXPECT_EQ(card["path"].str(), "Canvas/group/card");
    // At 60 frames per second, wait 0.5 takes frames 0 to 29 and the tap frames 30 and 31. The
    // dump advances nothing, so it reports frame 31 and a time of 31 / 60, about 0.517 s.
    EXPECT_EQ(card["frame"].i(), 31);  // 30 frames of waiting and the tap's two
    EXPECT_NEAR(card["t"].f(), 31.0 / 60, 1e-4);
    EXPECT_FLOAT_EQ(card["screen"].at(0).f(), 640 + 110);
}

TEST(HeadlessProgram, PrintsTheRandomSeedItChose) {
    Result r = app(headless("--scene Plain"));
    EXPECT_EQ(r.status, 0);
    ASSERT_FALSE(r.events.empty());
    EXPECT_TRUE(r.events[0]["seed"].isNumber());
    EXPECT_TRUE(r.of("scene").empty());  // no command advanced time
}

TEST(HeadlessProgram, ReadsTheScriptFromStandardInputAndTakesTheFrameRateAndScreen) {
    Result r =
        app(headless("--scene Plain --script - --fps 30 --screen 640x360"), "wait 1\ndump card\n");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.of("object").size(), 1u);
    // One second at 30 frames per second is 30 frames, and counting from 0 makes the last one 29.
    EXPECT_EQ(r.of("object")[0]["frame"].i(), 29);  // frames 0 to 29
    // The screen is half as wide as the default 1280, so the place 640 - 300 = 340 is halved to
    // 170.
    EXPECT_FLOAT_EQ(r.of("object")[0]["screen"].at(0).f(), (640 - 300) / 2.0f);
    EXPECT_EQ(r.events[0]["screen"].at(0).i(), 640);
}

TEST(HeadlessProgram, ExitsWith2AndAnErrorEventForABadCommandLine) {
    // Each entry follows otherwise valid options, so it alone causes the refusal. Among them are
    // numbers out of range, words for numbers, a screen without a height, an unknown option and an
    // option whose value is missing.
    for (const char* args : {"--fps 0", "--fps many", "--seed -3", "--screen 12",
                             "--screen 800by600", "--bogus", "--scene", "--after soon"}) {
        Result r = app(headless(args));
        EXPECT_EQ(r.status, 2) << args;
        // The error is the whole output: not even the start event comes before it.
        ASSERT_EQ(r.events.size(), 1u) << args;
        EXPECT_EQ(r.events[0]["ev"].str(), "error") << args;
        EXPECT_FALSE(r.events[0]["text"].str().empty()) << args;
    }
}

TEST(HeadlessProgram, ExitsWith2AndAnErrorEventNamingTheLineForABadScript) {
    fs::path script = scratch("bad.txt", "wait 0.1\n# fine so far\njump 3\nwait 1\n");
    Result r = app(headless("--scene Plain --script '" + script.string() + "'"));
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(r.of("error").size(), 1u);
    EXPECT_EQ(unescaped(r.of("error")[0]["text"].str()),
              "script line 3: unknown command \"jump\": jump 3");
    EXPECT_TRUE(r.of("scene").empty());  // checked before anything runs
}

TEST(HeadlessProgram, ExitsWith2AtAScriptLineThatCannotBeCarriedOut) {
    Result r = app(headless("--scene Plain --script -"), "wait 0.1\ntap hidden\nwait 1\n");
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(r.of("error").size(), 1u);
    EXPECT_EQ(unescaped(r.of("error")[0]["text"].str()),
              "script line 2: no active object named \"hidden\"");
    // The first wait has already run, so the scene event is there, unlike with a script that fails
    // to parse. The error is the last event because the wait after it is never reached.
    EXPECT_EQ(r.of("scene").size(), 1u);
    EXPECT_EQ(r.events.back()["ev"].str(), "error");
}

TEST(HeadlessProgram, ExitsWith2ForAScriptItCannotRead) {
    Result r = app(headless("--scene Plain --script /nonexistent/script.txt"));
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(r.of("error").size(), 1u);
    EXPECT_NE(r.of("error")[0]["text"].str().find("/nonexistent/script.txt"), std::string::npos);
}

TEST(HeadlessProgram, ExitsWith1AndAnErrorEventNamingAContentFolderItCannotUse) {
    // One folder doesn't exist and the other exists but is empty. Both must give status 1, which
    // tells a content problem from the status 2 of a bad command line or script.
    fs::path empty = testing::scratchDir() / "no_scenes";
    fs::create_directories(empty);
    for (const std::string& folder : {std::string("/nonexistent/content"), empty.string()}) {
        // The command line is built by hand here because headless() would add the fixture's
        // content folder.
        Result r = app("--headless --content '" + folder + "' --script -", "wait 1\n");
        EXPECT_EQ(r.status, 1) << folder;
        ASSERT_EQ(r.of("error").size(), 1u) << folder;
        EXPECT_NE(r.of("error")[0]["text"].str().find(folder), std::string::npos) << folder;
        EXPECT_TRUE(r.of("scene").empty()) << folder;
    }
}

TEST(HeadlessProgram, WritesTheTraceToAFileAndKeepsSettingsInOne) {
    fs::path dir = testing::scratchDir();
    std::string files = "--trace '" + (dir / "trace.jsonl").string() + "' --settings '" +
                        (dir / "s.json").string() + "'";
    Result first = app(headless("--scene Plain --script - " + files),
                       "set lang ru\nset letter_num 4\nwait 0.1\n");
    EXPECT_EQ(first.status, 0);
    EXPECT_TRUE(first.events.empty());
    auto trace = readLines(*readFile(dir / "trace.jsonl"));
    // The start event and the two set commands fill places 0 to 2. The size is asserted first so
    // that a short trace fails here instead of being indexed past its end.
    ASSERT_GE(trace.size(), 4u);
    EXPECT_EQ(trace[0]["ev"].str(), "start");
    EXPECT_EQ(trace[1]["ev"].str(), "setting");
    EXPECT_EQ(trace[1]["key"].str(), "lang");
    EXPECT_EQ(trace[2]["value"].i(), 4);

    // This is a new process that shares only the settings file with the first, so the values it
    // prints must have been read from disk. Without --trace its events come back on standard
    // output.
    Result second =
        app(headless("--scene Plain --script - --settings '" + (dir / "s.json").string() + "'"),
            "dump-settings\n");
    ASSERT_EQ(second.of("settings").size(), 1u);
    Json values = second.of("settings")[0]["values"];
    EXPECT_EQ(values["lang"].str(), "ru");
    EXPECT_EQ(values["letter_num"].i(), 4);
}

TEST(HeadlessProgram, WritesLogLinesAsEventsWhenAsked) {
    // The scene name is unknown in both runs, which gives the program something to log. Without
    // --log that line must not show up as an event.
    Result quiet = app(headless("--scene Nowhere --script -"), "wait 0.1\n");
    EXPECT_TRUE(quiet.of("log").empty());
    Result r = app(headless("--scene Nowhere --script - --log"), "wait 0.1\n");
    // A scene that cannot be loaded is logged and does not change the exit status.
    EXPECT_EQ(r.status, 0);
    ASSERT_FALSE(r.of("log").empty());
    bool named = false;
    for (const auto& l : r.of("log")) {
        EXPECT_FALSE(l["level"].str().empty());
        named = named || unescaped(l["text"].str()).find("cannot load scene \"Nowhere\"") !=
                             std::string::npos;
    }
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace abc
