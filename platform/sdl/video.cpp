#include "platform/sdl/video.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/media_check.h"
#include "platform/sdl/polyline.h"
#include "platform/sdl/x11_errors.h"

namespace abc {
namespace {

std::uint8_t channel8(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

std::string sdlError() {
    return SDL_GetError();
}

bool same(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}
bool same(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool same(const DrawImage& a, const DrawImage& b) {
    return a.texture.id == b.texture.id && same(a.center, b.center) && same(a.size, b.size) &&
           a.rotationDeg == b.rotationDeg && same(a.color, b.color) && same(a.uvMin, b.uvMin) &&
           same(a.uvMax, b.uvMax) && a.bleeds == b.bleeds;
}
bool same(const SdlRenderer::FilledRect& a, const SdlRenderer::FilledRect& b) {
    return same(a.min, b.min) && same(a.max, b.max) && same(a.color, b.color);
}
bool same(const SdlRenderer::Polyline& a, const SdlRenderer::Polyline& b) {
    return a.width == b.width && same(a.color, b.color) &&
           std::equal(a.points.begin(), a.points.end(), b.points.begin(), b.points.end(),
                      [](Vec2 x, Vec2 y) { return same(x, y); });
}
bool same(const SdlRenderer::Clip& a, const SdlRenderer::Clip& b) {
    return a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.w == b.rect.w &&
           a.rect.h == b.rect.h;
}
bool same(const TextItem& a, const TextItem& b) {
    return a == b;
}
bool same(const SdlRenderer::Item& a, const SdlRenderer::Item& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b](const auto& x) { return same(x, std::get<std::decay_t<decltype(x)>>(b)); }, a);
}
bool same(const std::vector<SdlRenderer::Item>& a, const std::vector<SdlRenderer::Item>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return same(x, y); });
}

}  // namespace

// ---- Textures ----

SdlTextures::~SdlTextures() {
    dropReady();
    for (auto& [_, t] : live_) SDL_DestroyTexture(t);
}

// Uploaded pictures a new list does not name stay for a later scene (a game's balloons that
// have not risen yet, say), up to kReadyLimit bytes; beyond it the oldest go.
void SdlTextures::prefetch(const std::vector<std::string>& files) {
    auto wanted = [&](const std::string& f) {
        return std::find(files.begin(), files.end(), f) != files.end();
    };
    while (readyBytes_ > kReadyLimit) {
        auto oldest = ready_.end();
        for (auto it = ready_.begin(); it != ready_.end(); ++it)
            if (!wanted(it->first) &&
                (oldest == ready_.end() || it->second.order < oldest->second.order))
                oldest = it;
        if (oldest == ready_.end()) break;
        readyBytes_ -= oldest->second.bytes;
        SDL_DestroyTexture(oldest->second.texture);
        ready_.erase(oldest);
    }
    std::vector<std::string> toDecode;
    for (const std::string& f : files)
        if (!ready_.count(f)) toDecode.push_back(f);
    decoder_->prefetch(toDecode);
}

void SdlTextures::dropReady() {
    for (auto& [_, r] : ready_) SDL_DestroyTexture(r.texture);
    ready_.clear();
    readyBytes_ = 0;
}

SdlTextures::Ready SdlTextures::upload(SDL_Surface* picture) {
    Ready r;
    if (!picture) return r;
    r.opaque = picture->format->Amask == 0;
    r.bytes = static_cast<std::size_t>(picture->w) * static_cast<std::size_t>(picture->h) * 4;
    r.order = ++uploads_;
    r.texture = SDL_CreateTextureFromSurface(renderer_, picture);
    if (r.texture) {
        uploaded_ += r.bytes;
        SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(picture);
    return r;
}

void SdlTextures::uploadAhead(std::size_t budget) {
    // A picture larger than the whole budget goes up alone, in a frame of its own.
    std::size_t spent = 0;
    while (spent < budget) {
        auto decoded = decoder_->takeReady(spent == 0 ? SIZE_MAX : budget - spent);
        if (!decoded) return;
        seen_.insert(decoded->first);
        SDL_Surface* s = decoded->second;
        if (s) spent += static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4;
        Ready r = upload(s);
        if (!r.texture) continue;
        if (auto old = ready_.find(decoded->first); old != ready_.end()) {
            readyBytes_ -= old->second.bytes;
            SDL_DestroyTexture(old->second.texture);
        }
        ready_[decoded->first] = r;
        readyBytes_ += r.bytes;
    }
}

std::optional<TextureInfo> SdlTextures::load(const std::string& file) {
    Ready r;
    if (auto it = ready_.find(file); it != ready_.end()) {
        r = it->second;
        readyBytes_ -= r.bytes;
        ready_.erase(it);
    } else {
        SDL_Surface* picture = decoder_->take(file);
        if (picture) seen_.insert(file);
        // Only what passes the verdict is decoded: a header claiming 20000 x 20000 costs nothing.
        if (!picture && acceptPicture(file)) {
            picture = PictureDecoder::decode(file);
            ++decodedHere_;
            seen_.insert(file);
        }
        r = upload(picture);
    }
    if (!r.texture) return std::nullopt;
    TextureInfo info;
    SDL_QueryTexture(r.texture, nullptr, nullptr, &info.width, &info.height);
    info.id = next_++;
    live_[info.id] = r.texture;
    if (r.opaque) opaque_.insert(info.id);
    return info;
}

void SdlTextures::release(int id) {
    auto it = live_.find(id);
    if (it == live_.end()) return;
    SDL_DestroyTexture(it->second);
    live_.erase(it);
    opaque_.erase(id);
}

SDL_Texture* SdlTextures::get(int id) const {
    auto it = live_.find(id);
    return it == live_.end() ? nullptr : it->second;
}

// ---- Drawing ----

Pixels::Rgb Pixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

void SdlRenderer::begin(Vec2 screen, const Color& clear) {
    screen_ = screen;
    clear_ = clear;
    items_.clear();
}

void SdlRenderer::clip(Vec2 min, Vec2 max) {
    items_.emplace_back(Clip{View::Rect{min.x, min.y, max.x - min.x, max.y - min.y}});
}

void SdlRenderer::image(const DrawImage& d) {
    items_.emplace_back(d);
}

void SdlRenderer::rect(Vec2 min, Vec2 max, const Color& c) {
    items_.emplace_back(FilledRect{min, max, c});
}

void SdlRenderer::polyline(const DrawPolyline& line) {
    items_.emplace_back(Polyline{{line.points, line.points + line.count}, line.width, line.color});
}

void SdlRenderer::draw(const Polyline& l) {
    vertices_.clear();
    polylineTriangles({l.points.data(), l.points.size(), l.width, l.color}, screen_.y, vertices_);
    if (vertices_.empty()) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       nullptr, 0);
}

void SdlRenderer::text(const DrawText& d) {
    items_.emplace_back(textItem(d));
}

void SdlRenderer::draw(const TextItem& t) {
    texts_.draw(t, screen_.y);
}

void SdlRenderer::draw(const DrawImage& d) {
    SDL_Texture* t = textures_.get(d.texture.id);
    if (!t) return;
    SDL_SetTextureColorMod(t, channel8(d.color.r), channel8(d.color.g), channel8(d.color.b));
    SDL_SetTextureAlphaMod(t, channel8(d.color.a));
    // An opaque picture at full opacity covers what is under it: no blending to pay for.
    bool cover = d.color.a >= 1 && textures_.opaque(d.texture.id);
    SDL_SetTextureBlendMode(t, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // The engine's screen has its origin at the bottom-left and turns counter-clockwise; SDL's is
    // top-left and clockwise.
    SDL_FRect dst{d.center.x - d.size.x / 2, screen_.y - d.center.y - d.size.y / 2, d.size.x,
                  d.size.y};
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    float u0 = std::min(d.uvMin.x, d.uvMax.x), u1 = std::max(d.uvMin.x, d.uvMax.x);
    float v0 = std::min(d.uvMin.y, d.uvMax.y), v1 = std::max(d.uvMin.y, d.uvMax.y);
    SDL_Rect src{static_cast<int>(std::floor(u0 * tw)), static_cast<int>(std::floor(v0 * th)),
                 std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
                 std::max(1, static_cast<int>(std::lround((v1 - v0) * th)))};
    int flip = (d.uvMin.x > d.uvMax.x ? SDL_FLIP_HORIZONTAL : 0) |
               (d.uvMin.y > d.uvMax.y ? SDL_FLIP_VERTICAL : 0);
    SDL_Rect* part = u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1 ? nullptr : &src;
    SDL_RenderCopyExF(renderer_, t, part, &dst, -d.rotationDeg, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::draw(const FilledRect& r) {
    SDL_SetRenderDrawColor(renderer_, channel8(r.color.r), channel8(r.color.g), channel8(r.color.b),
                           channel8(r.color.a));
    SDL_FRect f{r.min.x, screen_.y - r.max.y, r.max.x - r.min.x, r.max.y - r.min.y};
    SDL_RenderFillRectF(renderer_, &f);
}

void SdlRenderer::draw(const Clip& c) {
    clip_ =
        SDL_Rect{static_cast<int>(std::lround(c.rect.x)),
                 static_cast<int>(std::lround(screen_.y - c.rect.y - c.rect.h)),
                 static_cast<int>(std::lround(c.rect.w)), static_cast<int>(std::lround(c.rect.h))};
    SDL_RenderSetClipRect(renderer_, &clip_);
}

void SdlRenderer::replay() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, channel8(clear_.r), channel8(clear_.g), channel8(clear_.b),
                           255);
    SDL_RenderClear(renderer_);
    clip_ = SDL_Rect{0, 0, static_cast<int>(std::lround(screen_.x)),
                     static_cast<int>(std::lround(screen_.y))};
    for (const Item& item : items_) {
        const auto* bleeding = std::get_if<DrawImage>(&item);
        if (bleeding && bleeding->bleeds) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            draw(*bleeding);
            SDL_RenderSetClipRect(renderer_, &clip_);
        } else {
            std::visit([this](const auto& d) { draw(d); }, item);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// A software driver builds the code of each drawing state the first time it draws with it: a
// blended fill (the fades), pictures with and without alpha, blended or not. Each is drawn once,
// out of sight, one a frame from the frame after the first one shown (the splash's), so neither
// the first frame nor the first fade builds one. The next frame drawn clears what they leave.
void SdlRenderer::warmUpStep() {
    SDL_FRect dot{0, 0, 1, 1};
    int step = warmStep_++;
    if (step == 0) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 128);
        SDL_RenderFillRectF(renderer_, &dot);
        SDL_RenderFlush(renderer_);
        return;
    }
    Uint32 format = step <= 2 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
    SDL_BlendMode mode = step % 2 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!t) return;
    Uint32 pixel = 0x80808080;
    SDL_UpdateTexture(t, nullptr, &pixel, 4);
    SDL_SetTextureBlendMode(t, mode);
    SDL_SetTextureAlphaMod(t, 128);
    SDL_RenderCopyExF(renderer_, t, nullptr, &dot, 10, nullptr, SDL_FLIP_NONE);
    SDL_RenderFlush(renderer_);
    SDL_DestroyTexture(t);
}

bool SdlRenderer::present() {
    bool warming = shownValid_ && warmStep_ < kWarmUpSteps;
    if (shownValid_ && same(shown_.screen, screen_) && same(shown_.clear, clear_) &&
        same(shown_.items, items_)) {
        if (warming) warmUpStep();
        return warming;  // a frame warming up is not still yet
    }
    replay();
    SDL_RenderPresent(renderer_);
    if (warming) warmUpStep();
    texts_.sweep();
    shown_ = {screen_, clear_, items_};
    shownValid_ = true;
    return true;
}

std::optional<Pixels> SdlRenderer::read() {
    replay();
    Pixels p;
    if (SDL_GetRendererOutputSize(renderer_, &p.width, &p.height) != 0) return std::nullopt;
    p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, p.rgb.data(),
                             p.width * 3) != 0) {
        log::error("cannot read the screen back: " + sdlError());
        return std::nullopt;
    }
    return p;
}

bool SdlRenderer::screenshot(const std::string& file) {
    auto p = read();
    if (!p) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p->rgb.data(), p->width, p->height, 24,
                                                        p->width * 3, SDL_PIXELFORMAT_RGB24);
    bool ok = s && IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) log::error("cannot write screenshot " + file + ": " + sdlError());
    SDL_FreeSurface(s);
    return ok;
}

// ---- Window ----

std::unique_ptr<SdlVideo> SdlVideo::open(const Setup& setup,
                                         const std::vector<std::string>& firstPictures) {
    auto decoder = std::make_unique<PictureDecoder>();
    decoder->prefetch(firstPictures);
    if (!setup.window)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");  // the environment's choice still wins
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) {
        log::error("cannot start video: " + sdlError());
        return nullptr;
    }
    surviveX11Errors();
    std::unique_ptr<SdlVideo> v(new SdlVideo);
    IMG_Init(IMG_INIT_PNG);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (setup.window)
        flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                (setup.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    v->window_ = SDL_CreateWindow("Alphabet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  setup.width, setup.height, flags);
    if (!v->window_) {
        log::error("cannot open a window: " + sdlError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(v->window_, 320, 180);
    SDL_StopTextInput();  // no on-screen keyboard or input method: the app reads no text
    v->renderer_ = SDL_CreateRenderer(
        v->window_, -1, SDL_RENDERER_ACCELERATED | (setup.window ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!v->renderer_) {
        log::warn("no accelerated renderer (" + sdlError() + "); drawing in software");
        v->renderer_ = SDL_CreateRenderer(v->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!v->renderer_) {
        log::error("cannot draw in the window: " + sdlError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(v->renderer_, SDL_BLENDMODE_BLEND);
    v->textures_ = std::make_unique<SdlTextures>(v->renderer_, std::move(decoder));
    v->drawing_ = std::make_unique<SdlRenderer>(v->renderer_, *v->textures_, setup.font);
    return v;
}

SdlVideo::~SdlVideo() {
    drawing_.reset();
    textures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlVideo::attach(Engine& engine) {
    engine.setRenderer(drawing_.get());
    engine.setTextureLoader(textures_.get());
}

Vec2 SdlVideo::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlVideo::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlVideo::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace abc
