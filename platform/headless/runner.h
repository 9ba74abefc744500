#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace abc {

struct RunOptions {
    std::string content;
    std::string settingsFile;  // empty: settings in memory
    std::string deviceLanguage = "English";
    std::optional<std::uint64_t> seed;
    std::string scene = "Splash";
    std::string script;  // file, "-" for standard input, empty for none
    std::string trace = "-";
    int fps = 60;
    int width = 1280, height = 720;
    bool log = false;
};

// One line of a runner script, checked before anything runs.
struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
};

// Parses a whole script; on a bad line, sets `error` (naming the line) and returns nothing.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string& error);

// Drives an engine from a script with a virtual clock. Exit status: 0 at the end of the
// script, 2 for a bad script, 1 for a failure of the app itself.
class HeadlessRunner {
public:
    HeadlessRunner(Engine& engine, int fps) : engine_(engine), fps_(fps) {}
    int run(const std::vector<ScriptCommand>& commands);
    void advanceFrames(std::int64_t n);
    // Called after every frame (invariant checks of long random runs hook in here).
    std::function<void()> afterFrame;

private:
    bool execute(const ScriptCommand& c, std::string& error);
    bool objectScreenPoint(const std::string& name, Vec2& out, std::string& error) const;
    bool point(const std::string& where, Vec2& out, std::string& error) const;
    void queuePress(Vec2 p);
    void queueMove(Vec2 p);
    void queueRelease(Vec2 p);

    Engine& engine_;
    int fps_;
};

Json vecJson(const Vec3& v);
// What `dump NAME` reports of an object.
Json dumpObject(const Engine& engine, ObjectRef ref);

}  // namespace abc
