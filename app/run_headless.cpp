// The app with no window and no sound device: a virtual clock, scripted input, a trace.

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app.h"
#include "app/session.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/runner.h"
#ifdef ALPHABET_HAVE_SDL
#include "platform/sdl/video.h"
#endif

namespace abc {
namespace {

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

}  // namespace

int runHeadless(const Options& o) {
    const RunOptions& r = o.run;
    Session session;
    if (!session.openTrace(r.trace)) return 2;
    auto script = readScript(r.script);
    if (!script) {
        session.fail("cannot read script " + r.script);
        return 2;
    }
    std::string error;
    auto commands = parseScript(*script, error);
    if (!commands) {
        session.fail(error);
        return 2;
    }
    if (auto why = unusableContent(r.content)) {
        session.fail(*why);
        return 1;
    }
    std::unique_ptr<SettingsStorage> storage;
    if (!r.settingsFile.empty()) storage = std::make_unique<FileSettingsStorage>(r.settingsFile);
    session.routeLog(r.log);
#ifdef ALPHABET_HAVE_SDL
    // Screenshots need real drawing, offscreen; runs without them never start SDL.
    std::unique_ptr<SdlVideo> video;
    auto isScreenshot = [](const ScriptCommand& c) { return c.verb == "screenshot"; };
    if (std::any_of(commands->begin(), commands->end(), isScreenshot))
        video = SdlVideo::open({r.width, r.height, false, false, contentFont(r)});
#endif
    HeadlessTextures textures;
    HeadlessAudio audio;
    auto engine = makeEngine(r, std::move(storage));
    engine->setTextureLoader(&textures);
#ifdef ALPHABET_HAVE_SDL
    if (video) video->attach(*engine);
#endif
    engine->setAudio(&audio);
    session.begin(*engine, r.fps, {static_cast<float>(r.width), static_cast<float>(r.height)});
    return session.guard([&] {
        engine->start(r.scene);
        HeadlessRunner runner(*engine, r.fps);
        return runner.run(*commands);
    });
}

}  // namespace abc
