#pragma once

#include <functional>
#include <vector>

#include "platform/engine.h"

namespace abc {

// Play by one switch or the keyboard, when the family chose it: the scene's targets are
// highlighted in turn by a thick outline that rests `pace` seconds on each; a switch key
// (Space, Enter) chooses the highlighted one, a second one (Tab, an arrow) moves on or back at
// once. The targets are found in the scene as it stands each frame, in reading order (rows
// from the top, each from the left): its buttons, the pieces a child moves or pops (objects
// tagged "DRAGGED") and whatever a scene offers of its own. A chosen button or loose piece is
// pressed and released through the input queue, as a finger would, at its centre or, where
// another target lies over that (a letter on its word), at the point nearest it that reaches it; a
// piece of the games' drag helper is taken, and the next choice is where it goes (see Drag).
//
// A choice follows the last, and the scene's start, by at least `kSettle` seconds unless the
// highlight was moved by a key meanwhile (a switch's bounce, a child's double press, a press as
// the scene changes), and nothing is chosen while a fade covers the screen or nothing stands to
// be chosen.
class SwitchPlay {
  public:
    static constexpr double kSettle = 0.35;

    explicit SwitchPlay(Engine& engine) : engine_(engine) {}

    // The switch play of this engine while the family chose it; nothing otherwise.
    static SwitchPlay* of(Engine& engine);

    // The frame hook: after the scripts' steps, it gathers the targets, moves the highlight and
    // acts on the frame's switch keys.
    void frame();
    // The outline, drawn over the scene in its drawing pass.
    void draw();

    // A target of the scene's own, chosen by calling `choose`; offered again each frame while it
    // stands.
    void offer(ObjectRef target, std::function<void()> choose);

    // The drag helper's side. A drag of the scene stands this frame: its free pieces are taken
    // by a choice (`pieceChosen`). While it holds a piece taken so, it offers where it may go
    // (`dropsFor`) and a choice there is `dropChosen`; the piece itself among them puts it back.
    void dragStands() { dragStands_ = true; }
    ObjectRef pieceChosen() const { return pick_; }
    void dropsFor(ObjectRef held, std::vector<ObjectRef> drops);
    ObjectRef dropChosen() const { return drop_; }

    ObjectRef highlighted() const { return highlighted_; }

  private:
    struct Target {
        ObjectRef ref;
        Vec2 min, max;  // screen pixels
        std::function<void()> choose;
    };
    void readChoices();
    void ensureOutline();
    std::vector<Target> gather();
    // Moves the highlight and acts on the frame's switch keys.
    void act();
    void gatherScene(std::vector<Target>& out) const;
    void order(std::vector<Target>& targets) const;
    void step(int by);
    void announce();
    void choose(const Target& t);
    Vec2 pressPoint(const Target& t) const;
    void press(Vec2 at);

    Engine& engine_;
    bool on_ = false;
    float pace_ = 1.5f;
    std::size_t sceneSeen_ = static_cast<std::size_t>(-1);
    ObjectRef outline_;
    std::vector<Target> targets_;
    std::vector<Target> offers_;
    ObjectRef highlighted_;
    ObjectRef announced_;  // the last target told in the trace
    std::size_t index_ = 0;
    double restFor_ = 0;
    double settledAt_ = -1;
    bool nextPiece_ = false;  // a piece was let go: the highlight goes to the first free one
    bool dragStands_ = false;
    ObjectRef held_;
    std::vector<ObjectRef> drops_;
    ObjectRef pick_, drop_;
};

// Plays by switch from the first scene on, as the family chose.
void installSwitchPlay(Engine& engine);

}  // namespace abc
