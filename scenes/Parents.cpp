#include "scenes/Parents.h"

#include <algorithm>

#include "framework/initiate.h"
#include "framework/parent_choices.h"
#include "platform/log.h"

namespace abc {
namespace {

constexpr Color kLabel{0.16f, 0.2f, 0.32f, 1};
constexpr Color kChosenLabel{1, 1, 1, 1};
constexpr int kVolumeStep = 10;

std::string format(const Json& pattern, int n) {
    std::string p = pattern.isText() ? pattern.str() : "{0}";
    return replaceAll(p, "{0}", std::to_string(n));
}

}  // namespace

Parents::Parents() {
    onClick("onChoiceClick", [this](ObjectRef o) { onChoiceClick(o); });
    onClick("onVolumeClick", [this](ObjectRef o) { onVolumeClick(o); });
    onClick("onResetClick", [this](ObjectRef) { onResetClick(); });
    onClick("onResetYesClick", [this](ObjectRef) { onResetYesClick(); });
    onClick("onResetNoClick", [this](ObjectRef) { onResetNoClick(); });
    onClick("onHomeClick", [this](ObjectRef) { onHomeClick(); });
}

void Parents::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.ref("confirm", confirm);
}

void Parents::start() {
    if (cfgName.empty()) cfgName = "JSON/{%LANG%}Parents";
    MySceneScript::start();
    if (Object* c = engine().get(confirm)) c->active = false;
    fillTexts();
    showChoices();
}

void Parents::fillTexts() {
    Json texts = cfg["texts"];
    for (const std::string& name : texts.keys()) {
        Object* o = engine().get(canvasObject(name));
        if (!o || !o->text) {
            log::warn("parent area: no text object \"" + name + "\"");
            continue;
        }
        o->text->text = texts[name].str();
    }
}

ObjectRef Parents::canvasObject(std::string_view name) const {
    return engine().world().find(name, false);
}

void Parents::showChoices() {
    ObjectRef canvas = engine().mainCanvas();
    std::vector<ObjectRef> buttons;
    engine().world().forEachUnder(canvas, [&](Object& o) {
        if (o.button && o.button->handler == "onChoiceClick") buttons.push_back(o.self);
    });
    for (ObjectRef b : buttons) showChoice(*engine().get(b));
    showNumbers();
}

// The chosen value's pill is blue with white letters; the others white with dark letters.
void Parents::showChoice(Object& button) {
    const std::string& assignment = button.userData ? button.userData->data : std::string();
    auto eq = assignment.find('=');
    bool chosen = eq != std::string::npos && choiceIs(engine().settings(), assignment.substr(0, eq),
                                                      assignment.substr(eq + 1));
    std::string picture = chosen ? "Pictures/UI/option_on" : "Pictures/UI/option";
    if (button.image && button.image->source != picture) {
        button.image->texture = engine().resources().texture(picture);
        button.image->source = picture;
    }
    if (button.text) button.text->color = chosen ? kChosenLabel : kLabel;
}

void Parents::showNumbers() {
    ParentChoices c = ParentChoices::read(engine().settings());
    setText("voice_value", format(cfg["percent"], c.voiceVolume));
    setText("effects_value", format(cfg["percent"], c.effectsVolume));
    const Settings& s = engine().settings();
    bool today = s.getText(kPlayDayKey, "") == engine().app().today;
    std::int64_t seconds = today ? std::max<std::int64_t>(0, s.getInt(kPlaySecondsKey, 0)) : 0;
    setText("played_value", format(cfg["minutes"], static_cast<int>(seconds / 60)));
}

void Parents::setText(std::string_view object, std::string text) {
    if (Object* o = engine().get(canvasObject(object)); o && o->text)
        o->text->text = std::move(text);
}

void Parents::onGui(const GuiEvent&) {
    if (!engine().input().backReleased) return;
    if (Object* c = engine().get(confirm); c && c->active)
        onResetNoClick();
    else
        onHomeClick();
}

void Parents::onChoiceClick(ObjectRef o) {
    Object* b = engine().get(o);
    std::string assignment = b && b->userData ? b->userData->data : "";
    logCall("onChoiceClick " + assignment);
    if (!storeChoice(engine().settings(), assignment)) return;
    if (assignment.starts_with("parentLang=")) applyLanguage();
    showChoices();
}

void Parents::onVolumeClick(ObjectRef o) {
    Object* b = engine().get(o);
    std::string data = b && b->userData ? b->userData->data : "";
    logCall("onVolumeClick " + data);
    auto eq = data.find('=');
    const ChoiceKey* k = eq == std::string::npos ? nullptr : findChoiceKey(data.substr(0, eq));
    if (!k || k->isText()) {
        log::warn("parent area: volume button \"" + data + "\" names no volume");
        return;
    }
    int step = data.substr(eq + 1).starts_with('-') ? -kVolumeStep : kVolumeStep;
    ParentChoices c = ParentChoices::read(engine().settings());
    int now = k->key == "voiceVolume" ? c.voiceVolume : c.effectsVolume;
    int next = std::clamp(now + step, 0, 100);
    storeChoice(engine().settings(), std::string(k->key) + "=" + std::to_string(next));
    showNumbers();
    // Heard at once, at the new volume.
    PlayAudioFile(k->key == "voiceVolume" ? cfg["sample"].str() : "correct");
}

void Parents::onResetClick() {
    logCall("onResetClick");
    if (Object* c = engine().get(confirm)) c->active = true;
}

void Parents::onResetYesClick() {
    logCall("onResetYesClick");
    resetChoices(engine().settings());
    if (Object* c = engine().get(confirm)) c->active = false;
    applyLanguage();
    showChoices();
}

void Parents::onResetNoClick() {
    logCall("onResetNoClick");
    if (Object* c = engine().get(confirm)) c->active = false;
}

void Parents::onHomeClick() {
    logCall("onHomeClick");
    Initiate::Fade(engine(), lang + "Mainmenu", kBlack, 6);
}

// The language takes effect at once: stored for every scene, the menu's buttons following it as
// the splash would decide, and this page shown again in it.
void Parents::applyLanguage() {
    std::string chosen = ParentChoices::read(engine().settings()).lang;
    std::string code = chosen.empty() ? deviceLanguage() : chosen;
    Settings& s = engine().settings();
    s.setText("lang", code);
    s.setInt("disableLangSwitch", code != "ru" ? 1 : 0);
    if (code == lang) return;
    lang = code;
    Initiate::Fade(engine(), "Parents", kBlack, 6);
}

// What the splash gives this device: its entry in the splash's "langs", else the language now.
std::string Parents::deviceLanguage() {
    Json code = loadCfgFile("JSON/Splash")["langs"][engine().app().deviceLanguage];
    return code.isText() && !code.str().empty() ? code.str() : lang;
}

}  // namespace abc
