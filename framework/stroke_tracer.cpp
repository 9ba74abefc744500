#include "framework/stroke_tracer.h"

#include <algorithm>
#include <cmath>

namespace abc {
namespace {

float dist(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A try that took the stroke less far than this share of it failed.
constexpr float kFailedShare = 0.1f;
// The finger's heading is its way over its last steps, each step's weight this share of the
// one after it; it follows the stroke when within about 50 degrees of the stroke's way.
constexpr float kHeadingKeep = 0.85f;
constexpr float kHeadingAlong = 0.64f;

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
    wrote_ = false;
    heldInTouch_ = false;
    finishedInTouch_ = false;
    backCued_ = false;
    inkOpen_ = false;
    travel_ = 0;
    offTravel_ = 0;
    touchFrom_ = at_;
    last_ = sampled_ = p;
    if (done()) return;
    if (!takeUp(p)) slips_.push_back(Slip::PressedAway);
    sample(p);
}

// The way between the finger's last point and this one is looked at in short steps, so a fast
// finger carries the progress along every point it passed, and one whose straight way between
// two points leaves the band lets go there. Points farther apart than `leap` are a jump, not a
// way the finger went: it lets go.
void StrokeTracer::move(Vec2 p) {
    if (!down_) return;
    float d = dist(last_, p);
    travel_ += d;
    if (d > rules_.leap) {
        if (holding_) slips_.push_back(Slip::LeftBand);
        letGo();
        offTravel_ = d;
        last_ = sampled_ = p;
        return;
    }
    // A long move is looked at in at most 512 steps; a distance that is no number (a point
    // from nowhere) in one.
    float wanted = std::ceil(d / rules_.sampleStep);
    int steps = wanted >= 512 ? 512 : wanted > 1 ? static_cast<int>(wanted) : 1;
    Vec2 from = last_;
    for (int i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(steps);
        sample({from.x + (p.x - from.x) * f, from.y + (p.y - from.y) * f});
    }
    last_ = p;
}

// A touch that moved and took the stroke less than a tenth of its length on is a failed try.
void StrokeTracer::release() {
    if (down_ && !done() && !finishedInTouch_ && travel_ >= rules_.tapTravel &&
        at_ - touchFrom_ < kFailedShare * length(stroke_))
        ++failedTries_;
    down_ = false;
    letGo();
}

void StrokeTracer::sample(Vec2 p) {
    if (done()) return;
    float step = dist(sampled_, p);
    if (!holding_) {
        sampled_ = p;
        offTravel_ += step;
        // A finger that let go comes back soon to where it stopped; the touch that finished the
        // stroke before goes on into this one soon, once nearer to its start than to that one.
        bool soon = heldInTouch_ && offTravel_ <= rules_.rejoin;
        if (soon && finishedInTouch_)
            soon = distanceToStroke(stroke_ - 1, p) > dist(p, nextPoint());
        if (!soon || !takeUp(p)) return;
    }
    follow(p);
}

// The press, or a finger coming back, takes the stroke up within the band of the point
// reached; its place starts there, never ahead of it.
bool StrokeTracer::takeUp(Vec2 p) {
    if (dist(p, nextPoint()) > rules_.band) return false;
    holding_ = heldInTouch_ = true;
    place_ = takenAt_ = nearestBetween(p, at_ - rules_.band, at_, 0).along;
    heldTravel_ = 0;
    heading_ = {};
    // A stroke no longer than the band, a dot, is written by touching it.
    if (length(stroke_) <= rules_.band) at_ = place_ = length(stroke_);
    return true;
}

// The finger's place is the point of the stroke nearest to it within `reach` of its last place,
// so it follows the finger continuously; the progress is the farthest the finger got, but never
// more than twice its travel since it took the stroke up (so a press ahead of the point reached
// gains nothing by itself, and a finger inside a curve or a corner keeps up).
void StrokeTracer::follow(Vec2 p) {
    Vec2 from = sampled_;
    float step = dist(from, p);
    sampled_ = p;
    heldTravel_ += step;
    // Ahead the finger may cut a corner the stroke turns sharply at: it looks twice as far.
    Place finger = nearestBetween(p, place_ - rules_.reach, place_ + 2 * rules_.reach, 0);
    if (finger.distance > rules_.band) {
        letGo();
        slips_.push_back(Slip::LeftBand);
        return;
    }
    // The place may run on to a later part close by; what is written is where the finger is.
    place_ =
        nearestBetween(p, place_ - rules_.reach, place_ + 2 * rules_.reach, rules_.slack).along;
    float written = std::min(finger.along, takenAt_ + 2 * heldTravel_);
    // Only a finger heading the way the stroke goes takes it on: one going across writes nothing.
    heading_ = {heading_.x * kHeadingKeep + p.x - from.x, heading_.y * kHeadingKeep + p.y - from.y};
    if (written > at_ && headingAlong(written)) {
        at_ = written;
        wrote_ = true;
    }
    if (at_ - finger.along > rules_.inkWidth && !backCued_) {
        backCued_ = true;
        slips_.push_back(Slip::Backwards);
    } else if (at_ - finger.along < rules_.inkWidth / 2) {
        backCued_ = false;
    }
    addInk(p, finger.at);
    if (length(stroke_) - at_ <= rules_.endSlack) finishStroke();
}

bool StrokeTracer::headingAlong(float along) const {
    const auto& s = strokes_[stroke_];
    const auto& lengths = along_[stroke_];
    if (s.size() < 2) return true;
    auto after = std::upper_bound(lengths.begin(), lengths.end(), along);
    std::size_t i =
        std::clamp<std::size_t>(static_cast<std::size_t>(after - lengths.begin()), 1, s.size() - 1);
    Vec2 way{s[i].x - s[i - 1].x, s[i].y - s[i - 1].y};
    float h = std::hypot(heading_.x, heading_.y), w = std::hypot(way.x, way.y);
    if (h <= 0 || w <= 0) return false;
    return heading_.x * way.x + heading_.y * way.y >= kHeadingAlong * h * w;
}

void StrokeTracer::letGo() {
    holding_ = false;
    inkOpen_ = false;
    offTravel_ = 0;
}

void StrokeTracer::finishStroke() {
    std::erase_if(ink_, [&](const Ink& k) { return k.stroke == stroke_ && !k.finished; });
    ink_.push_back({stroke_, true, strokes_[stroke_]});
    ++revision_;
    ++stroke_;
    at_ = place_ = 0;
    touchFrom_ = 0;
    failedTries_ = 0;
    wrote_ = true;
    letGo();
    finishedInTouch_ = down_;
}

void StrokeTracer::addInk(Vec2 p, Vec2 onStroke) {
    float off = dist(p, onStroke);
    if (off > rules_.inkBand) {
        float k = rules_.inkBand / off;
        p = {onStroke.x + (p.x - onStroke.x) * k, onStroke.y + (p.y - onStroke.y) * k};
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
        auto oldest = std::find_if(ink_.begin(), ink_.end(), unfinished);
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

std::vector<StrokeTracer::Slip> StrokeTracer::takeSlips() {
    std::vector<Slip> out;
    out.swap(slips_);
    return out;
}

std::size_t StrokeTracer::inkPoints() const {
    std::size_t n = 0;
    for (const auto& k : ink_) n += k.points.size();
    return n;
}

std::size_t StrokeTracer::point() const {
    if (done()) return 0;
    const auto& along = along_[stroke_];
    auto after = std::upper_bound(along.begin(), along.end(), at_);
    return static_cast<std::size_t>(after - along.begin()) - 1;
}

float StrokeTracer::share() const {
    if (done()) return 1;
    float len = length(stroke_);
    return len > 0 ? at_ / len : 0;
}

// The nearest point, or with `slack` the farthest along of the parts' own nearest points less
// than `slack` farther from p than the nearest: where two parts of the stroke come close (the
// two sides of a V), the finger's place goes on to the later one.
StrokeTracer::Place StrokeTracer::nearestBetween(Vec2 p, float from, float to, float slack) const {
    const auto& s = strokes_[stroke_];
    const auto& along = along_[stroke_];
    from = std::max(from, 0.0f);
    to = std::max(from, std::min(to, along.back()));
    std::vector<Place> parts;  // the segments p lies across: their points nearest to it
    Place best{from, pointAlong(stroke_, from), 0};
    best.distance = dist(p, best.at);
    for (std::size_t i = 1; i < s.size(); ++i) {
        float a = along[i - 1], b = along[i];
        if (b < from || a > to || b <= a) continue;
        Vec2 d{(s[i].x - s[i - 1].x) / (b - a), (s[i].y - s[i - 1].y) / (b - a)};
        float across = (p.x - s[i - 1].x) * d.x + (p.y - s[i - 1].y) * d.y + a;
        float t = std::clamp(across, std::max(a, from), std::min(b, to));
        Vec2 q{s[i - 1].x + d.x * (t - a), s[i - 1].y + d.y * (t - a)};
        Place part{t, q, dist(p, q)};
        if (part.distance < best.distance) best = part;
        // Only a part that p lies across counts as a later part close by, not its end.
        if (t == across) parts.push_back(part);
    }
    float farthest = best.distance + slack;
    Place chosen = best;
    for (const Place& part : parts)
        if (slack > 0 && part.distance <= farthest && part.along > chosen.along) chosen = part;
    return chosen;
}

Vec2 StrokeTracer::pointAlong(std::size_t stroke, float length) const {
    const auto& s = strokes_[stroke];
    const auto& along = along_[stroke];
    if (length <= 0 || s.size() == 1) return s.front();
    if (length >= along.back()) return s.back();
    auto after = std::upper_bound(along.begin(), along.end(), length);
    std::size_t i = static_cast<std::size_t>(after - along.begin());
    float seg = along[i] - along[i - 1];
    float f = seg > 0 ? (length - along[i - 1]) / seg : 0;
    return {s[i - 1].x + (s[i].x - s[i - 1].x) * f, s[i - 1].y + (s[i].y - s[i - 1].y) * f};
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
        Vec2 a = s[i - 1], b = s[i];
        float dx = b.x - a.x, dy = b.y - a.y;
        float len2 = dx * dx + dy * dy;
        float t =
            len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
        Vec2 q{a.x + t * dx, a.y + t * dy};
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
    return pointAlong(stroke_, at_);
}

// The way from the point reached to the point an ink width on (or the stroke's end); a stroke
// too short for a way, a tap, is shown going down.
Vec2 StrokeTracer::nextDirection() const {
    if (done()) return {1, 0};
    float len = length(stroke_);
    float from = std::min(at_, std::max(0.0f, len - rules_.inkWidth));
    Vec2 a = pointAlong(stroke_, from);
    Vec2 b = pointAlong(stroke_, std::min(len, from + rules_.inkWidth));
    float d = dist(a, b);
    if (d < 1.0f) return {0, -1};
    return {(b.x - a.x) / d, (b.y - a.y) / d};
}

}  // namespace abc
