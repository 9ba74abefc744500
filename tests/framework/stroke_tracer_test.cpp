#include "framework/stroke_tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace abc {
namespace {

using Points = std::vector<Vec2>;

// Points every `step` units from a to b, both ends included.
Points line(Vec2 a, Vec2 b, float step = 12) {
    float len = std::hypot(b.x - a.x, b.y - a.y);
    int n = std::max(1, static_cast<int>(std::round(len / step)));
    Points out;
    for (int i = 0; i <= n; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(n);
        out.push_back({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
    }
    return out;
}

// Anticlockwise from the top, almost closed, as an O is written.
Points circle(Vec2 c, float r) {
    Points out;
    for (int i = 0; i <= 34; ++i) {
        float a = 1.5708f + static_cast<float>(i) * 6.0f / 34.0f;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

// A capital T: the bar, then the stem.
StrokeTracer letterT() {
    return StrokeTracer({line({-100, 100}, {100, 100}), line({0, 100}, {0, -150})}, {});
}

void trace(StrokeTracer& t, const Points& pts) {
    t.press(pts.front());
    for (const auto& p : pts) t.move(p);
    t.release();
}

TEST(StrokeTracer, StrokesTracedInOrderFinishTheLetter) {
    StrokeTracer t = letterT();
    trace(t, t.strokes()[0]);
    EXPECT_EQ(t.stroke(), 1u);
    trace(t, t.strokes()[1]);
    EXPECT_TRUE(t.done());
    // Each finished stroke is inked as the stroke itself.
    ASSERT_EQ(t.ink().size(), 2u);
    EXPECT_TRUE(t.ink()[0].finished && t.ink()[1].finished);
    EXPECT_EQ(t.ink()[1].points.size(), t.strokes()[1].size());
}

TEST(StrokeTracer, WrongDirectionOrWrongStrokeDoesNotAdvance) {
    StrokeTracer t = letterT();
    Points back(t.strokes()[0].rbegin(), t.strokes()[0].rend());
    trace(t, back);
    trace(t, t.strokes()[1]);  // the stem before the bar
    EXPECT_EQ(t.stroke(), 0u);
    EXPECT_EQ(t.point(), 0u);
    // Touched at its start, then crossed further on by a finger coming from elsewhere.
    trace(t, {t.strokes()[0][0]});
    trace(t, line({-20, -50}, {-20, 150}, 4));
    EXPECT_EQ(t.point(), 0u);
    // Begun rightly, then going back the way it came: the progress stays where it got to.
    t.press(t.strokes()[0][0]);
    for (int i = 0; i <= 6; ++i) t.move(t.strokes()[0][i]);
    std::size_t reached = t.point();
    for (int i = 6; i >= 0; --i) t.move(t.strokes()[0][i]);
    EXPECT_EQ(t.point(), reached);
    EXPECT_GT(reached, 3u);
}

TEST(StrokeTracer, LeavingTheBandOrLiftingKeepsWhatWasDone) {
    StrokeTracer t = letterT();
    const Points& bar = t.strokes()[0];
    t.press(bar[0]);
    for (int i = 0; i <= 8; ++i) t.move(bar[i]);
    std::size_t reached = t.point();
    // Off the bar, along it, far outside the band: nothing advances.
    for (int i = 8; i < static_cast<int>(bar.size()); ++i) t.move({bar[i].x, bar[i].y + 200});
    EXPECT_EQ(t.point(), reached);
    // Back where it left: it goes on.
    for (int i = 8; i < static_cast<int>(bar.size()); ++i) t.move(bar[i]);
    EXPECT_EQ(t.stroke(), 1u);

    // Lifted halfway down the stem, pressed again where it stopped.
    const Points& stem = t.strokes()[1];
    t.press(stem[0]);
    for (int i = 0; i <= 10; ++i) t.move(stem[i]);
    t.release();
    reached = t.point();
    EXPECT_GE(reached, 9u);
    EXPECT_EQ(t.stroke(), 1u);
    t.press(stem[reached]);
    for (std::size_t i = reached; i < stem.size(); ++i) t.move(stem[i]);
    EXPECT_TRUE(t.done());
}

TEST(StrokeTracer, AFastFingerThatSkipsPointsStillFinishes) {
    StrokeTracer t({circle({0, 0}, 150)}, {});
    const Points& o = t.strokes()[0];
    t.press(o[0]);
    for (std::size_t i = 0; i < o.size(); i += 5) t.move(o[i]);  // 60 units a frame
    t.move(o.back());
    EXPECT_TRUE(t.done());
}

TEST(StrokeTracer, AShortcutAcrossALoopDoesNotFinishIt) {
    StrokeTracer t({circle({0, 0}, 150)}, {});
    const Points& o = t.strokes()[0];
    t.press(o[0]);
    t.move({0, 0});  // straight across the middle, outside the band
    t.move(o.back());
    EXPECT_FALSE(t.done());
    EXPECT_EQ(t.point(), 0u);
}

TEST(StrokeTracer, ADotIsWrittenByTouchingIt) {
    StrokeTracer t({line({0, 0}, {0, -100}), {{0, 60}, {0, 48}}}, {});
    trace(t, t.strokes()[0]);
    t.press({4, 55});
    t.release();
    EXPECT_TRUE(t.done());
    // Two dots closer than the band: a tap on the first writes it alone, one on the second the
    // second.
    StrokeTracer dots({{{-20, 60}, {-20, 48}}, {{20, 60}, {20, 48}}}, {});
    dots.press({-20, 58});
    dots.move({-20, 50});
    dots.release();
    EXPECT_EQ(dots.stroke(), 1u);
    dots.press({20, 58});
    dots.release();
    EXPECT_TRUE(dots.done());
}

TEST(StrokeTracer, InkIsDrawnInToTheStrokeAndBrokenOutsideTheBand) {
    StrokeTracer t = letterT();
    const auto& r = t.rules();
    t.press({-100, 100});
    t.move({-60, 100 + r.band * 0.9f});  // wobbling wide, still within the band
    t.move({-60, 100 + r.band * 3});     // out
    t.move({-20, 100 + r.band * 3});
    t.move({-20, 100});  // back in
    t.move({0, 100});
    t.release();
    ASSERT_EQ(t.ink().size(), 2u);
    float widest = 0;
    for (const auto& k : t.ink())
        for (const auto& p : k.points) widest = std::max(widest, t.distanceToStroke(0, p));
    EXPECT_NEAR(widest, r.inkBand, 0.01f);
}

TEST(StrokeTracer, ALongScribbleDoesNotGrowTheInk) {
    StrokeTracer::Rules rules;
    rules.maxInkPoints = 300;
    StrokeTracer t({line({-100, 100}, {100, 100}), line({0, 100}, {0, -150})}, rules);
    trace(t, t.strokes()[0]);
    std::size_t finishedPoints = t.inkPoints();
    t.press({0, 0});
    for (int i = 0; i < 20000; ++i)
        t.move({static_cast<float>(i % 2 ? 20 : -20), static_cast<float>(i % 97)});
    EXPECT_LE(t.inkPoints(), rules.maxInkPoints);
    EXPECT_LE(t.ink().size(), rules.maxInkPieces + 1);
    EXPECT_TRUE(t.ink().front().finished);  // the finished bar is kept whole
    EXPECT_EQ(t.ink().front().points.size(), finishedPoints);
    t.release();
}

// Points from nowhere (no number, or past any float's range) move nothing and are no undefined
// conversion of a distance to a count of steps.
TEST(StrokeTracer, PointsThatAreNoNumberMoveNothing) {
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    for (Vec2 p : {Vec2{kNan, 0}, Vec2{0, kInf}, Vec2{-kInf, kInf}, Vec2{3e38f, -3e38f}}) {
        StrokeTracer t = letterT();
        t.press({-100, 100});
        t.move(p);
        t.move({-100, 100});
        t.release();
        EXPECT_FALSE(t.done());
    }
}

TEST(StrokeTracer, EmptyStrokesAreLeftOut) {
    StrokeTracer t({{}, line({0, 0}, {0, -100}), {}}, {});
    EXPECT_EQ(t.strokeCount(), 1u);
    StrokeTracer none({}, {});
    EXPECT_TRUE(none.done());
    none.press({0, 0});
    none.move({10, 10});
    EXPECT_TRUE(none.ink().empty());
}

}  // namespace
}  // namespace abc
