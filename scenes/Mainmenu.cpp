#include "scenes/Mainmenu.h"

#include "framework/initiate.h"
#include "framework/profiles.h"
#include "platform/log.h"
#include "scenes/Gate.h"

namespace abc {
namespace {

// The static empty string gives a missing object a name that outlives the call, since the result
// is a reference.
const std::string& nameOf(Engine& e, ObjectRef o) {
    static const std::string none;
    Object* obj = e.get(o);
    return obj ? obj->name : none;
}

// The badge of who plays: in the corner below the lock, as large as the album's button.
constexpr Vec2 kBadgeAt{-575, -295};
constexpr float kBadgeSize = 100;

// The scene a menu tile opens, as the catalogue's row says, in the menu's language.
std::string tileScene(const SceneScriptRow& row, const std::string& lang) {
    return row.perLanguage ? lang + row.name : row.name;
}

}  // namespace

Mainmenu::Mainmenu() {
    onClick("onItemsClick", [this](ObjectRef o) { onItemsClick(o); });
    onClick("onLangChangeClick", [this](ObjectRef o) { onLangChangeClick(o); });
    onClick("onLogoClick", [this](ObjectRef) { onLogoClick(); });
    onClick("onAlbumClick", [this](ObjectRef) { onAlbumClick(); });
    onClick("onProfileBadgeClick", [this](ObjectRef) { onProfileBadgeClick(); });
}

void Mainmenu::start() {
    cfgName = "JSON/Mainmenu";
    MySceneScript::start();
    if (languageButtonsHidden()) hideLanguageButtons();
    showWhoPlays();
}

// With two children or more, the one playing shows in a corner; a tap asks again.
void Mainmenu::showWhoPlays() {
    Profiles& profiles = Profiles::of(engine());
    if (profiles.count() < 2) return;
    ProfileArt art = ProfileArt::read(loadCfgFile("JSON/Profiles"));
    profileCard(engine(), art, profiles.active(), engine().mainCanvas(), "profile_badge", kBadgeAt,
                kBadgeSize, "onProfileBadgeClick");
}

void Mainmenu::onProfileBadgeClick() {
    logCall("onProfileBadgeClick");
    Initiate::Fade(engine(), "Chooser", kBlack, 6);
}

// As the splash decided, unless the family chose to show or hide them.
bool Mainmenu::languageButtonsHidden() const {
    // An explicit choice returns here and the stored flag is not consulted. Auto falls through to
    // that flag, where a missing value counts as 0 and leaves the buttons shown.
    switch (ParentChoices::read(engine().settings()).langButtons) {
        case LangButtons::Shown:
            return false;
        case LangButtons::Hidden:
            return true;
        case LangButtons::Auto:
            break;
    }
    return engine().settings().getInt("disableLangSwitch", 0) == 1;
}

// Out of the canvas, the language buttons are neither drawn nor hit.
void Mainmenu::hideLanguageButtons() {
    ObjectRef langs = engine().world().find("langs", false);
    if (langs.empty()) {
        log::warn("main menu: no object \"langs\" to hide");
        return;
    }
    engine().world().setParent(langs, {}, true);
}

void Mainmenu::onGui(const GuiEvent&) {
    if (!engine().input().backReleased) return;
    // With a gate in the scene, the back key and the family's setting for it are handed over
    // there; without one the app quits at once.
    if (Gate* gate = engine().findScript<Gate>())
        gate->backKey(ParentChoices::read(engine().settings()).backKey);
    else
        engine().quit();
}

void Mainmenu::onItemsClick(ObjectRef o) {
    const std::string& name = nameOf(engine(), o);
    logCall("onItemsClick " + name);
    if (name.empty() || name.back() < '0' || name.back() > '9') {
        log::warn("main menu: item \"" + name + "\" does not end in a digit; nothing to open");
        return;
    }
    // A digit no tile has fades to no scene, and the fade uncovers the menu again.
    const SceneScriptRow* row = engine().scripts().tile(name.back() - '0');
    if (row && row->fromMenu) row->fromMenu(engine());
    Initiate::Fade(engine(), row ? tileScene(*row, lang) : "", kBlack, 6);
}

void Mainmenu::onLangChangeClick(ObjectRef o) {
    Object* button = engine().get(o);
    std::string code = button && button->userData ? button->userData->data : "";
    logCall("onLangChangeClick " + code);
    // An empty code stored as "lang" would leave every later scene without its documents.
    if (code.empty()) {
        log::warn("main menu: language button \"" + nameOf(engine(), o) + "\" names no language");
        return;
    }
    // For this visit only: a language a parent chose in the parent area stays their choice, and
    // the next start opens in it again.
    engine().settings().setText("lang", code);
    Initiate::Fade(engine(), code + "Mainmenu", kBlack, 3);
}

void Mainmenu::onAlbumClick() {
    logCall("onAlbumClick");
    Initiate::Fade(engine(), "Album", kBlack, 6);
}

void Mainmenu::onLogoClick() {
    logCall("onLogoClick");
}

void Mainmenu::onDestroy() {
    logCall("Mainmenu onDestroy");
}

}  // namespace abc
