#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input_queue.h"

namespace abc {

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
    HeadlessRunner(Engine& engine, int fps) : engine_(engine), fps_(fps) {
        engine_.setInputQueue(&input_);
    }
    ~HeadlessRunner() { engine_.setInputQueue(nullptr); }
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;
    int run(const std::vector<ScriptCommand>& commands);
    void advanceFrames(std::int64_t n);
    // Called after every frame (invariant checks of long random runs hook in here).
    std::function<void()> afterFrame;

    // A script command, written once: the words it takes, what is wrong with them (empty when
    // nothing), and what it does.
    struct Verb {
        std::string_view name;
        int min, max;
        std::string (*check)(const std::vector<std::string>& args);
        bool (*run)(HeadlessRunner& r, const std::vector<std::string>& args, std::string& error);
    };
    static const Verb* verb(std::string_view name);

  private:
    struct Verbs;
    bool execute(const ScriptCommand& c, std::string& error);
    bool objectScreenPoint(const std::string& name, Vec2& out, std::string& error) const;
    bool point(const std::string& where, Vec2& out, std::string& error) const;
    Engine& engine_;
    int fps_;
    InputQueue input_;  // the script's input, latched at the start of each frame
};

Json vecJson(const Vec3& v);
// A line component as `dump` reports it: its points in local units, width, colour, enabled.
Json lineJson(const Line& line);
// What `dump NAME` reports of an object.
Json dumpObject(const Engine& engine, ObjectRef ref);

}  // namespace abc
