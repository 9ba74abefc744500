#include "platform/text.h"

#include <algorithm>
#include <cmath>

#include "platform/limits.h"
#include "platform/view.h"
#include "platform/world.h"

namespace abc {
namespace {

constexpr float kAdvance = 0.55f;
constexpr float kLineHeight = 1.25f;

std::size_t codePoints(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string_view shownText(std::string_view text) {
    std::size_t end = std::min(text.size(), limits::kTextBytes);
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;  // never half a character
    std::size_t lines = 1;
    for (std::size_t i = 0; i < end; ++i)
        if (text[i] == '\n' && ++lines > limits::kTextLines) return text.substr(0, i);
    return text.substr(0, end);
}

bool textFits(std::string_view text) {
    return shownText(text).size() == text.size();
}

DrawText placeText(const World& w, const View& v, const Object& o) {
    DrawText d;
    if (!o.text) return d;
    Affine m = w.worldMatrix(o.self);
    Vec2 s = m.scale();
    float ppu = v.pixelsPerWorldUnit();
    d.text = &*o.text;
    d.center = v.worldToScreen({m.tx, m.ty, 0});
    d.box = {o.text->box.x * s.x * ppu, o.text->box.y * s.y * ppu};
    d.pixelSize = o.text->size * s.y * ppu;
    d.rotationDeg = m.rotationDeg();
    return d;
}

Vec2 estimateTextSize(const Text& t) {
    float em = t.size * kAdvance;
    std::size_t perLine =
        t.box.x > 0 ? std::max<std::size_t>(1, static_cast<std::size_t>(t.box.x / em)) : 0;
    float widest = 0;
    std::size_t lines = 0;
    std::string_view rest = t.text;
    while (true) {
        std::size_t nl = rest.find('\n');
        std::size_t n = codePoints(rest.substr(0, nl));
        std::size_t wraps = perLine ? std::max<std::size_t>(1, (n + perLine - 1) / perLine) : 1;
        lines += wraps;
        widest = std::max(widest, static_cast<float>(perLine ? std::min(n, perLine) : n) * em);
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    float width = t.box.x > 0 ? t.box.x : widest;
    float height = std::max(t.box.y, static_cast<float>(lines) * t.size * kLineHeight);
    return {width, height};
}

}  // namespace abc
