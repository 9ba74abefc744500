#pragma once

#include "framework/my_scene_script.h"

namespace abc {

// The first scene: settles the language of this run from the device's language, resets the
// letter page's automatic play, tells the menu whether to offer the language switch, and after
// two seconds fades to the menu of that language (or, when children share the device, to the
// chooser of who plays).
class Splash : public MySceneScript {
  public:
    static Splash* Instance;  // the splash script of the running scene

    Splash();
    ~Splash() override;

    void start() override;
    Routine WaitASec(float waitTime);

  private:
    void chooseLanguage();
};

}  // namespace abc
