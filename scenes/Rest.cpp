#include "scenes/Rest.h"

#include "scenes/Gate.h"

namespace abc {
namespace {
constexpr float kBreath = 2.5f;  // seconds in, and as many out
}

void Rest::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.ref("sleepy", sleepy);
}

void Rest::start() {
    if (cfgName.empty()) cfgName = "JSON/{%LANG%}Rest";
    MySceneScript::start();
    Json titles = cfg["sounds"]["titles"];
    if (titles.size() > 0) PlayAudioFile(titles.at(0).str(), 1.0f);
    if (engine().get(sleepy)) startRoutine(breathe());
}

void Rest::onGui(const GuiEvent&) {
    if (!engine().input().backReleased) return;
    if (Gate* gate = engine().findScript<Gate>())
        gate->backKey(ParentChoices::read(engine().settings()).backKey);
    else
        engine().quit();
}

Routine Rest::breathe() {
    Object* s = engine().get(sleepy);
    float rest = s ? s->localScale.x : 1;
    while (engine().get(sleepy)) {
        tween(tw::scale(sleepy, rest * 1.06f, kBreath).setEase(Ease::InOutSine));
        co_await seconds(kBreath);
        tween(tw::scale(sleepy, rest, kBreath).setEase(Ease::InOutSine));
        co_await seconds(kBreath);
    }
}

}  // namespace abc
