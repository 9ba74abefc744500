#include "framework/initiate.h"

#include <algorithm>

#include "framework/parent_choices.h"
#include "platform/log.h"

namespace abc {

namespace {
// The cover closes (and opens) in 2.4 / damp seconds: with calm motion, in at most 0.2 s each.
constexpr float kCalmDamp = 12.5f;
}  // namespace

void Initiate::Fade(Engine& engine, std::string_view scene, Color col, float damp) {
    log::debug("call Fade " + std::string(scene));
    if (ParentChoices::read(engine.settings()).calmMotion) damp = std::max(damp, kCalmDamp);
    ObjectRef o = engine.create("Fader");
    Fader* f = engine.attach<Fader>(o);
    f->fadeDamp = damp;
    f->fadeScene = std::string(scene);
    f->fadeColor = col;
    f->start = true;
    engine.ui().holdClicksWhile(o);  // until the next scene is in place
    engine.prefetchScene(scene);     // decoded while the cover closes
    Json fields = Json::object();
    fields.set("scene", scene);
    fields.set("damp", damp);
    Json color = Json::array();
    for (float c : {col.r, col.g, col.b, col.a}) color.push(Json::number(c));
    fields.set("color", color);
    engine.emit("fade", fields);
}

void Fader::onGui(const GuiEvent&) {
    if (!start) return;
    Engine& e = engine();
    e.ui().guiRect({0, 0}, e.view().screen, fadeColor, alpha);
    // Each target lies 0.1 past its limit because a step covers only a fraction of the distance
    // left, so aiming at 1 itself would slow down short of it. With fadeDamp 2 and a dt of 0.1,
    // the first step takes alpha from 0 to 0.22.
    float target = isFadeIn ? -0.1f : 1.1f;
    float t = std::min(1.0f, fadeDamp * static_cast<float>(e.dt()));
    alpha += (target - alpha) * t;
    if (alpha >= 1 && !isFadeIn) {
        requestLoad();
    } else if (alpha <= 0 && isFadeIn) {
        e.destroy(object());
        start = false;
    }
}

// Asked on every covered frame until the scene is loading.
void Fader::requestLoad() {
    Engine& e = engine();
    if (!e.sceneExists(fadeScene)) {
        // A scene on its way is waited for under the cover (the backend shows that it waits).
        if (e.sceneComing(fadeScene)) {
            if (!waiting) log::info("fade waits for the scene \"" + fadeScene + "\" on its way");
            waiting = true;
            return;
        }
        // A scene that does not exist would leave the screen covered for ever: uncover instead.
        log::error("fade to a scene that does not exist: \"" + fadeScene + "\"; uncovering \"" +
                   e.sceneName() + "\"");
        isFadeIn = true;
        return;
    }
    if (waiting) e.prefetchScene(fadeScene);  // it had nothing to decode ahead when it began
    waiting = false;
    e.loadScene(fadeScene);
    if (Object* o = e.get(object())) o->survivesSceneChange = true;
}

void Fader::onSceneLoaded() {
    isFadeIn = true;
}

}  // namespace abc
