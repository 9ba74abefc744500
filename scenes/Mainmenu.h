#pragma once

#include "framework/my_scene_script.h"

namespace abc {

// The hub: four activities, the sticker album, the language switch where the splash (or the
// family) allowed it, the lock of the parent area, and the back key that quits the app (or asks
// the gate first).
class Mainmenu : public MySceneScript {
  public:
    Mainmenu();

    void start() override;
    void onGui(const GuiEvent& e) override;
    void onItemsClick(ObjectRef o);
    void onLangChangeClick(ObjectRef o);
    void onAlbumClick();
    void onLogoClick();
    void onProfileBadgeClick();
    void onDestroy() override;

  private:
    void showWhoPlays();
    bool languageButtonsHidden() const;
    void hideLanguageButtons();
};

}  // namespace abc
