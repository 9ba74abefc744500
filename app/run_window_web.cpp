// The app in a browser page: the page's frames drive the engine.

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <memory>

#include "app/app.h"
#include "app/session.h"
#include "framework/profiles.h"
#include "platform/headless/runner.h"
#include "platform/web/web_backend.h"

namespace abc {
namespace {

constexpr std::size_t kWebTextureLimit = 8u << 20;  // pictures kept across scenes in the page
constexpr double kMaxStep = 0.1;                    // a stall never makes tweens jump
// The longest a still page goes without a frame: what counts time without showing it (a day's
// play against its limit) still steps twice a second.
constexpr double kMaxStill = 0.5;

struct WebApp {
    Session session;
    WebPage page;
    std::unique_ptr<Engine> engine;
    double last = 0;
    double stillUntil = 0;  // a frame that changed nothing, with nothing due: none before this
    long resting = 0;       // the timer that ends a rest of the page's loop; 0 while it runs
};

WebApp* g_app = nullptr;

// The loop goes on after a rest: at its deadline, or at once for input.
void endRest(void* = nullptr) {
    WebApp& a = *g_app;
    if (!a.resting) return;
    emscripten_clear_timeout(a.resting);
    a.resting = 0;
    if (!a.page.hidden()) emscripten_resume_main_loop();  // shown again, the page resumes it
}

// A still page's loop stops until the deadline or input: not even a frame callback runs.
void rest(double seconds) {
    WebApp& a = *g_app;
    emscripten_pause_main_loop();
    a.resting = emscripten_set_timeout(endRest, seconds * 1000, nullptr);
}

void frame() {
    WebApp& a = *g_app;
    Vec2 screen = a.page.screenSize();
    bool resized = screen.x != a.engine->view().screen.x || screen.y != a.engine->view().screen.y;
    a.engine->view().screen = screen;
    a.engine->view().pixelsPerPoint = a.page.pixelsPerPoint();
    // A scene whose content pack is still on its way waits behind the page's indicator; the
    // covered last frame stays on show and touches meanwhile go nowhere.
    // A phone held upright pauses the app the same way (no frame, no sound, no play counted),
    // once the first frame is on show: the page fetches the rest of its content after it.
    bool upright = a.engine->frameNumber() >= 0 && a.page.paused();
    if (const std::string* next = a.engine->sceneAboutToLoad();
        upright || (next && !a.page.sceneReady(*next))) {
        InputState unused;
        a.page.input().latch(unused);
        a.last = 0;
        return;
    }
    double now = emscripten_get_now() / 1000.0;
    // Still: no work and no drawing until input or the engine's next deadline.
    bool waited = a.stillUntil > 0;
    if (waited && now < a.stillUntil && !a.page.input().waiting() && !resized) return;
    // After a still wait nothing was moving, so the step is the whole wait: the clock keeps up.
    double cap = waited ? std::max(kMaxStep, a.stillUntil - a.last + kMaxStep) : kMaxStep;
    double dt = a.last == 0 ? 1.0 / 60 : std::clamp(now - a.last, 0.0, cap);
    a.last = now;
    a.page.input().latch(a.engine->input());
    a.engine->frame(dt);
    double due = a.engine->nextFrameDue() - a.engine->time();
    bool still = !a.page.renderer.drew() && due > 0 && !a.page.input().waiting();
    a.stillUntil = still ? now + std::min(due, kMaxStill) : 0;
    if (still) rest(a.stillUntil - now);
    if (a.engine->quitRequested()) {
        a.engine->app().quitRequested = false;  // a page cannot close itself; the menu simply stays
    }
}

}  // namespace

int runWindow(const Options& o) {
    static WebApp app;  // the page's frames run after this returns
    g_app = &app;
    RunOptions r = o.run;
    WebPage& page = app.page;
    app.session.traceTo([shown = &page](const Json& line) { shown->traceLine(line); });
    app.session.routeLog(r.log);
    if (auto why = unusableContent(r.content)) {
        app.session.fail(*why);
        page.showFailure(*why);
        return 1;
    }
    r.deviceLanguage = page.language();
    app.engine = makeEngine(r, std::make_unique<WebSettings>());
    app.engine->setWallClock([] { return emscripten_get_now() / 1000.0; });
    // A hidden page may be ended without another word: what it keeps is saved as it hides.
    page.onAway = [engine = app.engine.get()](bool away) { engine->setAway(away); };
    page.onFocusLost = [engine = app.engine.get()] { engine->keepNow(); };
    // The first child's record under the key the app always used, another's beside it.
    Profiles::of(*app.engine).setRecordStore([](int n) {
        return std::make_unique<WebSettings>(n == 1 ? std::string("alphabet.progress")
                                                    : "alphabet.progress-" + std::to_string(n));
    });
    // A phone's browser tab is given little memory: pictures the scene on show does not use go
    // once more than a little is kept, and the next visit decodes them again from their packs.
    app.engine->resources().setTextureLimit(kWebTextureLimit);
    app.engine->setTextureLoader(&page.textures);
    app.engine->setAudio(&page.audio);
    app.engine->setRenderer(&page.renderer);
    app.engine->setArrivals(&page);
    app.engine->setInputQueue(&page.input());
    page.setWake([] { endRest(); });
    app.session.begin(*app.engine, 60, page.screenSize());
    int status = app.session.guard([&] {
        app.engine->start(r.scene);
        return 0;
    });
    if (status == 0) emscripten_set_main_loop(frame, 0, 0);
    return status;
}

}  // namespace abc

// For the browser test: what the headless runner's `dump NAME` would report, as JSON text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* alphabet_dump(const char* name) {
    static std::string text;
    if (!abc::g_app || !abc::g_app->engine) return "null";
    abc::ObjectRef r = abc::g_app->engine->world().find(name, false);
    text = r.empty() ? "null" : abc::dumpObject(*abc::g_app->engine, r).dump();
    return text.c_str();
}
