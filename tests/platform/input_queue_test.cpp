#include "platform/input_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace abc {
namespace {

// What one frame saw, in a few words: the mouse's edges and state, its drags, the back key,
// the touch's phase, and where the mouse and the touch were.
std::string describe(const InputState& in) {
    static const char* kPhases[] = {"began", "moved", "still", "ended", "cancelled"};
    std::string s;
    if (in.mouseWentDown) s += "down ";
    if (in.mouseWentUp) s += "up ";
    if (in.mouseHeld) s += "held ";
    for (auto t : in.events)
        if (t == GuiEvent::Type::MouseDrag) s += "drag ";
    if (in.backReleased) s += "back ";
    for (Key k : in.keys)
        s += k == Key::Choose ? "choose " : k == Key::Next ? "next " : "previous ";
    s += "@" + std::to_string(static_cast<int>(in.mousePos.x)) + "," +
         std::to_string(static_cast<int>(in.mousePos.y));
    for (const Touch& t : in.touches)
        s += std::string(" ") + kPhases[static_cast<int>(t.phase)] + "@" +
             std::to_string(static_cast<int>(t.pos.x)) + "," +
             std::to_string(static_cast<int>(t.pos.y));
    return s;
}

// Plays a sequence of raw events, "|" ending each frame, and describes every frame.
// Events: down X Y, move X Y, up X Y, tdown F X Y, tmove F X Y, tup F X Y, tcancel F X Y,
// tgone F, back, letgo, choose, next, previous.
std::vector<std::string> play(const std::string& events) {
    InputQueue q;
    InputState in;
    std::vector<std::string> frames;
    std::istringstream words(events);
    auto point = [&] {
        float x = 0, y = 0;
        words >> x >> y;
        return Vec2{x, y};
    };
    for (std::string w; words >> w;) {
        InputQueue::FingerId f = 0;
        if (w[0] == 't' && w != "tgone") words >> f;
        if (w == "|") {
            q.latch(in);
            frames.push_back(describe(in));
            in.nextFrame();
        } else if (w == "down") {
            q.mouseDown(point());
        } else if (w == "move") {
            q.mouseMove(point());
        } else if (w == "up") {
            q.mouseUp(point());
        } else if (w == "tdown") {
            q.touchDown(f, point());
        } else if (w == "tmove") {
            q.touchMove(f, point());
        } else if (w == "tup") {
            q.touchUp(f, point());
        } else if (w == "tcancel") {
            q.touchCancel(f, point());
        } else if (w == "tgone") {
            words >> f;
            q.touchGone(f);
        } else if (w == "back") {
            q.back();
        } else if (w == "choose" || w == "next" || w == "previous") {
            q.key(w == "choose" ? Key::Choose : w == "next" ? Key::Next : Key::Previous);
        } else if (w == "letgo") {
            q.letGo();
        } else {
            ADD_FAILURE() << "unknown event " << w;
        }
    }
    return frames;
}

struct Case {
    const char* what;
    const char* events;
    std::vector<std::string> frames;
};

TEST(InputQueue, TurnsEventSequencesIntoFrames) {
    const Case cases[] = {
        {"a click between two frames is a press, then a release",
         "down 10 20 up 10 20 | | |",
         {"down held @10,20", "up @10,20", "@10,20"}},
        {"a move after the press waits: the press is hit-tested where it went down",
         "down 10 20 move 30 40 | |",
         {"down held @10,20", "held drag @30,40"}},
        {"moves before the press in its frame are taken with it",
         "move 1 1 move 2 2 down 3 3 |",
         {"down held @3,3"}},
        {"moves one after another are one move to the latest point",
         "down 0 0 | move 1 1 move 2 2 move 3 3 | |",
         {"down held @0,0", "held drag @3,3", "held @3,3"}},
        {"a move with no button held is no drag", "move 5 6 |", {"@5,6"}},
        {"a touchstart then a touchmove in one frame keep the touch's beginning",
         "tdown 1 5 5 tmove 1 6 6 | | |",
         {"@0,0 began@5,5", "@0,0 moved@6,6", "@0,0 still@6,6"}},
        {"a quick tap by touch is a beginning, then an end where it lifted",
         "tdown 1 5 5 tmove 1 6 6 tup 1 7 7 | | |",
         {"@0,0 began@5,5", "@0,0 ended@7,7", "@0,0"}},
        {"only the first finger counts until it lifts",
         "tdown 1 5 5 tdown 2 9 9 | tmove 2 8 8 tup 2 8 8 | tup 1 5 5 tdown 3 4 4 | |",
         {"@0,0 began@5,5", "@0,0 still@5,5", "@0,0 ended@5,5", "@0,0 began@4,4"}},
        {"the same finger down again lost its lift: the old touch is cancelled first",
         "tdown 1 5 5 | tdown 1 7 7 | |",
         {"@0,0 began@5,5", "@0,0 cancelled@5,5", "@0,0 began@7,7"}},
        {"a finger known to be up is cancelled and the next first finger taken",
         "tdown 1 5 5 | tgone 1 tdown 2 7 7 | |",
         {"@0,0 began@5,5", "@0,0 cancelled@5,5", "@0,0 began@7,7"}},
        {"letting go cancels the touch and releases the button where they were",
         "down 1 1 tdown 4 5 5 | move 2 2 tmove 4 6 6 letgo | | | tdown 9 8 8 |",
         {"down held @1,1", "held @1,1 began@5,5", "held drag @2,2 cancelled@6,6", "up @2,2",
          "@2,2 began@8,8"}},
        {"letting go with nothing held changes nothing", "letgo | move 3 3 |", {"@0,0", "@3,3"}},
        {"a press while held lost its release: the release comes first",
         "down 1 1 | down 2 2 | |",
         {"down held @1,1", "up @1,1", "down held @2,2"}},
        {"a release with nothing pressed is only a move", "up 5 5 | |", {"@5,5", "@5,5"}},
        {"a lift after letting go is not a second lift",
         "down 1 1 tdown 1 5 5 | | letgo up 1 1 tup 1 5 5 | | |",
         {"down held @1,1", "held @1,1 began@5,5", "held @1,1 cancelled@5,5", "up @1,1", "@1,1"}},
        {"the back key is an edge of its own frame",
         "down 1 1 back up 1 1 | | | |",
         {"down held @1,1", "held back @1,1", "up @1,1", "@1,1"}},
        {"each switch key is an edge of its own frame, in order, after a press before it",
         "down 1 1 choose choose next up 1 1 previous | | | | | | |",
         {"down held @1,1", "held choose @1,1", "held choose @1,1", "held next @1,1", "up @1,1",
          "previous @1,1", "@1,1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(play(c.events), c.frames) << c.what;
}

// A flood of clicks: each frame, a hundred presses and releases arrive at once.
TEST(InputQueue, StaysBoundedUnderAFloodOfClicksAndDrainsOneEdgeAFrame) {
    InputQueue q;
    InputState in;
    bool held = false;
    std::size_t most = 0;
    auto frame = [&] {
        q.latch(in);
        // Presses and releases alternate whatever was dropped.
        EXPECT_FALSE(in.mouseWentDown && held);
        EXPECT_FALSE(in.mouseWentUp && !held);
        if (in.mouseWentDown) held = true;
        if (in.mouseWentUp) held = false;
        EXPECT_LE(in.events.size(), 2u);
        in.nextFrame();
    };
    for (int f = 0; f < 1000; ++f) {
        for (int i = 0; i < 100; ++i) {
            Vec2 p{static_cast<float>(i), static_cast<float>(f)};
            q.mouseDown(p);
            q.mouseMove({p.x + 1, p.y});
            q.mouseUp({p.x + 1, p.y});
            q.touchDown(i % 3, p);
            q.touchMove(i % 3, {p.x, p.y + 1});
            q.touchUp(i % 3, p);
        }
        most = std::max(most, q.size());
        frame();
    }
    EXPECT_LE(most, InputQueue::kCapacity + 2);
    EXPECT_GT(q.dropped(), 0u);
    int frames = 0;
    for (; q.waiting() && frames < 1000; ++frames) frame();
    EXPECT_FALSE(q.waiting());
    EXPECT_LE(frames, static_cast<int>(InputQueue::kCapacity + 2));
    EXPECT_FALSE(held) << "the last press has its release";
    // Once drained, input is taken at once again.
    q.mouseDown({7, 7});
    q.latch(in);
    EXPECT_TRUE(in.mouseWentDown);
    EXPECT_EQ(in.mousePos.x, 7);
}

// Moves that follow each other are one move to their last point for everything that reads the
// frame, but the frame's trail keeps every point of the held pointer, in order; a mouse moving
// with its button up has none, and a long run of moves keeps its latest points.
TEST(InputQueue, KeepsEveryPointOfTheHeldPointerInTheFramesTrail) {
    InputQueue q;
    InputState in;
    auto frame = [&] {
        in.nextFrame();
        q.latch(in);
        return in.trail;
    };
    auto xs = [](const std::vector<Vec2>& trail) {
        std::vector<float> out;
        for (Vec2 p : trail) out.push_back(p.x);
        return out;
    };
    q.mouseMove({1, 1});
    q.mouseMove({2, 2});
    EXPECT_TRUE(frame().empty()) << "no button held";
    q.mouseDown({10, 10});
    q.mouseMove({11, 10});
    q.mouseMove({12, 10});
    EXPECT_EQ(xs(frame()), std::vector<float>{10});
    q.mouseMove({13, 10});
    q.mouseUp({14, 10});
    EXPECT_EQ(xs(frame()), (std::vector<float>{11, 12, 13, 14}));
    EXPECT_EQ(in.mousePos.x, 14);
    EXPECT_EQ(std::count(in.events.begin(), in.events.end(), GuiEvent::Type::MouseDrag), 1);

    q.touchDown(7, {0, 0});
    EXPECT_EQ(frame().size(), 1u);
    for (int i = 1; i <= 1000; ++i) q.touchMove(7, {static_cast<float>(i), 0});
    q.touchMove(8, {-5, -5});  // another finger: not the touch
    auto trail = frame();
    ASSERT_EQ(trail.size(), InputQueue::kTrailPoints + 1);
    EXPECT_EQ(trail.back().x, 1000);
    EXPECT_EQ(trail.front().x, 1000 - static_cast<float>(InputQueue::kTrailPoints));
    EXPECT_EQ(in.touches.front().pos.x, 1000);
    EXPECT_TRUE(frame().empty()) << "a frame without moves has no trail";
}

}  // namespace
}  // namespace abc

namespace abc {
namespace {

// A point that is no number or far off any screen reaches no frame: a press, touch or move there
// is dropped, and a release or lift there happens where the pointer was last, so nothing stays
// held.
TEST(InputQueue, DropsPointsThatAreNoNumberOrFarOffAnyScreen) {
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    const Vec2 bad[] = {{kNan, 10}, {10, kNan}, {kInf, 10}, {10, -kInf}, {3e30f, 10}, {10, -2e6f}};
    for (Vec2 p : bad) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        InputQueue q;
        InputState in;
        q.mouseDown(p);
        q.touchDown(1, p);
        q.mouseMove(p);
        q.touchMove(1, p);
        EXPECT_FALSE(q.waiting()) << "nothing from nowhere";
        q.mouseDown({5, 6});
        q.mouseMove(p);
        q.mouseUp(p);
        q.touchDown(1, {7, 8});
        q.touchMove(1, p);
        q.touchUp(1, p);
        for (int frame = 0; frame < 4; ++frame) {
            q.latch(in);
            EXPECT_TRUE(std::isfinite(in.mousePos.x) && std::isfinite(in.mousePos.y));
            for (const Touch& t : in.touches)
                EXPECT_TRUE(std::isfinite(t.pos.x) && std::isfinite(t.pos.y));
            in.nextFrame();
        }
        EXPECT_FALSE(in.mouseHeld);
        EXPECT_EQ(in.mousePos.x, 5);
        EXPECT_FALSE(q.heldFinger().has_value());
        EXPECT_GT(q.refused(), 0u);
    }
}

}  // namespace
}  // namespace abc
