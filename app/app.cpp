#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/script_table.h"
#include "framework/script_no_analitics.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/trace.h"
#include "platform/log.h"
#ifdef ALPHABET_HAVE_SDL
#include "platform/sdl/video.h"
#endif

namespace abc {

std::uint64_t chooseSeed(const RunOptions& o) {
    if (o.seed) return *o.seed;
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();  // a fresh seed, never logic time
    return static_cast<std::uint64_t>(now) % 1000000007ULL;
}

std::unique_ptr<Engine> makeEngine(const RunOptions& o, std::unique_ptr<SettingsStorage> storage) {
    return makeEngine(o, std::move(storage), sceneScripts());
}

std::unique_ptr<Engine> makeEngine(const RunOptions& o, std::unique_ptr<SettingsStorage> storage,
                                   const ScriptRegistry& scripts) {
    auto e = std::make_unique<Engine>(o.content, scripts, std::move(storage));
    e->app().deviceLanguage = o.deviceLanguage;
    e->random().reseed(chooseSeed(o));
    e->view().screen = {static_cast<float>(o.width), static_cast<float>(o.height)};
    Engine* engine = e.get();
    e->addStartupHook([engine] { ScriptNoAnalitics::OnRuntimeMethodLoad(engine->app().statistics); });
    return e;
}

namespace {

std::FILE* openTrace(const std::string& where) {
    if (where.empty()) return nullptr;
    if (where == "-") return stdout;
    return std::fopen(where.c_str(), "w");
}

std::optional<std::string> readScript(const std::string& where) {
    if (where.empty()) return std::string();
    if (where == "-") {
        std::ostringstream ss;
        ss << std::cin.rdbuf();
        return ss.str();
    }
    std::ifstream in(where, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void routeLog(TraceWriter* trace, bool asEvents) {
    log::setDebug(asEvents);
    if (!asEvents) return;
    log::setSink([trace](log::Level level, std::string_view text) {
        Json f = Json::object();
        f.set("text", text);
        f.set("level", log::name(level));
        trace->event("log", f);
    });
}

}  // namespace

int runHeadless(const Options& o) {
    const RunOptions& r = o.run;
    std::FILE* out = openTrace(r.trace);
    if (!out) {
        std::fprintf(stderr, "cannot write trace %s\n", r.trace.c_str());
        return 2;
    }
    TraceWriter trace(out);
    auto script = readScript(r.script);
    if (!script) {
        Json f = Json::object();
        f.set("text", "cannot read script " + r.script);
        trace.event("error", f);
        return 2;
    }
    std::string error;
    auto commands = parseScript(*script, error);
    if (!commands) {
        Json f = Json::object();
        f.set("text", error);
        trace.event("error", f);
        return 2;
    }
    std::unique_ptr<SettingsStorage> storage;
    if (!r.settingsFile.empty()) storage = std::make_unique<FileSettingsStorage>(r.settingsFile);
    routeLog(&trace, r.log);
#ifdef ALPHABET_HAVE_SDL
    // Screenshots need real drawing, offscreen; runs without them never start SDL.
    std::unique_ptr<SdlVideo> video;
    auto isScreenshot = [](const ScriptCommand& c) { return c.verb == "screenshot"; };
    if (std::any_of(commands->begin(), commands->end(), isScreenshot))
        video = SdlVideo::open({r.width, r.height, false, false});
#endif
    auto engine = makeEngine(r, std::move(storage));
    HeadlessTextures textures;
    HeadlessAudio audio;
    engine->setBackend({nullptr, &textures, &audio, &trace});
#ifdef ALPHABET_HAVE_SDL
    if (video) video->attach(*engine);
#endif
    trace.setEngine(engine.get());
    Json start = Json::object();
    start.set("seed", Json::integer(static_cast<std::int64_t>(engine->random().seed())));
    start.set("fps", Json::integer(r.fps));
    Json screen = Json::array();
    screen.push(Json::integer(r.width));
    screen.push(Json::integer(r.height));
    start.set("screen", screen);
    engine->emit("start", start);
    int status = 0;
    try {
        engine->start(r.scene);
        HeadlessRunner runner(*engine, r.fps);
        status = runner.run(*commands);
    } catch (const std::exception& ex) {
        Json f = Json::object();
        f.set("text", std::string("app failure: ") + ex.what());
        trace.event("error", f);
        status = 1;
    }
    engine.reset();
    log::setSink({});
    if (out != stdout) std::fclose(out);
    return status;
}

}  // namespace abc
