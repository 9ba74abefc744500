#pragma once

#include <string>
#include <string_view>

#include "platform/engine.h"

namespace abc {

// Covers the screen with a colour, loads the next scene once the cover is opaque, then
// uncovers it. It survives the change of scene and destroys itself when done; the buttons of
// the scene it covers do not answer meanwhile.
class Fader : public Script {
  public:
    bool start = false;
    float fadeDamp = 0;
    std::string fadeScene;
    float alpha = 0;
    Color fadeColor{0, 0, 0, 0};
    bool isFadeIn = false;
    bool waiting = false;  // covered, for a scene still on its way

    void onGui(const GuiEvent& e) override;
    void onSceneLoaded() override;
    void onSceneLoadFailed() override { isFadeIn = true; }

  private:
    void requestLoad();
};

class Initiate {
  public:
    // Every change of scene goes through here; each call makes its own fader.
    static void Fade(Engine& engine, std::string_view scene, Color col, float damp);
};

inline constexpr Color kBlack{0, 0, 0, 1};

}  // namespace abc
