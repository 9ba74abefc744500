// The app in a desktop window: SDL2 drawing, sound, mouse, touch and keys.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/app.h"
#include "platform/headless/trace.h"
#include "platform/log.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/device.h"
#include "platform/sdl/events.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/video.h"

namespace abc {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

std::unique_ptr<SettingsStorage> windowSettings(const RunOptions& r) {
    std::string file = r.settingsFile.empty() ? userSettingsFile() : r.settingsFile;
    if (file.empty()) return nullptr;
    return std::make_unique<FileSettingsStorage>(file);
}

// With --log, every line (debug included) goes into the trace where there is one, else to
// standard error; without it, lines from info up go to standard error.
void routeLog(bool debug, TraceWriter* trace) {
    log::setDebug(debug);
    if (!debug || !trace) return;
    log::setSink([trace](log::Level level, std::string_view text) {
        Json f = Json::object();
        f.set("text", text);
        f.set("level", log::name(level));
        trace->event("log", f);
    });
}

void emitStart(Engine& engine, Vec2 screen) {
    Json f = Json::object();
    f.set("seed", Json::integer(static_cast<std::int64_t>(engine.random().seed())));
    f.set("fps", Json::integer(60));
    Json size = Json::array();
    size.push(Json::integer(static_cast<std::int64_t>(screen.x)));
    size.push(Json::integer(static_cast<std::int64_t>(screen.y)));
    f.set("screen", size);
    engine.emit("start", f);
}

// What belongs to the window itself; true when the event was taken here.
bool windowEvent(const SDL_Event& e, SdlVideo& video, Engine& engine) {
    if (e.type == SDL_QUIT) {
        engine.quit();
        return true;
    }
    if (e.type == SDL_WINDOWEVENT) {
        video.renderer().invalidate();  // exposed, resized, restored: paint it afresh
        return true;
    }
    if (e.type == SDL_KEYDOWN) {
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) video.toggleFullscreen();
        return true;
    }
    return false;
}

class WindowLoop {
  public:
    WindowLoop(Engine& engine, SdlVideo& video, const Options& o, Clock::time_point launched)
        : engine_(engine), video_(video), options_(o), launched_(launched) {}

    // Exit status: 0 when the app quits, 1 when the asked-for screenshot could not be written.
    int run() {
        while (!engine_.quitRequested()) {
            pollEvents();
            if (engine_.quitRequested()) break;
            Vec2 screen = video_.outputSize();
            input_.latch(engine_.input(), {video_.windowSize(), screen});
            engine_.view().screen = screen;
            engine_.frame(pacer_.step(secondsSince(launched_)));
            if (screenshotDue()) return takeScreenshot();
            video_.renderer().present();
            if (engine_.frameNumber() == 0)
                log::debug("first frame shown " +
                           std::to_string(std::lround(secondsSince(launched_) * 1000)) +
                           " ms after start");
            std::this_thread::sleep_for(
                std::chrono::duration<double>(pacer_.rest(secondsSince(launched_))));
        }
        return 0;
    }

  private:
    void pollEvents() {
        for (SDL_Event e; SDL_PollEvent(&e);)
            if (!windowEvent(e, video_, engine_)) input_.push(e);
    }

    bool screenshotDue() const {
        return !options_.screenshot.empty() && engine_.time() >= options_.after;
    }

    int takeScreenshot() {
        bool ok = video_.renderer().screenshot(options_.screenshot);
        engine_.quit();
        return ok ? 0 : 1;
    }

    Engine& engine_;
    SdlVideo& video_;
    const Options& options_;
    Clock::time_point launched_;
    SdlInput input_;
    FramePacer pacer_;
};

}  // namespace

int runWindow(const Options& o) {
    Clock::time_point launched = Clock::now();
    RunOptions r = o.run;
    std::FILE* traceOut = nullptr;
    if (o.traceGiven) {
        traceOut = r.trace == "-" ? stdout : std::fopen(r.trace.c_str(), "w");
        if (!traceOut) {
            std::fprintf(stderr, "cannot write trace %s\n", r.trace.c_str());
            return 2;
        }
    }
    TraceWriter trace(traceOut);
    routeLog(r.log, traceOut ? &trace : nullptr);
    if (!o.deviceLanguageGiven) r.deviceLanguage = systemLanguageName();

    int status = 1;
    if (auto video = SdlVideo::open({r.width, r.height, true, o.fullscreen})) {
        std::unique_ptr<Engine> engine = makeEngine(r, windowSettings(r));
        video->attach(*engine);
        engine->prefetchScene(r.scene);  // the first pictures decode while the sound device opens
        std::unique_ptr<AudioOutput> audio = SdlAudio::open();
        engine->setAudio(audio.get());
        engine->setSink(&trace);
        trace.setEngine(engine.get());
        emitStart(*engine, video->outputSize());
        try {
            engine->start(r.scene);
            status = WindowLoop(*engine, *video, o, launched).run();
        } catch (const std::exception& ex) {
            Json f = Json::object();
            f.set("text", std::string("app failure: ") + ex.what());
            trace.event("error", f);
            log::error(f["text"].str());
        }
        engine.reset();  // it hands its textures and clips back before their owners go
    }
    SDL_Quit();
    log::setSink({});
    if (traceOut && traceOut != stdout) std::fclose(traceOut);
    return status;
}

}  // namespace abc
