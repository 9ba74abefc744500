#include "scenes/Splash.h"

#include "framework/initiate.h"
#include "framework/languages.h"
#include "framework/profiles.h"
#include "platform/log.h"

namespace abc {

Splash* Splash::Instance = nullptr;

Splash::Splash() {
    Instance = this;
}

// Nothing reads Instance once the scene is gone; clearing it keeps it from dangling.
Splash::~Splash() {
    if (Instance == this) Instance = nullptr;
}

void Splash::start() {
    cfgName = "JSON/Splash";
    MySceneScript::start();
    chooseLanguage();
    // A language the family chose wins over the device's at every start.
    if (std::string chosen = ParentChoices::read(engine().settings()).lang; !chosen.empty()) {
        if (Languages::of(engine()).has(chosen))
            lang = chosen;
        else
            log::warn("the chosen language \"" + chosen + "\" is not in the content; keeping \"" +
                      lang + "\"");
    }
    Settings& s = engine().settings();
    s.setInt("disableLangSwitch", lang != "ru" ? 1 : 0);
    s.setText("lang", lang);
    s.setInt("autoplay", 0);
    startRoutine(WaitASec(2));
}

// The first entry of "langs" named exactly like the device's language wins; without one the
// stored language stays.
void Splash::chooseLanguage() {
    const std::string& device = engine().app().deviceLanguage;
    logCall("chooseLanguage " + device);
    Json langs = cfg["langs"];
    for (const std::string& key : langs.keys()) {
        if (key != device) continue;
        Json code = langs[key];
        if (code.isText() && !code.str().empty())
            lang = code.str();
        else
            log::warn("JSON/Splash: \"langs\" entry \"" + key +
                      "\" is not a language code; keeping \"" + lang + "\"");
        return;
    }
}

Routine Splash::WaitASec(float waitTime) {
    co_await seconds(waitTime);
    // Two children or more: who plays, first.
    bool ask = Profiles::of(engine()).askWhoPlays();
    Initiate::Fade(engine(), ask ? "Chooser" : lang + "Mainmenu", kBlack, 10);
}

}  // namespace abc
