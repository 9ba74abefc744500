#pragma once

#include <vector>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/view.h"

namespace abc {

class World;

// The UI of the canvas: hit testing, the buttons' clicks and the GUI events with their drawing
// pass.
class Ui {
  public:
    struct GuiRect {
        Vec2 min, max;  // screen pixels, origin bottom-left
        Color color;
    };

    Ui(World& world, const View& view) : world_(world), view_(view) {}
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    // Every image that takes hits and contains the point, front-most first.
    std::vector<ObjectRef> hitTest(Vec2 screenPos) const;
    // The button a press at the point goes to: the nearest at or above the front-most picture.
    ObjectRef buttonAt(Vec2 screenPos) const;

    // Button clicks are held while `cover` lives, until the next scene is in place: a transition
    // that covers the screen keeps the buttons under it quiet, so a second tap cannot start a
    // second one; the next scene's buttons answer as it is uncovered.
    void holdClicksWhile(ObjectRef cover);
    bool clicksHeld() const;

    // The GUI drawing pass: a rectangle asked for in the drawing event is drawn over everything,
    // its colour's opacity times the tint's (each limited to 0..1).
    void guiRect(Vec2 min, Vec2 max, const Color& c, float tintAlpha);
    const std::vector<GuiRect>& guiRects() const { return guiRects_; }

  private:
    friend class Engine;
    void beginFrame() { guiRects_.clear(); }
    void handleClicks(const InputState& input);  // press and release on one button call its handler
    void runGuiEvents(const InputState& input);
    void sceneChanged();  // the old scene's press and covers go with it
    void click(ObjectRef button);

    World& world_;
    const View& view_;
    ObjectRef pressedButton_;
    std::vector<ObjectRef> covers_;
    std::vector<GuiRect> guiRects_;
    bool repainting_ = false;  // inside the drawing event
};

}  // namespace abc
