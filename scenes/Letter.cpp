#include "scenes/Letter.h"

#include "framework/initiate.h"
#include "platform/log.h"

namespace abc {

Letter::Letter() {
    onClick("onPlayClick", [this](ObjectRef o) { onPlayClick(o); });
    onClick("onLetterClick", [this](ObjectRef o) { onLetterClick(o); });
    onClick("onCardClick", [this](ObjectRef o) { onCardClick(o); });
    onClick("onNaviClick", [this](ObjectRef o) { onNaviClick(o); });
    onClick("onHomeClick", [this](ObjectRef) { onHomeClick(); });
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
    auto sounds = split(entry["startsnd"].str(), ',');
    isPlayng = true;
    sndCoroutine = startRoutine(PlaySoundList(std::move(sounds), 0.3f, playEnded()));
}

std::vector<std::string> Letter::pagePictures(const Json& cfg, int n, const std::string& lang,
                                              LetterCase c) {
    std::vector<std::string> pictures;
    std::string base = cfg["path"].str() + lang + "/";
    for (const Json& p : cfg["list"].at(static_cast<std::size_t>(n))["items"].children()) {
        if (p.has("img")) pictures.push_back(letterPicture(base + p["img"].str(), c));
        for (const Json& x : p["items"].children())
            pictures.push_back(letterPicture(base + x["img"].str(), c));
    }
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
    naviStep = engine()
                   .tweens()
                   .sequence()
                   .append(tw::scale(o, 1.1f, 0.2f).setEase(Ease::InOutBounce))
                   .append(tw::scale(o, 1.0f, 0.2f).setEase(Ease::InOutBounce))
                   .onComplete([this] { Initiate::Fade(engine(), lang + "Letter", kBlack, 6); })
                   .ownedBy(object());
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
    PlayAudioFile(c && c->userData ? c->userData->json["snd"].str() : "", vol);
}

void Letter::onHomeClick() {
    logCall("onHomeClick");
    engine().settings().setInt("autoplay", 0);
    Initiate::Fade(engine(), lang + "Alphabet", kBlack, 6);
}

void Letter::onDestroy() {
    logCall("Letter onDestroy");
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
