// The browser backend: canvas 2D drawing, Web Audio, pointer and touch events, and the
// browser's storage, behind the same interfaces as the desktop window.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>

#include "platform/media_check.h"

// clang-format off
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

// The app's font from the content, so that the page draws what the window draws; until it has
// loaded (or where it cannot), the browser's own sans-serif stands in.
EM_JS(void, js_load_font, (), {
    try {
        const bytes = FS.readFile('/content/Fonts/Andika-Bold.ttf');
        const face = new FontFace('Andika', bytes, {weight: 'bold'});
        document.fonts.add(face);
        face.load().catch((e) => console.warn('font: ' + e));
    } catch (e) {
        console.warn('no font file for text: ' + e);
    }
});

// Text with the canvas's own drawing: lines broken at the box's width (w > 0) on spaces, each
// aligned across the box (0 left, 1 centre, 2 right), the block centred on (x, y).
EM_JS(void, js_text, (const char* text, float x, float y, float w, float px, int align, float rot,
                      float r, float gr, float b, float a), {
    const g = Module.alphabetG;
    if (!g) return;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.translate(x, y);
    g.rotate(-rot * Math.PI / 180);
    g.font = 'bold ' + px + 'px Andika, sans-serif';
    g.globalAlpha = Math.max(0, Math.min(1, a));
    g.fillStyle = 'rgb(' + (r * 255) + ',' + (gr * 255) + ',' + (b * 255) + ')';
    g.textBaseline = 'middle';
    const lines = [];
    for (const para of UTF8ToString(text).split('\n')) {
        if (w <= 0) { lines.push(para); continue; }
        let line = "";
        for (const word of para.split(' ')) {
            const next = line ? line + ' ' + word : word;
            if (line && g.measureText(next).width > w) { lines.push(line); line = word; } else line = next;
        }
        lines.push(line);
    }
    const step = px * 1.25;
    let top = -step * (lines.length - 1) / 2;
    for (const line of lines) {
        const lw = g.measureText(line).width;
        const span = w > 0 ? w : lw;
        const left = align === 0 ? -span / 2 : align === 2 ? span / 2 - lw : -lw / 2;
        g.fillText(line, left, top);
        top += step;
    }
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

// The page says what went wrong in place of its loading bar.
EM_JS(void, js_show_failure, (const char* text), {
    const message = UTF8ToString(text);
    console.error(message);
    const loading = document.getElementById('loading');
    if (loading) loading.textContent = message;
});

EM_JS(int, js_width, (), { return Math.round(Module.canvas.clientWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, js_height, (), { return Math.round(Module.canvas.clientHeight * (window.devicePixelRatio || 1)); });
EM_JS(double, js_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(char*, js_language, (), {
    const names = {ru: 'Russian', uk: 'Ukrainian', be: 'Belarusian', en: 'English', de: 'German', fr: 'French',
                   es: 'Spanish', it: 'Italian', pl: 'Polish', pt: 'Portuguese', nl: 'Dutch', tr: 'Turkish',
                   cs: 'Czech', sk: 'Slovak', fi: 'Finnish', sv: 'Swedish', da: 'Danish', no: 'Norwegian',
                   nb: 'Norwegian', el: 'Greek', he: 'Hebrew', hu: 'Hungarian', ja: 'Japanese', ko: 'Korean',
                   zh: 'Chinese', ar: 'Arabic', bg: 'Bulgarian', ro: 'Romanian', lt: 'Lithuanian', lv: 'Latvian',
                   et: 'Estonian', th: 'Thai', vi: 'Vietnamese', id: 'Indonesian'};
    const tag = (navigator.language || 'en').toLowerCase().split('-')[0];
    return allocateUTF8(names[tag] || 'Unknown');
});

// clang-format on

namespace abc {

std::optional<TextureInfo> WebTextures::load(const std::string& file) {
    PictureVerdict v = acceptPicture(file);
    int id = v ? js_texture(file.c_str()) : 0;
    if (!id) return std::nullopt;
    return TextureInfo{v.width, v.height, id};
}

void WebTextures::release(int id) {
    js_release_texture(id);
}

std::optional<ClipInfo> WebAudio::load(const std::string& file) {
    ClipVerdict v = acceptClip(file);
    int id = v ? js_clip(file.c_str()) : 0;
    if (!id) return std::nullopt;
    return ClipInfo{id, v.length};
}

void WebAudio::play(int channel, int clip, float volume) {
    js_play(channel, clip, volume);
}

void WebAudio::stop(int channel) {
    js_stop(channel);
}

WebRenderer::WebRenderer() {
    js_load_font();
}

void WebRenderer::begin(Vec2 screen, const Color&) {
    h_ = screen.y;
    js_begin(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

void WebRenderer::image(const DrawImage& d) {
    js_image(d.texture.id, d.center.x, h_ - d.center.y, d.size.x, d.size.y, d.rotationDeg,
             d.color.r, d.color.g, d.color.b, d.color.a);
}

void WebRenderer::rect(Vec2 min, Vec2 max, const Color& c) {
    js_rect(min.x, h_ - max.y, max.x - min.x, max.y - min.y, c.r, c.g, c.b, c.a);
}

void WebRenderer::text(const DrawText& d) {
    const Text& t = *d.text;
    js_text(t.text.c_str(), d.center.x, h_ - d.center.y, d.box.x, d.pixelSize, static_cast<int>(t.align),
            d.rotationDeg, t.color.r, t.color.g, t.color.b, t.color.a * d.opacity);
}

void WebRenderer::end() {
    js_frame_drawn();
}

StoredText WebSettings::read() {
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
    std::free(s);
    return t;
}

// The page runs on one thread: the read, the merge and the write are one step for this tab.
bool WebSettings::update(const Merge& merge, std::string* fault) {
    StoredText now = read();
    if (now.state == StoredText::State::Unreadable) {
        *fault = now.fault;
        return false;
    }
    if (js_settings_write(merge(now).c_str()) != 0) return true;
    *fault = "the browser refused to store it (storage full or blocked)";
    return false;
}

void WebSettings::setAside() {
    js_settings_aside();
}

namespace {

// CSS pixels of the canvas, from its top-left, into the engine's screen pixels.
Vec2 toScreen(double cssX, double cssY) {
    double ratio = js_ratio();
    return {static_cast<float>(cssX * ratio),
            static_cast<float>(std::max(16, js_height()) - cssY * ratio)};
}

InputQueue& queueOf(void* page) {
    return static_cast<WebPage*>(page)->input();
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* page) {
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    Vec2 p = toScreen(e->targetX, e->targetY);
    InputQueue& q = queueOf(page);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) q.mouseDown(p);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) q.mouseUp(p);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) q.mouseMove(p);
    return EM_TRUE;
}

// Whether the finger is still on the screen, by the event's list of every touch down.
bool stillDown(const EmscriptenTouchEvent* e, InputQueue::FingerId finger) {
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].identifier == finger && !e->touches[i].isChanged) return true;
    return false;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* page) {
    InputQueue& q = queueOf(page);
    // A touch that is no longer among the fingers down lost its end on the way.
    auto held = q.heldFinger();
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART && held && !stillDown(e, *held)) q.touchGone(*held);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        Vec2 p = toScreen(t.targetX, t.targetY);
        InputQueue::FingerId id = t.identifier;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) q.touchDown(id, p);
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) q.touchMove(id, p);
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) q.touchUp(id, p);
        if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) q.touchCancel(id, p);
    }
    return EM_TRUE;  // no emulated mouse events after a touch
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* page) {
    if (std::string_view(e->key) != "Escape") return EM_FALSE;
    queueOf(page).back();
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* page) {
    if (e->hidden) queueOf(page).letGo();
    return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* page) {
    queueOf(page).letGo();
    return EM_FALSE;
}

}  // namespace

WebPage::WebPage() {
    const char* canvas = "#canvas";
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(window, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_keyup_callback(window, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    emscripten_set_blur_callback(window, this, EM_TRUE, onBlur);
}

Vec2 WebPage::screenSize() const {
    return {static_cast<float>(std::max(16, js_width())),
            static_cast<float>(std::max(16, js_height()))};
}

std::string WebPage::language() const {
    char* name = js_language();
    std::string text(name);
    std::free(name);
    return text;
}

void WebPage::traceLine(const Json& line) {
    js_trace(line.dump().c_str());
}

void WebPage::showFailure(const std::string& text) {
    js_show_failure(text.c_str());
}

}  // namespace abc
