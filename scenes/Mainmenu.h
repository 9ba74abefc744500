#pragma once

#include "framework/my_scene_script.h"

namespace abc {

// The hub: four activities, the sticker album, the language switch where the splash allowed it,
// and the back key that quits the app.
class Mainmenu : public MySceneScript {
  public:
    Mainmenu();

    void start() override;
    void onGui(const GuiEvent& e) override;
    void onItemsClick(ObjectRef o);
    void onLangChangeClick(ObjectRef o);
    void onAlbumClick();
    void onLogoClick();
    void onDestroy() override;

  private:
    void hideLanguageButtons();
};

}  // namespace abc
