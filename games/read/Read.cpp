#include "games/read/Read.h"

#include <algorithm>

#include "framework/initiate.h"
#include "platform/log.h"

namespace abc {
namespace {

constexpr float kApartSpacing = 260;  // letters far apart, centre to centre
constexpr float kApartWidth = 1120;   // the most a spread word may span
constexpr float kInkGap = 12;         // between the ink of letters side by side as a word
constexpr float kInkDefault = 0.65f;  // a letter's ink across its picture, when not given
constexpr float kLettersIn = 0.5f;    // the letters grow in before they are sounded out
constexpr float kSlide = 0.6f;        // the letters sliding together
constexpr float kRespread = 0.35f;    // and back apart before the sounds are said again
// A letter lit up while its sound is said: a little larger (as large as letters are stored) on
// a glow.
constexpr float kLitScale = 1.06f;
constexpr float kLit = 0.15f;
constexpr float kSpotIn = 0.08f, kSpotOut = 0.45f;
constexpr float kGroundMargin = 110, kGroundHeight = 170;  // the word's ground around it
constexpr float kPictureSpacing = 360;
constexpr float kFrameScale = 1.05f;   // the 220 px picture frames
constexpr float kChosenScale = 1.35f;  // a picture read right grows
constexpr float kPicturesIn = 0.5f;    // the pictures pop in
constexpr float kAfterTitle = 0.3f;    // between the title and the first sound
constexpr float kAfterOwnWord = 0.4f;  // between a wrong picture's word and the sounds again
constexpr float kPraiseGap = 0.2f;
constexpr float kAfterPraise = 0.6f;  // the read word stays this long after its praise
constexpr float kShakeDegrees = 7, kShakeStep = 0.08f;
constexpr Vec2 kRoundAt{0, 318};  // top centre, clear of the home and ear buttons
constexpr float kGlowSize = 300;
constexpr float kLetterScale = 0.33f;  // a letter without its scale in the document
constexpr std::string_view kSpotName = "spot";

}  // namespace

Read::Read() {
    onClick("onLetterClick", [this](ObjectRef o) { onLetterClick(o); });
    onClick("onWordClick", [this](ObjectRef) { onWordClick(); });
    onClick("onPictureClick", [this](ObjectRef o) { onPictureClick(o); });
    onClick("onEarClick", [this](ObjectRef) { onEarClick(); });
    onClick("onHomeClick", [this](ObjectRef) { onHomeClick(); });
}

void Read::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.ref("canvas", canvas);
    b.ref("ps", ps);
}

// ---- Task layout ----

void Read::start() {
    cfgName = "JSON/{%LANG%}Read";
    MySceneScript::start();
    path = replaceAll(cfg["path"].str(), "{0}", lang);
    hints.read(engine().settings());
    round.build(*this, recordedGame(*this), canvas.empty() ? engine().mainCanvas() : canvas,
                kRoundAt);
    createTask();
}

void Read::createTask() {
    logCall("createTask");
    if (!documentHasTasks()) return;
    setEmission(false, {});
    task = drawTask(pool, cfg, engine().random(), Progress::of(engine()), lang,
                    hasWord_ ? task.word : -1);
    hasWord_ = true;
    missedNow = false;
    finished_ = false;
    picturesShown_ = false;
    hints.clear();
    for (const std::string& l : wordLetters())
        Progress::of(engine()).came(lang, recordedGame(*this), l);
    layOutLetters();
    layOutPictures();
    float after = kLettersIn;
    if (!titleSaid_) {
        titleSaid_ = true;
        playTitleSound();
        if (ClipRef c = engine().resources().clip(title))
            after = std::max(after, c.length + kAfterTitle);
    }
    replayBlend(after);
}

int Read::chooseWord() {
    return drawWord(pool, cfg, engine().random(), Progress::of(engine()), lang,
                    hasWord_ ? task.word : -1);
}

// The word, then two other words of the list as the pictures to choose from, then the place of
// the word's own picture among the three.
Read::Task Read::drawTask(std::vector<int>& pool, const Json& cfg, Random& random,
                          const Progress& progress, std::string_view lang, int previous) {
    Task t;
    t.word = drawWord(pool, cfg, random, progress, lang, previous);
    std::vector<int> others;
    for (int i = 0; i < static_cast<int>(cfg["words"].size()); ++i)
        if (i != t.word) others.push_back(i);
    t.answer = random.range(0, kPictures);
    for (int k = 0; k < kPictures; ++k) {
        if (k == t.answer) {
            t.pictures[k] = t.word;
            continue;
        }
        int r = random.range(0, static_cast<int>(others.size()));
        t.pictures[k] = others[static_cast<std::size_t>(r)];
        others.erase(others.begin() + r);
    }
    return t;
}

// Every word once in a cycle, in random order; with practice on, the words the child can read.
int Read::drawWord(std::vector<int>& pool, const Json& cfg, Random& random,
                   const Progress& progress, std::string_view lang, int previous) {
    int count = static_cast<int>(cfg["words"].size());
    if (count > 1 && progress.practiceOn())
        if (int w = practiceWord(cfg, random, progress, lang, previous); w >= 0) return w;
    if (pool.empty())
        for (int i = 0; i < count; ++i)
            if (i != previous || count == 1) pool.push_back(i);
    int r = random.range(0, static_cast<int>(pool.size()));
    int n = pool[static_cast<std::size_t>(r)];
    pool.erase(pool.begin() + r);
    return n;
}

// Words all of whose letters the record shows met, any but `previous`; those with a letter the
// child is practising first, the more often the more it is missed. -1 when no word has only met
// letters (a child new to the letters): the game then draws as without practice.
int Read::practiceWord(const Json& cfg, Random& random, const Progress& progress,
                       std::string_view lang, int previous) {
    std::vector<int> met, practising;
    for (int i = 0; i < static_cast<int>(cfg["words"].size()); ++i) {
        if (i == previous) continue;
        bool allMet = true, anyPractised = false;
        for (const std::string& l : utf8Characters(cfg["words"].at(i)["text"].str())) {
            Mastery m = progress.mastery(lang, l);
            allMet &= m != Mastery::NotMet;
            anyPractised |= m == Mastery::Practising;
        }
        if (!allMet) continue;
        met.push_back(i);
        if (anyPractised) practising.push_back(i);
    }
    const std::vector<int>& from = practising.empty() ? met : practising;
    if (from.empty()) return -1;
    std::vector<double> weights;
    for (int i : from)
        weights.push_back(
            progress.wordWeight(lang, utf8Characters(cfg["words"].at(i)["text"].str())));
    return from[static_cast<std::size_t>(weightedChoice(random, weights))];
}

// The task's letters and its three pictures.
std::vector<std::string> Read::taskPictures(const Json& cfg, const std::string& path, const Task& t,
                                            LetterCase c, const LetterCases& cases) {
    std::vector<std::string> pictures;
    for (int w : t.pictures)
        if (w >= 0) pictures.push_back(path + cfg["words"].at(w)["img"].str());
    if (t.word < 0) return pictures;
    std::vector<std::string> chars = utf8Characters(cfg["words"].at(t.word)["text"].str());
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (Json d = findLetterIn(cfg, chars[i], cases))
            pictures.push_back(letterPicture(path + d["img"].str(), c, static_cast<int>(i)));
    return pictures;
}

// The first task's, as the fade into the game starts: it is drawn as start() will draw it.
std::vector<std::string> Read::picturesAhead(Engine& engine) {
    Json cfg = documentAhead(engine, "JSON/{%LANG%}Read");
    if (!cfg["words"].isArray() || cfg["words"].size() < kPictures) return {};
    Random peek = engine.random();
    std::vector<int> pool;
    std::string lang = shownLanguage(engine);
    std::string path = replaceAll(cfg["path"].str(), "{0}", lang);
    Task first = drawTask(pool, cfg, peek, Progress::of(engine), lang, -1);
    return withStripPictures(
        taskPictures(cfg, path, first, chosenCase(engine), Languages::of(engine).cases(lang)));
}

// While the praise plays: the next task's pictures, decoded before it is laid out.
void Read::prefetchNextTask() {
    Random peek = engine().random();
    std::vector<int> next = pool;
    Task t = drawTask(next, cfg, peek, Progress::of(engine()), lang, task.word);
    engine().prefetchPictures(
        taskPictures(cfg, path, t, letterCase, Languages::of(engine()).cases(lang)));
}

// Three pictures need three words; without them there is nothing to play.
bool Read::documentHasTasks() const {
    if (cfg["words"].isArray() && cfg["words"].size() >= kPictures) return true;
    log::warn("reading document \"" + cfgName +
              "\" has fewer than three words; there is nothing to play");
    return false;
}

// The word's letters far apart on their ground, each a button that says its sound.
void Read::layOutLetters() {
    ObjectRef row = named("Letters");
    clear(row);
    letters_.clear();
    std::vector<std::string> chars = wordLetters();
    int n = static_cast<int>(chars.size());
    for (int i = 0; i < n; ++i) {
        Json d = findLetterIn(cfg, chars[i], Languages::of(engine()).cases(lang));
        if (!d) {
            log::warn("\"" + cfgName + "\" has no letter \"" + chars[i] + "\" (word " +
                      std::to_string(task.word) + ")");
            d = Json::object();
        }
        float rest = d["scale"].isNumber() ? d["scale"].f() : kLetterScale;
        d.set("letter", chars[i]);
        d.set("in_word", Json::integer(i));
        d.set("path", path);
        d.set("pos", "0,0");
        d.set("scale", 0.0f);
        d.set("rest", rest);
        ObjectRef o = createImageObject(d, "letter_" + std::to_string(i + 1));
        engine().world().setParent(o, row, false);
        Object* l = engine().get(o);
        l->button = Button{"onLetterClick", {}};
        // No overshoot: lit up, a letter is as large as letters are stored.
        tween(tw::scale(o, rest, kLettersIn).setEase(Ease::OutQuad));
        letters_.push_back(o);
    }
    moveLetters(apartPlaces(), 0);
    if (Object* ground = engine().get(named("word")); ground && ground->image && n > 0) {
        std::vector<float> together = togetherPlaces();
        float width = together.back() - together.front() + inkWidth(0) / 2 + inkWidth(n - 1) / 2;
        ground->image->size = {width + kGroundMargin, kGroundHeight};
    }
    showGround(false, 0);
}

// The three pictures in their frames, hidden until the word has been said.
void Read::layOutPictures() {
    ObjectRef row = named("Pictures");
    clear(row);
    for (int k = 0; k < kPictures; ++k) {
        ObjectRef frame = engine().create("picture" + std::to_string(k + 1), row);
        engine().setImage(frame, "Pictures/UI/frame_piece");
        Object* f = engine().get(frame);
        f->localPos = {(static_cast<float>(k) - 1) * kPictureSpacing, 0, 0};
        f->localScale = {0, 0, 1};
        f->button = Button{"onPictureClick", {}};
        Json w = cfg["words"].at(static_cast<std::size_t>(task.pictures[k])).copy();
        // The place, and the word the picture names (for a reader of the scene's dump).
        UserData& u = engine().userData(frame);
        u.data_i = k;
        u.json = Json::object();
        u.json.set("text", w["text"].str());
        w.set("path", path);
        w.set("pos", "0,0");
        ObjectRef picture = createImageObject(w, "image");
        engine().world().setParent(picture, frame, false);
        if (Object* p = engine().get(picture); p && p->image) p->image->takesHits = false;
        frames_[k] = frame;
    }
}

void Read::playTitleSound() {
    logCall("playTitleSound");
    Json titles = cfg["sounds"]["titles"];
    int count = static_cast<int>(titles.size());
    if (count == 0) return;
    if (titleSndNum_ >= count) titleSndNum_ = 0;
    title = titles.at(titleSndNum_).str();
    PlayAudioFile(title);
    titleSndNum_ = (titleSndNum_ + 1) % count;
}

// ---- The blend ----

// The letters go apart; each lights up as its sound is said, 0.4 s between them; they slide
// together and are said again 0.1 s apart; then the word. The pictures come after the first.
Routine Read::blend(float after) {
    blending_ = true;
    if (after > 0) co_await seconds(after);
    co_await seconds(spreadLetters(kRespread));
    for (int i = 0; i < static_cast<int>(letters_.size()); ++i)
        co_await seconds(sayLetterSound(i) + kApartGap);
    joinLetters(kSlide);
    co_await seconds(kSlide);
    for (int i = 0; i < static_cast<int>(letters_.size()); ++i)
        co_await seconds(sayLetterSound(i) + kTogetherGap);
    float said = PlayAudioFile(currentWord()["snd"].str());
    for (ObjectRef o : letters_)
        if (Object* l = engine().get(o); l && l->userData)
            lightUp(o, l->userData->json["rest"].f());
    co_await seconds(said);
    blending_ = false;
    showPictures();
}

void Read::replayBlend(float after) {
    stopRoutine(blend_);
    blend_ = startRoutine(blend(after));
}

// Letter i's sound, as the letter lights up; how long it is said.
float Read::sayLetterSound(int i) {
    ObjectRef o = letters_[static_cast<std::size_t>(i)];
    Object* l = engine().get(o);
    if (!l || !l->userData) return 0;
    const Json& d = l->userData->json;
    lightUp(o, d["rest"].f());
    return PlayAudioFile(d["sound"].str());
}

// Up and back to `rest`, once, over a glow.
void Read::lightUp(ObjectRef o, float rest) {
    Object* l = engine().get(o);
    if (!l) return;
    tweenSequence()
        .append(tw::scale(o, rest * kLitScale, kLit).setEase(Ease::OutQuad))
        .append(tw::scale(o, rest, kLit * 2).setEase(Ease::InOutSine));
    ObjectRef spot = engine().world().find(std::string(kSpotName), false);
    Object* s = engine().get(spot);
    if (!s) return;
    // One glow, under the letter said last.
    s->localPos.x = l->localPos.x;
    engine().tweens().kill(spot);
    tweenSequence()
        .append(tw::fade(spot, 1, kSpotIn))
        .append(tw::fade(spot, 0, kSpotOut).setEase(Ease::InOutSine));
}

// How long the letters take to stand apart (nothing when they already do); the word's ground
// goes as they part.
float Read::spreadLetters(float duration) {
    std::vector<float> apart = apartPlaces();
    Object* first = letters_.empty() ? nullptr : engine().get(letters_.front());
    if (!first || std::abs(first->localPos.x - apart.front()) < 1) return 0;
    moveLetters(apart, duration);
    showGround(false, duration);
    return duration;
}

// Side by side as a word, on the word's ground.
void Read::joinLetters(float duration) {
    moveLetters(togetherPlaces(), duration);
    showGround(true, duration);
}

// The word's ground: seen and tapped only while the letters stand together as the word.
void Read::showGround(bool on, float duration) {
    ObjectRef ground = named("word");
    Object* g = engine().get(ground);
    if (!g || !g->image) return;
    g->image->takesHits = on;
    engine().tweens().kill(ground);
    if (duration <= 0)
        g->image->color.a = on ? 1 : 0;
    else
        tween(tw::fade(ground, on ? 1 : 0, duration));
}

// Where the letters stand far apart: evenly, centred, closer for a long word.
std::vector<float> Read::apartPlaces() const {
    int n = static_cast<int>(letters_.size());
    float spacing = n > 1 ? std::min(kApartSpacing, kApartWidth / static_cast<float>(n - 1)) : 0;
    std::vector<float> x;
    for (int i = 0; i < n; ++i) x.push_back((static_cast<float>(i) - (n - 1) / 2.0f) * spacing);
    return x;
}

// Where they stand as a word: each as wide as its ink, a small gap between, centred.
std::vector<float> Read::togetherPlaces() const {
    int n = static_cast<int>(letters_.size());
    std::vector<float> x;
    float at = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0) at += inkWidth(i - 1) / 2 + kInkGap + inkWidth(i) / 2;
        x.push_back(at);
    }
    float middle = n > 0 ? (x.front() + x.back()) / 2 : 0;
    for (float& v : x) v -= middle;
    return x;
}

// How wide letter i's ink is drawn at rest, in the row's units.
float Read::inkWidth(int i) const {
    Object* l = engine().get(letters_[static_cast<std::size_t>(i)]);
    if (!l || !l->image || !l->userData) return 0;
    const Json& d = l->userData->json;
    float ink = d["ink"].isNumber() ? d["ink"].f() : kInkDefault;
    return ink * l->image->size.x * d["rest"].f();
}

// Each letter to its place in the row; at once for no duration.
void Read::moveLetters(const std::vector<float>& places, float duration) {
    for (std::size_t i = 0; i < letters_.size() && i < places.size(); ++i) {
        ObjectRef o = letters_[i];
        Object* l = engine().get(o);
        if (!l) continue;
        Vec3 to{places[i], 0, 0};
        if (duration <= 0)
            l->localPos = to;
        else
            tween(tw::localMove(o, to, duration).setEase(Ease::InOutSine));
    }
}

void Read::showPictures() {
    if (picturesShown_) return;
    picturesShown_ = true;
    logCall("showPictures");
    for (int k = 0; k < kPictures; ++k)
        tweenSequence()
            .appendInterval(0.12f * static_cast<float>(k))
            .append(tw::scale(frames_[k], kFrameScale, kPicturesIn).setEase(Ease::OutBack));
}

// ---- Taps ----

void Read::onLetterClick(ObjectRef o) {
    Object* l = engine().get(o);
    if (!l || !l->userData || blending_) return;
    logCall("onLetterClick " + l->userData->json["letter"].str());
    lightUp(o, l->userData->json["rest"].f());
    PlayAudioFile(l->userData->json["sound"].str());
}

void Read::onWordClick() {
    logCall("onWordClick");
    if (blending_ || finished_ || !hasWord_) return;
    replayBlend(0);
}

void Read::onPictureClick(ObjectRef o) {
    Object* f = engine().get(o);
    if (!f || !f->userData || !picturesShown_ || finished_) return;
    int place = f->userData->data_i;
    logCall("onPictureClick " + std::to_string(place));
    if (place == task.answer)
        wordRead();
    else
        wrongPicture(place);
}

// The title once more, for a child who missed it; never over the word's own sounds.
void Read::onEarClick() {
    logCall("onEarClick");
    if (!title.empty() && !blending_ && !finished_) PlayAudioFile(title);
}

void Read::onHomeClick() {
    logCall("onHomeClick");
    Initiate::Fade(engine(), lang + "Mainmenu", kBlack, 6);
}

// ---- Reading right or wrong ----

// The word's picture grows among confetti and is praised; the record counts the word and, for
// a word read at the first try, each of its letters; the next word follows the praise.
void Read::wordRead() {
    logCall("wordRead");
    finished_ = true;
    stopRoutine(blend_);
    blending_ = false;
    Progress& progress = Progress::of(engine());
    for (const std::string& l : wordLetters())
        progress.found(lang, recordedGame(*this), l, !missedNow);
    progress.wordRead(lang, currentWord()["text"].str());
    ObjectRef right = frames_[static_cast<std::size_t>(task.answer)];
    Hints::unglow(engine(), right);
    for (int k = 0; k < kPictures; ++k) {
        if (k == task.answer) continue;
        tween(tw::scale(frames_[k], 0, 0.4f));
    }
    tween(tw::scale(right, kFrameScale * kChosenScale, 0.6f).setEase(Ease::OutQuad));
    if (Object* r = engine().get(right)) setEmission(true, r->localPos);
    std::vector<std::string> praise{"crystal", praiseSound(), currentWord()["snd"].str()};
    float length = listLength(praise, kPraiseGap);
    startRoutine(PlaySoundList(std::move(praise), kPraiseGap));
    round.taskDone();
    prefetchNextTask();
    startRoutine(restartTask(length + kAfterPraise));
}

// The wrong picture says its own word and shakes; the letters that word does not share in their
// places are the child's misses; then the sounds are run together again. With help on, from the
// second miss of a word its picture glows.
void Read::wrongPicture(int place) {
    int shown = task.pictures[static_cast<std::size_t>(place)];
    logCall("wrongPicture " + cfg["words"].at(shown)["text"].str());
    missedNow = true;
    recordMisses(place);
    ObjectRef frame = frames_[static_cast<std::size_t>(place)];
    shake(frame);
    float said = PlayAudioFile(cfg["words"].at(shown)["snd"].str());
    if (hints.missed(currentWord()["text"].str()))
        Hints::glow(*this, frames_[static_cast<std::size_t>(task.answer)], {0, 0}, kGlowSize);
    replayBlend(said + kAfterOwnWord);
}

// A letter of the word is missed where the chosen picture's word has another letter in its
// place (or none).
void Read::recordMisses(int place) {
    std::vector<std::string> mine = wordLetters();
    int shown = task.pictures[static_cast<std::size_t>(place)];
    std::vector<std::string> theirs = utf8Characters(cfg["words"].at(shown)["text"].str());
    Progress& progress = Progress::of(engine());
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (i >= theirs.size() || !sameLetter(mine[i], theirs[i]))
            progress.missed(lang, recordedGame(*this), mine[i]);
}

// A gentle shake: a little either way, twice, and still again.
void Read::shake(ObjectRef o) {
    engine().tweens().kill(o);
    if (Object* f = engine().get(o)) {
        f->localRot = 0;
        f->localScale = {kFrameScale, kFrameScale, 1};
    }
    tweenSequence()
        .append(tw::rotate(o, kShakeDegrees, kShakeStep))
        .append(tw::rotate(o, -kShakeDegrees, kShakeStep * 2))
        .append(tw::rotate(o, kShakeDegrees, kShakeStep * 2))
        .append(tw::rotate(o, -kShakeDegrees / 2, kShakeStep * 2))
        .append(tw::rotate(o, 0, kShakeStep));
}

Routine Read::restartTask(float tm) {
    logCall("restartTask");
    co_await seconds(tm);
    for (ObjectRef o : letters_) tween(tw::scale(o, 0, 0.4f));
    for (ObjectRef f : frames_) tween(tw::scale(f, 0, 0.4f));
    co_await seconds(0.5f);
    createTask();
}

// ---- Helpers ----

std::string Read::praiseSound() {
    Json valid = cfg["sounds"]["valid"];
    int count = static_cast<int>(valid.size());
    if (count == 0) return "";
    if (validSndNum_ >= count) validSndNum_ = 0;
    std::string s = valid.at(validSndNum_).str();
    validSndNum_ = (validSndNum_ + 1) % count;
    return s;
}

float Read::listLength(const std::vector<std::string>& sounds, float gap) const {
    float total = 0;
    for (const std::string& s : sounds)
        if (ClipRef clip = engine().resources().clip(split(s, ':')[0])) total += clip.length + gap;
    return total;
}

// The confetti over a picture of the row, at `at` in the row's units.
void Read::setEmission(bool on, Vec3 at) {
    Object* p = engine().get(ps);
    if (!p || !p->particles) return;
    if (on)
        if (Object* row = engine().get(named("Pictures"))) p->localPos = row->localPos + at;
    p->particles->emitting = on;
    if (on) p->particles->playing = true;
}

std::vector<std::string> Read::wordLetters() const {
    if (!hasWord_) return {};
    return utf8Characters(currentWord()["text"].str());
}

Json Read::currentWord() const {
    return cfg["words"].at(static_cast<std::size_t>(task.word));
}

Json Read::findLetterIn(const Json& cfg, std::string_view s, const LetterCases& cases) {
    Json letters = cfg["letters"];
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (cases.same(letters.at(i)["name"].str(), s)) return letters.at(i).copy();
    return {};
}

void Read::clear(ObjectRef parent) {
    engine().world().destroyChildren(parent);
    engine().world().detachChildren(parent);
}

ObjectRef Read::named(std::string_view name) const {
    return engine().find(name);
}

}  // namespace abc
