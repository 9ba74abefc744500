#include "framework/stroke_tracer.h"

#include <algorithm>
#include <cmath>

namespace abc {
namespace {

float dist(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A finger's way may turn this far from the stroke's (the cosine) and still count as following
// it: a child's wobble goes sideways, never backwards.
constexpr float kBackwards = -0.3f;

Vec2 nearestOnSegment(Vec2 p, Vec2 a, Vec2 b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    if (len2 <= 0) return a;
    float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f);
    return {a.x + t * dx, a.y + t * dy};
}

}  // namespace

StrokeTracer::StrokeTracer(std::vector<std::vector<Vec2>> strokes, Rules rules) : rules_(rules) {
    // A stroke without points cannot be written; the letter is the strokes that can.
    std::erase_if(strokes, [](const std::vector<Vec2>& s) { return s.empty(); });
    strokes_ = std::move(strokes);
    for (const auto& s : strokes_) {
        std::vector<float> along{0};
        for (std::size_t i = 1; i < s.size(); ++i)
            along.push_back(along.back() + dist(s[i - 1], s[i]));
        along_.push_back(std::move(along));
    }
}

void StrokeTracer::press(Vec2 p) {
    down_ = true;
    holding_ = false;
    finishedInTouch_ = false;
    inkOpen_ = false;
    last_ = p;
    sample(p, {});
}

// The path between two frames' positions is looked at in short steps, so a finger that crossed
// many points in one frame still carries the progress along them.
void StrokeTracer::move(Vec2 p) {
    if (!down_) return;
    float d = dist(last_, p);
    // A jump across the whole screen is looked at in at most 512 steps; a distance that is no
    // number (a point from nowhere) in one.
    float wanted = std::ceil(d / rules_.sampleStep);
    int steps = wanted >= 512 ? 512 : wanted > 1 ? static_cast<int>(wanted) : 1;
    Vec2 motion{p.x - last_.x, p.y - last_.y};
    for (int i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(steps);
        sample({last_.x + motion.x * f, last_.y + motion.y * f}, motion);
    }
    last_ = p;
}

void StrokeTracer::release() {
    down_ = false;
    holding_ = false;
    inkOpen_ = false;
}

void StrokeTracer::sample(Vec2 p, Vec2 motion) {
    if (done()) return;
    addInk(p);
    advance(p, motion);
}

// Only a finger moving the way the stroke goes there carries the progress on: a finger going
// back, or across, never does.
void StrokeTracer::advance(Vec2 p, Vec2 motion) {
    const auto& pts = strokes_[stroke_];
    const auto& along = along_[stroke_];
    std::size_t best = point_;
    float bestD = dist(p, pts[point_]);
    // A finger that let go of the progress takes it up again only where it got to; in the touch
    // that finished the stroke before, only once it is nearer to this one's start than to that.
    if (!holding_ && bestD > rules_.band) return;
    if (!holding_ && stroke_ > 0 && finishedInTouch_ && distanceToStroke(stroke_ - 1, p) <= bestD)
        return;
    begun_ = true;
    float speed = std::hypot(motion.x, motion.y);
    for (std::size_t j = point_ + 1; j < pts.size() && speed > 0; ++j) {
        if (j > point_ + 1 && along[j] - along[point_] > rules_.lookAhead) break;
        Vec2 way{pts[j].x - pts[j - 1].x, pts[j].y - pts[j - 1].y};
        float wayLen = std::hypot(way.x, way.y);
        bool forward =
            wayLen <= 0 || (motion.x * way.x + motion.y * way.y) > kBackwards * speed * wayLen;
        float d = dist(p, pts[j]);
        if (forward && d <= rules_.band && d < bestD) {
            best = j;
            bestD = d;
        }
    }
    point_ = best;
    holding_ = bestD <= rules_.band;
    if (remaining() <= rules_.endSlack) finishStroke();
}

float StrokeTracer::remaining() const {
    const auto& along = along_[stroke_];
    return along.back() - along[point_];
}

void StrokeTracer::finishStroke() {
    std::erase_if(ink_, [&](const Ink& k) { return k.stroke == stroke_ && !k.finished; });
    ink_.push_back({stroke_, true, strokes_[stroke_]});
    ++revision_;
    ++stroke_;
    point_ = 0;
    begun_ = false;
    holding_ = false;
    finishedInTouch_ = down_;
    inkOpen_ = false;
}

void StrokeTracer::addInk(Vec2 p) {
    Vec2 q = nearestOnStroke(stroke_, p);
    float off = dist(p, q);
    if (off > rules_.band) {
        inkOpen_ = false;
        return;
    }
    if (off > rules_.inkBand) {
        float k = rules_.inkBand / off;
        p = {q.x + (p.x - q.x) * k, q.y + (p.y - q.y) * k};
    }
    if (!inkOpen_) {
        ink_.push_back({stroke_, false, {}});
        inkOpen_ = true;
    }
    auto& pts = ink_.back().points;
    if (!pts.empty() && dist(pts.back(), p) < 1.0f) return;  // a finger held still adds nothing
    pts.push_back(p);
    ++revision_;
    trimInk();
}

// The oldest of the finger's ink goes first; a finished stroke's ink stays.
void StrokeTracer::trimInk() {
    auto unfinished = [](const Ink& k) { return !k.finished; };
    while (static_cast<std::size_t>(std::count_if(ink_.begin(), ink_.end(), unfinished)) >
           rules_.maxInkPieces)
        ink_.erase(std::find_if(ink_.begin(), ink_.end(), unfinished));
    std::size_t total = inkPoints();
    while (total > rules_.maxInkPoints) {
        auto oldest =
            std::find_if(ink_.begin(), ink_.end(), [](const Ink& k) { return !k.finished; });
        if (oldest == ink_.end()) return;
        bool open = inkOpen_ && oldest == ink_.end() - 1;
        std::size_t keep = open ? 1 : 0;
        std::size_t drop = std::min(total - rules_.maxInkPoints, oldest->points.size() - keep);
        if (drop == 0) return;
        oldest->points.erase(oldest->points.begin(),
                             oldest->points.begin() + static_cast<std::ptrdiff_t>(drop));
        total -= drop;
        if (oldest->points.empty()) ink_.erase(oldest);
    }
}

std::size_t StrokeTracer::inkPoints() const {
    std::size_t n = 0;
    for (const auto& k : ink_) n += k.points.size();
    return n;
}

float StrokeTracer::distanceToStroke(std::size_t stroke, Vec2 p) const {
    if (stroke >= strokes_.size()) return INFINITY;
    return dist(p, nearestOnStroke(stroke, p));
}

Vec2 StrokeTracer::nearestOnStroke(std::size_t stroke, Vec2 p) const {
    if (stroke >= strokes_.size()) return p;
    const auto& s = strokes_[stroke];
    Vec2 best = s.front();
    float bestD = dist(p, best);
    for (std::size_t i = 1; i < s.size(); ++i) {
        Vec2 q = nearestOnSegment(p, s[i - 1], s[i]);
        float d = dist(p, q);
        if (d < bestD) {
            best = q;
            bestD = d;
        }
    }
    return best;
}

Vec2 StrokeTracer::nextPoint() const {
    if (done()) return {};
    return strokes_[stroke_][point_];
}

// The first point far enough on to give a direction; at a stroke's end, the way it was going.
Vec2 StrokeTracer::nextDirection() const {
    if (done()) return {1, 0};
    const auto& s = strokes_[stroke_];
    Vec2 from = s[point_];
    for (std::size_t j = point_ + 1; j < s.size(); ++j) {
        float d = dist(from, s[j]);
        if (d > 1.0f) return {(s[j].x - from.x) / d, (s[j].y - from.y) / d};
    }
    if (point_ > 0) {
        float d = dist(s[point_ - 1], from);
        if (d > 0) return {(from.x - s[point_ - 1].x) / d, (from.y - s[point_ - 1].y) / d};
    }
    return {0, -1};  // a one-point stroke: a tap, shown going down
}

}  // namespace abc
