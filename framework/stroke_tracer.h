#pragma once

#include <cstddef>
#include <vector>

#include "platform/math.h"

namespace abc {

// A letter written stroke by stroke with a finger. The strokes come in the order they are
// written, each a list of points in the direction of writing; the finger's points come in
// canvas units, every one the device recorded, and may lie far apart when the finger is fast.
//
// Progress along the current stroke is a length along it: how far the child has written it.
// A touch takes the stroke up only where it was pressed within the band of the point reached
// (where the stroke goes on); from then on the finger carries the progress while it stays
// within the band, its place on the stroke followed continuously (the straight way between two
// of its points looked at in short steps, each step's place sought only a short way along the
// stroke from the last), and the progress is the farthest place it got to. So a jump to a later
// part of the stroke, a crossing from elsewhere or a point that happens to fall near gives
// nothing, and neither does a corner cut outside the band. A finger that leaves the band lets
// go of the progress; it takes it up again without lifting only if it comes back to the point
// reached soon (within `rejoin` of travel), else it must lift and press there again. A lift
// keeps what was done. The touch that finished a stroke may go on into the next one once it is
// nearer to that one's start than to the stroke it finished, so one tap on a letter's two
// close dots writes one of them. A stroke is finished when what is left of it is shorter than
// the end slack; the next stroke is then the current one.
//
// The slips a child makes are told to whoever shows them (`takeSlips`): a press away from
// where the stroke goes on, going back along the stroke by more than the ink's width, leaving
// the band. A try is a touch whose finger moved at least `tapTravel`; it failed when it
// advanced the stroke by less than a tenth of its length; the tries failed on the current
// stroke are counted.
//
// The ink is where the finger went while it carried the progress, drawn in to lie at most
// `inkBand` from the stroke (so a wobbly line stays on the letter): thick polylines, broken
// where the finger let go, at most `maxInkPoints` points and `maxInkPieces` pieces in all (the
// oldest go first), so a long scribble does not grow memory. A finished stroke's ink becomes
// the stroke itself, neat from end to end.
class StrokeTracer {
  public:
    struct Rules {
        float band = 60;       // farthest a finger carrying the progress lies from the stroke
        float reach = 30;      // farthest along the stroke the finger's place moves in a step
        float slack = 15;      // how much farther from the finger its place may be, to go on
        float endSlack = 20;   // what may be left of a stroke when it counts as finished
        float sampleStep = 4;  // the finger's way between two of its points is looked at this often
        float inkBand = 10;    // farthest the ink lies from the stroke
        float inkWidth = 45;   // the ink line: going back farther than this is a slip
        float rejoin = 60;     // travel off the band after which the finger must lift to go on
        float tapTravel = 12;  // a touch whose finger moved less is a tap, not a try
        float leap = 120;      // the farthest apart two of the finger's points are a way it went
        std::size_t maxInkPoints = 2000;
        std::size_t maxInkPieces = 64;
    };
    enum class Slip { PressedAway, Backwards, LeftBand };
    struct Ink {
        std::size_t stroke = 0;  // whose ink it is
        bool finished = false;   // the stroke itself, laid when it was finished
        std::vector<Vec2> points;
    };

    StrokeTracer() = default;
    StrokeTracer(std::vector<std::vector<Vec2>> strokes, Rules rules);

    // The finger: down, each point it was recorded at, up.
    void press(Vec2 p);
    void move(Vec2 p);
    void release();
    // A wider or narrower band from the next press on (the screen changed).
    void setBand(float band) { rules_.band = band; }

    std::size_t strokeCount() const { return strokes_.size(); }
    // The stroke being written; strokeCount() once the letter is done.
    std::size_t stroke() const { return stroke_; }
    // How far the current stroke is written: its length, the last of its points reached, and
    // the share of its length.
    float reached() const { return at_; }
    std::size_t point() const;
    float share() const;
    bool begun() const { return at_ > 0; }
    bool done() const { return stroke_ >= strokes_.size(); }
    bool fingerDown() const { return down_; }
    // The finger carries the progress.
    bool holding() const { return holding_; }
    // This touch wrote something: it advanced a stroke or finished one.
    bool touchWrote() const { return wrote_; }
    // How far the finger has moved since it was pressed.
    float touchTravel() const { return travel_; }
    // Where the child goes on: the point reached on the current stroke, and the way the stroke
    // goes from there over its next stretch (about an ink width; a unit vector).
    Vec2 nextPoint() const;
    Vec2 nextDirection() const;

    // The slips since the last call, in order.
    std::vector<Slip> takeSlips();
    int failedTries() const { return failedTries_; }
    void forgetFailedTries() { failedTries_ = 0; }

    const std::vector<std::vector<Vec2>>& strokes() const { return strokes_; }
    const std::vector<Ink>& ink() const { return ink_; }
    std::size_t inkPoints() const;
    // Grows whenever the ink changes, so a drawing of it is remade only then.
    std::size_t inkRevision() const { return revision_; }
    const Rules& rules() const { return rules_; }

    // Distance from p to the stroke's polyline, and the point of it nearest to p.
    float distanceToStroke(std::size_t stroke, Vec2 p) const;
    Vec2 nearestOnStroke(std::size_t stroke, Vec2 p) const;
    // The point of the stroke `length` along it.
    Vec2 pointAlong(std::size_t stroke, float length) const;

  private:
    struct Place {
        float along = 0;  // length along the stroke
        Vec2 at;          // the point there
        float distance = 0;
    };
    void sample(Vec2 p);
    void follow(Vec2 p);
    bool takeUp(Vec2 p);
    bool headingAlong(float along) const;
    void letGo();
    void finishStroke();
    void addInk(Vec2 p, Vec2 onStroke);
    void trimInk();
    // The point of the current stroke nearest to p between two lengths along it.
    Place nearestBetween(Vec2 p, float from, float to, float slack) const;
    float length(std::size_t stroke) const { return along_[stroke].back(); }

    std::vector<std::vector<Vec2>> strokes_;
    std::vector<std::vector<float>> along_;  // length along each stroke up to each point
    Rules rules_;
    std::size_t stroke_ = 0;
    float at_ = 0;          // the progress: length written of the current stroke
    float place_ = 0;       // where on it the finger carrying the progress is
    float takenAt_ = 0;     // where the finger took it up
    float heldTravel_ = 0;  // how far the finger has moved since
    Vec2 heading_;          // the way it has been going lately
    bool down_ = false;
    bool holding_ = false;
    bool wrote_ = false;
    bool heldInTouch_ = false;      // this touch has carried the progress
    bool finishedInTouch_ = false;  // this touch finished the stroke before the current one
    bool backCued_ = false;         // the finger's going back was told; it must come forward again
    float offTravel_ = 0;           // the finger's travel since it let go of the progress
    float travel_ = 0;
    float touchFrom_ = 0;  // the progress when the touch began
    int failedTries_ = 0;
    Vec2 last_;     // the finger's last point
    Vec2 sampled_;  // the last step looked at on the way to it
    std::vector<Slip> slips_;
    bool inkOpen_ = false;  // the last sample added to the newest ink piece
    std::vector<Ink> ink_;
    std::size_t revision_ = 0;
};

}  // namespace abc
