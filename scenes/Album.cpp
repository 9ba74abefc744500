#include "scenes/Album.h"

#include <algorithm>

#include "framework/initiate.h"
#include "framework/progress.h"
#include "platform/log.h"

namespace abc {
namespace {

// The book's pages in canvas units: eight columns, four on each side of the spine.
constexpr float kColumnSpacing = 130;
constexpr float kSpineGap = 20;  // extra room either side of the spine
constexpr float kPageHeight = 570;
constexpr float kMaxRowSpacing = 95;
constexpr float kStickerScale = 0.58f;
constexpr float kBounceStagger = 0.25f;

}  // namespace

Album::Album() {
    onClick("onStickerClick", [this](ObjectRef o) { onStickerClick(o); });
    onClick("onHomeClick", [this](ObjectRef) { onHomeClick(); });
}

void Album::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.ref("page", page);
}

void Album::start() {
    cfgName = "JSON/Stickers";
    MySceneScript::start();
    layOutStickers();
}

// The back key leaves the album, as the home button does.
void Album::onGui(const GuiEvent&) {
    if (engine().input().backReleased) onHomeClick();
}

void Album::layOutStickers() {
    Json list = cfg["stickers"];
    if (list.size() == 0) {
        log::warn("sticker album: " + cfgName + " lists no stickers; the album is empty");
        return;
    }
    Progress& progress = Progress::of(engine());
    int count = static_cast<int>(list.size());
    int rows = (count + kColumns - 1) / kColumns;
    int fresh = 0;
    for (int k = 0; k < count; ++k) {
        Json s = list.at(static_cast<std::size_t>(k));
        ObjectRef o = placeSticker(s, k, rows);
        if (!progress.isNew(s["name"].str())) continue;
        bounceIn(o, fresh++);
        progress.markSeen(s["name"].str());
    }
    if (fresh > 0) {
        PlayAudioFile("crystal", 0.6f);
        progress.commit();
    }
    logCall("layOutStickers " + std::to_string(count) + ", new " + std::to_string(fresh));
}

// Sticker k of the album, in reading order, earned or as its outline.
ObjectRef Album::placeSticker(const Json& s, int k, int rows) {
    std::string name = s["name"].str();
    bool earned = !name.empty() && Progress::of(engine()).earned(name);
    Json d = Json::object();
    d.set("name", "sticker_" + name);
    d.set("img", earned ? s["img"].str() : s["outline"].str());
    d.set("scale", kStickerScale);
    int column = k % kColumns, row = k / kColumns;
    float x = (static_cast<float>(column) - (kColumns - 1) / 2.0f) * kColumnSpacing;
    x += column < kColumns / 2 ? -kSpineGap : kSpineGap;
    float spacing = std::min(kMaxRowSpacing, kPageHeight / static_cast<float>(rows));
    float y = (static_cast<float>(rows - 1) / 2.0f - static_cast<float>(row)) * spacing;
    d.set("pos", positionText(x, y));
    d.set("earned", earned);
    ObjectRef o = createImageObject(d);
    engine().world().setParent(o, page.empty() ? engine().mainCanvas() : page, false);
    if (earned)
        engine().get(o)->button = Button{"onStickerClick", {}};
    else if (Object* ob = engine().get(o); ob && ob->image)
        ob->image->takesHits = false;
    return o;
}

// A sticker new since the last visit grows in from nothing, one after another, and bounces.
void Album::bounceIn(ObjectRef o, int order) {
    engine().get(o)->localScale = {0, 0, 1};
    tweenSequence()
        .appendInterval(0.4f + kBounceStagger * static_cast<float>(order))
        .append(tw::scale(o, kStickerScale * 1.35f, 0.35f).setEase(Ease::OutBack))
        .append(tw::scale(o, kStickerScale * 0.9f, 0.15f))
        .append(tw::scale(o, kStickerScale * 1.15f, 0.15f))
        .append(tw::scale(o, kStickerScale, 0.2f).setEase(Ease::OutBack));
}

void Album::onStickerClick(ObjectRef o) {
    Object* s = engine().get(o);
    if (!s) return;
    logCall("onStickerClick " + s->name);
    engine().tweens().kill(o);
    s->localRot = 0;
    s->localScale = {kStickerScale, kStickerScale, 1};
    tweenSequence()
        .append(tw::rotate(o, 12, 0.1f).setEase(Ease::InOutSine))
        .append(tw::rotate(o, -12, 0.2f).setEase(Ease::InOutSine))
        .append(tw::rotate(o, 0, 0.1f).setEase(Ease::InOutSine));
    PlayAudioFile("correct", 0.4f);
}

void Album::onHomeClick() {
    logCall("onHomeClick");
    Initiate::Fade(engine(), lang + "Mainmenu", kBlack, 6);
}

}  // namespace abc
