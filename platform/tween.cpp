#include "platform/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/world.h"

namespace abc {
namespace {
constexpr int kPathSubdivisions = 10;
constexpr double kEpsilon = 1e-6;

Tweener make(ObjectRef o, TweenProp prop, Vec3 to, float duration) {
    Tweener t;
    t.target = o;
    t.prop = prop;
    t.to = to;
    t.duration = std::max(0.0f, duration);
    return t;
}

Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    auto axis = [&](float a, float b, float c, float d) {
        return 0.5f * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                       (-a + 3 * b - 3 * c + d) * t3);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y),
            axis(p0.z, p1.z, p2.z, p3.z)};
}

// Point on the spline through `pts` at segment parameter u in [0, segments].
Vec3 splineAt(const std::vector<Vec3>& pts, float u) {
    int segments = static_cast<int>(pts.size()) - 1;
    int i = std::clamp(static_cast<int>(std::floor(u)), 0, segments - 1);
    float t = u - static_cast<float>(i);
    auto at = [&](int k) {  // the ends are mirrored to make the missing control points
        if (k < 0) return pts[0] * 2.0f - pts[1];
        if (k > segments) return pts[segments] * 2.0f - pts[segments - 1];
        return pts[k];
    };
    return catmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t);
}

void startPath(Tweener& t) {
    t.points.clear();
    t.points.push_back(t.from);
    for (const auto& p : t.path) t.points.push_back(t.from + p);
    t.arcLength.assign(1, 0.0f);
    if (t.points.size() < 2) return;
    int segments = static_cast<int>(t.points.size()) - 1;
    Vec3 prev = t.points[0];
    for (int k = 1; k <= segments * kPathSubdivisions; ++k) {
        Vec3 p = splineAt(t.points, static_cast<float>(k) / kPathSubdivisions);
        t.arcLength.push_back(t.arcLength.back() + distance(prev, p));
        prev = p;
    }
}

// Constant speed along the path: progress is a fraction of its length.
Vec3 pathAt(const Tweener& t, float progress) {
    if (t.points.size() < 2) return t.from;
    float total = t.arcLength.back();
    if (total <= 0) return t.points.back();
    float want = std::clamp(progress, 0.0f, 1.0f) * total;
    auto it = std::lower_bound(t.arcLength.begin(), t.arcLength.end(), want);
    std::size_t k = std::max<std::size_t>(
        1, std::min<std::size_t>(it - t.arcLength.begin(), t.arcLength.size() - 1));
    float a = t.arcLength[k - 1], b = t.arcLength[k];
    float frac = b > a ? (want - a) / (b - a) : 0.0f;
    return splineAt(t.points, (static_cast<float>(k - 1) + frac) / kPathSubdivisions);
}

float shortWay(float from, float to) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta <= -180.0f) delta += 360.0f;
    return from + delta;
}

Vec3 currentValue(const Tweener& t, const World& w, const Object& o) {
    switch (t.prop) {
        case TweenProp::WorldMove:
            return w.worldPosition(o.self);
        case TweenProp::LocalRotation:
            return {o.localRot, 0, 0};
        case TweenProp::Scale:
            return o.localScale;
        case TweenProp::Opacity:
            return {o.image ? o.image->color.a : 0.0f, 0, 0};
        default:
            return o.localPos;
    }
}

float snapped(const Tweener& t, float v) {
    return t.snap ? std::round(v) : v;
}

void apply(Tweener& t, World& w, Object& o, float progress) {
    if (!t.started) {
        t.started = true;
        t.from = currentValue(t, w, o);
        if (t.prop == TweenProp::LocalRotation) t.to.x = shortWay(t.from.x, t.to.x);
        if (t.prop == TweenProp::LocalPath) startPath(t);
    }
    float e = progress >= 1.0f ? 1.0f : ease(t.ease, progress);
    auto lerp = [&](float a, float b) { return snapped(t, a + (b - a) * e); };
    switch (t.prop) {
        case TweenProp::LocalMove:
            o.localPos = {lerp(t.from.x, t.to.x), lerp(t.from.y, t.to.y), lerp(t.from.z, t.to.z)};
            break;
        case TweenProp::WorldMove:
            w.setWorldPosition(
                o.self, {lerp(t.from.x, t.to.x), lerp(t.from.y, t.to.y), lerp(t.from.z, t.to.z)});
            break;
        case TweenProp::LocalY:
            o.localPos.y = lerp(t.from.y, t.to.x);
            break;
        case TweenProp::LocalRotation:
            o.localRot = lerp(t.from.x, t.to.x);
            break;
        case TweenProp::Scale: {
            float s = t.to.x;
            o.localScale = {lerp(t.from.x, s), lerp(t.from.y, s), lerp(t.from.z, s)};
            break;
        }
        case TweenProp::Opacity:
            if (o.image) o.image->color.a = lerp(t.from.x, t.to.x);
            break;
        case TweenProp::LocalPath: {
            Vec3 p = pathAt(t, e);
            o.localPos = {snapped(t, p.x), snapped(t, p.y), snapped(t, p.z)};
            break;
        }
    }
}
}  // namespace

namespace tw {
Tweener localMove(ObjectRef o, Vec3 to, float d) {
    return make(o, TweenProp::LocalMove, to, d);
}
Tweener move(ObjectRef o, Vec3 to, float d) {
    return make(o, TweenProp::WorldMove, to, d);
}
Tweener localY(ObjectRef o, float y, float d) {
    return make(o, TweenProp::LocalY, {y, 0, 0}, d);
}
Tweener rotate(ObjectRef o, float z, float d) {
    return make(o, TweenProp::LocalRotation, {z, 0, 0}, d);
}
Tweener scale(ObjectRef o, float s, float d) {
    return make(o, TweenProp::Scale, {s, 0, 0}, d);
}
Tweener fade(ObjectRef o, float a, float d) {
    return make(o, TweenProp::Opacity, {a, 0, 0}, d);
}
Tweener localPath(ObjectRef o, std::vector<Vec3> pts, float d) {
    Tweener t = make(o, TweenProp::LocalPath, {}, d);
    t.path = std::move(pts);
    return t;
}
}  // namespace tw

double Sequence::Step::duration() const {
    double d = interval;
    for (const auto& t : tweeners) d = std::max(d, static_cast<double>(t.duration));
    return d;
}

void Sequence::append(Tweener t) {
    steps_.push_back({});
    steps_.back().tweeners.push_back(std::move(t));
}

void Sequence::appendCalmly(Tweener t) {
    if (!steps_.empty() && t.prop == TweenProp::Scale) {
        Step& last = steps_.back();
        if (last.tweeners.size() == 1 && !last.callback && last.interval == 0 &&
            last.tweeners[0].prop == TweenProp::Scale && last.tweeners[0].target == t.target) {
            last.tweeners[0].to = t.to;
            last.tweeners[0].duration += t.duration;
            return;
        }
    }
    append(std::move(t));
}

void Sequence::join(Tweener t) {
    if (steps_.empty()) return append(std::move(t));
    steps_.back().tweeners.push_back(std::move(t));
}

void Sequence::appendInterval(float seconds) {
    steps_.push_back({});
    steps_.back().interval = std::max(0.0f, seconds);
}

void Sequence::appendCallback(std::function<void()> fn) {
    steps_.push_back({});
    steps_.back().callback = std::move(fn);
}

bool Sequence::ownerGone(const World& world) const {
    return owned_ && !world.alive(owner_);
}

bool Sequence::applyStep(Step& s, double t, World& world) {
    for (auto& tw : s.tweeners) {
        Object* o = world.get(tw.target);
        if (!o) return false;  // its object is gone: the tween dies quietly
        double p = tw.duration > 0 ? std::min(1.0, t / tw.duration) : 1.0;
        apply(tw, world, *o, static_cast<float>(p));
    }
    return true;
}

bool Sequence::advance(double dt, World& world) {
    if (ownerGone(world)) {
        dead_ = true;
        return false;
    }
    double remaining = dt;
    while (current_ < steps_.size()) {
        Step& s = steps_[current_];
        s.elapsed += remaining;
        double d = s.duration();
        if (s.elapsed + kEpsilon < d) {
            if (!applyStep(s, s.elapsed, world)) dead_ = true;
            return false;
        }
        if (!applyStep(s, d, world)) {
            dead_ = true;
            return false;
        }
        remaining = std::max(0.0, s.elapsed - d);
        ++current_;
        if (s.callback) {
            if (ownerGone(world)) {
                dead_ = true;
                return false;
            }
            auto fn = s.callback;  // the callback may add tweens or kill this one
            fn();
            if (dead_) return false;
        }
    }
    return true;
}

bool Sequence::finish(World& world) {
    for (; current_ < steps_.size(); ++current_) {
        Step& s = steps_[current_];
        if (!applyStep(s, s.duration(), world)) return false;
        if (s.callback) {
            auto fn = s.callback;
            fn();
            if (ownerGone(world)) return false;
        }
    }
    return true;
}

bool Sequence::targets(ObjectRef target) const {
    for (std::size_t i = current_; i < steps_.size(); ++i)
        for (const auto& t : steps_[i].tweeners)
            if (t.target == target) return true;
    return false;
}

bool Sequence::removeTarget(ObjectRef target) {
    bool any = false;
    for (std::size_t i = current_; i < steps_.size(); ++i) {
        auto& tws = steps_[i].tweeners;
        std::erase_if(tws, [&](const Tweener& t) { return t.target == target; });
        if (!tws.empty()) any = true;
    }
    return !any;
}

Tween Tweens::play(Tweener t, std::function<void()> onComplete) {
    Tween tween = sequence();
    tween.append(std::move(t));
    tween.onComplete(std::move(onComplete));
    return tween;
}

Tween Tweens::sequence() {
    running_.push_back(std::make_unique<Sequence>());
    Sequence& s = *running_.back();
    s.id_ = nextId_++;
    s.createdFrame_ = frame_;
    return Tween(this, s.id_);
}

Sequence* Tweens::find(std::uint64_t id) const {
    // Ids grow in the order tweens are made, and running_ keeps that order.
    auto it = std::lower_bound(
        running_.begin(), running_.end(), id,
        [](const std::unique_ptr<Sequence>& s, std::uint64_t v) { return s->id_ < v; });
    return it != running_.end() && (*it)->id_ == id && !(*it)->dead_ ? it->get() : nullptr;
}

void Tweens::complete(Sequence& s) {
    s.dead_ = true;  // from here nothing kills, completes or advances it a second time
    if (s.ownerGone(world_) || !s.finish(world_) || !s.onComplete_) return;
    auto fn = std::move(s.onComplete_);
    fn();
}

void Tweens::kill(ObjectRef target) {
    for (auto& s : running_)
        if (!s->dead_ && s->targets(target) && s->removeTarget(target)) s->dead_ = true;
}

void Tweens::killAll() {
    for (auto& s : running_) s->dead_ = true;
    if (depth_ == 0) running_.clear();
}

void Tweens::advance(double dt) {
    ++depth_;
    std::size_t end = running_.size();  // tweens made by callbacks start on the next frame
    for (std::size_t i = 0; i < end && i < running_.size(); ++i) {
        Sequence* s = running_[i].get();
        if (s->dead_) continue;
        // A tween made during this frame's logic starts now, from where its object is.
        double step = s->createdFrame_ == frame_ ? 0.0 : dt;
        if (!s->advance(step, world_) || s->dead_) continue;
        s->dead_ = true;
        if (s->onComplete_ && !s->ownerGone(world_)) {
            auto fn = std::move(s->onComplete_);
            fn();
        }
    }
    --depth_;
    if (depth_ == 0)
        std::erase_if(running_, [](const std::unique_ptr<Sequence>& s) { return s->dead_; });
}

std::size_t Tweens::count() const {
    return std::count_if(running_.begin(), running_.end(), [](auto& s) { return !s->dead_; });
}

bool Tweens::animating(ObjectRef target) const {
    return std::any_of(running_.begin(), running_.end(),
                       [&](auto& s) { return !s->dead_ && s->targets(target); });
}

std::size_t Tweens::driving(TweenProp prop) const {
    return std::count_if(running_.begin(), running_.end(), [&](auto& s) {
        if (s->dead_ || s->createdFrame_ == frame_ || s->current_ >= s->steps_.size()) return false;
        const auto& now = s->steps_[s->current_].tweeners;
        return std::any_of(now.begin(), now.end(),
                           [&](const Tweener& t) { return t.prop == prop; });
    });
}

Tweener Tweens::calmed(Tweener t) {
    if (t.ease == Ease::OutBack || t.ease == Ease::InOutBounce) t.ease = Ease::OutCubic;
    if (t.prop == TweenProp::LocalRotation) t.duration = 0;
    if (t.prop == TweenProp::Opacity) t.duration = std::min(t.duration, kCalmFade);
    return t;
}

bool Tween::alive() const {
    Sequence* s = sequence();
    return s && !s->ownerGone(manager_->world_);
}

void Tween::kill() {
    if (Sequence* s = sequence()) s->dead_ = true;
}

void Tween::complete() {
    if (Sequence* s = sequence()) manager_->complete(*s);
}

Tween& Tween::append(Tweener t) {
    if (Sequence* s = sequence()) {
        if (manager_->calm())
            s->appendCalmly(Tweens::calmed(std::move(t)));
        else
            s->append(std::move(t));
    }
    return *this;
}

Tween& Tween::join(Tweener t) {
    if (Sequence* s = sequence())
        s->join(manager_->calm() ? Tweens::calmed(std::move(t)) : std::move(t));
    return *this;
}

Tween& Tween::appendInterval(float seconds) {
    if (Sequence* s = sequence()) s->appendInterval(seconds);
    return *this;
}

Tween& Tween::appendCallback(std::function<void()> fn) {
    if (Sequence* s = sequence()) s->appendCallback(std::move(fn));
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (Sequence* s = sequence()) s->onComplete_ = std::move(fn);
    return *this;
}

Tween& Tween::ownedBy(ObjectRef owner) {
    if (Sequence* s = sequence()) {
        s->owner_ = owner;
        s->owned_ = true;
    }
    return *this;
}

Sequence* Tween::sequence() const {
    return manager_ ? manager_->find(id_) : nullptr;
}

}  // namespace abc
