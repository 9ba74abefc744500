#include "games/words/Words.h"

#include <algorithm>

#include "framework/initiate.h"
#include "games/finish_sounds.h"
#include "platform/log.h"

namespace abc {
namespace {

constexpr int kApples = 7;
constexpr int kCards = 7;
constexpr float kCardY = -245.7f;
constexpr Vec3 kCardParking{750, kCardY, 0};
constexpr float kFullRowX = -22, kFullRowSpacing = 160;  // seven cards drawn from -606 to 504
constexpr float kHelpWait = 10;
constexpr Vec2 kRoundAt{-420, 322};  // between the home button and the apples, above the picture
constexpr float kGhostOpacity = 0.3f;
constexpr float kGhostFade = 0.4f;
constexpr float kAfterBuzz = 0.1f;  // between a miss's buzz and the dropped letter's name
constexpr float kGlowSize = 300;    // the glow over a card that is shown the way to
constexpr Vec2 kSlotAt{-29, 50};    // a card's slot picture, where its letter lands

}  // namespace

Words::Words() {
    onClick("onNextClick", [this](ObjectRef) { onNextClick(); });
    onClick("onHomeClick", [this](ObjectRef) { onHomeClick(); });
    onClick("onCardClick", [this](ObjectRef) { onCardClick(); });
    onClick("onEarClick", [this](ObjectRef) { onEarClick(); });
}

void Words::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.ref("canvas", canvas);
    b.ref("ps", ps);
}

void Words::onGui(const GuiEvent& e) {
    drag.onGui(engine(), e);
}

// ---- Task layout ----

void Words::start() {
    cfgName = "JSON/{%LANG%}Words";
    MySceneScript::start();
    path = replaceAll(cfg["path"].str(), "{0}", lang);
    drag.canvas = canvas;
    hints.read(engine().settings());
    showHelpCursor(false, 0);
    hideLayuot(false);
    round.build(*this, recordedGame(*this), canvas.empty() ? engine().mainCanvas() : canvas,
                kRoundAt);
    createTask();
}

void Words::createTask() {
    logCall("createTask");
    if (!documentHasTasks()) return;
    playTitleSound();
    setEmission(false);
    word_n = chooseWord();
    hasWord_ = true;
    missedNow.clear();
    hints.clear();
    for (const std::string& l : utf8Characters(currentWord()["text"].str()))
        Progress::of(engine()).came(lang, recordedGame(*this), l);
    setApplesPos();
    showTaskImage();
}

// Draws from the live pool and generator, so each call uses up a draw. word_n starts at 0, which
// is also a valid index; hasWord_ is what tells "no previous word" (-1) from "word 0 was the last
// one".
int Words::chooseWord() {
    return drawWord(al_nn, cfg, engine().random(), Progress::of(engine()), lang,
                    hasWord_ ? word_n : -1);
}

// Every word once in a cycle, in random order; with practice on, any word but `previous`, words
// with the letters the child misses more often. The first of a task's draws, and the practice
// weights do not change between tasks, so a copy of the generator tells the next task's word.
int Words::drawWord(std::vector<int>& pool, const Json& cfg, Random& random,
                    const Progress& progress, std::string_view lang, int previous) {
    int count = static_cast<int>(cfg["words"].size());
    if (count > 1 && progress.practiceOn())
        return progress.practiceWord(lang, cfg["words"], previous, random);
    if (pool.empty())
        for (int i = 0; i < count; ++i) pool.push_back(i);
    // The upper bound is exclusive. With three words and a fresh pool {0, 1, 2}, r = 1 yields word
    // 1 and leaves {0, 2} for the next draws; the pool is refilled once it is empty.
    int r = random.range(0, static_cast<int>(pool.size()));
    int n = pool[static_cast<std::size_t>(r)];
    pool.erase(pool.begin() + r);
    return n;
}

// The task of word w: its picture and its letters, in the case chosen for their places.
std::vector<std::string> Words::taskPictures(const Json& cfg, const LetterCases& cases,
                                             const std::string& path, int w, LetterCase c) {
    Json word = cfg["words"].at(static_cast<std::size_t>(w));
    std::vector<std::string> pictures{path + word["img"].str()};
    std::vector<std::string> chars = utf8Characters(word["text"].str());
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (Json d = findLetterIn(cfg, cases, chars[i]))
            pictures.push_back(letterPicture(path + d["img"].str(), c, static_cast<int>(i)));
    return pictures;
}

// While the praise plays: the next word's picture and letters, decoded before it is built.
void Words::prefetchNextTask() {
    if (!documentHasTasks()) return;
    Random peek = engine().random();
    std::vector<int> pool = al_nn;
    int next = drawWord(pool, cfg, peek, Progress::of(engine()), lang, hasWord_ ? word_n : -1);
    engine().prefetchPictures(
        taskPictures(cfg, Languages::of(engine()).cases(lang), path, next, letterCase));
}

// The first task's, as the fade into the game starts: no word is used yet.
std::vector<std::string> Words::picturesAhead(Engine& engine) {
    Json cfg = documentAhead(engine, "JSON/{%LANG%}Words");
    if (!cfg["words"].isArray() || cfg["words"].size() == 0) return {};
    Random peek = engine.random();
    std::vector<int> pool;
    std::string lang = shownLanguage(engine);
    std::string path = replaceAll(cfg["path"].str(), "{0}", lang);
    int first = drawWord(pool, cfg, peek, Progress::of(engine), lang, -1);
    return withStripPictures(
        taskPictures(cfg, Languages::of(engine).cases(lang), path, first, chosenCase(engine)));
}

// Without words or apple layouts there is nothing to build; the scene stays empty.
bool Words::documentHasTasks() const {
    const char* missing = nullptr;
    if (!cfg["words"].isArray() || cfg["words"].size() == 0)
        missing = "no words";
    else if (!cfg["apples"].isArray() || cfg["apples"].size() == 0)
        missing = "no apple layouts";
    if (!missing) return true;
    log::warn("words document \"" + cfgName + "\" has " + missing + "; there is nothing to play");
    return false;
}

void Words::setApplesPos() {
    logCall("setApplesPos");
    Json layouts = cfg["apples"];
    Json layout = layouts.at(engine().random().range(0, static_cast<int>(layouts.size())));
    if (layout.size() > kApples)
        log::warn("an apple layout of \"" + cfgName +
                  "\" has more than seven positions; the rest are unused");
    int count = std::min(static_cast<int>(layout.size()), kApples);
    for (int k = 1; k <= count; ++k) {
        ObjectRef apple = named("apple" + std::to_string(k));
        Object* a = engine().get(apple);
        if (!a) continue;
        Vec2 p = parseStringToVector2(layout.at(k - 1).str());
        a->localPos = {p.x, p.y, 0};
        tweenSequence()
            .append(tw::scale(apple, 0, 0))
            .append(tw::scale(apple, 1, 0.7f).setEase(Ease::OutBack));
    }
}

void Words::showTaskImage() {
    logCall("showTaskImage");
    ObjectRef letters = named("Letters");
    ObjectRef holder = named("card");
    for (ObjectRef parent : {letters, holder}) {
        engine().world().destroyChildren(parent);
        engine().world().detachChildren(parent);
    }

    Json word = currentWord().copy();
    float s = word["scale"].f();
    word.set("scale", 0.0f);
    word.set("path", path);
    ObjectRef picture = createImageObject(word);
    engine().world().setParent(picture, holder, false);
    tweenSequence()
        .append(tw::scale(picture, 0, 0))
        .append(tw::scale(picture, s, 0.7f).setEase(Ease::OutBack));

    std::vector<std::string> chars = utf8Characters(word["text"].str());
    int n = static_cast<int>(chars.size());
    counter = n;
    if (n == 0 || n > kCards)
        log::warn("word " + std::to_string(word_n) + " of \"" + cfgName + "\" has " +
                  std::to_string(n) + " letters (1 to 7 can be played); it cannot be finished");

    // Each character lies on its own apple, drawn at random.
    std::vector<int> freeApples;
    for (int k = 1; k <= kApples; ++k) freeApples.push_back(k);
    std::vector<int> apples;
    for (int i = 0; i < std::min(n, kApples); ++i) {
        int r = engine().random().range(0, static_cast<int>(freeApples.size()));
        apples.push_back(freeApples[r]);
        freeApples.erase(freeApples.begin() + r);
    }

    aniCounter = 0;
    isAnimating = true;
    ghostsShown = false;
    for (int c = 1; c <= kCards; ++c) layOutCard(c, n, chars, apples);
    if (hints.level == GameHelp::FromStart) showGhosts();
}

// Where the i-th of n cards stands in the row. A full row of seven at the usual spacing would
// reach under the next button in the bottom right corner; it closes up a little and moves left,
// clear of every button on every screen shape.
float Words::cardRowX(int i, int n) {
    int h = n / 2;
    if (n == kCards) return kFullRowX + static_cast<float>(i - h) * kFullRowSpacing;
    float b = n % 2 == 1 ? 27.0f : 115.0f;
    return b + static_cast<float>((i - h) * 165);
}

// Card c slides into the row when the word has a c-th character, which then gets its letter.
void Words::layOutCard(int c, int n, const std::vector<std::string>& chars,
                       const std::vector<int>& apples) {
    int i = c - 1;
    ObjectRef card = named("card" + std::to_string(c));
    if (Object* o = engine().get(card)) {
        // A slide left over from an earlier task must not count as an arrival of this one.
        engine().tweens().kill(card);
        o->localPos = kCardParking;
        for (ObjectRef child : std::vector<ObjectRef>(o->children))
            if (Object* g = engine().get(child); g && g->name == "ghost") engine().destroy(child);
        Hints::unglow(engine(), card);
    }
    if (c > n) return;
    Vec3 target{cardRowX(i, n), kCardY, 0};
    tween(tw::localMove(card, target, 0.8f + 0.15f * static_cast<float>(i)).setEase(Ease::OutCubic),
          [this] { completeCardAni(); });

    const std::string& s = chars[i];
    Json d = findLetterJSON(s);
    if (!d) {
        log::warn("\"" + cfgName + "\" has no letter \"" + s + "\" (word " +
                  std::to_string(word_n) + ")");
        return;
    }
    d.set("letter", s);
    d.set("in_word", Json::integer(i));
    float rest = d["scale"].isNumber() ? d["scale"].f() : 0.25f;
    d.set("scale", 0.0f);
    d.set("scale2", d["scale2"].isNumber() ? d["scale2"].f() : 0.35f);
    d.set("blocked", false);
    engine().userData(card).json = d.copy();
    makeGhost(card, d);

    int apple = apples[i];
    ObjectRef appleObject = named("apple" + std::to_string(apple));
    Vec2 home = parseStringToVector2(d["pos"].str());
    if (Object* a = engine().get(appleObject)) {
        home.x += a->localPos.x;
        home.y += a->localPos.y;
    }
    d.set("pos", positionText(home.x, home.y));
    d.set("name", "letter_" + std::to_string(apple));
    d.set("path", path);
    ObjectRef letter = createImageObject(d);
    d.set("scale", rest);
    engine().world().setParent(letter, named("Letters"), false);
    engine().get(letter)->tag = "DRAGGED";
    // A small letter on a large apple: a press anywhere on the apple takes it.
    drag.grip(engine(), appleObject, letter);
    tween(tw::scale(letter, rest, 0.7f).setEase(Ease::OutBack));
}

Json Words::findLetterJSON(std::string_view s) {
    return findLetterIn(cfg, Languages::of(engine()).cases(lang), s);
}

Json Words::findLetterIn(const Json& cfg, const LetterCases& cases, std::string_view s) {
    Json letters = cfg["letters"];
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (cases.same(letters.at(i)["name"].str(), s)) return letters.at(i).copy();
    return {};
}

void Words::hideLayuot(bool animate) {
    logCall(std::string("hideLayuot ") + (animate ? "true" : "false"));
    for (int k = 1; k <= kApples; ++k) {
        ObjectRef apple = named("apple" + std::to_string(k));
        Object* a = engine().get(apple);
        if (!a) continue;
        if (animate)
            tween(tw::scale(apple, 0, 0.5f));
        else
            a->localScale = {0, 0, 0};
    }
}

void Words::hideLetters(bool animate) {
    logCall(std::string("hideLetters ") + (animate ? "true" : "false"));
    Object* letters = engine().get(named("Letters"));
    if (!letters) return;
    for (ObjectRef child : std::vector<ObjectRef>(letters->children)) {
        Object* o = engine().get(child);
        if (!o) continue;
        if (animate)
            tweenSequence()
                .append(tw::localY(child, o->localPos.y + 25, 0.5f))
                .join(tw::scale(child, 0, 0.5f));
        else
            o->localScale = {0, 0, 0};
    }
}

void Words::playTitleSound() {
    logCall("playTitleSound");
    Json titles = cfg["sounds"]["titles"];
    int count = static_cast<int>(titles.size());
    if (count == 0) {
        log::warn("words document \"" + cfgName + "\" has no title sounds");
        return;
    }
    if (titleSndNum >= count) titleSndNum = 0;
    title = titles.at(titleSndNum).str();
    PlayAudioFile(title);
    titleSndNum = titleSndNum == count - 1 ? 0 : titleSndNum + 1;
}

void Words::completeCardAni() {
    aniCounter += 1;
    if (aniCounter + 1 == counter) isAnimating = false;
}

// ---- Dragging and completion ----

void Words::update() {
    // The flag is raised before the routine starts, so a single countdown runs at a time and not a
    // new one in each frame. It falls again on a release or when the hand has finished its glide.
    if (drag.pointer.click == ClickState::None && !isHelpBlocked) {
        isHelpBlocked = true;
        helpCoroutine = startRoutine(showHelp());
    }
    drag.step(engine(), *this);
}

// Whatever the press hits, the help hand goes at once.
void Words::onPress() {
    showHelpCursor(false, 0);
}

// A placed letter in front of a free one does not keep it from being taken.
void Words::onPressPlaced() {
    isHelpBlocked = true;
    stopRoutine(helpCoroutine);
}

void Words::onPickUp(ObjectRef letter, Json d) {
    tween(tw::scale(letter, d["scale2"].f(), 0.5f));
    stopRoutine(missCoroutine);
    sayLetter(d, 1, "snd1");
}

// The first free card of the letter it is let go on takes it; otherwise it flies home.
void Words::onDrop(ObjectRef letter, Json d) {
    if (!d) return;
    std::string l = d["letter"].str();
    ObjectRef card = cardUnder(letter, [&](const Json& k) { return k["letter"].str() == l; });
    if (Object* co = engine().get(card)) {
        placeLetter(letter, card, co->userData->json, d);
        return;
    }
    recordWrongDrop(letter, d);
    onMiss(d);
    sendHome(letter, d);
}

// The first card of this word's row, lower numbers first, whose drawn slot the letter lies on
// and that is free and `takes` it. Cards past the end of the word are parked out of sight and
// take nothing, whatever an earlier task left on them.
ObjectRef Words::cardUnder(ObjectRef letter, const std::function<bool(const Json&)>& takes) {
    for (int c = 1; c <= shownCards(); ++c) {
        ObjectRef card = named("card" + std::to_string(c));
        Object* co = engine().get(card);
        Json k = co && co->userData ? co->userData->json : Json();
        if (!k || k["blocked"].b() || !takes(k)) continue;
        ObjectRef slot;
        for (ObjectRef child : co->children)
            if (Object* o = engine().get(child); o && o->name == "slot") slot = child;
        if (Drag::liesOn(engine().world(), letter, slot.empty() ? card : slot)) return card;
    }
    return {};
}

int Words::shownCards() const {
    if (!hasWord_) return 0;
    return std::min(static_cast<int>(utf8Characters(currentWord()["text"].str()).size()), kCards);
}

// A letter let go on the free card of another letter is a miss of that card's letter; neither
// it nor the dragged letter counts as found at the first try in this word.
void Words::recordWrongDrop(ObjectRef letter, const Json& d) {
    std::string l = d["letter"].str();
    ObjectRef card = cardUnder(letter, [&](const Json& k) { return k["letter"].str() != l; });
    Object* co = engine().get(card);
    if (!co) return;
    std::string missed = co->userData->json["letter"].str();
    Progress::of(engine()).missed(lang, recordedGame(*this), missed);
    missedNow.insert(missed);
    missedNow.insert(l);
}

// A buzz; with help on, the letter that was dropped is named after it, from the first miss of a
// word its empty cards show their letters, and from a letter's second miss its card glows.
void Words::onMiss(const Json& d) {
    bool showWay = hints.missed(d["letter"].str());
    if (!hints.on()) {
        PlayAudioFile("wrong:0.2");
        return;
    }
    std::vector<std::string> sounds{"wrong:0.2"};
    for (const std::string& clip : letterClips(d, "snd1")) sounds.push_back(clip);
    stopRoutine(missCoroutine);
    missCoroutine = startRoutine(PlaySoundList(std::move(sounds), kAfterBuzz));
    showGhosts();
    if (!showWay) return;
    std::string l = d["letter"].str();
    for (int c = 1; c <= shownCards(); ++c) {
        ObjectRef card = named("card" + std::to_string(c));
        Object* co = engine().get(card);
        Json k = co && co->userData ? co->userData->json : Json();
        if (k && !k["blocked"].b() && k["letter"].str() == l) {
            Hints::glow(*this, card, kSlotAt, kGlowSize);
            return;
        }
    }
}

// The child only wanted to hear the letter: it has been said, and the letter goes back quietly.
void Words::onTap(ObjectRef letter, Json d) {
    if (d) sendHome(letter, d);
}

// Every release restarts the help countdown on the next frame.
void Words::onRelease() {
    isHelpBlocked = false;
    stopRoutine(helpCoroutine);
}

// A letter held by switch goes to the slot of one of the word's free cards.
std::vector<ObjectRef> Words::dropPlaces(ObjectRef) {
    std::vector<ObjectRef> places;
    for (int c = 1; c <= shownCards(); ++c) {
        Object* co = engine().get(named("card" + std::to_string(c)));
        if (!co || !co->userData || co->userData->json["blocked"].b()) continue;
        for (ObjectRef child : co->children)
            if (Object* o = engine().get(child); o && o->name == "slot") places.push_back(child);
    }
    return places;
}

void Words::placeLetter(ObjectRef letter, ObjectRef card, Json k, Json d) {
    k.set("blocked", true);
    d.set("blocked", true);
    Vec2 f = d.has("pos2") ? parseStringToVector2(d["pos2"].str()) : Vec2{};
    Vec3 c = engine().get(card)->localPos;
    counter -= 1;
    std::string l = d["letter"].str();
    Progress::of(engine()).found(lang, recordedGame(*this), l, !missedNow.count(l));
    hideGhost(card);
    Hints::unglow(engine(), card);
    hints.forget(l);
    stopRoutine(missCoroutine);
    PlayAudioFile("correct:0.2");
    if (counter == 0) completeWord();
    tween(tw::scale(letter, d["scale2"].f(), 0.5f));
    // The drop test point is 30 left of the card; the placed letter sits 29 left of it.
    tween(tw::localMove(letter, {c.x - 29 + f.x, c.y + 50 + f.y, 0}, 0.5f));
}

// Back onto its apple at its resting size.
void Words::sendHome(ObjectRef letter, const Json& d) {
    Vec2 home = parseStringToVector2(d["pos"].str());
    tween(tw::scale(letter, d["scale"].f(), 0.5f));
    tween(tw::localMove(letter, {home.x, home.y, 0}, 0.5f));
}

void Words::completeWord() {
    logCall("completeWord");
    setEmission(true);
    std::vector<std::string> praise{"crystal", getValidSound() + ":1.0",
                                    cfg["sounds"]["eto_slovo"].str() + ":0.6",
                                    currentWord()["snd"].str()};
    // With help on, the word stays on the screen until it has been said, and the next title
    // follows soon after.
    praiseLength = 0;
    if (hints.on())
        for (const std::string& s : praise)
            if (ClipRef clip = engine().resources().clip(split(s, ':')[0]))
                praiseLength += clip.length + kWordsPraiseGap;
    startRoutine(PlaySoundList(std::move(praise), kWordsPraiseGap));
    round.taskDone();
    startRoutine(restartTask(true, hints.on() ? kWordsTitleAfterPraise : kWordsNextTask));
}

std::string Words::getValidSound() {
    Json valid = cfg["sounds"]["valid"];
    int count = static_cast<int>(valid.size());
    if (count == 0) {
        log::warn("words document \"" + cfgName + "\" has no praise sounds");
        return "";
    }
    if (validSndNum >= count) validSndNum = 0;
    std::string s = valid.at(validSndNum).str();
    validSndNum = validSndNum == count - 1 ? 0 : validSndNum + 1;
    return s;
}

// Used both after a finished word and for the next button. With waitAni the finished word stays
// for the praise or for kWordsFinishedInSight, whichever is longer; tm is the time left for apples
// and letters to vanish before the new task is built.
Routine Words::restartTask(bool waitAni, float tm) {
    logCall("restartTask");
    // Comes before the waits, so that decoding can use that time.
    prefetchNextTask();
    isHelpBlocked = true;
    stopRoutine(helpCoroutine);
    showHelpCursor(false, 0);
    if (waitAni) co_await seconds(std::max(kWordsFinishedInSight, praiseLength));
    hideLayuot(true);
    hideLetters(true);
    co_await seconds(tm);
    createTask();
}

void Words::onNextClick() {
    logCall("onNextClick");
    // A word left this way is not counted in the round, as taskDone() is called from
    // completeWord() alone.
    if (!isAnimating) startRoutine(restartTask(false, 0.3f));
}

void Words::onHomeClick() {
    logCall("onHomeClick");
    Initiate::Fade(engine(), lang + "Mainmenu", kBlack, 6);
}

void Words::onCardClick() {
    logCall("onCardClick");
    startRoutine(PlaySoundList(
        {cfg["sounds"]["eto_slovo"].str() + ":0.5", currentWord()["snd"].str()}, 0.1f));
}

// The task's title once more, for a child who missed it.
void Words::onEarClick() {
    logCall("onEarClick");
    // A finished word's praise is not cut off by the title it began with.
    if (!title.empty() && counter > 0) PlayAudioFile(title);
}

// ---- Ghost letters ----

// Where the letter will sit when placed, at the size it will have there, hidden for now.
void Words::makeGhost(ObjectRef card, const Json& d) {
    Object* c = engine().get(card);
    if (!c) return;
    Json g = d.copy();
    g.set("path", path);
    g.set("scale", d["scale2"].f());
    Vec2 f = d.has("pos2") ? parseStringToVector2(d["pos2"].str()) : Vec2{};
    // Relative to the card, with the same -29 and 50 that placeLetter() adds to the card's
    // position; the two must be changed together.
    g.set("pos", positionText(-29 + f.x, 50 + f.y));
    ObjectRef ghost = createImageObject(g, "ghost");
    engine().world().setParent(ghost, card, false);
    Object* o = engine().get(ghost);
    // The card's own scale must not shrink or move its ghost away from where the letter lands.
    float sx = c->localScale.x != 0 ? c->localScale.x : 1,
          sy = c->localScale.y != 0 ? c->localScale.y : 1;
    o->localPos = {o->localPos.x / sx, o->localPos.y / sy, 0};
    o->localScale = {o->localScale.x / sx, o->localScale.y / sy, 1};
    if (o->image) {
        o->image->color.a = 0;
        // The ghost lies over the card and must not catch presses meant for what is there.
        o->image->takesHits = false;
    }
}

void Words::showGhosts() {
    if (ghostsShown) return;
    ghostsShown = true;
    logCall("showGhosts");
    for (int c = 1; c <= kCards; ++c) {
        ObjectRef card = named("card" + std::to_string(c));
        Object* co = engine().get(card);
        if (!co || !co->userData || co->userData->json["blocked"].b()) continue;
        for (ObjectRef child : co->children)
            if (Object* g = engine().get(child); g && g->name == "ghost")
                tween(tw::fade(child, kGhostOpacity, kGhostFade));
    }
}

void Words::hideGhost(ObjectRef card) {
    Object* co = engine().get(card);
    if (!co) return;
    for (ObjectRef child : co->children)
        if (Object* g = engine().get(child); g && g->name == "ghost") {
            // The fade is stopped first; one still running would raise the opacity again after it
            // was set to zero.
            engine().tweens().kill(child);
            if (g->image) g->image->color.a = 0;
        }
}

// ---- Help hand ----

Routine Words::showHelp() {
    isHelpBlocked = true;
    co_await seconds(kHelpWait);
    for (int k = 1; k <= kApples; ++k) {
        ObjectRef letter = named("letter_" + std::to_string(k));
        Json d = description(letter);
        if (d && !d["blocked"].b()) {
            showHelp(letter);
            co_return;
        }
    }
}

void Words::showHelp(ObjectRef o) {
    logCall("showHelp");
    showHelpCursor(true);
    ObjectRef card = findTargetCard(o);
    ObjectRef hand = named("hand");
    Object* h = engine().get(hand);
    Object* letter = engine().get(o);
    if (!h || !letter) return;
    h->localPos = {letter->localPos.x - 65, letter->localPos.y - 40, 0};
    Object* c = engine().get(card);
    if (!c) {
        log::warn("no free card takes the letter \"" + description(o)["letter"].str() + "\"");
        showHelpCursor(false);
        isHelpBlocked = false;
        return;
    }
    Vec3 to{c->localPos.x - 95, c->localPos.y - 10, 0};
    tween(tw::localMove(hand, to, 0.8f).setEase(Ease::InOutSine), [this] {
        showHelpCursor(false);
        isHelpBlocked = false;
    });
}

// Gives the leftmost free card with the same letter, or an empty reference when there is none,
// which showHelp() checks for.
ObjectRef Words::findTargetCard(ObjectRef o) {
    std::string letter = description(o)["letter"].str();
    for (int c = 1; c <= kCards; ++c) {
        ObjectRef card = named("card" + std::to_string(c));
        Object* co = engine().get(card);
        Json k = co && co->userData ? co->userData->json : Json();
        if (!k || k["blocked"].b()) continue;
        if (k["letter"].str() == letter) return card;
    }
    return {};
}

void Words::showHelpCursor(bool flag, float tm) {
    ObjectRef hand = named("hand");
    if (engine().get(hand)) tween(tw::fade(hand, flag ? 1.0f : 0.0f, tm));
}

void Words::showHelpCursor(bool flag) {
    showHelpCursor(flag, 0.2f);
}

// ---- Helpers ----

void Words::setEmission(bool on) {
    Object* p = engine().get(ps);
    if (!p || !p->particles) return;
    p->particles->emitting = on;
    if (on) p->particles->playing = true;
}

Json Words::currentWord() const {
    return cfg["words"].at(static_cast<std::size_t>(word_n));
}

Json Words::description(ObjectRef o) const {
    Object* p = engine().get(o);
    return p && p->userData ? p->userData->json : Json();
}

ObjectRef Words::named(std::string_view name) const {
    return engine().find(name);
}

}  // namespace abc
