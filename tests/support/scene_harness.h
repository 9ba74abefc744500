#pragma once

// Runs real scenes in-process through the headless runner, on fixture or real content, and
// keeps the trace as JSON values for assertions.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/script_table.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/runner.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "tests/support/content.h"

namespace abc::testing {

// A run on a fixed day, so the record's days count the same whenever the test runs; the child's
// record kept in `file` (empty: beside the settings), the random draws from `seed`.
inline RunOptions onTestDay(const std::string& file = "",
                            std::optional<std::uint64_t> seed = std::nullopt) {
    RunOptions o;
    o.date = "2026-03-14";
    o.progressFile = file;
    o.seed = seed;
    return o;
}

// The app's trace lines, kept in memory.
class CollectingSink {
  public:
    CollectingSink() : writer_([this](const Json& line) { events.push_back(line); }) {}
    CollectingSink(const CollectingSink&) = delete;
    CollectingSink& operator=(const CollectingSink&) = delete;
    TraceWriter& writer() { return writer_; }
    std::vector<Json> events;

  private:
    TraceWriter writer_;
};

class SceneRun {
  public:
    // content: a folder under the source tree, e.g. "tests/fixtures/nav" or "content".
    explicit SceneRun(const std::string& content, RunOptions o = {},
                      std::unique_ptr<SettingsStorage> storage = nullptr) {
        init(content, std::move(o), std::move(storage), sceneScripts());
    }
    // The same with a table of test-only scene scripts in place of the app's, so a test can drive
    // a small scene script of its own (derived from MySceneScript, say) in a fixture scene.
    SceneRun(const std::string& content, ScriptRegistry scripts, RunOptions o = {},
             std::unique_ptr<SettingsStorage> storage = nullptr)
        : scripts_(std::make_unique<ScriptRegistry>(std::move(scripts))) {
        init(content, std::move(o), std::move(storage), *scripts_);
    }
    ~SceneRun() { log::setSink({}); }

    Engine& engine() { return *engine_; }
    // Starts the first scene (it is built by the first frame that runs).
    void start(const std::string& scene) { engine_->start(scene); }

    // Runs script lines; a bad line fails the test.
    void run(const std::string& script) {
        std::string error;
        auto commands = parseScript(script, error);
        ASSERT_TRUE(commands.has_value()) << error;
        int status = runner_->run(*commands);
        ASSERT_EQ(status, 0) << "script failed: "
                             << (errors().empty() ? "" : errors().back().dump());
    }
    void frames(int n) { runner_->advanceFrames(n); }
    void seconds(double s) {
        runner_->advanceFrames(static_cast<std::int64_t>(std::llround(s * options_.fps)));
    }

    std::vector<Json> of(std::string_view ev) const {
        std::vector<Json> out;
        for (const auto& e : sink_.events)
            if (e["ev"].str() == ev) out.push_back(e);
        return out;
    }
    std::vector<Json> errors() const { return of("error"); }
    // Names of the clips played, in order.
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const auto& e : of("sound")) out.push_back(e["clip"].str());
        return out;
    }
    Json dump(const std::string& name) {
        std::size_t before = sink_.events.size();
        run("dump " + name);
        return sink_.events.size() > before ? sink_.events.back() : Json();
    }
    void clearEvents() { sink_.events.clear(); }
    const std::vector<Json>& events() const { return sink_.events; }
    template <class T>
    T* script() const {
        return engine_->findScript<T>();
    }
    HeadlessRunner& runner() { return *runner_; }

    // Whether a log line (as "level: text") contains the given text.
    bool logged(std::string_view part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logs;

  private:
    void init(const std::string& content, RunOptions o, std::unique_ptr<SettingsStorage> storage,
              const ScriptRegistry& scripts) {
        o.content = content.empty() || content[0] == '/' ? content : sourcePath(content);
        if (content == "content") {
            EXPECT_TRUE(contentGenerated());
        }
        if (!o.seed) o.seed = 1;
        options_ = o;
        engine_ = makeEngine(o, std::move(storage), scripts);
        sink_.writer().setEngine(engine_.get());
        engine_->setBackend({nullptr, &textures_, &audio_, &sink_.writer()});
        runner_ = std::make_unique<HeadlessRunner>(*engine_, o.fps);
        log::setSink([this](log::Level level, std::string_view text) {
            logs.push_back(std::string(log::name(level)) + ": " + std::string(text));
        });
    }

    CollectingSink sink_;
    std::unique_ptr<ScriptRegistry> scripts_;  // outlives the engine that uses it
    RunOptions options_;
    HeadlessTextures textures_;
    HeadlessAudio audio_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HeadlessRunner> runner_;
};

}  // namespace abc::testing
