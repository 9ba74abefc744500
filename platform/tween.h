#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/easing.h"
#include "platform/object.h"

namespace abc {

class World;

enum class TweenProp { LocalMove, WorldMove, LocalY, LocalRotation, Scale, Opacity, LocalPath };

// Drives one property of one object from its value when the tween starts to a target.
struct Tweener {
    ObjectRef target;
    TweenProp prop = TweenProp::LocalMove;
    Vec3 to;                 // the moves' position; the one-number kinds (LocalY too) keep it in x
    std::vector<Vec3> path;  // LocalPath: points relative to the start
    float duration = 0;
    Ease ease = Ease::OutQuad;
    bool snap = false;

    Tweener& setEase(Ease e) {
        ease = e;
        return *this;
    }
    Tweener& setSnap(bool on = true) {
        snap = on;
        return *this;
    }

    // Filled when the tween starts.
    bool started = false;
    Vec3 from;
    std::vector<Vec3> points;      // absolute path points with the start
    std::vector<float> arcLength;  // cumulative length per subdivision
};

namespace tw {
Tweener localMove(ObjectRef o, Vec3 to, float duration);
Tweener move(ObjectRef o, Vec3 to, float duration);  // world position
Tweener localY(ObjectRef o, float y, float duration);
Tweener rotate(ObjectRef o, float zDegrees, float duration);  // local rotation, the short way
Tweener scale(ObjectRef o, float s, float duration);          // uniform
Tweener fade(ObjectRef o, float opacity, float duration);     // image opacity
Tweener localPath(ObjectRef o, std::vector<Vec3> relativePoints, float duration);  // Catmull-Rom
}  // namespace tw

class Tweens;
class Sequence;

// A handle to one tween (a sequence of steps) made by the manager. Empty by default; it reads as
// not alive once its tween has finished, been killed or completed, or died with its object or
// owner. The building calls go to the tween while it is alive and do nothing after.
class Tween {
  public:
    Tween() = default;
    bool alive() const;
    void kill();      // stops where it is; no callbacks run
    void complete();  // jumps to the end and runs the callbacks still to come, once

    Tween& append(Tweener t);
    Tween& join(Tweener t);  // alongside the last appended step
    Tween& appendInterval(float seconds);
    Tween& appendCallback(std::function<void()> fn);
    Tween& onComplete(std::function<void()> fn);
    // The callbacks belong to `owner` (the object of the script that made them): once it is
    // gone, the tween dies quietly, without its callbacks.
    Tween& ownedBy(ObjectRef owner);

    bool operator==(const Tween&) const = default;

  private:
    friend class Tweens;
    Tween(Tweens* manager, std::uint64_t id) : manager_(manager), id_(id) {}
    Sequence* sequence() const;
    Tweens* manager_ = nullptr;
    std::uint64_t id_ = 0;  // never reused, so a stale handle never reaches a newer tween
};

// A flat list of steps, each a list of parallel tweeners; a step hands the time it did not use
// to the next, so one long frame finishes several steps in order. Made and driven only by the
// manager, reached through a Tween handle.
class Sequence {
  private:
    friend class Tweens;
    friend class Tween;
    struct Step {
        std::vector<Tweener> tweeners;
        double interval = 0;
        std::function<void()> callback;
        double elapsed = 0;
        double duration() const;
    };
    void append(Tweener t);
    // A scale step right after another of the same object's scale becomes one step to the
    // last size: nothing grows past its size and back.
    void appendCalmly(Tweener t);
    void join(Tweener t);
    void appendInterval(float seconds);
    void appendCallback(std::function<void()> fn);
    bool advance(double dt, World& world);  // true when finished
    bool finish(World& world);              // every step to its end; false when it died on the way
    bool applyStep(Step& s, double t, World& world);
    bool removeTarget(ObjectRef target);  // true when nothing is left to drive
    bool targets(ObjectRef target) const;
    bool ownerGone(const World& world) const;

    std::uint64_t id_ = 0;
    std::vector<Step> steps_;
    std::function<void()> onComplete_;
    std::size_t current_ = 0;
    std::int64_t createdFrame_ = 0;
    ObjectRef owner_;
    bool owned_ = false;
    bool dead_ = false;
};

// The one tween manager. Three verbs, never mixed: kill (no callbacks), complete (to the end,
// with callbacks), and the quiet death of a tween whose object or owner is gone.
class Tweens {
  public:
    explicit Tweens(World& world) : world_(world) {}
    void setFrame(std::int64_t frame) { frame_ = frame; }

    // Unowned: the caller keeps the handle (a script's own go through Script::tween).
    [[nodiscard]] Tween play(Tweener t, std::function<void()> onComplete = {});
    [[nodiscard]] Tween sequence();
    void kill(ObjectRef target);  // stops every tween driving the object, without completing
    void killAll();
    void advance(double dt);
    std::size_t count() const;
    bool animating(ObjectRef target) const;
    // Live tweens made before this frame whose current step drives `prop`: what goes on past
    // the frame it was asked for.
    std::size_t driving(TweenProp prop) const;
    // Calm motion, while the rule says so, for the tweens made from then on: no overshooting or
    // bouncing curves, rotations (wiggles and shakes) at once, a scale that would swell and
    // settle one smooth step, and fades of at most kCalmFade seconds.
    void setCalmRule(std::function<bool()> rule) { calmRule_ = std::move(rule); }
    static constexpr float kCalmFade = 0.2f;

  private:
    friend class Tween;
    Sequence* find(std::uint64_t id) const;  // a live tween, or nothing
    void complete(Sequence& s);
    bool calm() const { return calmRule_ && calmRule_(); }
    static Tweener calmed(Tweener t);

    World& world_;
    std::function<bool()> calmRule_;
    std::vector<std::unique_ptr<Sequence>> running_;  // in the order they were made
    std::uint64_t nextId_ = 1;
    std::int64_t frame_ = 0;
    int depth_ = 0;
};

}  // namespace abc
