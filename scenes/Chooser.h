#pragma once

#include "framework/my_scene_script.h"
#include "framework/profiles.h"

namespace abc {

// Who plays: each child's card, a big picture in its colour, to tap; no reading is needed. It
// comes after the splash when two children or more share the device, and from the menus' badge.
// A tap chooses that child (their record, their choices) and goes on to the menu; the back key
// goes on as the child who played last.
class Chooser : public MySceneScript {
  public:
    ObjectRef cards;  // the cards are laid out on it, centred

    Chooser();
    void bind(FieldBinder& b) override;
    void start() override;
    void onGui(const GuiEvent& e) override;
    void layOutCards();
    void onProfileClick(ObjectRef o);

  private:
    void goOn();

    ProfileArt art;
    bool leaving = false;
};

}  // namespace abc
