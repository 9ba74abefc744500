#pragma once

#include "framework/my_scene_script.h"

namespace abc {

// The alphabet board: announces itself, opens the letter page of a tapped card and goes home.
// A card's name ends in "_" and the letter's position in the letter page's list; a tapped card
// says its letter as the family chose (the document's "letters", by the card's number).
class Alphabet : public MySceneScript {
  public:
    Alphabet();

    void start() override;
    void onCardClick(ObjectRef o);
    void onHomeClick();

  private:
    void sayCardLetter(int n);
};

}  // namespace abc
