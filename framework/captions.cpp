#include "framework/captions.h"

#include <algorithm>

#include "framework/my_scene_script.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/text.h"

namespace abc {
namespace {

constexpr Color kLineColor{1, 1, 1, 1};
constexpr Color kPickColor{1, 0.85f, 0.3f, 1};  // a warm yellow on the dark band
// A caption stays a moment past its clip, so a list of clips said in turn does not flicker.
constexpr double kLinger = 0.3;
constexpr std::string_view kBandPicture = "Pictures/UI/caption_band";  // 1200 x 120 px

// A word written as words are: its first letter a capital.
std::string capitalised(const std::string& upper, const std::string& lower) {
    auto big = utf8Characters(upper);
    auto small = utf8Characters(lower);
    if (big.empty() || small.size() != big.size()) return lower;
    std::string out = big.front();
    for (std::size_t i = 1; i < small.size(); ++i) out += small[i];
    return out;
}

// A part of a line in the family's case. Left to each scene ("scene"), a letter is shown as its
// pair and a word as a sentence writes it.
std::string partText(const Json& part, LetterCase c) {
    std::string upper = part["upper"].str(), lower = part["lower"].str();
    bool letter = part["kind"].str() == "letter";
    switch (c) {
        case LetterCase::Upper:
            return upper;
        case LetterCase::Lower:
            return lower;
        case LetterCase::Both:
            return letter ? upper + lower : capitalised(upper, lower);
        case LetterCase::Scene:
            break;
    }
    return letter ? upper + lower : lower;
}

std::string languageOf(std::string_view clip) {
    std::size_t at = clip.find('_');
    return at == std::string_view::npos ? std::string() : std::string(clip.substr(0, at));
}

}  // namespace

std::optional<CaptionLine> captionLine(const Json& entry, LetterCase c) {
    if (!entry["text"].isText()) return std::nullopt;
    CaptionLine line{entry["text"].str(), {}};
    const Json& parts = entry["parts"];
    for (std::size_t i = 0; i < parts.size(); ++i)
        line.text = replaceAll(line.text, "{" + std::to_string(i) + "}", partText(parts.at(i), c));
    if (Json pick = entry["pick"];
        pick.isNumber() && pick.i() >= 0 && static_cast<std::size_t>(pick.i()) < parts.size())
        line.pick = partText(parts.at(static_cast<std::size_t>(pick.i())), c);
    return line;
}

Captions& Captions::of(Engine& e) {
    return e.service<Captions>();
}

Json Captions::entryOf(std::string_view clip) {
    std::string lang = languageOf(clip);
    if (lang.empty()) return {};
    auto it = tables_.find(lang);
    if (it == tables_.end()) {
        // A table not here yet (a browser's pack still on its way) is looked for again.
        std::string path = "Sounds/" + lang + "/captions";
        auto text = e_.resources().text(path);
        if (!text) return {};
        std::string error;
        Json table = Json::parse(*text, &error);
        if (!table.isObject()) {
            log::warn("captions: " + path + ".json is unreadable: " + error);
            table = {};
        }
        it = tables_.emplace(lang, std::move(table)).first;
    }
    return it->second[std::string(clip)];
}

void Captions::heard(const AudioChannel& ch) {
    if (!ParentChoices::read(e_.settings()).captions) return;
    Json entry = entryOf(ch.clip.name);
    auto line = captionLine(entry, ParentChoices::read(e_.settings()).letters);
    if (!line) {
        // Another sound on the channel that was saying the line cuts it short.
        if (ch.id == channel_) hide();
        return;
    }
    channel_ = ch.id;
    until_ = e_.time() + ch.clip.length + kLinger;
    show(*line);
}

void Captions::step() {
    if (band_.empty()) return;
    Object* band = e_.get(band_);
    if (!band) {
        band_ = {};
        return;
    }
    if (e_.time() >= until_) {
        hide();
        return;
    }
    // In front of whatever the scene added since.
    const auto& siblings = e_.world().siblings(band_);
    if (!siblings.empty() && siblings.back() != band_)
        e_.world().setSiblingIndex(band_, static_cast<int>(siblings.size()));
}

// Letters at least kMinPoints tall on the screen, whatever its size and density.
float Captions::letterSize(float wanted) const {
    const View& v = e_.view();
    float pointsPerUnit =
        v.viewport().h / std::max(1.0f, v.canvasSize.y) / std::max(0.01f, v.pixelsPerPoint);
    return std::max(wanted, kMinPoints / std::max(0.01f, pointsPerUnit));
}

// How wide a text of `size` is drawn, with room for a font wider than the estimate.
float Captions::widthOf(const std::string& text, float size) {
    Text t;
    t.text = text;
    t.size = size;
    return estimateTextSize(t).x * 1.25f;
}

// The band as wide as what it says (the corners of the screen stay clear for short lines), the
// picked-out word first, then the line, wrapped on two lines when it is long.
void Captions::show(const CaptionLine& line) {
    ObjectRef canvas = e_.mainCanvas();
    if (canvas.empty()) return;
    hide();
    float lineSize = letterSize(kLineSize), pickSize = letterSize(kPickSize);
    float widest = std::min(kBandWidth, e_.view().canvasSize.x - 2 * kBandMargin) - 4 * kBandMargin;
    // A line that is its word alone (a word, a letter's name or sound) is the word, picked out.
    bool onlyPick = !line.pick.empty() && line.text == line.pick;
    float pickWidth = line.pick.empty() ? 0
                                        : std::clamp(widthOf(line.pick, pickSize), 2.5f * pickSize,
                                                     widest * 0.4f);
    float gap = pickWidth > 0 && !onlyPick ? 3 * kBandMargin : 0;
    float lineWidth = onlyPick ? 0 : widthOf(line.text, lineSize);
    bool wraps = lineWidth > widest - pickWidth - gap;
    lineWidth = std::min(lineWidth, widest - pickWidth - gap);
    float inner = pickWidth + gap + lineWidth;
    float width = inner + 4 * kBandMargin;
    float textHeight =
        std::max(pickWidth > 0 ? pickSize * 1.3f : 0.0f, lineSize * (wraps ? 2.6f : 1.4f));
    float height = std::max(kBandHeight * 0.75f, textHeight + 2 * kBandMargin);
    band_ = e_.create("Caption", canvas);
    e_.get(band_)->localPos = {0, -e_.view().canvasSize.y / 2 + height / 2 + kBandMargin, 0};

    ObjectRef ground = e_.create("Ground", band_);
    e_.setImage(ground, kBandPicture);
    if (Object* g = e_.get(ground); g && g->image) {
        g->image->takesHits = false;
        Vec2 px = g->image->size;
        if (px.x > 0 && px.y > 0) g->localScale = {width / px.x, height / px.y, 1};
    }
    auto text = [&](std::string name, std::string shown, float size, Color color, float left,
                    float w) {
        ObjectRef o = e_.create(std::move(name), band_);
        Object* t = e_.get(o);
        t->localPos = {left + w / 2, 0, 0};
        t->text = Text{};
        t->text->text = std::move(shown);
        t->text->size = size;
        t->text->color = color;
        t->text->box = {w, height - 2 * kBandMargin};
    };
    float left = -inner / 2;
    if (pickWidth > 0) text("Pick", line.pick, pickSize, kPickColor, left, pickWidth);
    if (!onlyPick) text("Line", line.text, lineSize, kLineColor, left + pickWidth + gap, lineWidth);
}

void Captions::hide() {
    // Gone at once for what looks for it: it is destroyed only at the frame's end.
    if (Object* b = e_.get(band_)) {
        b->active = false;
        b->name.clear();
    }
    e_.destroy(band_);
    band_ = {};
    channel_ = 0;
}

void installCaptions(Engine& e) {
    e.sound().setPlayListener([&e](const AudioChannel& ch) { Captions::of(e).heard(ch); });
    e.addFrameHook([&e] {
        if (Captions* c = e.findService<Captions>()) c->step();
    });
}

}  // namespace abc
