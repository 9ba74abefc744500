/*
 * Plays made-up frames of mouse and touch input through trackPointer and checks the three fields a
 * game keeps: the click state, the mouse flag and the position. The events of a frame all see the
 * same input state, so the last one decides what the game finds. A game answers by setting Began
 * and Ended back to None, which handle() stands for; until then a repeated press or release is
 * ignored. Tests that go on to a new step of a gesture therefore call handle() in between.
 */
#include "framework/pointer_tracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace abc {
namespace {

using Type = GuiEvent::Type;

// A game's three fields, and the GUI events of one frame run over them as the engine does:
// one event per input event, then a layout and a drawing event.
struct Game {
    InputState in;
    bool leftMouseDown = false;
    ClickState click = ClickState::None;
    Vec3 pos;

    // The list is taken by value because the layout and drawing events are added to it; in.events
    // keeps the input events alone.
    void frame(std::vector<Type> inputEvents = {}) {
        in.events = inputEvents;
        inputEvents.push_back(Type::Layout);
        inputEvents.push_back(Type::Repaint);
        for (Type t : inputEvents) trackPointer(in, GuiEvent{t}, leftMouseDown, click, pos);
        // Ends the one-frame marks. If mouseWentDown stayed set, the drag after a press would read
        // as Began again and not as Moved.
        in.nextFrame();
    }
    // The per-frame step's side of the contract.
    void handle() {
        // Moved is left alone, since it lasts for as long as the drag does.
        if (click == ClickState::Began || click == ClickState::Ended) click = ClickState::None;
    }
    void press(float x, float y) {
        // A press sets both the one-frame mark and the lasting state; release sets its own mark
        // and clears the lasting one.
        in.mouseWentDown = in.mouseHeld = true;
        in.mousePos = {x, y};
        frame({Type::MouseDown});
    }
    void drag(float x, float y) {
        in.mousePos = {x, y};
        frame({Type::MouseDrag});
    }
    void release(float x, float y) {
        in.mouseWentUp = true;
        in.mouseHeld = false;
        in.mousePos = {x, y};
        frame({Type::MouseUp});
    }
    // A touch brings no input event of its own here, so it has to be picked up in the layout and
    // drawing events.
    void touch(TouchPhase phase, float x, float y) {
        in.touches = {Touch{phase, {x, y}}};
        frame();
    }
};

void expectPos(const Vec3& p, float x, float y) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, 0);
}

TEST(PointerTracker, StartsWithNoGestureAtTheOrigin) {
    Game g;
    g.frame();
    EXPECT_EQ(g.click, ClickState::None);
    EXPECT_FALSE(g.leftMouseDown);
    expectPos(g.pos, 0, 0);
    // The number is checked as well as the name, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(ClickState::Ended), 3);
}

TEST(PointerTracker, FollowsAMouseDragFromPressThroughMovesToRelease) {
    Game g;
    g.press(10, 20);
    EXPECT_EQ(g.click, ClickState::Began);
    EXPECT_TRUE(g.leftMouseDown);
    expectPos(g.pos, 10, 20);
    g.handle();
    for (float x : {30.0f, 40.0f, 55.0f}) {
        g.drag(x, 25);
        EXPECT_EQ(g.click, ClickState::Moved);
        expectPos(g.pos, x, 25);
        g.handle();  // Moved lasts
        EXPECT_EQ(g.click, ClickState::Moved);
    }
    g.frame();  // a frame without input leaves the drag where it is
    EXPECT_EQ(g.click, ClickState::Moved);
    g.release(60, 30);
    EXPECT_EQ(g.click, ClickState::Ended);
    EXPECT_FALSE(g.leftMouseDown);
    expectPos(g.pos, 60, 30);
}

TEST(PointerTracker, AReleaseWhileEndedIsStillUnhandledChangesNothingNotEvenThePosition) {
    Game g;
    g.press(10, 20);
    g.handle();
    g.release(30, 40);
    g.pos = {999, 999, 0};  // the game's scratch use of pos while it handles Ended
    // Ended is still waiting to be handled, so this release is dropped whole: the position stays
    // 999, 999 and does not become 50, 60.
    g.release(50, 60);
    EXPECT_EQ(g.click, ClickState::Ended);
    expectPos(g.pos, 999, 999);
}

TEST(PointerTracker, APressWhileBeganIsStillUnhandledChangesNothing) {
    Game g;
    g.press(10, 20);
    // The second press is dropped with its position, so the game still finds the place where the
    // gesture began.
    g.press(30, 40);
    EXPECT_EQ(g.click, ClickState::Began);
    expectPos(g.pos, 10, 20);
}

TEST(PointerTracker, ADragEventAfterTheReleaseDoesNotMove) {
    Game g;
    g.press(10, 20);
    g.handle();
    g.release(30, 40);
    g.handle();
    // The release cleared leftMouseDown, and without it a drag event moves neither the state nor
    // the position.
    g.drag(50, 60);
    EXPECT_EQ(g.click, ClickState::None);
    expectPos(g.pos, 30, 40);
}

TEST(PointerTracker, LeavesOnlyTheLastStateOfAFrameAndAPressHoldsForTheWholeFrame) {
    // The drag event sets Moved; the layout and drawing events after it still see the press.
    Game g;
    g.in.mouseWentDown = g.in.mouseHeld = true;
    g.in.mousePos = {10, 20};
    g.frame({Type::MouseDown, Type::MouseDrag});
    EXPECT_EQ(g.click, ClickState::Began);
    EXPECT_TRUE(g.leftMouseDown);
}

TEST(PointerTracker, LeavesNoneInPlaceForATouchHeldStill) {
    Game g;
    g.touch(TouchPhase::Began, 100, 200);
    EXPECT_EQ(g.click, ClickState::Began);
    expectPos(g.pos, 100, 200);
    g.handle();
    g.frame();  // the touch is now stationary
    g.frame();
    // A finger resting on the screen must not turn into Moved, nor bring back the Began already
    // handled.
    EXPECT_EQ(g.click, ClickState::None);
    expectPos(g.pos, 100, 200);
    EXPECT_FALSE(g.leftMouseDown);  // touches never touch the mouse flag
}

TEST(PointerTracker, TakesEachTouchPhaseAndAlwaysItsPosition) {
    struct Case {
        TouchPhase phase;
        ClickState before, after;
    };
    // Began, Moved and Ended start from a different state, so the phase itself must cause the
    // change. Stationary and Cancelled keep whatever was there: a cancelled touch does not end the
    // gesture. The position is taken in all six cases.
    for (Case c : {Case{TouchPhase::Began, ClickState::Moved, ClickState::Began},
                   Case{TouchPhase::Moved, ClickState::None, ClickState::Moved},
                   Case{TouchPhase::Ended, ClickState::Moved, ClickState::Ended},
                   Case{TouchPhase::Stationary, ClickState::Moved, ClickState::Moved},
                   Case{TouchPhase::Cancelled, ClickState::Moved, ClickState::Moved},
                   Case{TouchPhase::Cancelled, ClickState::None, ClickState::None}}) {
        Game g;
        g.click = c.before;
        g.touch(c.phase, 7, 8);
        EXPECT_EQ(g.click, c.after) << static_cast<int>(c.phase);
        expectPos(g.pos, 7, 8);
    }
}

TEST(PointerTracker, GivesTheTouchTheLastWordWhenATouchIsAlsoReportedAsAMousePress) {
    Game g;
    g.in.mouseWentDown = g.in.mouseHeld = true;
    g.in.mousePos = {10, 20};
    // One unit away from the mouse position, so the check can tell which of the two wrote last.
    // The press is not lost altogether: it still sets the mouse flag.
    g.in.touches = {Touch{TouchPhase::Moved, {11, 21}}};
    g.frame({Type::MouseDown});
    EXPECT_EQ(g.click, ClickState::Moved);
    expectPos(g.pos, 11, 21);
    EXPECT_TRUE(g.leftMouseDown);
}

}  // namespace
}  // namespace abc
