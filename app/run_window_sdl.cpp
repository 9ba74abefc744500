// The app in a desktop window: SDL2 drawing, sound, mouse, touch and keys.

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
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
    WindowLoop(Engine& engine, SdlVideo& video, AudioOutput& audio, const Options& o,
               Clock::time_point launched)
        : engine_(engine), video_(video), audio_(audio), options_(o), launched_(launched) {
        engine_.setInputQueue(&input_);
    }
    ~WindowLoop() { engine_.setInputQueue(nullptr); }
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Exit status: 0 when the app quits, 1 when the asked-for screenshot could not be written.
    int run() {
        while (!engine_.quitRequested()) {
            pollEvents();
            if (engine_.quitRequested()) break;
            input_.latch(engine_.input());
            engine_.view().screen = video_.outputSize();
            engine_.frame(pacer_.step(secondsSince(launched_)));
            if (screenshotDue()) return takeScreenshot();
            bool drew = video_.renderer().present();
            if (engine_.frameNumber() == 0)
                log::debug("first frame shown " +
                           std::to_string(std::lround(secondsSince(launched_) * 1000)) +
                           " ms after start");
            pause(drew);
        }
        return 0;
    }

  private:
    // A sound device still open this long after the app went still is let go.
    static constexpr double kAudioRestAfter = 2;

    // Between frames: while anything moves, the rest vsync did not take; once a frame drew what
    // the one before did and nothing is due, a wait for input until the engine's next deadline
    // (a routine's wait, the screenshot), so a still scene costs no wake-ups.
    void pause(bool drew) {
        double now = secondsSince(launched_);
        double due = engine_.nextFrameDue() - engine_.time();
        if (!options_.screenshot.empty()) due = std::min(due, options_.after - engine_.time());
        if (drew || input_.waiting() || due <= 0) {
            stillSince_.reset();
            std::this_thread::sleep_for(std::chrono::duration<double>(pacer_.rest(now)));
            return;
        }
        if (!stillSince_) stillSince_ = now;
        if (now - *stillSince_ >= kAudioRestAfter) audio_.rest();
        double wait = pacer_.wait(due);
        // Milliseconds rounded up, so a deadline's frame does not come a little early.
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000)))) handle(e);
        pacer_.waited(wait);
    }

    void pollEvents() {
        for (SDL_Event e; SDL_PollEvent(&e);) handle(e);
    }

    void handle(const SDL_Event& e) {
        windowEvent(e, video_, engine_);
        translateInput(e, input_, {video_.windowSize(), video_.outputSize()});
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
    AudioOutput& audio_;
    const Options& options_;
    Clock::time_point launched_;
    InputQueue input_;
    FramePacer pacer_;
    std::optional<double> stillSince_;  // when the frames stopped changing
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
        return WindowLoop(*engine, *video, *audio, o, launched).run();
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
