#include "games/balloons/Balloons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/initiate.h"
#include "games/finish_sounds.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/number_text.h"

namespace abc {
namespace {

constexpr const char* kPoppable = "DRAGGED";
constexpr float kLaunchY = -550;
constexpr float kRiseTop = 700;
constexpr float kLetterLift = 60;    // the burst and the letter start this far above the balloon
constexpr float kCardScale = 0.35f;  // a letter on the card, unless its entry says otherwise
constexpr float kBalloonLetterScale = 0.25f;
constexpr int kBalloonColours = 11;      // Balloons/b1 to b11
constexpr float kLetterVolume = 0.5f;    // the needed letter on the card, and a wrong one named
constexpr float kAfterTitleGap = 0.15f;  // between a word's title and its first letter
constexpr Vec2 kRoundAt{470, -322};      // bottom right, on the grass under the rising balloons
constexpr Vec2 kBodyAt{0, 55};           // the balloon's round body, where its letter sits
constexpr float kGlowSize = 230;         // the glow over a balloon that is shown the way to

// How much larger than usual the entry's letter shows on the card.
float cardScaleMx(const Json& entry) {
    return entry.has("scale2") ? entry["scale2"].f() / kCardScale : 1.0f;
}

// The next index of a list of `size` sounds, back to 0 after the last.
int nextIndex(int i, std::size_t size) {
    return i + 1 >= static_cast<int>(size) ? 0 : i + 1;
}

// A sound name played at `vol`, unless it names its own volume.
std::string atVolume(const std::string& sound, float vol) {
    if (sound.empty() || sound.find(':') != std::string::npos) return sound;
    return sound + ":" + formatFloat(vol);
}

}  // namespace

Balloons::Balloons() {
    onClick("onHomeClick", [this](ObjectRef) { onHomeClick(); });
    onClick("onCardClick", [this](ObjectRef) { onCardClick(); });
    onClick("onEarClick", [this](ObjectRef) { onEarClick(); });
}

void Balloons::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.ref("canvas", canvas);
    b.ref("o_balloons", o_balloons);
    b.ref("o_clouds", o_clouds);
    b.ref("o_card", o_card);
    b.ref("o_boom", o_boom);
}

// ---- Scene start and the word cycle ----

void Balloons::start() {
    cfgName = "JSON/{%LANG%}Balloons";
    MySceneScript::start();
    path = replaceAll(cfg["path"].str(), "{0}", lang);
    words = loadCfgFile(replaceAll("JSON/{0}Words", "{0}", lang));
    hints.read(engine().settings());
    if (!playable()) return;
    engine().prefetchPictures(balloonPictures(cfg, words, lang, letterCase));
    round.build(*this, recordedGame(*this), canvas.empty() ? engine().mainCanvas() : canvas,
                kRoundAt);
    taskCreate(true);
}

// Any letter of the words document may ride a balloon or fill a cloud, on a balloon of any
// colour: all of them are decoded on the worker as the fade into the game starts (and as it
// starts, for a first scene), so balloons find theirs loaded.
std::vector<std::string> Balloons::balloonPictures(const Json& cfg, const Json& words,
                                                   const std::string& lang, LetterCase c) {
    std::vector<std::string> pictures;
    std::string path = replaceAll(cfg["path"].str(), "{0}", lang);
    for (int colour = 1; colour <= kBalloonColours; ++colour)
        pictures.push_back(path + "b" + std::to_string(colour));
    std::string lettersPath = replaceAll(words["path"].str(), "{0}", lang);
    // A word's first letter and the rest may differ in case: both, where they do.
    for (const Json& letter : words["letters"].children())
        for (int inWord : {0, 1}) {
            std::string picture = letterPicture(lettersPath + letter["img"].str(), c, inWord);
            if (std::find(pictures.begin(), pictures.end(), picture) == pictures.end())
                pictures.push_back(picture);
        }
    return pictures;
}

std::vector<std::string> Balloons::picturesAhead(Engine& engine) {
    return withStripPictures(balloonPictures(documentAhead(engine, "JSON/{%LANG%}Balloons"),
                                             documentAhead(engine, "JSON/{%LANG%}Words"),
                                             shownLanguage(engine), chosenCase(engine)));
}

// Every word is drawn unlike the one before and every balloon letter unlike the one before, so
// fewer than two of either would never end the draw.
bool Balloons::playable() const {
    std::string problem;
    if (!cfg.isObject())
        problem = "no balloons document " + cfgName;
    else if (words["words"].size() < 2)
        problem = "the words document needs at least two words";
    else if (words["letters"].size() < 2)
        problem = "the words document needs at least two letters";
    if (problem.empty()) return true;
    log::error("balloons game (" + lang + "): " + problem + "; nothing is launched");
    return false;
}

std::string Balloons::wordsPath() const {
    return replaceAll(words["path"].str(), "{0}", lang);
}

Json Balloons::currentWord() const {
    return words["words"].at(static_cast<std::size_t>(word_num));
}

std::vector<std::string> Balloons::wordLetters() const {
    return utf8Characters(currentWord()["text"].str());
}

std::string Balloons::neededLetter() const {
    auto letters = wordLetters();
    std::size_t i = static_cast<std::size_t>(letter_num + lettersInFlight);
    return i < letters.size() ? letters[i] : std::string();
}

void Balloons::taskCreate(bool firstStart) {
    logCall("taskCreate");
    balloon_enabled = true;
    letter_num = 0;
    lettersInFlight = 0;
    stopRoutine(ballCoroutine);
    missedNow.clear();
    hints.clear();
    hideWay();
    word_num = chooseWord();
    word_oldnum = word_num;
    engine().prefetchPictures(
        {wordsPath() + currentWord()["img"].str()});  // shown when it is spelt
    for (const std::string& l : wordLetters())
        Progress::of(engine()).came(lang, recordedGame(*this), l);
    showWordClouds();
    // One channel: the letter waits for the title, which would cut it off.
    float title = firstStart ? playTitleSound() : 0;
    showCurLetter(title > 0 ? title + kAfterTitleGap : 0);
    ballCoroutine = startRoutine(startBallon());
}

// Any word unlike the one before; with practice on, words with the letters the child misses
// more often.
int Balloons::chooseWord() {
    Progress& progress = Progress::of(engine());
    if (progress.practiceOn())
        return progress.practiceWord(lang, words["words"], word_oldnum, engine().random());
    int n = static_cast<int>(words["words"].size());
    int w = 0;
    do w = engine().random().range(0, n);
    while (w == word_oldnum);
    return w;
}

void Balloons::showWordClouds() {
    logCall("showWordClouds");
    UserData& row = engine().userData(o_clouds);
    if (!row.json.has("pos")) {
        Object* tpl = engine().get(engine().find("cloud1"));
        if (!tpl)
            log::warn("balloons scene: no cloud template \"cloud1\"; the row starts at the centre");
        row.json = Json::object();
        row.json.set("pos", tpl ? positionText(tpl->localPos.x, tpl->localPos.y) : "0,0");
        row.json.set("scale", tpl ? tpl->localScale.x : 1.0f);
    }
    Vec2 origin = parseStringToVector2(row.json["pos"].str());
    float s = row.json["scale"].f();
    clearChildren(o_clouds);
    int count = static_cast<int>(wordLetters().size());
    for (int j = count; j >= 1; --j) {
        Json d = Json::object();
        d.set("name", "cloud" + std::to_string(j));
        d.set("scale", s);
        d.set("img", path + "cloud");
        d.set("pos", positionText(origin.x - 130 * s * static_cast<float>(count - j), origin.y));
        engine().world().setParent(createImageObject(d), o_clouds, false);
    }
}

Json Balloons::findLetterJSON(const std::string& s) {
    Json letters = words["letters"];
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (!sameLetter(letters.at(i)["name"].str(), s)) continue;
        Json d = letters.at(i).copy();
        d.set("n", Json::integer(static_cast<std::int64_t>(i)));
        return d;
    }
    return {};
}

void Balloons::showCurLetter(float sayAfter) {
    std::string needed = neededLetter();
    logCall("showCurLetter " + needed);
    stopRoutine(letterCoroutine);
    clearChildren(o_card);
    Json d = findLetterJSON(needed);
    if (!d) {
        log::warn("balloons game: no letter entry \"" + needed + "\"; the word cannot be finished");
        d = Json::object();
        d.set("name", needed);
        d.set("scale_mx", 1.0f);
        engine().userData(o_card).json = d;
        return;
    }
    d.set("scale_mx", cardScaleMx(d));
    d.set("scale", d.has("scale2") ? d["scale2"].f() : kCardScale);
    d.set("path", wordsPath());
    d.set("pos", "0,-2");
    d.set("in_word", Json::integer(letter_num + lettersInFlight));
    engine().world().setParent(createImageObject(d), o_card, false);
    engine().userData(o_card).json = d;
    if (sayAfter > 0)
        letterCoroutine = startRoutine(sayCurLetter(sayAfter));
    else
        sayLetter(d, kLetterVolume);
}

Routine Balloons::sayCurLetter(float after) {
    co_await seconds(after);
    sayLetter(engine().userData(o_card).json, kLetterVolume);
}

float Balloons::playTitleSound() {
    Json titles = cfg["sounds"]["titles"];
    title = titles.at(static_cast<std::size_t>(titleSndNum)).str();
    float length = PlayAudioFile(title);
    titleSndNum = nextIndex(titleSndNum, titles.size());
    return length;
}

std::string Balloons::getValidSound() {
    Json valid = cfg["sounds"]["valid"];
    std::string s = valid.at(static_cast<std::size_t>(validSndNum)).str();
    validSndNum = nextIndex(validSndNum, valid.size());
    return s;
}

Routine Balloons::restartTask() {
    logCall("restartTask");
    stopRoutine(ballCoroutine);
    stopRoutine(letterCoroutine);
    balloon_enabled = false;
    hideAllBalloons();
    Json d = Json::object();
    d.set("name", "object");
    d.set("path", wordsPath());
    d.set("img", currentWord()["img"].str());
    d.set("scale", 1);
    d.set("pos", "0,0");
    ObjectRef picture = createImageObject(d);
    engine().world().setParent(picture, canvas, true);
    if (Object* p = engine().get(picture)) {
        p->localScale = {1, 1, 1};
        p->image->color.a = 1;
    }
    co_await seconds(kBalloonsFinish.pause);
    tween(tw::fade(picture, 0, 0.2f), [this, picture] { engine().destroy(picture); });
    taskCreate(true);
}

// Parked balloons are free again: otherwise every word would leave its rising balloons
// unusable and the pool would grow with each word.
void Balloons::hideAllBalloons() {
    Object* box = engine().get(o_balloons);
    if (!box) return;
    for (ObjectRef b : box->children) {
        engine().tweens().kill(b);
        if (Object* o = engine().get(b)) o->localPos = {0, kLaunchY, 0};
        engine().userData(b).json.set("free", true);
    }
}

void Balloons::onHomeClick() {
    logCall("onHomeClick");
    Initiate::Fade(engine(), lang + "Mainmenu", kBlack, 6);
}

void Balloons::onCardClick() {
    logCall("onCardClick");
    sayLetter(engine().userData(o_card).json, kLetterVolume);
}

// The word's title once more, and the letter it asks for, as the word began.
void Balloons::onEarClick() {
    logCall("onEarClick");
    // A finished word's praise is not cut off by the title it began with.
    if (title.empty() || !balloon_enabled) return;
    stopRoutine(letterCoroutine);
    letterCoroutine = startRoutine(sayTitleAgain());
}

Routine Balloons::sayTitleAgain() {
    float length = PlayAudioFile(title);
    co_await seconds(length + kAfterTitleGap);
    sayLetter(engine().userData(o_card).json, kLetterVolume);
}

// ---- The launcher ----

Routine Balloons::startBallon() {
    if (!balloon_enabled) co_return;
    launchBalloon();
    co_await seconds(start_interval);
    ballCoroutine = startRoutine(startBallon());
}

void Balloons::launchBalloon() {
    Random& random = engine().random();
    int column;
    do column = random.range(-3, 3);
    while (std::abs(column - old_n) < 3);
    old_n = column;
    int colour;
    do colour = random.range(1, kBalloonColours + 1);
    while (colour == old_c);
    old_c = colour;
    if (counter > 20) counter = 0;
    std::string name = "ballon_" + std::to_string(counter++);
    float x = static_cast<float>(150 * column + 50);

    ObjectRef o = findUnusedBall();
    if (Object* reused = engine().get(o)) {
        // A balloon popped moments ago may still be shrinking and fading.
        engine().tweens().kill(o);
        clearChildren(o);
        reused->localPos = {x, kLaunchY, 0};
        reused->localScale = {1, 1, 1};
        if (reused->image) reused->image->color.a = 1;
    } else {
        Json b = Json::object();
        b.set("name", name);
        b.set("scale", 1);
        b.set("img", path + "b" + std::to_string(colour));
        b.set("pos", positionText(x, kLaunchY));
        o = createImageObject(b);
        engine().get(o)->tag = kPoppable;
        balloons.push_back(o);
    }
    Json desc = engine().userData(o).json;
    desc.set("free", false);
    engine().world().setParent(o, o_balloons, false);
    tween(tw::localY(o, kRiseTop, ballon_lifetime).setSnap(),
          [this, o] { onBallMoveCompleted(o); });

    int entry = 0;
    std::string candidate = chooseLetter(entry);
    Json d = findLetterJSON(candidate);
    if (!d) {
        log::warn("balloons game: no letter entry \"" + candidate +
                  "\"; the balloon carries another");
        candidate = words["letters"].at(static_cast<std::size_t>(entry))["name"].str();
        d = findLetterJSON(candidate);
    }
    old_l = static_cast<int>(d["n"].i());
    Vec2 p{0, 55};
    if (d.has("pos3")) {
        Vec2 off = parseStringToVector2(d["pos3"].str());
        p = {p.x + off.x, p.y + off.y};
    }
    d.set("path", wordsPath());
    d.set("scale", d.has("scale") ? d["scale"].f() : kBalloonLetterScale);
    d.set("pos", positionText(p.x, p.y));
    // Every balloon shows the case of the letter now sought (with both cases, its place in the
    // word).
    d.set("in_word", Json::integer(letter_num + lettersInFlight));
    engine().world().setParent(createImageObject(d), o, false);
    desc.set("letter", candidate);
    if (!showingWay.empty() && sameLetter(candidate, showingWay))
        Hints::glow(*this, o, kBodyAt, kGlowSize);
    bad_ball_cnt = sameLetter(candidate, neededLetter()) ? 0 : bad_ball_cnt + 1;
}

// A random letter unlike the previous balloon's, replaced by the needed letter one time in
// five (unless the previous balloon carried it) and always after four balloons without it.
std::string Balloons::chooseLetter(int& entry) {
    Json letters = words["letters"];
    int m = static_cast<int>(letters.size());
    do entry = engine().random().range(0, m);
    while (entry == old_l);
    std::string candidate = letters.at(static_cast<std::size_t>(entry))["name"].str();
    std::string needed = neededLetter();
    if (!needed.empty()) {
        int r = engine().random().range(0, 5);
        bool previousHadIt =
            sameLetter(letters.at(static_cast<std::size_t>(old_l))["name"].str(), needed);
        if ((r == 1 && !previousHadIt) || bad_ball_cnt >= 4) candidate = needed;
    }
    return candidate;
}

ObjectRef Balloons::findUnusedBall() {
    for (ObjectRef b : balloons) {
        Json free = engine().userData(b).json["free"];
        if (free.isBool() && free.b()) return b;
    }
    return {};
}

void Balloons::onBallMoveCompleted(ObjectRef o) {
    engine().userData(o).json.set("free", true);
}

// ---- Popping and letter flights ----

void Balloons::update() {
    switch (pointer.click) {
        case ClickState::Began:
            for (ObjectRef hit : engine().ui().hitTest({pointer.pos.x, pointer.pos.y}))
                if (Object* o = engine().get(hit); o && o->tag == kPoppable) pop(hit);
            pointer.click = ClickState::None;
            break;
        case ClickState::Ended:
            obj = {};
            pointer.click = ClickState::None;
            break;
        default:
            break;
    }
}

void Balloons::onGui(const GuiEvent& e) {
    pointer.track(engine().input(), e);
}

void Balloons::pop(ObjectRef b) {
    Object* balloon = engine().get(b);
    ObjectRef l = letterOn(b);
    // A balloon whose letter has already left is still shrinking from its pop.
    if (l.empty()) return;
    obj = b;
    float x = balloon->localPos.x, y = balloon->localPos.y;
    logCall("pop " + balloon->name);
    if (Object* boom = engine().get(o_boom)) boom->localPos = {x, y + kLetterLift, 0};
    engine().tweens().kill(b);
    Tween gone = tweenSequence()
                     .append(tw::fade(b, 0, 0.1f))
                     .append(tw::localY(b, kLaunchY, 0))
                     .append(tw::fade(b, 1, 0));
    // The burst, unless the family chose calm motion.
    if (!calmMotion)
        gone.append(tw::fade(o_boom, 1, 0.05f))
            .appendInterval(0.1f)
            .append(tw::fade(o_boom, 0, 0.05f));
    tween(tw::scale(b, 0, 0.1f));

    engine().get(l)->localPos = {x, y + kLetterLift, 0};
    engine().world().setParent(l, canvas, false);
    Tween flight = tweenSequence();
    std::vector<std::string> sounds{"ballhlop:0.3"};
    UserData& letter = engine().userData(l);
    Json desc = engine().userData(b).json;
    std::string needed = neededLetter();
    if (!needed.empty() && sameLetter(desc["letter"].str(), needed)) {
        ObjectRef c = cloud("cloud" + std::to_string(letter_num + lettersInFlight + 1));
        ++lettersInFlight;
        Object* target = engine().get(c);
        Vec3 goal = target ? target->localPos : Vec3{};
        Vec2 off =
            letter.json.has("pos3") ? parseStringToVector2(letter.json["pos3"].str()) : Vec2{};
        float scaleMx = cardScaleMx(letter.json);
        letter.data = "ok";
        letter.json.set("parent", target ? target->name : std::string());
        letter.json.set("scale_mx", scaleMx);
        Progress::of(engine()).found(lang, recordedGame(*this), needed, !missedNow.count(needed));
        hideWay();
        tween(tw::scale(l, 0.13f * scaleMx, 0.8f));
        flight.append(
            tw::localMove(l, {goal.x + off.x, goal.y + off.y, 0}, 1.0f).setEase(Ease::InOutExpo));
        sounds.push_back("correct:0.3");
    } else {
        letter.data = "bad";
        recordWrongPop(needed);
        float h = kLaunchY - (y + kLetterLift);
        float duration = 0.6f * (1 + std::fabs(h) / 550);
        // The path starts where the letter is: the points after it, relative to it.
        flight.append(tw::localPath(l, {{40, 50, 0}, {80, 30, 0}, {80, h, 0}}, duration)
                          .setEase(Ease::OutSine));
        sounds.push_back("wrong:0.3");
        // With help on, the letter that was popped is named after its buzz, so the child learns
        // it too; from the second miss of the needed letter, its balloons glow and it is said.
        bool wayShown =
            !needed.empty() && hints.missed(std::to_string(letter_num + lettersInFlight) + needed);
        if (hints.on())
            for (const std::string& clip : letterClips(letter.json))
                sounds.push_back(atVolume(clip, kLetterVolume));
        if (wayShown) {
            showWay(needed);
            for (const std::string& clip : letterClips(engine().userData(o_card).json))
                sounds.push_back(atVolume(clip, kLetterVolume));
        }
    }
    flight.onComplete([this, l] { land(l); });
    startRoutine(PlaySoundList(sounds, 0));
    desc.set("free", true);
}

// A wrong balloon while a letter is needed is a miss of that letter.
void Balloons::recordWrongPop(const std::string& needed) {
    if (needed.empty()) return;
    Progress::of(engine()).missed(lang, recordedGame(*this), needed);
    missedNow.insert(needed);
}

// Every balloon in the air with the needed letter glows, and every one launched with it until
// it is caught.
void Balloons::showWay(const std::string& needed) {
    showingWay = needed;
    for (ObjectRef b : balloons) {
        Json desc = engine().userData(b).json;
        if (!desc["free"].b() && sameLetter(desc["letter"].str(), needed))
            Hints::glow(*this, b, kBodyAt, kGlowSize);
    }
}

void Balloons::hideWay() {
    showingWay.clear();
    for (ObjectRef b : balloons) Hints::unglow(engine(), b);
}

// A balloon's letter: its child that is not its glow.
ObjectRef Balloons::letterOn(ObjectRef balloon) const {
    Object* o = engine().get(balloon);
    if (!o) return {};
    for (ObjectRef child : o->children)
        if (Object* c = engine().get(child); c && !Hints::isGlow(*c)) return child;
    return {};
}

void Balloons::land(ObjectRef l) {
    UserData& letter = engine().userData(l);
    if (letter.data == "bad") {
        engine().destroy(l);
        return;
    }
    --lettersInFlight;
    float s = letter.json["scale_mx"].f();
    Vec2 off = letter.json.has("pos3") ? parseStringToVector2(letter.json["pos3"].str()) : Vec2{};
    ObjectRef c = cloud(letter.json["parent"].str());
    if (c.empty()) {
        log::warn("balloons game: no cloud \"" + letter.json["parent"].str() +
                  "\" for a landing letter");
        engine().destroy(l);
    } else {
        engine().world().setParent(l, c, false);
        Object* o = engine().get(l);
        o->localPos = {off.x, off.y - 2, 0};
        o->localScale = {0.21f * s, 0.21f * s, 1};
    }
    ++letter_num;
    if (letter_num != static_cast<int>(wordLetters().size())) {
        // With another caught letter still flying, the card would name a letter already caught.
        if (lettersInFlight == 0) showCurLetter();
        return;
    }
    std::vector<std::string> praise{"crystal", getValidSound() + ":1.0",
                                    currentWord()["snd"].str()};
    startRoutine(PlaySoundList(praise, kBalloonsFinish.gap));
    round.taskDone();
    startRoutine(restartTask());
}

// A cloud of the current row only, whatever else in the scene bears its name.
ObjectRef Balloons::cloud(const std::string& name) const {
    Object* row = engine().get(o_clouds);
    if (!row) return {};
    for (ObjectRef c : row->children)
        if (Object* o = engine().get(c); o && o->name == name) return c;
    return {};
}

// Children go at once, so the new ones made in the same frame are the only ones found.
void Balloons::clearChildren(ObjectRef parent) {
    Object* p = engine().get(parent);
    if (!p) return;
    std::vector<ObjectRef> kids = p->children;
    engine().world().detachChildren(parent);
    for (ObjectRef k : kids) engine().destroy(k);
}

}  // namespace abc
