#include "platform/sdl/text_painter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/limits.h"
#include "platform/log.h"
#include "platform/text.h"

namespace abc {
namespace {

// A text not drawn for two seconds is rendered again if it returns.
constexpr int kKeepFrames = 120;
// Where the content carries no font (an older content folder), the system's copy serves.
constexpr const char* kSystemFontFiles[] = {
    "/usr/share/fonts/truetype/andika/Andika-Bold.ttf",
    "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
};

int wrapAlign(TextAlign a) {
    switch (a) {
        case TextAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::Center:
            break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

std::uint8_t channel8(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

bool TextItem::operator==(const TextItem& o) const {
    return text == o.text && font == o.font && pixelSize == o.pixelSize && color.r == o.color.r &&
           color.g == o.color.g && color.b == o.color.b && color.a == o.color.a &&
           align == o.align && center.x == o.center.x && center.y == o.center.y &&
           box.x == o.box.x && box.y == o.box.y && rotationDeg == o.rotationDeg;
}

TextItem textItem(const DrawText& d) {
    TextItem t;
    if (!d.text) return t;
    std::string_view shown = shownText(d.text->text);
    t.text = shown;
    t.cut = shown.size() < d.text->text.size();
    t.font = d.text->font;
    t.pixelSize = d.pixelSize;
    t.color = d.text->color;
    t.color.a *= d.opacity;
    t.align = d.text->align;
    t.center = d.center;
    t.box = d.box;
    t.rotationDeg = d.rotationDeg;
    return t;
}

TextPainter::TextPainter(SDL_Renderer* renderer, const std::string& fontFile)
    : renderer_(renderer) {
    if (TTF_Init() != 0) {
        log::error(std::string("cannot start text drawing: ") + TTF_GetError());
        return;
    }
    started_ = true;
    std::vector<std::string> files{fontFile};
    files.insert(files.end(), std::begin(kSystemFontFiles), std::end(kSystemFontFiles));
    for (const std::string& f : files)
        if (std::error_code ec; !f.empty() && std::filesystem::is_regular_file(f, ec)) {
            file_ = f;
            break;
        }
    if (file_.empty())
        log::error("no font for text (" + fontFile +
                   ", nor Debian's fonts-sil-andika): texts are not drawn");
}

TextPainter::~TextPainter() {
    for (auto& [_, r] : rendered_)
        if (r.texture) SDL_DestroyTexture(r.texture);
    for (auto& [_, f] : fonts_) TTF_CloseFont(f);
    if (started_) TTF_Quit();
}

TTF_Font* TextPainter::font(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = file_.empty() ? nullptr : TTF_OpenFont(file_.c_str(), pixelSize);
    if (!f && !file_.empty()) log::error("cannot open the font " + file_ + ": " + TTF_GetError());
    fonts_[pixelSize] = f;
    return f;
}

// A text is rendered once while it is on show; one that cannot be (too large a picture, a fault
// of the font) is logged once and left undrawn, not tried again every frame.
TextPainter::Rendered* TextPainter::render(const TextItem& t, int pixelSize, int wrap) {
    Key key{t.text, pixelSize, wrap, static_cast<int>(t.align)};
    auto it = rendered_.find(key);
    if (it != rendered_.end()) return &it->second;
    Rendered& r = rendered_.emplace(key, Rendered{}).first->second;
    std::string excerpt = t.text.substr(0, 60) + (t.text.size() > 60 ? "..." : "");
    if (t.cut)
        log::warn("the text \"" + excerpt + "\" is longer than " +
                  std::to_string(limits::kTextBytes) + " bytes or " +
                  std::to_string(limits::kTextLines) + " lines; only that much is drawn");
    TTF_Font* f = font(pixelSize);
    if (!f) return &r;
    if (!fitsOnePicture(f, t.text, wrap)) {
        log::warn("the text \"" + excerpt + "\" at " + std::to_string(pixelSize) +
                  " pixels would be drawn larger than " + std::to_string(limits::kTextSide) +
                  " pixels; it is not drawn");
        return &r;
    }
    TTF_SetFontWrappedAlign(f, wrapAlign(t.align));
    // White, tinted when drawn: one texture serves every colour and opacity.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
        f, t.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!s) {
        log::warn("cannot draw the text \"" + excerpt + "\": " + TTF_GetError());
        return &r;
    }
    r.texture = SDL_CreateTextureFromSurface(renderer_, s);
    r.w = s->w;
    r.h = s->h;
    SDL_FreeSurface(s);
    if (!r.texture) {
        log::warn("cannot draw the text \"" + excerpt + "\": " + SDL_GetError());
        return &r;
    }
    SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
    return &r;
}

// Measured before it is drawn: its width unwrapped, so its lines once wrapped at `wrap`.
bool TextPainter::fitsOnePicture(TTF_Font* f, const std::string& text, int wrap) {
    int width = 0, height = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &width, &height) != 0) return false;
    auto breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    int lines = breaks + 1 + (wrap > 0 ? width / wrap : 0);
    if (wrap <= 0 && breaks == 0 && width > limits::kTextSide) return false;
    return wrap <= limits::kTextSide &&
           static_cast<std::int64_t>(lines) * TTF_FontLineSkip(f) <= limits::kTextSide;
}

void TextPainter::draw(const TextItem& t, float screenHeight) {
    int px = static_cast<int>(std::lround(t.pixelSize));
    if (t.text.empty() || px < 1 || px > 2000) return;
    int wrap = t.box.x > 0 ? static_cast<int>(std::lround(t.box.x)) : 0;
    Rendered* r = render(t, px, wrap);
    if (!r) return;
    r->lastUsed = frame_;  // a text that could not be drawn is not tried again while on show
    if (!r->texture) return;
    SDL_SetTextureColorMod(r->texture, channel8(t.color.r), channel8(t.color.g),
                           channel8(t.color.b));
    SDL_SetTextureAlphaMod(r->texture, channel8(t.color.a));
    float w = static_cast<float>(r->w), h = static_cast<float>(r->h);
    float left = t.center.x - w / 2;
    if (t.box.x > 0 && t.align == TextAlign::Left) left = t.center.x - t.box.x / 2;
    if (t.box.x > 0 && t.align == TextAlign::Right) left = t.center.x + t.box.x / 2 - w;
    SDL_FRect dst{left, screenHeight - t.center.y - h / 2, w, h};
    SDL_RenderCopyExF(renderer_, r->texture, nullptr, &dst, -t.rotationDeg, nullptr, SDL_FLIP_NONE);
}

void TextPainter::sweep() {
    ++frame_;
    for (auto it = rendered_.begin(); it != rendered_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = rendered_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace abc
