#pragma once

#include <map>
#include <string>

#include "framework/parent_choices.h"
#include "platform/engine.h"

namespace abc {

class MySceneScript;

// What a game adds to its own rules for a child who needs more, as the family chose in the
// parent area: with help on, the second and every later miss of one item (a letter, a picture,
// the letter a word needs next) shows where it belongs glowing, and the game says the letter
// that place wants. The game decides what an item and its place are; this keeps the count and
// draws the glow.
class Hints {
  public:
    GameHelp level = GameHelp::AsDesigned;

    void read(const Settings& s) { level = ParentChoices::read(s).help; }
    bool on() const { return level != GameHelp::AsDesigned; }

    // Counts a miss of `item`; true when help is on and the item has been missed before.
    bool missed(const std::string& item);
    void forget(const std::string& item) { misses_.erase(item); }
    void clear() { misses_.clear(); }

    // A soft glow `size` across, centred at `at`, both in `target`'s units, drawn over the
    // target's own picture and under its children, fading in. One glow per target.
    static void glow(MySceneScript& scene, ObjectRef target, Vec2 at, float size);
    // The target's glow goes at once, so its children are only its own again.
    static void unglow(Engine& engine, ObjectRef target);
    static bool isGlow(const Object& o) { return o.name == kGlowName; }

  private:
    static constexpr const char* kGlowName = "glow";
    std::map<std::string, int> misses_;
};

}  // namespace abc
