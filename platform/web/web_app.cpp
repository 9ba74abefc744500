// The browser backend: canvas 2D drawing, Web Audio, pointer and touch events, and the
// browser's storage, behind the same interfaces as the desktop window.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <deque>
#include <memory>

#include "app/app.h"
#include "platform/media_check.h"
#include "platform/headless/runner.h"
#include "platform/log.h"

// ---- JavaScript side: the page preloads and decodes every picture and sound before start ----

// A picture still being decoded in the background is drawn from the frame it is ready.
EM_JS(int, js_texture, (const char* file), {
    Module.alphabetTextures = Module.alphabetTextures || [null];
    const path = UTF8ToString(file);
    if (!Module.alphabetAssets.images[path] && Module.alphabetWant) Module.alphabetWant(path);
    Module.alphabetTextures.push(path);
    return Module.alphabetTextures.length - 1;
});

EM_JS(void, js_release_texture, (int id), {
    if (Module.alphabetTextures) Module.alphabetTextures[id] = null;
});

EM_JS(int, js_clip, (const char* file), {
    Module.alphabetClips = Module.alphabetClips || [null];
    const path = UTF8ToString(file);
    if (!Module.alphabetAssets.sounds[path] && Module.alphabetWant) Module.alphabetWant(path);
    Module.alphabetClips.push(path);
    return Module.alphabetClips.length - 1;
});

EM_JS(void, js_play, (int channel, int clip, float volume), {
    const ctx = Module.alphabetAudio;
    const path = Module.alphabetClips && Module.alphabetClips[clip];
    const buf = path && Module.alphabetAssets.sounds[path];
    if (!ctx || !buf) return;
    Module.alphabetChannels = Module.alphabetChannels || {};
    const old = Module.alphabetChannels[channel];
    if (old) { try { old.src.stop(); } catch (e) {} }
    const src = ctx.createBufferSource();
    const gain = ctx.createGain();
    gain.gain.value = volume;
    src.buffer = buf;
    src.connect(gain).connect(ctx.destination);
    src.start();
    Module.alphabetChannels[channel] = {src: src};
});

EM_JS(void, js_stop, (int channel), {
    const old = Module.alphabetChannels && Module.alphabetChannels[channel];
    if (old) { try { old.src.stop(); } catch (e) {} Module.alphabetChannels[channel] = null; }
});

EM_JS(void, js_begin, (int w, int h), {
    const c = Module.canvas;
    if (c.width !== w || c.height !== h) { c.width = w; c.height = h; }
    const g = c.getContext('2d');
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    g.fillStyle = '#000';
    g.fillRect(0, 0, w, h);
    Module.alphabetG = g;
});

EM_JS(void, js_image, (int id, float x, float y, float w, float h, float rot, float r, float gr, float b, float a), {
    const path = Module.alphabetTextures[id];
    const img = path && Module.alphabetAssets.images[path];
    const g = Module.alphabetG;
    if (!img || !g) return;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.translate(x, y);
    g.rotate(-rot * Math.PI / 180);
    g.globalAlpha = Math.max(0, Math.min(1, a));
    g.drawImage(img, -w / 2, -h / 2, w, h);
});

EM_JS(void, js_rect, (float x, float y, float w, float h, float r, float gr, float b, float a), {
    const g = Module.alphabetG;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = Math.max(0, Math.min(1, a));
    g.fillStyle = 'rgb(' + (r * 255) + ',' + (gr * 255) + ',' + (b * 255) + ')';
    g.fillRect(x, y, w, h);
    g.globalAlpha = 1;
});

EM_JS(void, js_frame_drawn, (), {
    if (Module.onFirstFrame) { const f = Module.onFirstFrame; Module.onFirstFrame = null; f(); }
});

// The stored text; "" with *state 0 when nothing is stored, 2 when the storage is blocked.
EM_JS(char*, js_settings_read, (int* state), {
    let s = null;
    try { s = localStorage.getItem('alphabet.settings'); } catch (e) { HEAP32[state >> 2] = 2; return 0; }
    HEAP32[state >> 2] = s === null ? 0 : 1;
    if (s === null) return 0;
    return allocateUTF8(s);
});

EM_JS(int, js_settings_write, (const char* text), {
    try { localStorage.setItem('alphabet.settings', UTF8ToString(text)); return 1; } catch (e) { return 0; }
});

EM_JS(void, js_settings_aside, (), {
    try {
        const s = localStorage.getItem('alphabet.settings');
        localStorage.setItem('alphabet.settings.corrupt', s);
        localStorage.removeItem('alphabet.settings');
    } catch (e) {}
});

EM_JS(void, js_trace, (const char* line), { console.log('TRACE ' + UTF8ToString(line)); });

EM_JS(int, js_width, (), { return Math.round(Module.canvas.clientWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, js_height, (), { return Math.round(Module.canvas.clientHeight * (window.devicePixelRatio || 1)); });
EM_JS(double, js_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(const char*, js_language, (), {
    const names = {ru: 'Russian', uk: 'Ukrainian', be: 'Belarusian', en: 'English', de: 'German', fr: 'French',
                   es: 'Spanish', it: 'Italian', pl: 'Polish', pt: 'Portuguese', nl: 'Dutch', tr: 'Turkish',
                   cs: 'Czech', sk: 'Slovak', fi: 'Finnish', sv: 'Swedish', da: 'Danish', no: 'Norwegian',
                   nb: 'Norwegian', el: 'Greek', he: 'Hebrew', hu: 'Hungarian', ja: 'Japanese', ko: 'Korean',
                   zh: 'Chinese', ar: 'Arabic', bg: 'Bulgarian', ro: 'Romanian', lt: 'Lithuanian', lv: 'Latvian',
                   et: 'Estonian', th: 'Thai', vi: 'Vietnamese', id: 'Indonesian'};
    const tag = (navigator.language || 'en').toLowerCase().split('-')[0];
    return allocateUTF8(names[tag] || 'Unknown');
});

namespace abc {
namespace {

class WebTextures : public TextureLoader {
public:
    std::optional<TextureInfo> load(const std::string& file) override {
        PictureVerdict v = acceptPicture(file);
        int id = v ? js_texture(file.c_str()) : 0;
        if (!id) return std::nullopt;
        return TextureInfo{v.width, v.height, id};
    }
    void release(int id) override { js_release_texture(id); }
};

class WebAudio : public AudioOutput {
public:
    std::optional<ClipInfo> load(const std::string& file) override {
        ClipVerdict v = acceptClip(file);
        int id = v ? js_clip(file.c_str()) : 0;
        if (!id) return std::nullopt;
        return ClipInfo{id, v.length};
    }
    void release(int) override {}
    void play(int channel, int clip, float volume) override { js_play(channel, clip, volume); }
    void stop(int channel) override { js_stop(channel); }
};

class WebRenderer : public Renderer {
public:
    void begin(Vec2 screen, const Color&) override {
        h_ = screen.y;
        js_begin(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    void image(const DrawImage& d) override {
        js_image(d.texture.id, d.center.x, h_ - d.center.y, d.size.x, d.size.y, d.rotationDeg, d.color.r, d.color.g,
                 d.color.b, d.color.a);
    }
    void rect(Vec2 min, Vec2 max, const Color& c) override {
        js_rect(min.x, h_ - max.y, max.x - min.x, max.y - min.y, c.r, c.g, c.b, c.a);
    }
    void end() override { js_frame_drawn(); }
    bool screenshot(const std::string&) override { return false; }

private:
    float h_ = 0;
};

class WebSettings : public SettingsStorage {
public:
    StoredText read() override {
        int state = 0;
        char* s = js_settings_read(&state);
        StoredText t;
        if (state == 2) {
            t.state = StoredText::State::Unreadable;
            t.fault = "the browser's storage is blocked";
        } else if (state == 1 && s) {
            t.state = StoredText::State::Read;
            t.text = s;
        }
        free(s);
        return t;
    }
    // The page runs on one thread: the read, the merge and the write are one step for this tab.
    bool update(const Merge& merge, std::string* fault) override {
        StoredText now = read();
        if (now.state == StoredText::State::Unreadable) {
            *fault = now.fault;
            return false;
        }
        if (js_settings_write(merge(now).c_str()) != 0) return true;
        *fault = "the browser refused to store it (storage full or blocked)";
        return false;
    }
    void setAside() override { js_settings_aside(); }
    std::string describe() const override { return "the browser's storage"; }
};

class ConsoleTrace : public EventSink {
public:
    explicit ConsoleTrace(const Engine*& e) : engine_(e) {}
    void event(std::string_view ev, Json fields) override {
        Json line = Json::object();
        line.set("t", static_cast<float>(engine_ ? engine_->time() : 0.0));
        line.set("ev", ev);
        for (const auto& k : fields.keys()) line.set(k, fields[k]);
        js_trace(line.dump().c_str());
    }

private:
    const Engine*& engine_;
};

}  // namespace

struct WebApp {
    const Engine* enginePtr = nullptr;
    ConsoleTrace trace{enginePtr};
    WebTextures textures;
    WebAudio audio;
    WebRenderer renderer;
    std::unique_ptr<Engine> engine;
    double last = 0;
    double ratio = 1;
};

WebApp* g_app = nullptr;

namespace {

Vec2 toScreen(double cssX, double cssY) {
    float h = g_app->engine->view().screen.y;
    return {static_cast<float>(cssX * g_app->ratio), h - static_cast<float>(cssY * g_app->ratio)};
}

// Input waits in a queue and reaches the engine one press or release per frame, so a tap whose
// touchstart and touchend arrive between two frames is still seen as a press, then a release.
struct PendingInput {
    enum class Kind { MouseDown, MouseUp, MouseMove, Touch, Back } kind;
    Vec2 pos;
    TouchPhase phase = TouchPhase::Began;
    bool edge() const { return kind != Kind::MouseMove && !(kind == Kind::Touch && phase == TouchPhase::Moved); }
};
std::deque<PendingInput> g_pending;
bool g_firstFingerDown = false;

void apply(const PendingInput& p, InputState& in) {
    using K = PendingInput::Kind;
    switch (p.kind) {
        case K::MouseDown:
            in.mousePos = p.pos;
            in.mouseWentDown = in.mouseHeld = true;
            in.events.push_back(GuiEvent::Type::MouseDown);
            break;
        case K::MouseUp:
            in.mousePos = p.pos;
            in.mouseWentUp = true;
            in.mouseHeld = false;
            in.events.push_back(GuiEvent::Type::MouseUp);
            break;
        case K::MouseMove:
            in.mousePos = p.pos;
            if (in.mouseHeld && (in.events.empty() || in.events.back() != GuiEvent::Type::MouseDrag))
                in.events.push_back(GuiEvent::Type::MouseDrag);
            break;
        case K::Touch:
            if (in.touches.empty())
                in.touches.push_back({p.phase, p.pos});
            else
                in.touches.front() = {p.phase, p.pos};
            break;
        case K::Back:
            in.backReleased = true;
            in.events.push_back(GuiEvent::Type::KeyUp);
            break;
    }
}

void latchInput(InputState& in) {
    bool edgeSeen = false;
    while (!g_pending.empty()) {
        const PendingInput& p = g_pending.front();
        if (p.edge() && edgeSeen) return;
        edgeSeen |= p.edge();
        apply(p, in);
        g_pending.pop_front();
    }
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    using K = PendingInput::Kind;
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    K kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? K::MouseDown : type == EMSCRIPTEN_EVENT_MOUSEUP ? K::MouseUp : K::MouseMove;
    g_pending.push_back({kind, toScreen(e->targetX, e->targetY)});
    return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& p = e->touches[i];
        if (!p.isChanged) continue;
        TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                           : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                           : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                                : TouchPhase::Cancelled;
        // Only the first finger counts: a second one down while it is held is ignored.
        if (phase == TouchPhase::Began && g_firstFingerDown) break;
        g_firstFingerDown = phase == TouchPhase::Began || phase == TouchPhase::Moved;
        g_pending.push_back({PendingInput::Kind::Touch, toScreen(p.targetX, p.targetY), phase});
        break;
    }
    return EM_TRUE;  // no emulated mouse events after a touch
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    if (std::string_view(e->key) != "Escape") return EM_FALSE;
    g_pending.push_back({PendingInput::Kind::Back, {}});
    return EM_TRUE;
}

void frame() {
    WebApp& a = *g_app;
    a.ratio = js_ratio();
    a.engine->view().screen = {static_cast<float>(std::max(16, js_width())), static_cast<float>(std::max(16, js_height()))};
    double now = emscripten_get_now() / 1000.0;
    double dt = a.last == 0 ? 1.0 / 60 : std::min(0.1, now - a.last);  // a stall never makes tweens jump
    a.last = now;
    latchInput(a.engine->input());
    a.engine->frame(dt);
    if (a.engine->quitRequested()) {
        a.engine->app().quitRequested = false;  // a page cannot close itself; the menu simply stays
    }
}

}  // namespace

int runWindow(const Options& o) {
    static WebApp app;
    g_app = &app;
    RunOptions r = o.run;
    r.deviceLanguage = js_language();
    app.engine = makeEngine(r, std::make_unique<WebSettings>());
    app.enginePtr = app.engine.get();
    app.engine->setTextureLoader(&app.textures);
    app.engine->setAudio(&app.audio);
    app.engine->setRenderer(&app.renderer);
    app.engine->setSink(&app.trace);
    const char* target = "#canvas";
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(target, nullptr, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(target, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, onTouch);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    app.engine->start(r.scene);
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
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
