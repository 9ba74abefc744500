#pragma once

#include <cstddef>
#include <vector>

#include "platform/math.h"

namespace abc {

// A letter written stroke by stroke with a finger. The strokes come in the order they are
// written, each a list of points in the direction of writing; the finger's samples come in
// canvas units, as often as the frames come, and may lie far apart when the finger is fast.
//
// Progress along the current stroke is a point index. A sample advances it to the nearest of
// the next few points (by length along the stroke) that lies within the band around the stroke
// and nearer to the finger than the point already reached, while the finger moves the way the
// stroke goes there; so a finger going backwards never advances, and a fast finger that skips
// points is not lost. The finger carries the progress only while it holds it: from a sample
// within the band of the point reached, through every following sample that stays so. A stroke
// is thus begun only from its start, and a finger that crosses the stroke further on, coming
// from elsewhere, moves nothing; leaving the band or lifting keeps what was done, and the
// finger goes on from there. The touch that finished a stroke begins the next one only once it
// is nearer to that one's start than to the stroke it finished, so one tap on a letter's two
// close dots writes one of them. A stroke is finished when what
// is left of it is shorter than the end slack; the next stroke is then the current one.
//
// The ink is where the finger went within the band of the current stroke, drawn in to lie at
// most `inkBand` from the stroke (so a wobbly line stays on the letter): thick polylines,
// broken where the finger left the band, at most `maxInkPoints` points and `maxInkPieces`
// pieces in all (the oldest go first), so a long scribble does not grow memory. A finished
// stroke's ink becomes the stroke itself, neat from end to end.
class StrokeTracer {
  public:
    struct Rules {
        float band = 60;       // farthest a counted sample lies from the stroke
        float lookAhead = 45;  // how far along the stroke one sample may carry the progress
        float endSlack = 20;   // what may be left of a stroke when it counts as finished
        float sampleStep = 6;  // a fast finger's path is looked at this often
        float inkBand = 10;    // farthest the ink lies from the stroke
        std::size_t maxInkPoints = 2000;
        std::size_t maxInkPieces = 64;
    };
    struct Ink {
        std::size_t stroke = 0;  // whose ink it is
        bool finished = false;   // the stroke itself, laid when it was finished
        std::vector<Vec2> points;
    };

    StrokeTracer() = default;
    StrokeTracer(std::vector<std::vector<Vec2>> strokes, Rules rules);

    // The finger: down, dragged (each frame's position), up.
    void press(Vec2 p);
    void move(Vec2 p);
    void release();

    std::size_t strokeCount() const { return strokes_.size(); }
    // The stroke being written; strokeCount() once the letter is done.
    std::size_t stroke() const { return stroke_; }
    // The point of the current stroke reached so far (0 before it is begun).
    std::size_t point() const { return point_; }
    bool begun() const { return begun_; }
    bool done() const { return stroke_ >= strokes_.size(); }
    bool fingerDown() const { return down_; }
    // Where the child goes on: the point reached on the current stroke, and the direction of
    // the stroke from there (a unit vector; the first segment's at its start).
    Vec2 nextPoint() const;
    Vec2 nextDirection() const;

    const std::vector<std::vector<Vec2>>& strokes() const { return strokes_; }
    const std::vector<Ink>& ink() const { return ink_; }
    std::size_t inkPoints() const;
    // Grows whenever the ink changes, so a drawing of it is remade only then.
    std::size_t inkRevision() const { return revision_; }
    const Rules& rules() const { return rules_; }

    // Distance from p to the stroke's polyline, and the point of it nearest to p.
    float distanceToStroke(std::size_t stroke, Vec2 p) const;
    Vec2 nearestOnStroke(std::size_t stroke, Vec2 p) const;

  private:
    void sample(Vec2 p, Vec2 motion);
    void advance(Vec2 p, Vec2 motion);
    void finishStroke();
    void addInk(Vec2 p);
    void trimInk();
    float remaining() const;  // length of the current stroke from the point reached to its end

    std::vector<std::vector<Vec2>> strokes_;
    std::vector<std::vector<float>> along_;  // length along each stroke up to each point
    Rules rules_;
    std::size_t stroke_ = 0;
    std::size_t point_ = 0;
    bool begun_ = false;
    bool down_ = false;
    bool holding_ = false;          // the last sample lay within the band of the point reached
    bool finishedInTouch_ = false;  // this touch finished the stroke before the current one
    bool inkOpen_ = false;          // the last sample added to the newest ink piece
    Vec2 last_;
    std::vector<Ink> ink_;
    std::size_t revision_ = 0;
};

}  // namespace abc
