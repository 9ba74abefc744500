// The app in a desktop window: SDL2 drawing, sound, mouse, touch and keys.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/app.h"
#include "app/session.h"
#include "platform/input_queue.h"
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
    if (r.settingsFile.empty()) return nullptr;
    return std::make_unique<FileSettingsStorage>(r.settingsFile);
}

// What a window event means for the app's being away from the child: minimised or hidden it
// is away (what it keeps is saved, its time stops), shown or restored it is back. A window that
// only lost its focus is still on show: what it keeps is saved and its time still counts.
void trackAway(const SDL_WindowEvent& w, Engine& engine) {
    switch (w.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            engine.setAway(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            engine.setAway(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            engine.keepNow();
            break;
        default:
            break;
    }
}

// What belongs to the window itself: quitting (the close button, SIGTERM), going away and
// coming back, repainting, full screen.
void windowEvent(const SDL_Event& e, SdlVideo& video, Engine& engine) {
    if (e.type == SDL_QUIT) engine.quit();
    if (e.type == SDL_APP_WILLENTERBACKGROUND) engine.setAway(true);
    if (e.type == SDL_APP_DIDENTERFOREGROUND) engine.setAway(false);
    if (e.type == SDL_WINDOWEVENT) {
        video.renderer().invalidate();  // exposed, resized, restored
        trackAway(e.window, engine);
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
        video.toggleFullscreen();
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
            input_.latch(engine_.input());
            engine_.view().screen = video_.outputSize();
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
        for (SDL_Event e; SDL_PollEvent(&e);) {
            windowEvent(e, video_, engine_);
            translateInput(e, input_, {video_.windowSize(), video_.outputSize()});
        }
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
    InputQueue input_;
    FramePacer pacer_;
};

int runInWindow(const Options& o, RunOptions r, Session& session, Clock::time_point launched) {
    if (r.settingsFile.empty()) r.settingsFile = userSettingsFile();  // the record goes beside it
    std::unique_ptr<Engine> engine = makeEngine(r, windowSettings(r));
    engine->setWallClock([launched] { return secondsSince(launched); });
    // The first scene's pictures decode while the window, the renderer and the sound device open.
    auto video = SdlVideo::open({r.width, r.height, true, o.fullscreen, contentFont(r)},
                                engine->sceneFilesAhead(r.scene));
    if (!video) return 1;
    video->attach(*engine);
    engine->prefetchScene(r.scene);  // the same, with the screen's density now known
    std::unique_ptr<AudioOutput> audio = SdlAudio::open();
    engine->setAudio(audio.get());
    session.begin(*engine, 60, video->outputSize());
    int status = session.guard([&] {
        engine->start(r.scene);
        return WindowLoop(*engine, *video, o, launched).run();
    });
    engine.reset();  // it hands its textures and clips back before their owners go
    return status;
}

}  // namespace

int runWindow(const Options& o) {
    Clock::time_point launched = Clock::now();
    RunOptions r = o.run;
    Session session;
    if (o.traceGiven && !session.openTrace(r.trace)) return 2;
    session.routeLog(r.log);
    if (auto why = unusableContent(r.content)) {
        session.fail(*why);
        return 1;
    }
    if (!o.deviceLanguageGiven) r.deviceLanguage = systemLanguageName();
    int status = runInWindow(o, r, session, launched);
    SDL_Quit();
    return status;
}

}  // namespace abc
