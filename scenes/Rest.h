#pragma once

#include "framework/my_scene_script.h"

namespace abc {

// The calm end of today's play: a sleepy picture that breathes slowly and one spoken line.
// Nothing here plays; only the gate goes on (to the parent area), and the back key does what
// it does on the main menu.
class Rest : public MySceneScript {
  public:
    ObjectRef sleepy;  // the picture that breathes

    void bind(FieldBinder& b) override;

    void start() override;
    void onGui(const GuiEvent& e) override;

  private:
    Routine breathe();
};

}  // namespace abc
