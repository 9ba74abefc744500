#include "platform/sdl/events.h"

#include <gtest/gtest.h>

#include <limits>

namespace abc {
namespace {

const SdlGeometry kScreen{{1280, 720}, {1280, 720}};

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event keyUp(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = k;
    return e;
}

SDL_Event keyDown(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Hands events to the input queue as the window does; latches one frame from what is queued,
// then ends the frame as the engine does.
struct Frames {
    InputQueue queue;
    InputState state;
    SdlGeometry geometry = kScreen;

    void push(const SDL_Event& e) { translateInput(e, queue, geometry); }
    InputState next() {
        queue.latch(state);
        InputState seen = state;
        state.nextFrame();
        return seen;
    }
};

using Type = GuiEvent::Type;

TEST(SdlEvents, GivesAPressAndItsReleaseFromOneBurstToTwoFramesWithTheOriginAtTheBottomLeft) {
    Frames f;
    f.push(mouseMotion(240, 160));
    f.push(mouseButton(SDL_MOUSEBUTTONDOWN, 240, 160));
    f.push(mouseButton(SDL_MOUSEBUTTONUP, 240, 160));

    InputState first = f.next();
    EXPECT_TRUE(first.mouseWentDown);
    EXPECT_FALSE(first.mouseWentUp);
    EXPECT_TRUE(first.mouseHeld);
    EXPECT_FLOAT_EQ(first.mousePos.x, 240);
    EXPECT_FLOAT_EQ(first.mousePos.y, 720 - 1 - 160);
    EXPECT_EQ(first.events, std::vector<Type>{Type::MouseDown});

    InputState second = f.next();
    EXPECT_FALSE(second.mouseWentDown);
    EXPECT_TRUE(second.mouseWentUp);
    EXPECT_FALSE(second.mouseHeld);
    EXPECT_EQ(second.events, std::vector<Type>{Type::MouseUp});
    EXPECT_FALSE(f.queue.waiting());
}

TEST(SdlEvents, ReportsADragOncePerFrameAtTheLatestPositionOnlyWhileTheButtonIsHeld) {
    Frames f;
    f.push(mouseMotion(10, 10));
    EXPECT_TRUE(f.next().events.empty()) << "a move without the button is no drag";

    f.push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    f.next();
    f.push(mouseMotion(20, 10));
    f.push(mouseMotion(30, 10));
    InputState drag = f.next();
    EXPECT_EQ(drag.events, std::vector<Type>{Type::MouseDrag});
    EXPECT_FLOAT_EQ(drag.mousePos.x, 30);

    f.push(mouseButton(SDL_MOUSEBUTTONUP, 30, 10));
    f.next();
    f.push(mouseMotion(40, 10));
    InputState after = f.next();
    EXPECT_TRUE(after.events.empty());
    EXPECT_FLOAT_EQ(after.mousePos.x, 40);
}

TEST(SdlEvents, SeesATouchOnceThroughItsFingerAndIgnoresTheMouseEventsMadeFromIt) {
    Frames f;
    f.push(fingerEvent(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
    f.push(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 180, SDL_TOUCH_MOUSEID));
    InputState began = f.next();
    ASSERT_EQ(began.touches.size(), 1u);
    EXPECT_EQ(began.touches[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(began.touches[0].pos.x, 320);
    EXPECT_FLOAT_EQ(began.touches[0].pos.y, 540);
    EXPECT_FALSE(began.mouseWentDown);

    f.push(mouseMotion(640, 180, SDL_TOUCH_MOUSEID));
    f.push(fingerEvent(SDL_FINGERMOTION, 7, 0.5f, 0.25f));
    InputState moved = f.next();
    EXPECT_EQ(moved.touches[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(moved.touches[0].pos.x, 640);
    EXPECT_TRUE(moved.events.empty()) << "the mouse made from the touch does not drag";

    EXPECT_EQ(f.next().touches[0].phase, TouchPhase::Stationary);

    f.push(fingerEvent(SDL_FINGERUP, 7, 0.5f, 0.5f));
    f.push(mouseButton(SDL_MOUSEBUTTONUP, 640, 360, SDL_TOUCH_MOUSEID));
    InputState ended = f.next();
    EXPECT_EQ(ended.touches[0].phase, TouchPhase::Ended);
    EXPECT_FALSE(ended.mouseWentUp);
    EXPECT_TRUE(f.next().touches.empty());
}

TEST(SdlEvents, KeepsAQuickTapAsABeganFrameThenAnEndedFrame) {
    Frames f;
    f.push(fingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    f.push(fingerEvent(SDL_FINGERMOTION, 1, 0.51f, 0.5f));
    f.push(fingerEvent(SDL_FINGERUP, 1, 0.52f, 0.5f));
    EXPECT_EQ(f.next().touches[0].phase, TouchPhase::Began);
    InputState ended = f.next();
    EXPECT_EQ(ended.touches[0].phase, TouchPhase::Ended)
        << "a move followed by the lift is seen as the lift";
    EXPECT_NEAR(ended.touches[0].pos.x, 0.52f * 1280, 0.01);
}

TEST(SdlEvents, FollowsOnlyTheFirstFingerDown) {
    Frames f;
    f.push(fingerEvent(SDL_FINGERDOWN, 1, 0.1f, 0.5f));
    f.push(fingerEvent(SDL_FINGERDOWN, 2, 0.9f, 0.5f));
    f.next();
    f.push(fingerEvent(SDL_FINGERMOTION, 2, 0.8f, 0.5f));
    f.push(fingerEvent(SDL_FINGERUP, 2, 0.8f, 0.5f));
    InputState s = f.next();
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Stationary);
    EXPECT_NEAR(s.touches[0].pos.x, 128, 0.01);

    f.push(fingerEvent(SDL_FINGERUP, 1, 0.1f, 0.5f));
    f.push(fingerEvent(SDL_FINGERDOWN, 3, 0.3f, 0.5f));
    EXPECT_EQ(f.next().touches[0].phase, TouchPhase::Ended);
    InputState again = f.next();
    EXPECT_EQ(again.touches[0].phase, TouchPhase::Began)
        << "a new first finger once the old one lifted";
    EXPECT_NEAR(again.touches[0].pos.x, 384, 0.01);
}

TEST(SdlEvents, ReleasesTheBackKeyForEscapeAndTheAndroidBackButtonOnly) {
    Frames f;
    f.push(keyUp(SDLK_a));
    EXPECT_FALSE(f.next().backReleased);
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        f.push(keyUp(k));
        InputState s = f.next();
        EXPECT_TRUE(s.backReleased) << k;
        EXPECT_EQ(s.events, std::vector<Type>{Type::KeyUp});
    }
}

TEST(SdlEvents, GivesTheSwitchKeysAsTheyGoDownOncePerPressHoweverLongTheyAreHeld) {
    const std::pair<SDL_Keycode, std::vector<Key>> cases[] = {{SDLK_SPACE, {Key::Choose}},
                                                              {SDLK_RETURN, {Key::Choose}},
                                                              {SDLK_KP_ENTER, {Key::Choose}},
                                                              {SDLK_TAB, {Key::Next}},
                                                              {SDLK_RIGHT, {Key::Next}},
                                                              {SDLK_DOWN, {Key::Next}},
                                                              {SDLK_LEFT, {Key::Previous}},
                                                              {SDLK_UP, {Key::Previous}},
                                                              {SDLK_a, {}},
                                                              {SDLK_ESCAPE, {}}};
    for (const auto& [k, keys] : cases) {
        Frames f;
        f.push(keyDown(k));
        f.push(keyDown(k, true));  // held: the repeats are no presses
        f.push(keyDown(k, true));
        EXPECT_EQ(f.next().keys, keys) << k;
        EXPECT_TRUE(f.next().keys.empty()) << k;
    }
}

TEST(SdlEvents, MeasuresTheMouseInDrawablePixelsWhenTheWindowIsScaled) {
    Frames f;
    f.geometry = {{640, 360}, {1280, 720}};
    f.push(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 179));
    InputState s = f.next();
    EXPECT_FLOAT_EQ(s.mousePos.x, 640);
    EXPECT_FLOAT_EQ(s.mousePos.y, 360);
}

TEST(SdlEvents, IgnoresButtonsOtherThanThePrimaryOne) {
    Frames f;
    f.push(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT));
    f.push(mouseButton(SDL_MOUSEBUTTONUP, 5, 5, 0, SDL_BUTTON_RIGHT));
    InputState s = f.next();
    EXPECT_FALSE(s.mouseWentDown || s.mouseWentUp);
    EXPECT_FALSE(f.queue.waiting());
}

// A driver's finger at no number or far off the window (a broken touch screen) reaches no frame.
TEST(SdlEvents, DropsAFingerAtNoNumberOrFarOffTheWindow) {
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    for (float bad : {kNan, std::numeric_limits<float>::infinity(), 1e30f}) {
        Frames f;
        f.push(fingerEvent(SDL_FINGERDOWN, 3, bad, 0.5f));
        f.push(fingerEvent(SDL_FINGERMOTION, 3, 0.5f, bad));
        EXPECT_FALSE(f.queue.waiting()) << bad;
        f.push(fingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
        f.push(fingerEvent(SDL_FINGERUP, 3, bad, bad));
        InputState began = f.next(), ended = f.next();
        ASSERT_EQ(ended.touches.size(), 1u) << bad;
        EXPECT_EQ(ended.touches[0].phase, TouchPhase::Ended);
        EXPECT_FLOAT_EQ(ended.touches[0].pos.x, began.touches[0].pos.x) << "lifted where it was";
    }
}

TEST(SdlEvents, LetsGoOfAHeldTouchAndButtonWhenTheWindowLosesFocusOrIsMinimisedOrHidden) {
    for (Uint8 lost :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        Frames f;
        f.push(fingerEvent(SDL_FINGERDOWN, 4, 0.5f, 0.5f));
        f.push(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
        f.next();
        f.next();
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = lost;
        f.push(e);
        EXPECT_EQ(f.next().touches.at(0).phase, TouchPhase::Cancelled) << int(lost);
        EXPECT_TRUE(f.next().mouseWentUp) << int(lost);
        f.push(fingerEvent(SDL_FINGERDOWN, 5, 0.25f, 0.5f));
        InputState again = f.next();
        ASSERT_EQ(again.touches.size(), 1u);
        EXPECT_EQ(again.touches[0].phase, TouchPhase::Began) << "a new first finger is taken";
    }
}

}  // namespace
}  // namespace abc
