#include "scenes/Gate.h"

#include <utility>

#include "framework/initiate.h"
#include "framework/progress.h"
#include "platform/log.h"

namespace abc {
namespace {

// The mouse or the first touch, whichever this frame has.
struct PrimaryPointer {
    bool wentDown = false, wentUp = false, held = false;
    Vec2 pos;
};

PrimaryPointer primaryPointer(const InputState& in) {
    if (!in.touches.empty()) {
        const Touch& t = in.touches.front();
        bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
        return {t.phase == TouchPhase::Began, t.phase == TouchPhase::Ended, !lifted, t.pos};
    }
    return {in.mouseWentDown, in.mouseWentUp, in.mouseHeld || in.mouseWentDown, in.mousePos};
}

}  // namespace

Gate::Gate() {
    onClick("onGateKeyClick", [this](ObjectRef o) { onGateKeyClick(o); });
    onClick("onGateCloseClick", [this](ObjectRef) { onGateCloseClick(); });
}

void Gate::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.ref("lock", lock);
    b.ref("panel", panel);
    b.ref("question", question);
    b.ref("answer", answer);
}

void Gate::start() {
    if (cfgName.empty()) cfgName = "JSON/{%LANG%}Gate";
    MySceneScript::start();
    keys.clear();
    for (int d = 0; d <= 9; ++d) {
        ObjectRef key = engine().world().find("key_" + std::to_string(d), false);
        if (Object* k = engine().get(key))
            keys.emplace_back(key, k->localPos);
        else
            log::warn("gate: no key \"key_" + std::to_string(d) + "\"");
    }
    if (Object* p = engine().get(panel)) p->active = false;
    if (Object* title = engine().get(engine().world().find("gate_title", false));
        title && title->text)
        title->text->text = cfg["title"].str();
}

void Gate::update() {
    if (!opened) followHold();
}

// Press on the lock, hold it for two seconds without leaving it: the gate opens. A release
// before that is a child's tap.
void Gate::followHold() {
    PrimaryPointer p = primaryPointer(engine().input());
    if (p.wentDown) {
        holding = pressedOnLock(p.pos);
        held = 0;
        return;
    }
    if (!holding) return;
    if (!p.held || !pressedOnLock(p.pos)) {
        holding = false;
        if (p.wentUp) hint();
        return;
    }
    held += static_cast<float>(engine().dt());
    if (held >= kHoldSeconds) {
        holding = false;
        open(Purpose::OpenArea);
    }
}

bool Gate::pressedOnLock(Vec2 screenPos) const {
    auto hits = engine().ui().hitTest(screenPos);
    if (hits.empty()) return false;
    return hits.front() == lock || engine().world().isAncestor(lock, hits.front());
}

// Nothing opens and nothing is said: the lock only wiggles.
void Gate::hint() {
    logCall("Gate hint");
    engine().tweens().kill(lock);
    if (Object* l = engine().get(lock)) l->localRot = 0;
    tweenSequence()
        .append(tw::rotate(lock, 12, 0.08f).setEase(Ease::OutSine))
        .append(tw::rotate(lock, -10, 0.12f).setEase(Ease::InOutSine))
        .append(tw::rotate(lock, 6, 0.1f).setEase(Ease::InOutSine))
        .append(tw::rotate(lock, 0, 0.1f).setEase(Ease::OutSine));
}

void Gate::open(Purpose why) {
    logCall(std::string("Gate open ") + (why == Purpose::Quit ? "quit" : "area"));
    if (!engine().get(panel)) {
        log::warn("gate: no panel to open");
        return;
    }
    purpose = why;
    opened = true;
    Progress::of(engine()).commit();  // the play so far is the child's; what follows is not
    holding = false;
    engine().get(panel)->active = true;
    askQuestion();
    shuffleKeys();
}

void Gate::close() {
    logCall("Gate close");
    bool wasOpen = std::exchange(opened, false);
    if (wasOpen) Progress::of(engine()).commit();  // the open gate's time was a grown-up's
    entered = 0;
    if (Object* p = engine().get(panel)) p->active = false;
}

void Gate::askQuestion() {
    Json words = cfg["digits"];
    std::string spoken, written;
    for (int& d : digits) {
        d = engine().random().range(0, 10);
        std::string word = words.size() == 10 ? words.at(static_cast<std::size_t>(d)).str() : "";
        if (word.empty()) word = std::to_string(d);
        spoken += (spoken.empty() ? "" : ", ") + word;
        written += static_cast<char>('0' + d);
    }
    std::string format = cfg["question"].isText() ? cfg["question"].str() : "{0}";
    if (Object* q = engine().get(question)) {
        if (!q->text) q->text = Text{};
        q->text->text = replaceAll(format, "{0}", spoken);
        engine().userData(question).data = written;
    }
    entered = 0;
    showAnswer();
}

// The keys trade places at random, so the digits' positions tell nothing.
void Gate::shuffleKeys() {
    std::vector<Vec3> places;
    for (auto& [key, home] : keys) places.push_back(home);
    for (std::size_t i = places.size(); i > 1; --i)
        std::swap(
            places[i - 1],
            places[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(i)))]);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (Object* k = engine().get(keys[i].first)) k->localPos = places[i];
}

void Gate::showAnswer() {
    Object* a = engine().get(answer);
    if (!a) return;
    if (!a->text) a->text = Text{};
    std::string marks;
    for (int i = 0; i < kDigits; ++i)
        marks += (i ? " " : "") + std::string(i < entered ? "•" : "–");
    a->text->text = marks;
}

void Gate::backKey(BackKey rule) {
    logCall("Gate backKey");
    if (opened)
        close();
    else if (rule == BackKey::Gate)
        open(Purpose::Quit);
    else
        engine().quit();
}

void Gate::onGateKeyClick(ObjectRef o) {
    if (!opened) return;
    Object* key = engine().get(o);
    int digit = key && key->userData ? key->userData->data_i : -1;
    logCall("onGateKeyClick " + std::to_string(digit));
    if (digit != digits[static_cast<std::size_t>(entered)]) {
        close();
        return;
    }
    ++entered;
    showAnswer();
    if (entered == kDigits) pass();
}

void Gate::onGateCloseClick() {
    logCall("onGateCloseClick");
    close();
}

void Gate::pass() {
    Purpose why = purpose;
    close();
    if (why == Purpose::Quit) {
        engine().quit();
        return;
    }
    Initiate::Fade(engine(), "Parents", kBlack, 6);
}

}  // namespace abc
