#include "games/puzzle/Puzzle.h"

#include <algorithm>
#include <vector>

#include "framework/initiate.h"
#include "framework/saved_sibling_index.h"
#include "games/finish_sounds.h"
#include "platform/log.h"

namespace abc {

namespace {

constexpr float kTiltDegrees = 15;
constexpr float kStraightenSeconds = 0.3f;
// A placed picture settles at this world height, right under its letter, so that the pair reads
// as one piece and the letter stays in sight and can be tapped.
constexpr float kDropHeight = 0.06f;  // world units
constexpr float kDropRadius = 0.9f;   // world units, strictly less is a hit
constexpr float kFlightSeconds = 0.6f;
constexpr float kHelpCountdown = 10;
constexpr float kHandFade = 0.2f;
constexpr float kHandGlide = 0.8f;
constexpr float kSlideSeconds = 0.6f;
constexpr float kSlideStagger = 0.3f;
// Resting rows, in their containers' units (the scene places the containers at the same
// heights). A letter's frame rests just above the place where its picture settles; the pictures
// rest low enough that a tilted picture's corners stay well clear of the placed ones.
constexpr float kTargetRestY = 316, kPieceRestY = -220;
constexpr float kTargetHiddenY = 550, kPieceHiddenY = -550;
constexpr float kAfterBuzz = 0.1f;  // between a miss's buzz and the picture's word
constexpr float kGlowSize = 440;    // the glow over a letter's frame, in the frame's units
constexpr Vec2 kRoundAt{0,
                        318};  // top centre, between the home and next buttons, above the letters

std::string containerName(int i, int row) {
    return "puzzle" + std::to_string(i) + "_" + std::to_string(row);
}

// Why a picture descriptor cannot be shown; empty when it can.
std::string pictureFault(const Json& d) {
    if (!d.isObject()) return "is not an object";
    if (!d["img"].isText() || d["img"].str().empty()) return "has no \"img\"";
    return "";
}

}  // namespace

Puzzle::Puzzle() {
    onClick("onHomeClick", [this](ObjectRef) { onHomeClick(); });
    onClick("onNextClick", [this](ObjectRef) { onNextClick(); });
    onClick("onCardClick", [this](ObjectRef o) { onCardClick(o); });
    onClick("onEarClick", [this](ObjectRef) { onEarClick(); });
}

void Puzzle::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.flag("isStarted", isStarted);
}

// ---- Scene start and task layout ----

void Puzzle::start() {
    if (isStarted) return;
    cfgName = "JSON/{%LANG%}Puzzle";
    MySceneScript::start();
    hints.read(engine().settings());
    showHelpCursor(false, 0);
    playable_ = documentIsPlayable();
    if (playable_) {
        round.build(*this, recordedGame(*this), engine().mainCanvas(), kRoundAt);
        createTask(true);
    }
    initPuzzlesPositions();
    // With nothing to play the rows stay hidden and only the buttons remain.
    if (playable_) startRoutine(animatePuzzles2(true));
    isStarted = true;
}

bool Puzzle::documentIsPlayable() const {
    auto fault = [&](const std::string& what) {
        log::error("puzzle document " + cfgName + " " + what + "; there is nothing to play");
        return false;
    };
    if (!cfg.isObject()) return fault("is missing or not an object");
    Json items = cfg["items"];
    if (!items.isArray() || items.size() < 3) return fault("needs \"items\" with at least 3 items");
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string item = "item " + std::to_string(i + 1);
        if (std::string f = pictureFault(items.at(i)["letter"]); !f.empty())
            return fault(item + ": \"letter\" " + f);
        Json images = items.at(i)["images"];
        if (!images.isArray() || images.size() == 0) return fault(item + " has no \"images\"");
        for (std::size_t c = 0; c < images.size(); ++c)
            if (std::string f = pictureFault(images.at(c)); !f.empty())
                return fault(item + ": picture " + std::to_string(c + 1) + " " + f);
    }
    for (const char* list : {"titles", "valid"}) {
        Json sounds = cfg["sounds"][list];
        if (!sounds.isArray() || sounds.size() == 0)
            return fault("needs a non-empty \"sounds\" list \"" + std::string(list) + "\"");
    }
    return true;
}

void Puzzle::createTask(bool setYpos) {
    logCall(std::string("createTask ") + (setYpos ? "true" : "false"));
    for (int i = 1; i <= 3; ++i) Hints::unglow(engine(), container(i, 1));
    hideContainersImages();
    playTitleSound();
    isHelpBlocked = false;
    stopRoutine(helpCoroutine);
    helpCoroutine = startRoutine(showHelp());
    counter = 3;
    missedNow.clear();
    hints.clear();

    std::string letters;
    World& world = engine().world();
    Progress& progress = Progress::of(engine());
    std::array<Pick, 3> picks = drawTask(cfg, engine().random(), progress, lang);
    for (int i = 1; i <= 3; ++i) {
        const Pick& pick = picks[i - 1];
        ObjectRef target = container(i, 1);
        world.setParent(pictureObject(pick.item["letter"]), target, false);
        engine().userData(target).json = pick.item.copy();
        std::string letter = pick.item["letter"]["name"].str();
        letters += (letters.empty() ? "" : " ") + letter;
        progress.came(lang, recordedGame(*this), letter);

        int s = pick.slot;
        Json picture = pick.picture;
        ObjectRef piece = container(s, 2);
        world.setParent(pictureObject(picture), piece, false);

        if (Object* p = engine().get(piece)) {
            p->localRot = 0;
            p->localRot += pick.rot * kTiltDegrees;
        }

        engine().userData(piece).json = picture;
        picture.set("n", s);
        picture.set("target", i);
        picture.set("rotate", pick.rot);
        picture.set("blocked", false);

        if (setYpos) {
            Vec3 w = world.worldPosition(piece);
            p2p[s - 1] = {w.x, w.y};
        }
    }
    if (log::debugEnabled()) log::debug("puzzle task letters: " + letters);
}

// Three different items in document order of the draws, each with its piece's slot, picture and
// tilt. The draws are all a task takes from the generator, and the practice weights do not
// change between tasks, so a copy of the generator tells the next task.
std::array<Puzzle::Pick, 3> Puzzle::drawTask(const Json& cfg, Random& random,
                                             const Progress& progress, std::string_view lang) {
    Json items = cfg["items"];
    std::vector<int> itemPool(items.size());
    for (std::size_t k = 0; k < itemPool.size(); ++k) itemPool[k] = static_cast<int>(k);
    std::vector<int> slotPool{1, 2, 3};
    int prev = 0;
    std::array<Pick, 3> picks;
    for (Pick& pick : picks) {
        int r = chooseItem(cfg, itemPool, random, progress, lang);
        pick.item = items.at(itemPool[r]);
        itemPool.erase(itemPool.begin() + r);

        // The first target never keeps the identity arrangement: after slot 1, slot 2 is refused.
        int r2 = random.range(0, static_cast<int>(slotPool.size()));
        int s = slotPool[r2];
        while (prev == 1 && s == 2 && slotPool.size() > 1) {
            r2 = random.range(0, static_cast<int>(slotPool.size()));
            s = slotPool[r2];
        }
        slotPool.erase(slotPool.begin() + r2);
        pick.slot = s;

        Json images = pick.item["images"];
        pick.picture = images.at(random.range(0, static_cast<int>(images.size())));
        pick.rot = random.range(0, 2) == 1 ? -1 : 1;
        prev = s;
    }
    return picks;
}

std::vector<std::string> Puzzle::taskPictures(const Json& cfg, Random random,
                                              const Progress& progress, std::string_view lang,
                                              LetterCase c) {
    std::vector<std::string> pictures;
    for (const Pick& pick : drawTask(cfg, random, progress, lang)) {
        pictures.push_back(letterPicture(pictureOf(pick.item["letter"]), c));
        pictures.push_back(pictureOf(pick.picture));
    }
    return pictures;
}

// While the praise plays: the next task's letters and pictures, decoded before it is built.
void Puzzle::prefetchNextTask() {
    engine().prefetchPictures(
        taskPictures(cfg, engine().random(), Progress::of(engine()), lang, letterCase));
}

// The first task's, as the fade into the game starts.
std::vector<std::string> Puzzle::picturesAhead(Engine& engine) {
    Json cfg = documentAhead(engine, "JSON/{%LANG%}Puzzle");
    if (!cfg["items"].isArray() || cfg["items"].size() < 3) return {};  // start() says why
    return withStripPictures(taskPictures(cfg, engine.random(), Progress::of(engine),
                                          shownLanguage(engine), chosenCase(engine)));
}

// A letter of the pool, at random; with practice on, the letters the child misses more often.
int Puzzle::chooseItem(const Json& cfg, const std::vector<int>& pool, Random& random,
                       const Progress& progress, std::string_view lang) {
    if (!progress.practiceOn()) return random.range(0, static_cast<int>(pool.size()));
    std::vector<double> weights;
    for (int k : pool)
        weights.push_back(progress.weight(lang, cfg["items"].at(k)["letter"]["name"].str()));
    return weightedChoice(random, weights);
}

void Puzzle::hideContainersImages() {
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j) {
            Object* c = engine().get(container(i, j));
            if (!c) continue;
            // A picture already on its way out (two tasks built in one frame) is not the one to go.
            for (ObjectRef child : c->children)
                if (Object* o = engine().get(child); o && !o->destroyRequested) {
                    engine().destroy(child);
                    break;
                }
        }
}

void Puzzle::initPuzzlesPositions() {
    const std::string pattern[3] = {"puzzle1_{0}", "puzzle2_{0}", "puzzle3_{0}"};
    for (const std::string& p : pattern) {
        if (Object* t = engine().get(engine().find(replaceAll(p, "{0}", "1"))))
            t->localPos = {t->localPos.x, kTargetHiddenY, 0};
        if (Object* c = engine().get(engine().find(replaceAll(p, "{0}", "2"))))
            c->localPos = {c->localPos.x, kPieceHiddenY, 0};
    }
}

Routine Puzzle::animatePuzzles2(bool show) {
    logCall(std::string("animatePuzzles2 ") + (show ? "true" : "false"));
    if (isAnimating) co_return;
    isAnimating = true;
    float y1 = show ? kTargetRestY : kTargetHiddenY;
    float y2 = show ? kPieceRestY : kPieceHiddenY;
    for (int i = 1; i <= 3; ++i) {
        tween(tw::localY(container(i, 1), y1, kSlideSeconds).setEase(Ease::OutBack));
        tween(tw::localY(container(i, 2), y2, kSlideSeconds).setEase(Ease::OutBack));
        co_await seconds(kSlideStagger);
    }
    isAnimating = false;
}

Routine Puzzle::restartTask() {
    logCall("restartTask");
    prefetchNextTask();
    isHelpBlocked = true;
    stopRoutine(helpCoroutine);
    co_await seconds(kPuzzlePiecesLeave);
    startRoutine(animatePuzzles2(false));
    co_await seconds(kPuzzleNextTask);
    restartPuzzle2X();
    initPuzzlesPositions();
    createTask(false);
    startRoutine(animatePuzzles2(true));
}

void Puzzle::restartPuzzle2X() {
    for (int k = 1; k <= 3; ++k) {
        ObjectRef piece = container(k, 2);
        Vec2 home = homeOf(descriptionOf(piece));
        engine().world().setWorldPosition(piece, {home.x, home.y, 0});
    }
}

void Puzzle::playTitleSound() {
    Json titles = cfg["sounds"]["titles"];
    title = titles.at(titleSndNum).str();
    PlayAudioFile(title);
    titleSndNum = titleSndNum >= static_cast<int>(titles.size()) - 1 ? 0 : titleSndNum + 1;
}

// ---- Per-frame step: picking up, dragging, dropping ----

void Puzzle::update() {
    if (drag.pointer.click == ClickState::None && !isHelpBlocked) {
        isHelpBlocked = true;
        helpCoroutine = startRoutine(showHelp());
    }
    drag.step(engine(), *this);
}

void Puzzle::onGui(const GuiEvent& e) {
    drag.onGui(engine(), e);
}

// A placed piece in front of a free one does not keep it from being taken.
void Puzzle::onPressPlaced() {
    isHelpBlocked = true;
    stopRoutine(helpCoroutine);
}

// The tilted picture straightens while it is held.
void Puzzle::onPickUp(ObjectRef piece, Json d) {
    tween(tw::rotate(piece, 0, kStraightenSeconds));
    PlayAudioFile(d["snd"].str());
}

void Puzzle::onDragHeld() {
    isHelpBlocked = true;
    stopRoutine(helpCoroutine);
}

void Puzzle::onDrop(ObjectRef piece, Json d) {
    int target = static_cast<int>(d["target"].i());
    if (!onLetter(piece, target)) {
        recordWrongDrop(piece, target);
        onMiss(d, target);
        sendHome(piece, d);
        return;
    }
    Hints::unglow(engine(), container(target, 1));
    Vec3 t = engine().world().worldPosition(container(target, 1));
    d.set("blocked", true);
    counter -= 1;
    std::string letter = letterOf(target);
    Progress::of(engine()).found(lang, recordedGame(*this), letter, !missedNow.count(letter));
    if (counter == 0) {
        playValidSound();
        round.taskDone();
        startRoutine(restartTask());
    } else {
        PlayAudioFile("correct", 0.2f);
    }
    tween(tw::move(piece, {t.x, kDropHeight, 0}, kFlightSeconds));
}

// A buzz; with help on, the picture's word after it, and from the picture's second miss its
// letter's frame glows and the letter is said.
void Puzzle::onMiss(const Json& d, int target) {
    bool showWay = hints.missed(std::to_string(target));
    if (!hints.on()) {
        PlayAudioFile("wrong", 0.15f);
        return;
    }
    std::vector<std::string> sounds{"wrong:0.15", d["snd"].str()};
    if (showWay) {
        ObjectRef frame = container(target, 1);
        Hints::glow(*this, frame, {0, 0}, kGlowSize);
        for (const std::string& clip : letterClips(descriptionOf(frame)["letter"]))
            sounds.push_back(clip);
    }
    startRoutine(PlaySoundList(std::move(sounds), kAfterBuzz));
}

// The child only wanted to hear the picture: its word has played, and it goes back quietly.
void Puzzle::onTap(ObjectRef piece, Json d) {
    sendHome(piece, d);
}

// Every release restarts the help countdown on the next frame.
void Puzzle::onRelease() {
    isHelpBlocked = false;
    stopRoutine(helpCoroutine);
}

// A picture held by switch goes to one of the three letters.
std::vector<ObjectRef> Puzzle::dropPlaces(ObjectRef) {
    std::vector<ObjectRef> places;
    for (int k = 1; k <= 3; ++k) places.push_back(container(k, 1));
    return places;
}

// Back to its slot, tilted as it rests.
void Puzzle::sendHome(ObjectRef piece, const Json& d) {
    float rest = static_cast<float>(d["rotate"].i()) * kTiltDegrees;
    tween(tw::rotate(piece, rest, kStraightenSeconds));
    Vec2 home = homeOf(d);
    tween(tw::move(piece, {home.x, home.y, 0}, kFlightSeconds));
}

// Dropped where a picture settles under letter `k`, or on the letter itself.
bool Puzzle::onLetter(ObjectRef piece, int k) {
    World& world = engine().world();
    Vec3 letter = world.worldPosition(container(k, 1));
    Vec3 at = world.worldPosition(piece);
    return distance(at, {letter.x, kDropHeight, letter.z}) < kDropRadius ||
           distance(at, letter) < kDropRadius;
}

// A picture let go on another letter is a miss of the picture's own letter, the one the child
// was looking for; neither letter counts as found at the first try in this task. A picture let
// go elsewhere is no miss.
void Puzzle::recordWrongDrop(ObjectRef piece, int target) {
    for (int k = 1; k <= 3; ++k) {
        if (k == target || !onLetter(piece, k)) continue;
        std::string sought = letterOf(target);
        Progress::of(engine()).missed(lang, recordedGame(*this), sought);
        missedNow.insert(sought);
        missedNow.insert(letterOf(k));
        return;
    }
}

std::string Puzzle::letterOf(int k) {
    return descriptionOf(container(k, 1))["letter"]["name"].str();
}

void Puzzle::playValidSound() {
    Json valid = cfg["sounds"]["valid"];
    startRoutine(PlaySoundList({"crystal", valid.at(validSndNum).str()}, kPuzzleFinish.gap));
    validSndNum = validSndNum >= static_cast<int>(valid.size()) - 1 ? 0 : validSndNum + 1;
}

// ---- Buttons ----

void Puzzle::onHomeClick() {
    logCall("onHomeClick");
    Initiate::Fade(engine(), lang + "Mainmenu", kBlack, 6);
}

void Puzzle::onNextClick() {
    logCall("onNextClick");
    if (!playable_) return;
    if (!isAnimating) startRoutine(restartTask());
}

void Puzzle::onCardClick(ObjectRef o) {
    logCall("onCardClick");
    sayLetter(descriptionOf(o)["letter"]);
}

// The task's title once more, for a child who missed it; not over a finished task's praise.
void Puzzle::onEarClick() {
    logCall("onEarClick");
    if (!title.empty() && counter > 0) PlayAudioFile(title);
}

// ---- Help hand ----

Routine Puzzle::showHelp() {
    isHelpBlocked = true;
    co_await seconds(kHelpCountdown);
    for (int k = 1; k <= 3; ++k) {
        ObjectRef piece = container(k, 2);
        if (isFree(descriptionOf(piece))) {
            showHelp(piece);
            co_return;
        }
    }
}

void Puzzle::showHelp(ObjectRef o) {
    logCall("showHelp " + engine().world().pathOf(o));
    showHelpCursor(true);
    World& world = engine().world();
    ObjectRef hand = engine().find("hand");
    Vec3 s = world.worldPosition(o);
    world.setWorldPosition(hand, {s.x, s.y, 0});
    Vec3 e = world.worldPosition(container(static_cast<int>(descriptionOf(o)["target"].i()), 1));
    tween(tw::move(hand, {e.x, e.y, 0}, kHandGlide), [this] {
        showHelpCursor(false);
        isHelpBlocked = false;
    });
}

void Puzzle::showHelpCursor(bool flag, float tm) {
    tween(tw::fade(engine().find("hand"), flag ? 1.0f : 0.0f, tm));
}

void Puzzle::showHelpCursor(bool flag) {
    showHelpCursor(flag, kHandFade);
}

// ---- Helpers ----

// Puzzle pictures are named after their picture files.
ObjectRef Puzzle::pictureObject(Json descriptor) {
    std::string name = descriptor["img"].str();
    return createImageObject(std::move(descriptor), name);
}

ObjectRef Puzzle::container(int i, int row) const {
    return engine().find(containerName(i, row));
}

Json Puzzle::descriptionOf(ObjectRef o) {
    Object* ob = engine().get(o);
    return ob && ob->userData ? ob->userData->json : Json();
}

Vec2 Puzzle::homeOf(const Json& description) const {
    int n = std::clamp(static_cast<int>(description["n"].i()), 1, 3);
    return p2p[n - 1];
}

bool Puzzle::isFree(const Json& description) {
    return description.isObject() && !description["blocked"].b();
}

}  // namespace abc
