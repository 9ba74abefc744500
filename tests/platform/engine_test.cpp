#include "platform/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scene_harness.h"

namespace abc {
namespace {

using Log = std::vector<std::string>;

const char* typeName(GuiEvent::Type t) {
    switch (t) {
        case GuiEvent::Type::MouseDown:
            return "MouseDown";
        case GuiEvent::Type::MouseUp:
            return "MouseUp";
        case GuiEvent::Type::MouseDrag:
            return "MouseDrag";
        case GuiEvent::Type::KeyUp:
            return "KeyUp";
        case GuiEvent::Type::Layout:
            return "Layout";
        case GuiEvent::Type::Repaint:
            return "Repaint";
    }
    return "?";
}

Log* g_log = nullptr;
void note(std::string s) {
    if (g_log) g_log->push_back(std::move(s));
}

class Noting : public Script {
  public:
    explicit Noting(std::string name) : name_(std::move(name)) {}
    void onDestroy() override { note("destroy " + name_); }
    void onSceneLoaded() override { note("loaded " + name_); }

  private:
    std::string name_;
};

// Writes down every step the engine gives it, in order.
class Recorder : public Script {
  public:
    Recorder() {
        onClick("onProbeClick", [this](ObjectRef o) {
            note("click " + engine().get(o)->name);
            if (destroyOnClick) engine().destroy(engine().find("card"));
        });
    }
    void start() override {
        note("start " + engine().sceneName());
        startRoutine(everyFrame());
    }
    void update() override {
        note("update");
        ObjectRef card = engine().find("card");
        if (!card.empty()) tween(tw::scale(card, 1, 0), [] { note("tween"); });
    }
    void onGui(const GuiEvent& e) override {
        std::string s = std::string("gui ") + typeName(e.type);
        if (e.type == GuiEvent::Type::Repaint)
            s += engine().find("card").empty() ? " (card gone)" : " (card here)";
        note(s);
    }
    Routine everyFrame() {
        for (;;) {
            co_await seconds(0);
            note("routine");
        }
    }
    bool destroyOnClick = false;
};

ScriptRegistry recorderScripts() {
    ScriptRegistry r;
    r.add("Probe", [] { return std::make_unique<Recorder>(); });
    return r;
}

struct Recording : ::testing::Test {
    Log log;
    testing::SceneRun run{"tests/fixtures/engine", recorderScripts()};
    Recording() { g_log = &log; }
    ~Recording() override { g_log = nullptr; }
};

using EngineFrame = Recording;

TEST_F(EngineFrame, RunsItsStepsInTheOrderTheFrameLoopPromises) {
    run.start("Probe");
    run.frames(1);
    EXPECT_EQ(log,
              (Log{"start Probe", "update", "tween", "gui Layout", "gui Repaint (card here)"}));
    run.script<Recorder>()->destroyOnClick = true;
    log.clear();
    run.run("press 940 260");  // the button, at canvas (300, -100)
    run.frames(1);
    EXPECT_EQ(log, (Log{"update", "routine", "tween", "gui MouseDown", "gui Layout",
                        "gui Repaint (card here)"}));
    log.clear();
    run.engine().attach(run.engine().find("card"), std::make_unique<Noting>("card"));
    run.run("release 940 260");
    run.frames(1);
    EXPECT_EQ(log, (Log{"click button", "update", "routine", "tween", "gui MouseUp", "gui Layout",
                        "gui Repaint (card here)", "destroy card"}));
    log.clear();
    run.frames(1);
    EXPECT_EQ(log, (Log{"update", "routine", "gui Layout", "gui Repaint (card gone)"}));
}

TEST_F(EngineFrame, StartsAtTimeZeroAndAddsExactlyOneFrameTimeEachFrame) {
    RunOptions thirty;
    thirty.fps = 30;
    testing::SceneRun slow("tests/fixtures/engine", recorderScripts(), thirty);
    slow.start("Probe");
    slow.frames(1);
    EXPECT_EQ(slow.engine().frameNumber(), 0);
    EXPECT_EQ(slow.engine().time(), 0);
    slow.run("wait 2");
    EXPECT_EQ(slow.engine().frameNumber(), 60);
    EXPECT_NEAR(slow.engine().time(), 2.0, 1e-9);
    EXPECT_NEAR(slow.engine().dt(), 1.0 / 30, 1e-12);
}

using EngineScene = Recording;

TEST_F(EngineScene, ALoadTearsTheOldSceneDownThenStartsTheNewThenTellsTheSurvivors) {
    run.start("Probe");
    run.frames(2);
    Engine& e = run.engine();
    ObjectRef keeper = e.create("keeper");
    e.get(keeper)->survivesSceneChange = true;
    e.attach(keeper, std::make_unique<Noting>("keeper"));
    e.attach(e.find("Main"), std::make_unique<Noting>("old"));
    bool keeperTweenDone = false;
    Tween keeperTween =
        e.tweens().play(tw::localMove(keeper, {100, 0, 0}, 1), [&] { keeperTweenDone = true; });
    ObjectRef card = e.find("card");
    ASSERT_EQ(e.routines().count(), 1u);
    log.clear();
    e.loadScene("Other");
    e.loadScene("Other");  // asked twice before it is in place: one change
    run.frames(5);
    log.resize(3);
    EXPECT_EQ(log, (Log{"destroy old", "start Other", "loaded keeper"}));
    EXPECT_EQ(e.sceneName(), "Other");
    EXPECT_EQ(run.of("scene").size(), 2u);
    EXPECT_TRUE(e.get(card) == nullptr);
    ASSERT_NE(e.get(keeper), nullptr);
    run.frames(120);
    EXPECT_FALSE(keeperTween.alive());
    EXPECT_FALSE(keeperTweenDone);  // its tween died with the old scene, uncompleted
    EXPECT_FLOAT_EQ(e.get(keeper)->localPos.x, 0);
    EXPECT_EQ(e.routines().count(), 1u);  // only the new scene's routine
    EXPECT_FALSE(e.find("sign").empty());
}

TEST_F(EngineScene, ASceneThatCannotBeBuiltLeavesTheCurrentOneInPlace) {
    run.start("Probe");
    run.frames(1);
    for (const char* name : {"Broken", "Nowhere", "", "../engine/Scenes/Other"}) {
        run.engine().loadScene(name);
        run.frames(1);
        EXPECT_EQ(run.engine().sceneName(), "Probe") << name;
        EXPECT_FALSE(run.engine().find("card").empty()) << name;
        EXPECT_TRUE(run.logged("cannot load scene \"" + std::string(name) + "\"")) << name;
    }
    EXPECT_EQ(run.of("scene").size(), 1u);
    EXPECT_TRUE(run.engine().sceneExists("Other"));
    EXPECT_FALSE(run.engine().sceneExists("Nowhere"));
    EXPECT_FALSE(run.engine().sceneExists(""));
    EXPECT_FALSE(run.engine().sceneExists("../engine/Scenes/Other"));
}

using EngineClick = Recording;

TEST_F(EngineClick, PressAndReleaseOnTheSameButtonCallItsHandlerWithTheButtonOrItsArgument) {
    run.start("Probe");
    run.frames(1);
    log.clear();
    run.run("tap button\ntap proxy\ntouch began 940 260\nframes 1\ntouch ended 940 260\nframes 1");
    Log clicks;
    for (const auto& l : log)
        if (l.rfind("click", 0) == 0) clicks.push_back(l);
    EXPECT_EQ(clicks, (Log{"click button", "click card", "click button"}));
}

TEST_F(EngineClick, APressAndAReleaseOnDifferentPlacesClickNothing) {
    run.start("Probe");
    run.frames(1);
    log.clear();
    run.run(
        "press 940 260\nframes 1\nrelease 100 100\nframes 1\npress 100 100\nframes 1\nrelease 940 "
        "260\nframes 1");
    run.run(
        "press 940 260\nframes 1\nmove 400 400\nframes 1\nmove 940 260\nframes 1\nrelease 940 "
        "260\nframes 1");
    Log clicks;
    for (const auto& l : log)
        if (l.rfind("click", 0) == 0) clicks.push_back(l);
    EXPECT_EQ(clicks, Log{"click button"});  // only the last: it left and came back
}

// ---- the camera and the hit test, on an engine built by hand ----

struct Bare : ::testing::Test {
    ScriptRegistry none;
    Engine e{testing::sourcePath("tests/fixtures/engine"), none, nullptr};
    ObjectRef canvas = e.create("Canvas");
    Bare() {
        e.get(canvas)->canvas = Canvas{};
        e.get(canvas)->localScale = {0.01f, 0.01f, 0.01f};
    }
    ObjectRef image(const std::string& name, ObjectRef parent, Vec3 pos, Vec2 size) {
        ObjectRef r = e.create(name, parent);
        e.get(r)->localPos = pos;
        e.get(r)->image = Image{};
        e.get(r)->image->size = size;
        return r;
    }
};

using Camera = Bare;

TEST_F(Camera, AtTheDefaultScreenAPixelIsTheCanvasPointOffsetByHalfTheCanvas) {
    for (Vec2 p : {Vec2{0, 0}, Vec2{640, 360}, Vec2{1280, 720}, Vec2{100.5f, 700}}) {
        Vec3 c = e.view().canvasPoint(p);
        EXPECT_FLOAT_EQ(c.x, p.x - 640);
        EXPECT_FLOAT_EQ(c.y, p.y - 360);
        Vec3 w = e.view().screenToWorld(p);
        EXPECT_NEAR(w.x, c.x * 0.01f, 1e-5);
        EXPECT_NEAR(w.y, c.y * 0.01f, 1e-5);
        Vec2 back = e.view().worldToScreen(w);
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

TEST_F(Camera, LetterboxesTheCanvasIntoOtherScreens) {
    struct Case {
        Vec2 screen, pixel, canvas;
    };
    for (Case c :
         {Case{{1920, 1080}, {960, 540}, {0, 0}}, Case{{1920, 1080}, {1920, 0}, {640, -360}},
          Case{{1280, 1024}, {640, 152}, {0, -360}}, Case{{1280, 1024}, {0, 872}, {-640, 360}},
          Case{{2560, 720}, {640, 360}, {-640, 0}}, Case{{2560, 720}, {1920, 720}, {640, 360}}}) {
        e.view().screen = c.screen;
        Vec3 got = e.view().canvasPoint(c.pixel);
        EXPECT_NEAR(got.x, c.canvas.x, 1e-3) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(got.y, c.canvas.y, 1e-3) << c.screen.x << "x" << c.screen.y;
        Vec2 back = e.view().worldToScreen({c.canvas.x * 0.01f, c.canvas.y * 0.01f, 0});
        EXPECT_NEAR(back.x, c.pixel.x, 1e-2);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-2);
    }
}

using HitTest = Bare;

TEST_F(HitTest, ReturnsEveryImageUnderThePointFrontMostFirst) {
    ObjectRef back = image("back", canvas, {0, 0, 0}, {400, 400});
    ObjectRef middle = image("middle", canvas, {50, 0, 0}, {200, 200});
    ObjectRef inner = image("inner", middle, {-50, 0, 0}, {100, 100});
    ObjectRef front = image("front", canvas, {0, 0, 0}, {60, 60});
    image("elsewhere", canvas, {400, 0, 0}, {100, 100});
    EXPECT_EQ(e.ui().hitTest({640, 360}), (std::vector<ObjectRef>{front, inner, middle, back}));
    EXPECT_EQ(e.ui().hitTest({640 + 120, 360}), (std::vector<ObjectRef>{middle, back}));
    e.world().setSiblingIndex(back, 1000);  // now drawn last, so it is in front
    EXPECT_EQ(e.ui().hitTest({640, 360}), (std::vector<ObjectRef>{back, front, inner, middle}));
    EXPECT_TRUE(e.ui().hitTest({5, 5}).empty());
}

TEST_F(HitTest, SkipsImagesThatTakeNoHitsAreDisabledInactiveOrNotUnderACanvas) {
    ObjectRef hit = image("hit", canvas, {0, 0, 0}, {100, 100});
    e.get(image("noHits", canvas, {0, 0, 0}, {100, 100}))->image->takesHits = false;
    e.get(image("disabled", canvas, {0, 0, 0}, {100, 100}))->image->enabled = false;
    e.get(image("inactive", canvas, {0, 0, 0}, {100, 100}))->active = false;
    ObjectRef off = e.create("off", canvas);
    e.get(off)->active = false;
    image("underInactive", off, {0, 0, 0}, {100, 100});
    ObjectRef loose = e.create("loose");
    e.get(loose)->localScale = {0.01f, 0.01f, 1};
    image("notUnderCanvas", loose, {0, 0, 0}, {100, 100});
    EXPECT_EQ(e.ui().hitTest({640, 360}), std::vector<ObjectRef>{hit});
}

TEST_F(HitTest, FollowsRotationAndScale) {
    ObjectRef bar = image("bar", canvas, {0, 0, 0}, {200, 50});
    e.get(bar)->localRot = 90;  // now 50 wide and 200 tall
    EXPECT_EQ(e.ui().hitTest({640, 360 + 90}).size(), 1u);
    EXPECT_TRUE(e.ui().hitTest({640 + 90, 360}).empty());
    e.get(bar)->localScale = {1, 3, 1};  // 150 wide on screen
    EXPECT_EQ(e.ui().hitTest({640 + 70, 360}).size(), 1u);
    e.get(bar)->localScale = {0, 1, 1};  // collapsed: nothing to hit, and no crash
    EXPECT_TRUE(e.ui().hitTest({640, 360}).empty());
}

TEST_F(HitTest, TakesNoHitsInTheMarginsBesideTheCanvas) {
    // A picture reaching past the canvas's right edge on a screen wider than the canvas.
    ObjectRef wide = image("wide", canvas, {600, 0, 0}, {400, 100});
    e.view().screen = {1920, 720};  // the canvas spans x 320..1600
    EXPECT_EQ(e.ui().hitTest({1590, 360}), std::vector<ObjectRef>{wide});
    EXPECT_TRUE(e.ui().hitTest({1610, 360}).empty()) << "the part drawn in the margin";
    e.view().screen = {1280, 1024};       // the canvas spans y 152..872
    e.get(wide)->localPos = {0, 350, 0};  // screen y 812..912
    EXPECT_EQ(e.ui().hitTest({640, 860}), std::vector<ObjectRef>{wide});
    EXPECT_TRUE(e.ui().hitTest({640, 880}).empty());
}

}  // namespace
}  // namespace abc
