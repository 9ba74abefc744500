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
    Vec3 to;                 // position kinds; x holds the scalar of the others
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
Tweener scale(ObjectRef o, float s, float duration);           // uniform
Tweener fade(ObjectRef o, float opacity, float duration);      // image opacity
Tweener localPath(ObjectRef o, std::vector<Vec3> relativePoints, float duration);  // Catmull-Rom
}  // namespace tw

// A flat list of steps, each a list of parallel tweeners; a step hands the time it did not use
// to the next, so one long frame finishes several steps in order.
class Sequence {
public:
    Sequence& append(Tweener t);
    Sequence& join(Tweener t);  // alongside the last appended step
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& onComplete(std::function<void()> fn);

private:
    friend class Tweens;
    struct Step {
        std::vector<Tweener> tweeners;
        double interval = 0;
        std::function<void()> callback;
        double elapsed = 0;
        double duration() const;
    };
    bool advance(double dt, World& world);  // true when finished
    bool applyStep(Step& s, double t, World& world);
    bool removeTarget(ObjectRef target);    // true when nothing is left to drive
    bool targets(ObjectRef target) const;

    std::vector<Step> steps_;
    std::function<void()> onComplete_;
    std::size_t current_ = 0;
    std::int64_t createdFrame_ = 0;
    bool dead_ = false;
};

// The one tween manager. Three verbs, never mixed: kill (no callbacks), complete, and the
// silent death of a tween whose object is gone.
class Tweens {
public:
    explicit Tweens(World& world) : world_(world) {}
    void setFrame(std::int64_t frame) { frame_ = frame; }

    Sequence& play(Tweener t, std::function<void()> onComplete = {});
    Sequence& sequence();
    void kill(ObjectRef target);  // stops every tween driving the object, without completing
    void killAll();
    void advance(double dt);
    std::size_t count() const;
    bool animating(ObjectRef target) const;

private:
    World& world_;
    std::vector<std::unique_ptr<Sequence>> running_;
    std::int64_t frame_ = 0;
    int depth_ = 0;
};

}  // namespace abc
