#pragma once

#include "framework/my_scene_script.h"

namespace abc {

// The alphabet board: announces itself, opens the letter page of a tapped card and goes home.
// A card's name ends in "_" and the letter's position in the letter page's list.
class Alphabet : public MySceneScript {
  public:
    Alphabet();

    void start() override;
    void onCardClick(ObjectRef o);
    void onHomeClick();
};

}  // namespace abc
