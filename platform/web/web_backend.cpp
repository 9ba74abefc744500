// The browser backend: canvas 2D drawing, Web Audio, pointer and touch events, and the
// browser's storage, behind the same interfaces as the desktop window.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/limits.h"
#include "platform/log.h"
#include "platform/media_check.h"
#include "platform/resources.h"
#include "platform/sha256.h"
#include "platform/text.h"
#include "platform/web/vorbis.h"

// clang-format off
// ---- JavaScript side: pictures become bitmaps while their scene is about to show and are closed
// when it is left (the shared UI art stays); sounds arrive decoded from this module ----

EM_JS(void, js_init_media, (), {
    if (Module.abcMedia) return;
    const m = Module.abcMedia = {textures: [null], pictures: new Map(), ahead: new Set(), clips: [null], played: 0};
    // Bumped whenever what a frame draws may look different with the same calls (a picture or
    // the font became ready), so a still page draws again.
    Module.abcDrawGeneration = Module.abcDrawGeneration || 0;
    // The shared UI art (not its language folders) is used by every scene and stays decoded; but
    // for its full-screen backgrounds, which each belong to one scene and follow it.
    m.resident = (path, bitmap) => path.startsWith('/content/Pictures/UI/') && path.split('/').length === 5 &&
                                   !!bitmap && bitmap.width * bitmap.height <= 512 * 512;
    m.decode = (path) => {
        let p = m.pictures.get(path);
        if (p) return p;
        p = {users: 0, bitmap: null, closed: false};
        m.pictures.set(path, p);
        let bytes = null;
        try { bytes = Module.FS.readFile(path); } catch (e) { console.warn('cannot read ' + path); return p; }
        const type = path.endsWith('.webp') ? 'image/webp' : 'image/png';
        m.decoding = (m.decoding || 0) + 1;
        createImageBitmap(new Blob([bytes], {type})).then((b) => {
            if (p.closed) b.close(); else p.bitmap = b;
            Module.abcDrawGeneration++;
            m.decoding--;
        }, (e) => { m.decoding--; console.warn('cannot decode ' + path + ': ' + e); });
        return p;
    };
    m.drop = (path) => {
        const p = m.pictures.get(path);
        if (!p || p.users > 0 || m.ahead.has(path) || m.resident(path, p.bitmap)) return;
        p.closed = true;
        if (p.bitmap) p.bitmap.close();
        p.tints = null;
        m.pictures.delete(path);
    };
    Module.abcMediaStats = () => {
        let bitmaps = 0, pixels = 0;
        for (const p of m.pictures.values()) if (p.bitmap) { bitmaps++; pixels += p.bitmap.width * p.bitmap.height; }
        return {bitmaps, pixels, clips: m.clips.filter((c) => c && c.buffer).length, played: m.played};
    };
});

// A picture still being decoded is drawn from the frame it is ready.
EM_JS(int, js_texture, (const char* file), {
    const m = Module.abcMedia;
    const path = UTF8ToString(file);
    m.decode(path).users++;
    m.ahead.delete(path);
    m.textures.push(path);
    return m.textures.length - 1;
});

EM_JS(void, js_release_texture, (int id), {
    const m = Module.abcMedia;
    const path = m.textures[id];
    if (!path) return;
    m.textures[id] = null;
    const p = m.pictures.get(path);
    if (p) p.users--;
    m.drop(path);
});

// The next scene's pictures start decoding while the fade covers the screen; what an earlier
// list decoded and no scene took is closed.
EM_JS(void, js_prefetch_begin, (), {
    const m = Module.abcMedia;
    const old = Array.from(m.ahead);
    m.ahead.clear();
    for (const path of old) m.drop(path);
});

EM_JS(void, js_prefetch, (const char* file), {
    const m = Module.abcMedia;
    const path = UTF8ToString(file);
    m.decode(path);
    m.ahead.add(path);
});

EM_JS(int, js_clip, (const char* file), {
    const m = Module.abcMedia;
    m.clips.push({path: UTF8ToString(file), buffer: null, pending: false});
    return m.clips.length - 1;
});

EM_JS(int, js_clip_ready, (int clip), {
    const c = Module.abcMedia.clips[clip];
    return c && (c.buffer || c.pending) ? 1 : 0;
});

EM_JS(void, js_release_clip, (int clip), { Module.abcMedia.clips[clip] = null; });

// Decoded samples, interleaved, from this module's memory into a Web Audio buffer.
EM_JS(void, js_clip_samples, (int clip, const float* samples, int frames, int channels, int rate), {
    const c = Module.abcMedia.clips[clip];
    const ctx = Module.alphabetAudio;
    if (!c || !ctx || frames <= 0) return;
    const buf = ctx.createBuffer(channels, frames, rate);
    for (let ch = 0; ch < channels; ch++) {
        const out = buf.getChannelData(ch);
        for (let i = 0; i < frames; i++) out[i] = HEAPF32[(samples >> 2) + i * channels + ch];
    }
    c.buffer = buf;
});

// A WAV clip: every browser decodes PCM itself; it plays from the moment it is ready.
EM_JS(void, js_clip_browser_decodes, (int clip), {
    const c = Module.abcMedia.clips[clip];
    const ctx = Module.alphabetAudio;
    if (!c || !ctx) return;
    c.pending = true;
    let bytes = null;
    try { bytes = Module.FS.readFile(c.path); } catch (e) { return; }
    ctx.decodeAudioData(bytes.slice().buffer).then((b) => { c.buffer = b; },
        (e) => console.warn('cannot decode ' + c.path + ': ' + e));
});

EM_JS(void, js_play, (int channel, int clip, float volume), {
    const ctx = Module.alphabetAudio;
    const c = Module.abcMedia.clips[clip];
    if (!ctx || !c || !c.buffer) return;
    Module.alphabetChannels = Module.alphabetChannels || {};
    const old = Module.alphabetChannels[channel];
    if (old) { try { old.src.stop(); } catch (e) {} }
    const src = ctx.createBufferSource();
    const gain = ctx.createGain();
    gain.gain.value = volume;
    src.buffer = c.buffer;
    src.connect(gain).connect(ctx.destination);
    src.start();
    Module.abcMedia.played++;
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
    Module.alphabetClip = null;
});

// Canvas coordinates, top-left origin. The clip is one saved state: a bleeding picture steps
// out of it and back in.
EM_JS(void, js_clip_to, (float x, float y, float w, float h), {
    const g = Module.alphabetG;
    if (Module.alphabetClip) g.restore();
    Module.alphabetClip = [x, y, w, h];
    g.save();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.beginPath();
    g.rect(x, y, w, h);
    g.clip();
});

// A tinted picture is the picture multiplied by its colour, as the window's colour modulation
// draws it; each tint is made once into a canvas of its own, kept with the picture's bitmap and
// let go with it.
EM_JS(void, js_image, (int id, float x, float y, float w, float h, float rot, float r, float gr, float b,
                       float a, float u0, float v0, float u1, float v1, int bleeds), {
    const path = Module.abcMedia.textures[id];
    const p = path && Module.abcMedia.pictures.get(path);
    let img = p && p.bitmap;
    const g = Module.alphabetG;
    if (!img || !g) return;
    if (r < 0.998 || gr < 0.998 || b < 0.998) {
        const rgb = [r, gr, b].map((c) => Math.round(Math.max(0, Math.min(1, c)) * 255));
        const key = rgb.join(',');
        p.tints = p.tints || new Map();
        let tinted = p.tints.get(key);
        if (!tinted) {
            tinted = document.createElement('canvas');
            tinted.width = img.width;
            tinted.height = img.height;
            const t = tinted.getContext('2d');
            t.drawImage(img, 0, 0);
            t.globalCompositeOperation = 'multiply';
            t.fillStyle = 'rgb(' + rgb.join(',') + ')';
            t.fillRect(0, 0, img.width, img.height);
            t.globalCompositeOperation = 'destination-in';
            t.drawImage(img, 0, 0);
            if (p.tints.size >= 16) p.tints.clear();
            p.tints.set(key, tinted);
        }
        img = tinted;
    }
    const clip = Module.alphabetClip;
    if (bleeds && clip) g.restore();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.translate(x, y);
    g.rotate(-rot * Math.PI / 180);
    g.scale(u1 < u0 ? -1 : 1, v1 < v0 ? -1 : 1);
    g.globalAlpha = Math.max(0, Math.min(1, a));
    // At least a pixel, inside the bitmap: an edge row of a picture stored below its drawn size
    // is less than one of its pixels, and a source reaching past the bitmap draws nothing.
    const sw = Math.min(img.width, Math.max(1, Math.abs(u1 - u0) * img.width));
    const sh = Math.min(img.height, Math.max(1, Math.abs(v1 - v0) * img.height));
    const sx = Math.min(Math.min(u0, u1) * img.width, img.width - sw);
    const sy = Math.min(Math.min(v0, v1) * img.height, img.height - sh);
    g.drawImage(img, sx, sy, sw, sh, -w / 2, -h / 2, w, h);
    if (bleeds && clip) { g.save(); g.setTransform(1, 0, 0, 1, 0, 0); g.beginPath(); g.rect(clip[0], clip[1], clip[2], clip[3]); g.clip(); }
});

EM_JS(void, js_rect, (float x, float y, float w, float h, float r, float gr, float b, float a), {
    const g = Module.alphabetG;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = Math.max(0, Math.min(1, a));
    g.fillStyle = 'rgb(' + (r * 255) + ',' + (gr * 255) + ',' + (b * 255) + ')';
    g.fillRect(x, y, w, h);
    g.globalAlpha = 1;
});

// points: x, y pairs in the engine's screen (origin bottom-left), h the screen's height.
EM_JS(void, js_polyline, (const float* points, int count, float h, float width, float r, float gr, float b, float a), {
    const g = Module.alphabetG;
    const p = HEAPF32.subarray(points >> 2, (points >> 2) + 2 * count);
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = Math.max(0, Math.min(1, a));
    g.strokeStyle = 'rgb(' + (r * 255) + ',' + (gr * 255) + ',' + (b * 255) + ')';
    g.lineWidth = width;
    g.lineCap = 'round';
    g.lineJoin = 'round';
    g.beginPath();
    g.moveTo(p[0], h - p[1]);
    // One point is a dot: a line of no length with round caps.
    if (count === 1) g.lineTo(p[0], h - p[1]);
    for (let i = 1; i < count; i++) g.lineTo(p[2 * i], h - p[2 * i + 1]);
    g.stroke();
    g.globalAlpha = 1;
});

// The app's font from the content, so that the page draws what the window draws; until it has
// loaded (or where it cannot), the browser's own sans-serif stands in. The font comes in a pack
// of its own after the first frame: when it is not here yet, the page loads it on its arrival.
EM_JS(void, js_load_font, (), {
    Module.abcLoadFont = () => {
        let bytes = null;
        try { bytes = FS.readFile('/content/Fonts/Andika-Bold.ttf'); } catch (e) { return false; }
        const face = new FontFace('Andika', bytes, {weight: 'bold'});
        document.fonts.add(face);
        face.load().then(() => { Module.abcDrawGeneration = (Module.abcDrawGeneration || 0) + 1; },
                         (e) => console.warn('font: ' + e));
        Module.abcLoadFont = null;
        return true;
    };
    if (!Module.abcLoadFont() && !Module.alphabetPacksToCome) console.warn('no font file for text');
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

EM_JS(int, js_pictures_decoding, (), { return Module.abcMedia.decoding || 0; });

EM_JS(int, js_draw_generation, (), { return Module.abcDrawGeneration || 0; });

EM_JS(void, js_frame_drawn, (), {
    if (Module.alphabetClip) { Module.alphabetG.restore(); Module.alphabetClip = null; }
    if (Module.onFirstFrame) { const f = Module.onFirstFrame; Module.onFirstFrame = null; f(); }
});

// The text stored under `key`; "" with *state 0 when nothing is stored, 2 when the storage is
// blocked.
EM_JS(char*, js_settings_read, (const char* key, int* state), {
    let s = null;
    try { s = localStorage.getItem(UTF8ToString(key)); } catch (e) { HEAP32[state >> 2] = 2; return 0; }
    HEAP32[state >> 2] = s === null ? 0 : 1;
    if (s === null) return 0;
    return allocateUTF8(s);
});

EM_JS(int, js_settings_write, (const char* key, const char* text), {
    try { localStorage.setItem(UTF8ToString(key), UTF8ToString(text)); return 1; } catch (e) { return 0; }
});

EM_JS(void, js_settings_aside, (const char* key), {
    try {
        const k = UTF8ToString(key);
        const s = localStorage.getItem(k);
        localStorage.setItem(k + '.corrupt', s);
        localStorage.removeItem(k);
    } catch (e) {}
});

EM_JS(int, js_settings_remove, (const char* key), {
    try { localStorage.removeItem(UTF8ToString(key)); return 1; } catch (e) { return 0; }
});

EM_JS(int, js_scene_ready, (const char* scene), {
    return !Module.alphabetSceneReady || Module.alphabetSceneReady(UTF8ToString(scene)) ? 1 : 0;
});

EM_JS(int, js_scene_coming, (const char* scene), {
    return Module.alphabetSceneComing && Module.alphabetSceneComing(UTF8ToString(scene)) ? 1 : 0;
});

EM_JS(int, js_paused, (), { return Module.alphabetPaused && Module.alphabetPaused() ? 1 : 0; });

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
    return allocateUTF8(Module.alphabetLanguageName ? Module.alphabetLanguageName() : 'Unknown');
});

// clang-format on

namespace abc {

WebTextures::WebTextures() {
    js_init_media();
}

std::optional<TextureInfo> WebTextures::load(const std::string& file) {
    PictureVerdict v = acceptPicture(file);
    if (!v) return std::nullopt;
    return TextureInfo{v.width, v.height, js_texture(file.c_str())};
}

void WebTextures::release(int id) {
    js_release_texture(id);
}

bool WebTextures::busy() const {
    return js_pictures_decoding() > 0;
}

void WebTextures::prefetch(const std::vector<std::string>& files) {
    js_prefetch_begin();
    for (const std::string& file : files)
        if (inspectPicture(file)) js_prefetch(file.c_str());
}

WebAudio::WebAudio() {
    js_init_media();
}

std::optional<ClipInfo> WebAudio::load(const std::string& file) {
    ClipVerdict v = acceptClip(file);
    if (!v) return std::nullopt;
    int id = js_clip(file.c_str());
    files_[id] = file;
    return ClipInfo{id, v.length};
}

void WebAudio::release(int clip) {
    files_.erase(clip);
    js_release_clip(clip);
}

// A clip is decoded the first time it plays (a scene names far more than it plays at once):
// Vorbis here, since not every browser decodes it.
void WebAudio::decode(int clip) {
    auto it = files_.find(clip);
    if (it == files_.end() || js_clip_ready(clip)) return;
    std::string fault;
    auto bytes = readFile(it->second, limits::kClipBytes, &fault);
    if (!bytes) {
        log::warn("cannot read sound " + it->second + ": " + fault);
        return;
    }
    if (bytes->compare(0, 4, "OggS") != 0) {
        js_clip_browser_decodes(clip);
        return;
    }
    std::vector<float> samples;
    int channels = 0, rate = 0;
    if (!decodeVorbis(*bytes, samples, channels, rate)) {
        log::warn("cannot decode sound " + it->second);
        return;
    }
    js_clip_samples(clip, samples.data(), static_cast<int>(samples.size() / channels), channels,
                    rate);
}

void WebAudio::play(int channel, int clip, float volume) {
    decode(clip);
    js_play(channel, clip, volume);
}

void WebAudio::stop(int channel) {
    js_stop(channel);
}

WebRenderer::WebRenderer() {
    js_load_font();
}

namespace {

// FNV-1a over the bytes of what a frame draws.
void mixBytes(std::uint64_t& h, const void* data, std::size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 0x100000001b3ULL;
}
template <class... T>
void mix(std::uint64_t& h, const T&... v) {
    (mixBytes(h, &v, sizeof v), ...);
}

}  // namespace

void WebRenderer::begin(Vec2 screen, const Color&) {
    h_ = screen.y;
    calls_.clear();
    hash_ = 0xcbf29ce484222325ULL;
    int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y),
        generation = js_draw_generation();
    mix(hash_, w, h, generation);
    calls_.push_back([w, h] { js_begin(w, h); });
}

void WebRenderer::clip(Vec2 min, Vec2 max) {
    float x = min.x, y = h_ - max.y, w = max.x - min.x, h = max.y - min.y;
    mix(hash_, 'c', x, y, w, h);
    calls_.push_back([=] { js_clip_to(x, y, w, h); });
}

void WebRenderer::image(const DrawImage& d) {
    float y = h_ - d.center.y;
    mix(hash_, 'i', d.texture.id, d.center.x, y, d.size, d.rotationDeg, d.color, d.uvMin, d.uvMax,
        d.bleeds);
    calls_.push_back([d, y] {
        js_image(d.texture.id, d.center.x, y, d.size.x, d.size.y, d.rotationDeg, d.color.r,
                 d.color.g, d.color.b, d.color.a, d.uvMin.x, d.uvMin.y, d.uvMax.x, d.uvMax.y,
                 d.bleeds ? 1 : 0);
    });
}

void WebRenderer::rect(Vec2 min, Vec2 max, const Color& c) {
    float x = min.x, y = h_ - max.y, w = max.x - min.x, h = max.y - min.y;
    mix(hash_, 'r', x, y, w, h, c);
    calls_.push_back([=] { js_rect(x, y, w, h, c.r, c.g, c.b, c.a); });
}

void WebRenderer::polyline(const DrawPolyline& l) {
    static_assert(sizeof(Vec2) == 2 * sizeof(float), "points are passed as x, y pairs");
    if (l.count == 0) return;
    std::vector<Vec2> points(l.points, l.points + l.count);
    mix(hash_, 'l', l.width, l.color);
    mixBytes(hash_, points.data(), points.size() * sizeof(Vec2));
    calls_.push_back([points = std::move(points), h = h_, w = l.width, c = l.color] {
        js_polyline(&points[0].x, static_cast<int>(points.size()), h, w, c.r, c.g, c.b, c.a);
    });
}

void WebRenderer::text(const DrawText& d) {
    const Text& t = *d.text;
    float y = h_ - d.center.y, opacity = t.color.a * d.opacity;
    int align = static_cast<int>(t.align);
    std::string shown(shownText(t.text));  // a text past the limits is drawn cut
    mix(hash_, 't', d.center.x, y, d.box.x, d.pixelSize, align, d.rotationDeg, t.color, opacity);
    mixBytes(hash_, shown.data(), shown.size());
    calls_.push_back([text = std::move(shown), x = d.center.x, y, w = d.box.x, px = d.pixelSize,
                      align, rot = d.rotationDeg, c = t.color, opacity] {
        js_text(text.c_str(), x, y, w, px, align, rot, c.r, c.g, c.b, opacity);
    });
}

// A frame that draws exactly what is on show is not drawn again: a still page costs nothing.
void WebRenderer::end() {
    drew_ = !shownValid_ || hash_ != shown_;
    if (drew_) {
        for (auto& call : calls_) call();
        js_frame_drawn();
    }
    calls_.clear();
    shown_ = hash_;
    shownValid_ = true;
}

StoredText WebSettings::read() {
    int state = 0;
    char* s = js_settings_read(key_.c_str(), &state);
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
    if (js_settings_write(key_.c_str(), merge(now).c_str()) != 0) return true;
    *fault = "the browser refused to store it (storage full or blocked)";
    return false;
}

void WebSettings::setAside() {
    js_settings_aside(key_.c_str());
}

bool WebSettings::remove(std::string* fault) {
    if (js_settings_remove(key_.c_str()) != 0) return true;
    *fault = "the browser's storage is blocked";
    return false;
}

namespace {

// CSS pixels of the canvas, from its top-left, into the engine's screen pixels.
Vec2 toScreen(double cssX, double cssY) {
    double ratio = js_ratio();
    return {static_cast<float>(cssX * ratio),
            static_cast<float>(std::max(16, js_height()) - cssY * ratio)};
}

// The page's input queue; a loop resting on a still page goes on, since input is coming.
InputQueue& queueOf(void* page) {
    auto* p = static_cast<WebPage*>(page);
    p->wake();
    return p->input();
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
    std::string_view key(e->key);
    if (key != "Escape" && key != "BrowserBack") return EM_FALSE;
    queueOf(page).back();
    return EM_TRUE;
}

// Space or Enter chooses (a switch is wired as one of them), Tab or an arrow moves on or back.
std::optional<Key> switchKey(std::string_view key) {
    if (key == " " || key == "Enter") return Key::Choose;
    if (key == "Tab" || key == "ArrowRight" || key == "ArrowDown") return Key::Next;
    if (key == "ArrowLeft" || key == "ArrowUp") return Key::Previous;
    return std::nullopt;
}

// The page keeps these keys: Space does not scroll it, nor Tab move the focus off the canvas. A
// key held down is one press.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void* page) {
    std::optional<Key> k = switchKey(e->key);
    if (!k) return EM_FALSE;
    if (!e->repeat) queueOf(page).key(*k);
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* page) {
    auto* p = static_cast<WebPage*>(page);
    p->setHidden(e->hidden);
    if (p->onAway) p->onAway(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* page) {
    static_cast<WebPage*>(page)->wake();
    return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* page) {
    queueOf(page).letGo();
    if (auto& lost = static_cast<WebPage*>(page)->onFocusLost) lost();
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
    emscripten_set_keydown_callback(window, this, EM_TRUE, onKeyDown);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    emscripten_set_blur_callback(window, this, EM_TRUE, onBlur);
    emscripten_set_resize_callback(window, this, EM_TRUE, onResize);
}

// A hidden page's loop stops, and starts again drawing its frame afresh when shown.
void WebPage::setHidden(bool hidden) {
    hidden_ = hidden;
    if (hidden) {
        input_.letGo();
        emscripten_pause_main_loop();
    } else {
        renderer.invalidate();
        emscripten_resume_main_loop();
        wake();
    }
}

void WebPage::wake() {
    if (wake_ && !hidden_) wake_();
}

Vec2 WebPage::screenSize() const {
    return {static_cast<float>(std::max(16, js_width())),
            static_cast<float>(std::max(16, js_height()))};
}

float WebPage::pixelsPerPoint() const {
    return static_cast<float>(js_ratio());
}

std::string WebPage::language() const {
    char* name = js_language();
    std::string text(name);
    std::free(name);
    return text;
}

bool WebPage::sceneReady(const std::string& scene) {
    return js_scene_ready(scene.c_str()) != 0;
}

bool WebPage::sceneComing(std::string_view scene) {
    return js_scene_coming(std::string(scene).c_str()) != 0;
}

bool WebPage::paused() const {
    return js_paused() != 0;
}

void WebPage::traceLine(const Json& line) {
    js_trace(line.dump().c_str());
}

void WebPage::showFailure(const std::string& text) {
    js_show_failure(text.c_str());
}

}  // namespace abc

// For the page: the SHA-256 of a pack's bytes, fed through a piece of this module's memory, so
// the pack is checked against the hash in its name without the browser's crypto (which a page
// on plain http does not have).
namespace {
abc::Sha256 g_packHash;
unsigned char g_packPiece[1 << 16];
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* alphabet_hash_piece() {
    return g_packPiece;
}

extern "C" EMSCRIPTEN_KEEPALIVE int alphabet_hash_piece_size() {
    return static_cast<int>(sizeof g_packPiece);
}

extern "C" EMSCRIPTEN_KEEPALIVE void alphabet_hash_update(int size) {
    g_packHash.update(g_packPiece,
                      static_cast<std::size_t>(std::clamp(size, 0, alphabet_hash_piece_size())));
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* alphabet_hash_hex() {
    static std::string hex;
    hex = g_packHash.hex();
    return hex.c_str();
}
