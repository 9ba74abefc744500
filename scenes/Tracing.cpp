#include "scenes/Tracing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "framework/initiate.h"
#include "framework/profiles.h"
#include "framework/progress.h"
#include "framework/switch_play.h"
#include "platform/input_queue.h"
#include "platform/log.h"

namespace abc {
namespace {

// The rules of a letter, as parts of the typical width of its ink (its document's "width").
constexpr float kBand = 0.5f;         // how far from a stroke the finger still writes it: the ink
constexpr float kReach = 0.5f;        // how far along the stroke the finger's place moves a step
constexpr float kSlack = 0.25f;       // how much farther its place may be from it, to go on
constexpr float kEndSlack = 0.3f;     // what may be left of a stroke when it is done
constexpr float kInkBand = 0.12f;     // how far the ink may lie from the stroke
constexpr float kInkWidth = 0.78f;    // the ink line; with its band, about the letter's body
constexpr float kRejoin = 1.0f;       // a finger off the stroke longer than this must lift
constexpr float kLeap = 1.5f;         // two of the finger's points farther apart are a jump
constexpr float kTapTravel = 0.2f;    // a finger that moved less tapped
constexpr float kSampleStep = 4;      // picture pixels
constexpr float kDefaultWidth = 60;   // picture pixels, for an entry without a width
constexpr float kMinBandPoints = 24;  // the band on the screen, CSS pixels (a fingertip)
constexpr float kTapTime = 0.4f;      // seconds: a press lifted sooner may be a tap
constexpr int kFailedTries = 3;       // failed tries on a stroke before the hand writes it

// The cues, gentle and short.
constexpr float kDotCue = 0.7f;      // seconds of the dot's pulse
constexpr float kDotSwell = 0.6f;    // how much bigger it grows
constexpr float kArrowCue = 0.6f;    // seconds of the arrow's nudge, two pushes the right way
constexpr float kArrowPush = 30;     // picture pixels
constexpr float kComeBack = 0.9f;    // seconds of the ring where to come back
constexpr float kRingGrowth = 1.2f;  // how much bigger than the dot it grows
constexpr float kStrayFade = 0.8f;   // seconds for a stray touch's ink to fade
// A stray touch's ink starts this far from the ink colour toward the pale letter's, and fades
// the rest of the way: opaque, so the line's joins do not show through each other.
constexpr float kStrayPale = 0.45f;
constexpr float kPaleLetter = 0.3f;  // the pale letter's opacity over the white card
constexpr std::size_t kStrayPoints = 200;
constexpr const char* kOffSound = "trace_off:0.5";

constexpr float kHelpWait = 10;       // seconds of idleness before the hand shows how
constexpr float kFirstWait = 0.8f;    // the hand begins soon after a new letter appears
constexpr float kHandSpeed = 220;     // picture pixels per second: slowly
constexpr float kHandRest = 0.3f;     // seconds at each stroke's start
constexpr float kHandFingertip = 52;  // canvas units from the hand picture's centre to its tip
constexpr float kArrowGap = 50;       // picture pixels from the dot to the arrow's centre
constexpr float kStarsTime = 0.4f;
constexpr float kAfterPraise = 0.6f;

float lengthOf(const std::vector<Vec2>& pts) {
    float len = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        len += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    return len;
}

// The stroke from its start to `length` along it, the last point where that length ends.
std::vector<Vec2> prefixOf(const std::vector<Vec2>& pts, float length) {
    std::vector<Vec2> out{pts.front()};
    for (std::size_t i = 1; i < pts.size(); ++i) {
        float seg = std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
        if (seg >= length) {
            float f = seg > 0 ? length / seg : 1;
            out.push_back({pts[i - 1].x + (pts[i].x - pts[i - 1].x) * f,
                           pts[i - 1].y + (pts[i].y - pts[i - 1].y) * f});
            return out;
        }
        length -= seg;
        out.push_back(pts[i]);
    }
    return out;
}

}  // namespace

Tracing::Tracing() {
    onClick("onNextClick", [this](ObjectRef o) { onNextClick(o); });
    onClick("onHomeClick", [this](ObjectRef) { onHomeClick(); });
}

void Tracing::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.ref("letter", letter);
    b.ref("ps", ps);
}

// The pointer's state, and once a frame every point the finger was recorded at.
void Tracing::onGui(const GuiEvent& e) {
    pointer.track(engine().input(), e);
    if (e.type != GuiEvent::Type::Layout) return;
    const auto& trail = engine().input().trail;
    trail_.insert(trail_.end(), trail.begin(), trail.end());
    if (trail_.size() > 4 * InputQueue::kTrailPoints)
        trail_.erase(trail_.begin(),
                     trail_.end() - static_cast<std::ptrdiff_t>(4 * InputQueue::kTrailPoints));
}

// ---- Scene start and the letter to write ----

void Tracing::start() {
    cfgName = "JSON/{%LANG%}Tracing";
    MySceneScript::start();
    strokes = loadCfgFile(cfg["strokes"].str());
    if (!strokes["letters"].isArray())
        log::warn("tracing: no stroke document \"" + cfg["strokes"].str() +
                  "\"; there is nothing to write");
    readRoute();
    if (Object* frame = engine().get(letter)) restScale_ = frame->localScale.x;
    if (Object* dot = engine().get(child("dot"))) dotScale_ = dot->localScale.x;
    showHelpCursor(false, 0);
    stray_ = engine().create("stray", child("Ink"));
    if (Object* o = engine().get(stray_)) o->line = std::make_unique<Line>();
    playTitleSound();
    createTask();
}

// From a letter page, that letter; otherwise the walk, where the last visit stopped.
void Tracing::readRoute() {
    std::int64_t stored = engine().settings().getInt("trace_page", -1);
    if (stored >= static_cast<std::int64_t>(cfg["letters"].size()))
        log::warn("tracing: letter " + std::to_string(stored) + " is not in \"" + cfgName +
                  "\"; walking the alphabet");
    Place at = storedPlace(engine(), cfg, lang, letterCase);
    page = at.page;
    walk = at.walk;
    step = at.step;
    logCall("readRoute page " + std::to_string(page) + " walk " + std::to_string(walk));
}

Tracing::Place Tracing::storedPlace(Engine& engine, const Json& cfg, const std::string& lang,
                                    LetterCase letters) {
    int count = static_cast<int>(cfg["letters"].size());
    Place at;
    at.page = static_cast<int>(engine.settings().getInt("trace_page", -1));
    if (at.page >= count) at.page = -1;
    at.walk = static_cast<int>(engine.settings().getInt(walkKey(engine.settings(), lang), 0));
    if (at.walk < 0 || at.walk >= 2 * count) at.walk = 0;
    if (!writes(letters, at.walk % 2 == 1)) at.walk ^= 1;  // the same letter in the chosen case
    at.step = writes(letters, false) ? 0 : 1;
    return at;
}

// The first letter's pictures, as the fade into the scene starts.
std::vector<std::string> Tracing::picturesAhead(Engine& engine) {
    Json cfg = documentAhead(engine, "JSON/{%LANG%}Tracing");
    if (cfg["letters"].size() == 0) return {};  // start() says why
    Json strokes = documentAhead(engine, cfg["strokes"].str());
    Place at = storedPlace(engine, cfg, shownLanguage(engine), chosenCase(engine));
    return letterPictures(cfg, strokes, letterAt(cfg, at));
}

// The pale letter and its outline; none for a letter the stroke document lacks.
std::vector<std::string> Tracing::letterPictures(const Json& cfg, const Json& strokes,
                                                 const std::string& name) {
    std::string img = findStrokes(strokes, name)["img"].str();
    if (img.empty()) return {};
    std::string path = strokes["path"].str();
    return {path + img, path + cfg["outline"].str() + img};
}

void Tracing::playTitleSound() {
    Json titles = cfg["sounds"]["titles"];
    int count = static_cast<int>(titles.size());
    if (count == 0) return;
    if (titleSndNum >= count) titleSndNum = 0;
    PlayAudioFile(titles.at(static_cast<std::size_t>(titleSndNum)).str());
    titleSndNum = (titleSndNum + 1) % count;
}

void Tracing::createTask() {
    std::string name = currentLetter();
    logCall("createTask " + name);
    isComplete = false;
    bySwitch_ = false;
    entry = findStrokes(strokes, name);
    Object* frame = engine().get(letter);
    if (!frame) {
        log::warn("tracing: the scene has no letter frame");
        return;
    }
    std::vector<std::string> pictures = letterPictures(cfg, strokes, name);
    showPicture(child("pale"), pictures.empty() ? "" : pictures[0]);
    showPicture(child("outline"), pictures.empty() ? "" : pictures[1]);
    Object* pale = engine().get(child("pale"));
    Vec2 size = pale && pale->image && pale->image->texture ? pale->image->size : Vec2{320, 320};

    float w = letterWidth();
    StrokeTracer::Rules rules;
    rules.band = band();
    rules.reach = kReach * w;
    rules.slack = kSlack * w;
    rules.endSlack = kEndSlack * w;
    rules.inkBand = kInkBand * w;
    rules.inkWidth = kInkWidth * w;
    rules.rejoin = kRejoin * w;
    rules.leap = std::max(kLeap * w, rules.band * 2);
    rules.tapTravel = kTapTravel * w;
    rules.sampleStep = kSampleStep;
    tracer = StrokeTracer(readStrokes(entry, size), rules);
    if (tracer.strokeCount() == 0)
        log::warn("tracing: no strokes for \"" + name + "\" in \"" + cfg["strokes"].str() + "\"");
    finishedStrokes_ = 0;
    inkRevision_ = static_cast<std::size_t>(-1);
    syncInk();
    clearDemo();
    placeGuides();
    reportState();

    engine().tweens().kill(letter);
    frame->localScale = {0, 0, 0};
    tween(tw::scale(letter, restScale_, 0.5f).setEase(Ease::OutBack));

    stopRoutine(helpCoroutine);
    isHelpBlocked = false;
    if (tracer.strokeCount() > 0 && shown.insert(name).second) {
        isHelpBlocked = true;
        helpCoroutine = startRoutine(showHow(kFirstWait));
    }
    prefetchNextLetter();
}

std::string Tracing::currentLetter() const {
    return letterAt(cfg, {page, walk, step});
}

std::string Tracing::letterAt(const Json& cfg, const Place& at) {
    int n = at.page >= 0 ? at.page : at.walk / 2;
    bool small = at.page >= 0 ? at.step == 1 : at.walk % 2 == 1;
    return cfg["letters"].at(static_cast<std::size_t>(n))[small ? "lower" : "upper"].str();
}

Json Tracing::findStrokes(const Json& strokes, const std::string& name) {
    Json letters = strokes["letters"];
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (letters.at(i)["name"].str() == name) return letters.at(i);
    return {};
}

// Picture pixels (x right, y down, origin top left) to the frame's units (y up, origin at the
// picture's centre). A point that is not two numbers is left out.
std::vector<std::vector<Vec2>> Tracing::readStrokes(const Json& e, Vec2 pictureSize) const {
    std::vector<std::vector<Vec2>> out;
    Json list = e["strokes"];
    for (std::size_t s = 0; s < list.size(); ++s) {
        std::vector<Vec2> pts;
        Json stroke = list.at(s);
        for (std::size_t k = 0; k < stroke.size(); ++k) {
            Json p = stroke.at(k);
            if (p.size() != 2 || !p.at(0).isNumber() || !p.at(1).isNumber()) {
                log::warn("tracing: \"" + e["name"].str() + "\" stroke " + std::to_string(s + 1) +
                          " point " + std::to_string(k + 1) + " is not two numbers; left out");
                continue;
            }
            pts.push_back({p.at(0).f() - pictureSize.x / 2, pictureSize.y / 2 - p.at(1).f()});
        }
        out.push_back(std::move(pts));
    }
    return out;
}

// ---- Writing ----

void Tracing::update() {
    if (!isComplete && pointer.click == ClickState::None && !isHelpBlocked) {
        isHelpBlocked = true;
        helpCoroutine = startRoutine(showHow(kHelpWait));
    }
    followFinger();
    offerToSwitch();
    animateGuides();
    drawStray();
}

// A press stops the hand; every point of the finger's way goes to the tracer; a release starts
// the countdown, or after three tries on a stroke that came to nothing shows that stroke at once.
void Tracing::followFinger() {
    ClickState click = pointer.click;
    std::vector<Vec2> way;
    way.swap(trail_);
    if (click == ClickState::Began || click == ClickState::Ended) pointer.click = ClickState::None;
    if (isComplete || click == ClickState::None || writingBySwitch_) return;
    if (way.empty()) way.push_back({pointer.pos.x, pointer.pos.y});
    std::size_t from = 0;
    if (click == ClickState::Began || (click == ClickState::Moved && !tracer.fingerDown())) {
        stopShowing();
        isHelpBlocked = true;
        strayTouch_ = false;
        tracer.setBand(band());
        pressedAt_ = engine().time();
        tracer.press(framePoint(way.front()));
        from = 1;
    }
    if (click == ClickState::Moved || click == ClickState::Ended)
        for (std::size_t i = from; i < way.size(); ++i) tracer.move(framePoint(way[i]));
    if (click == ClickState::Ended) {
        judgeTap();
        tracer.release();
        isHelpBlocked = false;
        stopRoutine(helpCoroutine);
        if (tracer.failedTries() >= kFailedTries) {
            tracer.forgetFailedTries();
            isHelpBlocked = true;
            helpCoroutine = startRoutine(showHow(0, true));
        }
    }
    settle();
}

// What the tracer's change shows: slips, ink, a finished stroke or letter, the guides.
void Tracing::settle() {
    showSlips();
    syncInk();
    if (tracer.stroke() != finishedStrokes_) strokeFinished();
    placeGuides();
    reportState();
    if (tracer.done() && tracer.strokeCount() > 0) completeLetter();
}

// Played by switch, the dot where the child goes on is a target: choosing it writes the rest of
// the stroke from there as the hand does, slowly, and the letter counts as written by switch.
void Tracing::offerToSwitch() {
    SwitchPlay* s = SwitchPlay::of(engine());
    if (!s || isComplete || writingBySwitch_ || tracer.done()) return;
    s->offer(child("dot"), [this] {
        stopShowing();
        isHelpBlocked = true;
        switchRoutine_ = startRoutine(writeBySwitch());
    });
}

Routine Tracing::writeBySwitch() {
    logCall("write by switch");
    writingBySwitch_ = true;
    bySwitch_ = true;
    showHelpCursor(true, 0.2f);
    std::size_t s = tracer.stroke();
    float from = tracer.reached(), length = lengthOf(tracer.strokes()[s]);
    tracer.setBand(band());
    tracer.press(tracer.pointAlong(s, from));
    placeHand(tracer.pointAlong(s, from));
    double began = engine().time();
    while (!isComplete && tracer.stroke() == s) {
        float along =
            std::min(length, from + static_cast<float>(engine().time() - began) * kHandSpeed);
        tracer.move(tracer.pointAlong(s, along));
        placeHand(tracer.pointAlong(s, along));
        settle();
        if (along >= length) break;
        co_await seconds(0);
    }
    if (!isComplete) {
        tracer.release();
        settle();  // a dot, or a stroke's last stretch, is finished as the finger lifts
    }
    showHelpCursor(false, 0.2f);
    writingBySwitch_ = false;
    isHelpBlocked = isComplete;
}

// Each slip its own cue: the dot pulses for a press away from it (and that touch's ink fades),
// the arrow nudges the right way for a finger going back, and a finger leaving the stroke hears
// a soft sound and sees a ring where to come back.
void Tracing::showSlips() {
    double now = engine().time();
    for (StrokeTracer::Slip slip : tracer.takeSlips()) {
        switch (slip) {
            case StrokeTracer::Slip::PressedAway:
                logCall("slip pressed away");
                dotCueAt_ = now;
                strayTouch_ = true;
                if (Object* o = engine().get(stray_)) o->line->points.clear();
                break;
            case StrokeTracer::Slip::Backwards:
                logCall("slip backwards");
                arrowCueAt_ = now;
                break;
            case StrokeTracer::Slip::LeftBand:
                logCall("slip left the stroke");
                comeBackAt_ = now;
                PlayAudioFile(kOffSound);
                break;
        }
    }
}

// A short press that hardly moved and wrote nothing, on the letter, says the letter (once
// while it is being said); a tap that writes a dot writes it and says nothing.
void Tracing::judgeTap() {
    if (!tracer.fingerDown() || tracer.touchWrote()) return;
    if (tracer.touchTravel() >= tracer.rules().tapTravel) return;
    if (engine().time() - pressedAt_ > kTapTime || engine().time() - saidAt_ < 1.2) return;
    Vec2 p = fingerPoint();
    bool onLetter = false;
    for (std::size_t s = 0; s < tracer.strokeCount(); ++s)
        onLetter = onLetter || tracer.distanceToStroke(s, p) <= letterWidth();
    if (!onLetter) return;
    logCall("tap on the letter");
    saidAt_ = engine().time();
    int n = page >= 0 ? page : walk / 2;
    std::vector<std::string> said = letterClips(cfg["letters"].at(static_cast<std::size_t>(n)));
    if (!said.empty()) PlayAudioFile(said.front());
}

void Tracing::strokeFinished() {
    finishedStrokes_ = tracer.stroke();
    if (!tracer.done()) PlayAudioFile("correct:0.3");
}

void Tracing::completeLetter() {
    logCall("completeLetter " + entry["name"].str());
    isComplete = true;
    stopRoutine(helpCoroutine);
    isHelpBlocked = true;
    tracer.release();
    Progress::of(engine()).written(lang, entry["name"].str(), bySwitch_);
    // With practice on, the record just written may choose another letter than the one named.
    if (Progress::of(engine()).practiceOn()) prefetchNextLetter();
    placeGuides();
    burstStars();
    Json valid = cfg["sounds"]["valid"];
    std::string praise;
    if (valid.size() > 0) {
        if (validSndNum >= static_cast<int>(valid.size())) validSndNum = 0;
        praise = valid.at(static_cast<std::size_t>(validSndNum)).str();
        validSndNum = (validSndNum + 1) % static_cast<int>(valid.size());
    }
    // The letter is said as the family chose (its name, its sound, or both), then the chime and
    // the praise.
    int n = page >= 0 ? page : walk / 2;
    std::vector<std::string> said = letterClips(cfg["letters"].at(static_cast<std::size_t>(n)));
    said.push_back(cfg["sounds"]["done"].str());
    said.push_back(praise);
    startRoutine(PlaySoundList(said, 0.2f, nextLetter()));
}

Routine Tracing::nextLetter() {
    co_await seconds(kAfterPraise);
    advance();
}

// From a page: the small letter after the capital, then back to the page. Walking: the next
// letter, capital then small, the first again after the last (with practice on, the letter the
// child needs most); the place is kept. Either way a case the family did not choose is left out.
void Tracing::advance() {
    logCall("advance");
    std::optional<Place> next = placeAfter(walked_);
    if (!next) {
        isComplete = true;
        Initiate::Fade(engine(), returnScene(), kBlack, 6);
        return;
    }
    bool walking = page < 0;
    page = next->page;
    walk = next->walk;
    step = next->step;
    if (walking) engine().settings().setInt(walkKey(), walk);
    createTask();
}

// After the current letter: from a page its small letter, then nothing (the scene goes back);
// on the walk the next letter in the chosen case, or with practice on the neediest one not yet
// written in this visit (`walked`, which the choice updates).
std::optional<Tracing::Place> Tracing::placeAfter(std::set<int>& walked) const {
    Place next{page, walk, step};
    if (page >= 0) {
        if (step == 0 && writes(true)) {
            next.step = 1;
            return next;
        }
        return std::nullopt;
    }
    int letters = static_cast<int>(cfg["letters"].size());
    bool nextLetter = walk % 2 == 1 || !writes(true);
    if (letters > 0 && nextLetter && Progress::of(engine()).practiceOn()) {
        next.walk = 2 * neediestLetter(walk / 2, walked) + (writes(false) ? 0 : 1);
    } else if (letters > 0) {
        do next.walk = (next.walk + 1) % (2 * letters);
        while (!writes(next.walk % 2 == 1));
    }
    return next;
}

// The letter after this one, decoded while this one is written (or skipped with next).
void Tracing::prefetchNextLetter() {
    std::set<int> walked = walked_;
    if (std::optional<Place> next = placeAfter(walked))
        engine().prefetchPictures(letterPictures(cfg, strokes, letterAt(cfg, *next)));
}

// ---- Showing how ----

// Waits, then the hand writes the strokes still to do, each from its start, the ink growing
// behind it; then the ink fades and the child's turn comes again.
Routine Tracing::showHow(float wait, bool oneStroke) {
    isHelpBlocked = true;
    co_await seconds(wait);
    logCall(oneStroke ? "showHow stroke" : "showHow");
    isShowing = true;
    showHelpCursor(true, 0.2f);
    std::size_t last =
        oneStroke ? std::min(tracer.stroke() + 1, tracer.strokeCount()) : tracer.strokeCount();
    for (std::size_t s = tracer.stroke(); s < last; ++s) {
        float length = lengthOf(tracer.strokes()[s]);
        drawDemo(s, 0);
        co_await seconds(kHandRest);
        double began = engine().time();
        for (;;) {
            float along = static_cast<float>(engine().time() - began) * kHandSpeed;
            drawDemo(s, std::min(along, length));
            if (along >= length) break;
            co_await seconds(0);
        }
    }
    co_await seconds(kHandRest);
    showHelpCursor(false, 0.2f);
    co_await seconds(0.4f);
    clearDemo();
    isShowing = false;
    isHelpBlocked = false;
}

void Tracing::stopShowing() {
    stopRoutine(helpCoroutine);
    if (!isShowing) return;
    isShowing = false;
    showHelpCursor(false, 0.1f);
    clearDemo();
}

void Tracing::showHelpCursor(bool flag, float tm) {
    ObjectRef hand = child("hand");
    if (engine().get(hand)) tween(tw::fade(hand, flag ? 1.0f : 0.0f, tm));
}

// The hand's fingertip at the head of the stroke's demonstration ink.
void Tracing::drawDemo(std::size_t stroke, float length) {
    std::vector<Vec2> pts = prefixOf(tracer.strokes()[stroke], length);
    ObjectRef demo = child("Demo");
    while (demoPieces_.size() <= stroke - tracer.stroke()) {
        ObjectRef piece = engine().create("demo" + std::to_string(demoPieces_.size() + 1), demo);
        Object* o = engine().get(piece);
        o->line = std::make_unique<Line>();
        Color c = inkColor();
        o->line->color = {c.r + (1 - c.r) * 0.45f, c.g + (1 - c.g) * 0.45f, c.b + (1 - c.b) * 0.45f,
                          1};
        o->line->width = kInkWidth * letterWidth();
        demoPieces_.push_back(piece);
    }
    if (Object* o = engine().get(demoPieces_[stroke - tracer.stroke()])) o->line->points = pts;
    placeHand(pts.back());
}

void Tracing::placeHand(Vec2 tipAt) {
    if (Object* h = engine().get(child("hand"))) {
        Vec3 tip = toCanvas(tipAt);
        h->localPos = {tip.x, tip.y - kHandFingertip * h->localScale.y, 0};
    }
}

void Tracing::clearDemo() {
    for (ObjectRef p : demoPieces_) engine().destroy(p);
    demoPieces_.clear();
}

// ---- Buttons ----

void Tracing::onNextClick(ObjectRef o) {
    logCall("onNextClick");
    if (isComplete) return;
    PlayButtonEffect(o);
    stopShowing();
    advance();
}

void Tracing::onHomeClick() {
    logCall("onHomeClick");
    Initiate::Fade(engine(), returnScene(), kBlack, 6);
}

// ---- Helpers ----

// One line object per piece of ink, remade only when the ink changed.
void Tracing::syncInk() {
    if (tracer.inkRevision() == inkRevision_) return;
    inkRevision_ = tracer.inkRevision();
    const auto& ink = tracer.ink();
    ObjectRef holder = child("Ink");
    float w = kInkWidth * letterWidth();
    while (inkPieces_.size() < ink.size()) {
        ObjectRef piece = engine().create("ink", holder);
        engine().get(piece)->line = std::make_unique<Line>();
        inkPieces_.push_back(piece);
    }
    while (inkPieces_.size() > ink.size()) {
        engine().destroy(inkPieces_.back());
        inkPieces_.pop_back();
    }
    for (std::size_t i = 0; i < ink.size(); ++i) {
        Object* o = engine().get(inkPieces_[i]);
        if (!o) continue;
        o->name = ink[i].finished ? "stroke" + std::to_string(ink[i].stroke + 1) : "ink";
        o->line->points = ink[i].points;
        o->line->width = w;
        o->line->color = inkColor();
    }
}

// The dot where the child goes on, and the arrow the way the stroke goes from there.
void Tracing::placeGuides() {
    bool show = !isComplete && !tracer.done();
    for (const char* name : {"dot", "arrow"})
        if (Object* o = engine().get(child(name))) o->active = show;
    animateGuides();
}

// Every frame: the dot breathes, and swells for a press away from it; the arrow stands an
// arrow's length on from the dot, pushed twice the right way for a finger going back; the ring
// where to come back grows and fades from the dot.
void Tracing::animateGuides() {
    double now = engine().time();
    auto swell = [now](double at, float length) {  // 0 to 1 and back, over the cue's length
        double t = now - at;
        return t >= 0 && t < length ? static_cast<float>(std::sin(3.14159265 * t / length)) : 0.0f;
    };
    bool show = !isComplete && !tracer.done();
    Vec2 p = show ? tracer.nextPoint() : Vec2{};
    Vec2 d = tracer.nextDirection();
    if (Object* dot = engine().get(child("dot")); dot && dot->active) {
        float s = dotScale_ * (1 + 0.1f * std::sin(static_cast<float>(now) * 6.0f)) *
                  (1 + kDotSwell * swell(dotCueAt_, kDotCue));
        dot->localScale = {s, s, 1};
        dot->localPos = {p.x, p.y, 0};
    }
    if (Object* arrow = engine().get(child("arrow")); arrow && arrow->active) {
        double t = now - arrowCueAt_;
        float push =
            t >= 0 && t < kArrowCue
                ? kArrowPush * std::abs(std::sin(6.2831853f * static_cast<float>(t) / kArrowCue))
                : 0.0f;
        float gap = kArrowGap + push;
        arrow->localPos = {p.x + d.x * gap, p.y + d.y * gap, 0};
        arrow->localRot = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
    }
    if (Object* ring = engine().get(child("comeBack")); ring && ring->image) {
        double t = now - comeBackAt_;
        bool on = show && t >= 0 && t < kComeBack;
        float f = on ? static_cast<float>(t) / kComeBack : 1;
        float s = dotScale_ * (1 + kRingGrowth * f);
        ring->localScale = {s, s, 1};
        ring->localPos = {p.x, p.y, 0};
        ring->image->color.a = on ? 0.9f * (1 - f) : 0;
    }
}

// A touch pressed away from the dot draws a pale line that fades into the letter, and writes
// nothing.
void Tracing::drawStray() {
    Object* o = engine().get(stray_);
    if (!o || !o->line) return;
    float fade = 1 - static_cast<float>(engine().time() - dotCueAt_) / kStrayFade;
    if (!strayTouch_ || fade <= 0) {
        o->line->points.clear();
        return;
    }
    if (tracer.fingerDown()) {
        o->line->points.push_back(fingerPoint());
        if (o->line->points.size() > kStrayPoints) o->line->points.erase(o->line->points.begin());
    }
    Color c = inkColor();
    float toPale = (kStrayPale + (1 - kStrayPale) * (1 - fade)) * (1 - kPaleLetter);
    o->line->color = {c.r + (1 - c.r) * toPale, c.g + (1 - c.g) * toPale, c.b + (1 - c.b) * toPale,
                      1};
    o->line->width = kInkWidth * letterWidth() * 0.6f;
}

void Tracing::burstStars() {
    Object* p = engine().get(ps);
    if (!p || !p->particles) return;
    p->particles->emitting = true;
    p->particles->playing = true;
    tweenSequence().appendInterval(kStarsTime).appendCallback([this] {
        if (Object* q = engine().get(ps); q && q->particles) q->particles->emitting = false;
    });
}

// What the letter's frame reports to a test or a look at the scene: the letter, its strokes and
// how far the child got.
void Tracing::reportState() {
    Object* frame = engine().get(letter);
    if (!frame) return;
    Json s = Json::object();
    s.set("letter", entry["name"].str());
    s.set("strokes", Json::integer(static_cast<std::int64_t>(tracer.strokeCount())));
    s.set("stroke", Json::integer(static_cast<std::int64_t>(tracer.stroke())));
    s.set("point", Json::integer(static_cast<std::int64_t>(tracer.point())));
    s.set("done", tracer.done() && tracer.strokeCount() > 0);
    s.set("share", Json::number(tracer.share()));
    s.set("failed", Json::integer(tracer.failedTries()));
    engine().userData(letter).json = s;
}

// The scene's look of the picture (its tint, whether it takes hits) stays; the picture changes.
void Tracing::showPicture(ObjectRef o, const std::string& picture) {
    Object* p = engine().get(o);
    if (!p) return;
    Image look = p->image.value_or(Image{});
    if (picture.empty()) {
        look.enabled = false;
        p->image = look;
        return;
    }
    engine().setImage(o, picture);
    p->image->color = look.color;
    p->image->takesHits = look.takesHits;
}

Vec2 Tracing::fingerPoint() const {
    return framePoint({pointer.pos.x, pointer.pos.y});
}

Vec2 Tracing::framePoint(Vec2 screen) const {
    Vec3 world = engine().view().screenToWorld(screen);
    Affine m = engine().world().worldMatrix(letter);
    if (!m.invertible()) return {};
    Vec3 local = m.inverse().apply(world);
    return {local.x, local.y};
}

Vec3 Tracing::toCanvas(Vec2 local) const {
    World& w = engine().world();
    Object* frame = engine().get(letter);
    Affine m = w.worldMatrix(letter);
    Affine parent = frame ? w.worldMatrix(frame->parent) : Affine{};
    if (!parent.invertible()) return {};
    return parent.inverse().apply(m.apply({local.x, local.y, 0}));
}

ObjectRef Tracing::child(const char* name) const {
    return engine().world().find(name, false);
}

// With practice on: of the letters not yet written in this visit, the one the child needs most
// (the record's practice weight: missed more often, found at the first try less often), the next
// in the alphabet among equals; once every letter is written, the round starts again.
int Tracing::neediestLetter(int current, std::set<int>& walked) const {
    const Progress& progress = Progress::of(engine());
    int letters = static_cast<int>(cfg["letters"].size());
    walked.insert(current);
    if (static_cast<int>(walked.size()) >= letters) walked = {current};
    int best = (current + 1) % letters;
    double bestWeight = -1;
    for (int k = 1; k < letters; ++k) {
        int n = (current + k) % letters;
        if (walked.count(n)) continue;
        double w =
            progress.weight(lang, cfg["letters"].at(static_cast<std::size_t>(n))["upper"].str());
        if (w > bestWeight) {
            best = n;
            bestWeight = w;
        }
    }
    return best;
}

// The cases the family chose to see (the parent area's letter case): capitals, small letters,
// or both, capital first.
bool Tracing::writes(bool small) const {
    return writes(letterCase, small);
}

bool Tracing::writes(LetterCase letters, bool small) {
    if (letters == LetterCase::Upper) return !small;
    if (letters == LetterCase::Lower) return small;
    return true;
}

// Each alphabet keeps its own place in the walk, and each child theirs.
std::string Tracing::walkKey() const {
    return walkKey(engine().settings(), lang);
}

std::string Tracing::walkKey(const Settings& s, const std::string& lang) {
    return childKey(s, "trace_walk_" + lang);
}

std::string Tracing::returnScene() const {
    return lang + (page >= 0 ? "Letter" : "Mainmenu");
}

// About the ink's width, and on a small screen never narrower than a fingertip: the letter's
// frame at its full size, in screen pixels per picture pixel.
float Tracing::band() const {
    float wanted = kBand * letterWidth();
    World& w = engine().world();
    Object* frame = engine().get(letter);
    if (!frame) return wanted;
    Affine parent = w.worldMatrix(frame->parent);
    Vec3 a = parent.apply({0, 0, 0}), b = parent.apply({restScale_, 0, 0});
    float perPixel = std::hypot(b.x - a.x, b.y - a.y) * engine().view().pixelsPerWorldUnit();
    if (!(perPixel > 0)) return wanted;
    return std::max(wanted, kMinBandPoints * engine().view().pixelsPerPoint / perPixel);
}

// The typical width of the letter's ink, which the band, the slack and the ink line follow.
float Tracing::letterWidth() const {
    Json w = entry["width"];
    return w.isNumber() && w.f() > 0 ? w.f() : kDefaultWidth;
}

Color Tracing::inkColor() const {
    int n = page >= 0 ? page : walk / 2;
    Json ink = cfg["letters"].at(static_cast<std::size_t>(n))["ink"];
    if (ink.size() < 3) return {0.3f, 0.55f, 1, 1};
    return {ink.at(0).f(), ink.at(1).f(), ink.at(2).f(), 1};
}

}  // namespace abc
