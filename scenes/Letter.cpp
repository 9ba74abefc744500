#include "scenes/Letter.h"

#include <algorithm>
#include <optional>

#include "framework/initiate.h"
#include "framework/progress.h"
#include "platform/log.h"

namespace abc {
namespace {

constexpr float kNamedScale = 1.12f;  // a named picture grows this much
constexpr float kGrowSeconds = 0.35f;
constexpr float kShrinkSeconds = 0.3f;
constexpr float kGlowSize = 290;  // the glow behind a named picture, canvas units
constexpr float kGlowOpacity = 0.9f;
constexpr float kWordY = -112;      // the written word, under the picture's centre
constexpr float kWordHeight = 58;   // a letter's line, canvas units
constexpr float kWordWidth = 300;   // at most: a long word is set smaller
constexpr float kWordPad = 20;      // ground around the word's letters, each side
constexpr float kSpace = 0.3f;      // a space, as a share of the letters' line height
constexpr float kTapLinger = 0.4f;  // a tapped picture stays named this long after its sound
constexpr Color kInk{0.22f, 0.27f, 0.42f, 1};
constexpr float kWiggleDegrees = 14;    // a tapped sticker tilts this far each way
constexpr float kWiggleSeconds = 0.1f;  // a quarter of one swing

// "#rrggbb" as a colour; nothing for any other text.
std::optional<Color> hexColour(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    unsigned v = 0;
    for (char c : s.substr(1)) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<unsigned>(d);
    }
    return Color{static_cast<float>((v >> 16) & 255) / 255,
                 static_cast<float>((v >> 8) & 255) / 255, static_cast<float>(v & 255) / 255, 1};
}

std::string clipOf(const std::string& sound) {
    return split(sound, ':')[0];
}

}  // namespace

Letter::Letter() {
    onClick("onPlayClick", [this](ObjectRef o) { onPlayClick(o); });
    onClick("onLetterClick", [this](ObjectRef o) { onLetterClick(o); });
    onClick("onCardClick", [this](ObjectRef o) { onCardClick(o); });
    onClick("onNaviClick", [this](ObjectRef o) { onNaviClick(o); });
    onClick("onHomeClick", [this](ObjectRef) { onHomeClick(); });
    onClick("onTraceClick", [this](ObjectRef o) { onTraceClick(o); });
    onClick("onStickerClick", [this](ObjectRef o) { onStickerClick(o); });
}

void Letter::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.ref("play", play);
    b.ref("stop", stop);
}

void Letter::start() {
    cfgName = "JSON/" + engine().userData(object()).data;
    MySceneScript::start();
    hideContainersImages();
    letter_num = storedLetter();
    createLetterLayout(letter_num);
    onPlayClick(engine().settings().getInt("autoplay", 0) == 1 ? play : stop);
}

// A stored position outside the list (the board's card names and the list disagree) shows the
// first letter rather than nothing.
int Letter::storedLetter() const {
    if (auto page = storedPage(engine(), cfg)) return *page;
    std::int64_t n = engine().settings().getInt("letter_num", 0);
    auto count = static_cast<std::int64_t>(cfg["list"].size());
    log::warn("letter page: stored letter_num " + std::to_string(n) + " is outside the " +
              std::to_string(count) + " letters of " + cfgName + "; showing the first");
    return 0;
}

void Letter::hideContainersImages() {
    for (const Json& name : cfg["containers"].children()) {
        Object* c = engine().get(named(name.str()));
        if (c && c->image) c->image->enabled = false;
    }
}

void Letter::createLetterLayout(int n) {
    logCall("createLetterLayout " + std::to_string(n));
    std::string base = cfg["path"].str() + lang + "/";
    Json entry = cfg["list"].at(static_cast<std::size_t>(n));
    if (entry["special"].i() == 1)
        hideImagesStickers(false, entry["title"].i() == 1);
    else
        hideImagesStickers(true, false);
    for (const Json& p : entry["items"].children()) placePictures(p, base);
    Progress::of(engine()).heard(lang, pageLetter(entry));
    isPlayng = true;
    sndCoroutine = startRoutine(PlaySoundList(narration(entry), 0.3f, playEnded(),
                                              [this](const std::string& s) { showNamed(s); }));
}

// The page's sound list, with the letter said as the family chose: a piece that is the name
// of a picture entry with a "sound" (the letter's own) becomes its name, its sound, or both.
std::vector<std::string> Letter::narration(const Json& entry) const {
    std::vector<std::string> out;
    for (const std::string& piece : split(entry["startsnd"].str(), ',')) {
        std::vector<std::string> said{piece};
        std::string clip = clipOf(piece);
        for (const Json& p : entry["items"].children())
            if (!clip.empty() && p.has("sound") && p["snd"].str() == clip) said = letterClips(p);
        out.insert(out.end(), said.begin(), said.end());
    }
    return out;
}

std::vector<std::string> Letter::pagePictures(const Json& cfg, int n, const std::string& lang,
                                              LetterCase c) {
    std::vector<std::string> pictures;
    std::string base = cfg["path"].str() + lang + "/";
    bool words = false;
    for (const Json& p : cfg["list"].at(static_cast<std::size_t>(n))["items"].children()) {
        if (p.has("img")) pictures.push_back(letterPicture(base + p["img"].str(), c));
        for (const Json& x : p["items"].children())
            pictures.push_back(letterPicture(base + x["img"].str(), c));
        // The word writeWord() sets under a named picture, a letter picture for each character.
        int placed = 0;
        for (const std::string& ch : utf8Characters(p["word"].str()))
            if (std::string glyph = cfg["glyphs"][ch].str(); !glyph.empty()) {
                pictures.push_back(letterPicture(glyph, c, placed++));
                words = true;
            }
    }
    pictures.push_back("Pictures/UI/glow");  // behind a picture as it is named
    if (words) pictures.push_back("Pictures/UI/word_pill");
    return pictures;
}

// The page the board or a page's own step has just stored, as the fade to it starts. Both
// letter scenes show their language's document of that name.
std::vector<std::string> Letter::picturesAhead(Engine& engine) {
    Json cfg = documentAhead(engine, "JSON/{%LANG%}Letter");
    auto page = storedPage(engine, cfg);
    if (!page) return {};
    return pagePictures(cfg, *page, shownLanguage(engine), chosenCase(engine));
}

std::optional<int> Letter::storedPage(Engine& engine, const Json& cfg) {
    std::int64_t n = engine.settings().getInt("letter_num", 0);
    if (n >= 0 && n < static_cast<std::int64_t>(cfg["list"].size())) return static_cast<int>(n);
    return std::nullopt;
}

// The container keeps the entry itself, so a tap on it finds its sound even without a picture.
// The page's letter: the first character of the picture in the first container (the pair "Aa").
std::string Letter::pageLetter(const Json& entry) const {
    std::string box = cfg["containers"].at(0).str();
    for (const Json& p : entry["items"].children())
        if (p["container"].str() == box) {
            auto chars = utf8Characters(p["name"].str());
            return chars.empty() ? std::string() : chars.front();
        }
    return "";
}

void Letter::placePictures(const Json& p, const std::string& base) {
    logCall("place " + p["name"].str());
    ObjectRef container = named(p["container"].str());
    if (container.empty()) {
        log::warn("letter page: no container \"" + p["container"].str() + "\" for \"" +
                  p["name"].str() + "\"");
    } else {
        engine().userData(container).json = p;
        if (p.has("img")) {
            ObjectRef picture = createImageObject(base + p["img"].str());
            engine().userData(picture).json = p;
            putInto(picture, p["pos"], container);
        }
    }
    for (const Json& x : p["items"].children()) placeExtraPicture(x, base);
}

void Letter::placeExtraPicture(const Json& x, const std::string& base) {
    ObjectRef container = named(x["container"].str());
    if (container.empty()) {
        log::warn("letter page: no container \"" + x["container"].str() + "\" for picture \"" +
                  x["img"].str() + "\"");
        return;
    }
    putInto(createImageObject(base + x["img"].str()), x["pos"], container);
}

void Letter::putInto(ObjectRef picture, const Json& pos, ObjectRef container) {
    Object* o = engine().get(picture);
    if (pos.isText()) {
        Vec2 at = parseStringToVector2(pos.str());
        o->localPos = {at.x, at.y, 0};
    }
    engine().world().setParent(picture, container, false);
}

void Letter::hideImagesStickers(bool flag, bool title) {
    for (const char* sticker : {"sticker1", "sticker2", "sticker3"})
        setActive(named(sticker), flag);
    setActive(named("title"), title);
}

ObjectRef Letter::createImageObject(const std::string& file) {
    ObjectRef o = engine().create(file);
    engine().setImage(o, letterImage(file));
    return o;
}

void Letter::onPlayClick(ObjectRef o) {
    logCall("onPlayClick " + nameOf(o));
    PlayButtonEffect(o);
    if (nameOf(o) == "play") {
        engine().settings().setInt("autoplay", 1);
        if (isPlayng)
            isNeedAuto = true;
        else
            playCoroutine = startRoutine(autoPlay(0.5f));
        setActive(o, false);
        setActive(stop, true);
    } else {
        isNeedAuto = false;
        engine().settings().setInt("autoplay", 0);
        setActive(o, false);
        setActive(play, true);
        stopRoutine(playCoroutine);
    }
}

Routine Letter::playEnded() {
    co_await seconds(0.01f);
    isPlayng = false;
    unhighlight();
    if (isNeedAuto) {
        playCoroutine = startRoutine(autoPlay(0.5f));
        isNeedAuto = false;
    }
}

Routine Letter::autoPlay(float tm) {
    co_await seconds(tm);
    onNaviClick(named("next"));
}

void Letter::onNaviClick(ObjectRef o) {
    Object* button = engine().get(o);
    if (!button) {
        log::warn("letter page: no navigation button to step with");
        return;
    }
    // One step at a time: a second tap during the pulse would skip a letter and fade twice.
    if (naviStep.alive()) return;
    letter_num += button->userData ? button->userData->data_i : 0;
    auto count = static_cast<int>(cfg["list"].size());
    if (letter_num >= count)
        letter_num = 0;
    else if (letter_num < 0)
        letter_num = count - 1;
    logCall("onNaviClick " + std::to_string(letter_num));
    engine().settings().setInt("letter_num", letter_num);
    naviStep = tweenSequence()
                   .append(tw::scale(o, 1.1f, 0.2f).setEase(Ease::InOutBounce))
                   .append(tw::scale(o, 1.0f, 0.2f).setEase(Ease::InOutBounce))
                   .onComplete([this] { Initiate::Fade(engine(), lang + "Letter", kBlack, 6); });
}

void Letter::onLetterClick(ObjectRef o) {
    playContainerSound(o, 0.48f);
}

void Letter::onCardClick(ObjectRef o) {
    playContainerSound(o, 1.0f);
}

void Letter::playContainerSound(ObjectRef o, float vol) {
    logCall("container " + nameOf(o));
    if (sndCoroutine) {
        stopRoutine(sndCoroutine);
        isPlayng = false;
        onPlayClick(stop);
    }
    Object* c = engine().get(o);
    Json p = c && c->userData ? c->userData->json : Json();
    float length = p.has("sound") ? sayLetter(p, vol) : PlayAudioFile(p["snd"].str(), vol);
    highlight(o);
    stopRoutine(shownCoroutine);
    shownCoroutine = startRoutine(unhighlightAfter(length + kTapLinger));
}

// A sticker is not part of the narration: it wiggles about its resting tilt and says its name,
// and the narration goes on. A tap while it wiggles is ignored, so the tilt always comes back.
void Letter::onStickerClick(ObjectRef o) {
    Object* sticker = engine().get(o);
    if (!sticker || stickerWiggle.alive()) return;
    logCall("onStickerClick " + nameOf(o));
    float rest = sticker->localRot;
    stickerWiggle = engine()
                        .tweens()
                        .sequence()
                        .append(tw::rotate(o, rest + kWiggleDegrees, kWiggleSeconds))
                        .append(tw::rotate(o, rest - kWiggleDegrees, 2 * kWiggleSeconds))
                        .append(tw::rotate(o, rest + kWiggleDegrees / 2, 2 * kWiggleSeconds))
                        .append(tw::rotate(o, rest, kWiggleSeconds))
                        .ownedBy(object());
    PlayAudioFile(sticker->userData ? sticker->userData->data : std::string());
}

void Letter::onHomeClick() {
    logCall("onHomeClick");
    engine().settings().setInt("autoplay", 0);
    Initiate::Fade(engine(), lang + "Alphabet", kBlack, 6);
}

// The pencil: this letter is written, capital then small, and the page comes back; automatic
// play goes off, as on the way home.
void Letter::onTraceClick(ObjectRef o) {
    logCall("onTraceClick " + std::to_string(letter_num));
    PlayButtonEffect(o);
    engine().settings().setInt("autoplay", 0);
    engine().settings().setInt("trace_page", letter_num);
    Initiate::Fade(engine(), "Tracing", kBlack, 6);
}

void Letter::onDestroy() {
    logCall("Letter onDestroy");
}

// ---- Showing what the page says ----

// An empty piece is a pause: what is shown stays. A sound that names no picture (the "no word
// starts with it" line) shows none.
void Letter::showNamed(const std::string& sound) {
    std::string clip = clipOf(sound);
    if (clip.empty()) return;
    ObjectRef c = containerNamedBy(clip);
    if (c.empty())
        unhighlight();
    else
        highlight(c);
}

ObjectRef Letter::containerNamedBy(const std::string& clip) const {
    for (const Json& p : page()["items"].children())
        for (const char* key : {"snd", "intro", "sound"})
            if (p[key].str() == clip) return named(p["container"].str());
    return {};
}

void Letter::highlight(ObjectRef container) {
    if (container == shown || !engine().get(container)) return;
    unhighlight();
    shown = container;
    logCall("highlight " + nameOf(container));
    engine().tweens().kill(container);
    tween(tw::scale(container, kNamedScale, kGrowSeconds).setEase(Ease::OutBack));

    ObjectRef glow = engine().create("glow", container);
    engine().setImage(glow, "Pictures/UI/glow");
    Object* g = engine().get(glow);
    if (g->image) {
        g->image->size = {kGlowSize, kGlowSize};
        g->image->takesHits = false;
        g->image->color.a = 0;
    }
    engine().world().setSiblingIndex(glow, 0);  // behind the picture
    tween(tw::fade(glow, kGlowOpacity, kGrowSeconds));

    Object* c = engine().get(container);
    Json p = c->userData ? c->userData->json : Json();
    if (p["word"].isText()) {
        ObjectRef word = writeWord(p, container);
        engine().get(word)->localScale = {0, 0, 1};
        tween(tw::scale(word, 1, kGrowSeconds).setEase(Ease::OutBack));
    }
}

// The picture shrinks back; its glow and word go (renamed, so that a new highlight's are the
// ones found by name while the old ones fade).
void Letter::unhighlight() {
    ObjectRef container = shown;
    shown = {};
    Object* c = engine().get(container);
    if (!c) return;
    engine().tweens().kill(container);
    tween(tw::scale(container, 1, kShrinkSeconds));
    for (ObjectRef child : std::vector<ObjectRef>(c->children)) {
        Object* o = engine().get(child);
        if (!o || (o->name != "glow" && o->name != "word")) continue;
        o->name = "fading";
        auto gone = [this, child] { engine().destroy(child); };
        if (o->image)
            tween(tw::fade(child, 0, kShrinkSeconds), gone);
        else
            tween(tw::scale(child, 0, kShrinkSeconds), gone);
    }
}

// The picture's word on a light ground, set from the document's letter pictures ("glyphs") in
// the family's chosen case, the page's letter in the page's colour and the rest in ink. The
// engine's text draws a whole text in one colour and is measured only where it is drawn, so it
// cannot pick one letter of a word out.
ObjectRef Letter::writeWord(const Json& p, ObjectRef container) {
    ObjectRef word = engine().create("word", container);
    engine().get(word)->localPos = {0, kWordY, 0};
    ObjectRef ground = engine().create("ground", word);
    engine().setImage(ground, "Pictures/UI/word_pill");

    Json glyphs = cfg["glyphs"];
    std::vector<std::string> marks = utf8Characters(page()["letter"].str());
    Color mark = hexColour(page()["color"].str()).value_or(kInk);
    struct Placed {
        ObjectRef o;
        float x, w;
    };
    std::vector<Placed> placed;
    float x = 0, lineHeight = 0;
    for (const std::string& ch : utf8Characters(p["word"].str())) {
        if (ch == " ") {
            x += kSpace * (lineHeight > 0 ? lineHeight : 150);
            continue;
        }
        std::string picture = glyphs[ch].str();
        if (picture.empty()) {
            log::warn("letter page: no letter picture for \"" + ch + "\" of the word \"" +
                      p["word"].str() + "\" in " + cfgName + "; it is left out");
            continue;
        }
        ObjectRef g = engine().create("glyph", word);
        engine().setImage(g, letterImage(picture, static_cast<int>(placed.size())));
        Object* o = engine().get(g);
        if (!o->image) continue;
        o->image->takesHits = false;
        o->image->color = std::find(marks.begin(), marks.end(), ch) != marks.end() ? mark : kInk;
        float w = o->image->size.x;
        lineHeight = std::max(lineHeight, o->image->size.y);
        placed.push_back({g, x, w});
        x += w;
    }
    float s = lineHeight > 0 ? kWordHeight / lineHeight : 1;
    if (x * s > kWordWidth) s = kWordWidth / x;
    for (const Placed& g : placed) {
        Object* o = engine().get(g.o);
        o->localPos = {(g.x + g.w / 2 - x / 2) * s, 0, 0};
        o->localScale = {s, s, 1};
    }
    if (Object* o = engine().get(ground); o && o->image) {
        o->image->size = {x * s + 2 * kWordPad,
                          std::max(lineHeight * s, kWordHeight) + kWordPad / 2};
        o->image->takesHits = false;
    }
    return word;
}

Routine Letter::unhighlightAfter(float tm) {
    co_await seconds(tm);
    unhighlight();
}

Json Letter::page() const {
    return cfg["list"].at(static_cast<std::size_t>(letter_num));
}

// Stickers, the title and the buttons may be inactive when looked up.
ObjectRef Letter::named(const std::string& name) const {
    return name.empty() ? ObjectRef{} : engine().world().find(name, false);
}

const std::string& Letter::nameOf(ObjectRef o) const {
    static const std::string none;
    Object* obj = engine().get(o);
    return obj ? obj->name : none;
}

void Letter::setActive(ObjectRef o, bool on) {
    if (Object* obj = engine().get(o)) obj->active = on;
}

}  // namespace abc
