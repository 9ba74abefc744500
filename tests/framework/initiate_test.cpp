#include "framework/initiate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/my_scene_script.h"
#include "tests/support/scene_harness.h"
#include "tests/support/scratch.h"

namespace abc {
namespace {

class Probe : public MySceneScript {
  public:
    Probe() {
        onClick("onProbeClick", [this](ObjectRef) { ++clicks; });
    }
    int clicks = 0;
};

ScriptRegistry probeScripts() {
    ScriptRegistry r;
    r.add("Probe", [] { return std::make_unique<Probe>(); });
    return r;
}

// What the fader had reached after each of its GUI-event steps.
struct Step {
    std::int64_t frame;
    float alpha;
    bool isFadeIn;
    bool survives;
};

// Runs after the fader in every GUI event (it is made after it) and writes its state down.
class FaderWatch : public Script {
  public:
    explicit FaderWatch(std::vector<Step>& steps) : steps_(steps) {}
    void onGui(const GuiEvent&) override {
        Fader* f = engine().findScript<Fader>();
        if (!f || done_) return;
        steps_.push_back({engine().frameNumber(), f->alpha, f->isFadeIn,
                          engine().get(f->object())->survivesSceneChange});
        done_ = !f->start;  // it has asked for its own end
    }

  private:
    std::vector<Step>& steps_;
    bool done_ = false;
};

// Keeps what the drawing pass was asked to draw.
class Recorder : public Renderer {
  public:
    void begin(Vec2, const Color&) override { rects.emplace_back(); }
    void image(const DrawImage&) override {}
    void rect(Vec2 min, Vec2 max, const Color& c) override {
        rects.back().push_back({min, max, c});
    }
    void end() override {}
    bool screenshot(const std::string&) override { return false; }
    struct Rect {
        Vec2 min, max;
        Color color;
    };
    std::vector<std::vector<Rect>> rects;  // per frame
};

struct Fade : ::testing::Test {
    testing::SceneRun run{"tests/fixtures/engine", probeScripts()};
    std::vector<Step> steps;

    Fade() {
        run.start("Probe");
        run.frames(2);
    }
    void fade(const std::string& scene, float damp, Color color = kBlack) {
        Initiate::Fade(run.engine(), scene, color, damp);
        ObjectRef watch = run.engine().create("watch");
        run.engine().get(watch)->survivesSceneChange = true;
        run.engine().attach(watch, std::make_unique<FaderWatch>(steps));
    }
    // Runs until the fader is gone (or a minute has passed).
    void finish() {
        for (int i = 0; i < 3600 && run.engine().findScript<Fader>(); ++i) run.frames(1);
        ASSERT_EQ(run.engine().findScript<Fader>(), nullptr) << "the fader never went away";
    }
    int firstStepWhere(bool (*pred)(const Step&)) const {
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (pred(steps[i])) return static_cast<int>(i) + 1;
        return -1;
    }
};

TEST_F(Fade, CoversLoadsAndUncoversInTheWorkedNumberOfStepsAt60FramesPerSecond) {
    struct Case {
        float damp;
        int cover, uncover;
    };
    for (Case c : {Case{6, 23, 23}, Case{10, 14, 14}, Case{3, 47, 47}}) {
        steps.clear();
        std::int64_t fadeFrame = run.engine().frameNumber();
        std::size_t scenesBefore = run.of("scene").size();
        fade("Other", c.damp);
        finish();
        int opaque = firstStepWhere([](const Step& s) { return s.alpha >= 1; });
        int requested = firstStepWhere([](const Step& s) { return s.survives; });
        int loaded = firstStepWhere([](const Step& s) { return s.isFadeIn; });
        EXPECT_EQ(opaque, c.cover) << c.damp;
        EXPECT_EQ(requested, c.cover) << c.damp;
        EXPECT_NEAR(steps[c.cover - 1].alpha, 1.1 * (1 - std::pow(1 - c.damp / 60, c.cover)), 1e-4)
            << c.damp;
        ASSERT_GT(loaded, 0) << c.damp;
        EXPECT_EQ(static_cast<int>(steps.size()) - loaded + 1, c.uncover) << c.damp;
        EXPECT_LE(steps.back().alpha, 0) << c.damp;
        EXPECT_GT(steps[steps.size() - 2].alpha, 0) << c.damp;
        // Two steps a frame; the load comes in the frame after the cover was opaque.
        auto scenes = run.of("scene");
        ASSERT_EQ(scenes.size(), scenesBefore + 1) << c.damp;
        EXPECT_EQ(scenes.back()["frame"].i(), fadeFrame + (c.cover + 1) / 2 + 1) << c.damp;
        EXPECT_EQ(steps[loaded - 1].frame, scenes.back()["frame"].i()) << c.damp;
        EXPECT_EQ(run.engine().sceneName(), "Other");
        run.engine().destroy(run.engine().find("watch"));
        run.frames(1);
    }
    EXPECT_TRUE(run.engine().find("Fader").empty());
}

TEST_F(Fade, WritesAFadeEventWithItsSceneDampAndColour) {
    fade("Other", 6);
    auto fades = run.of("fade");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0]["scene"].str(), "Other");
    EXPECT_FLOAT_EQ(fades[0]["damp"].f(), 6);
    ASSERT_EQ(fades[0]["color"].size(), 4u);
    EXPECT_FLOAT_EQ(fades[0]["color"].at(0).f(), 0);
    EXPECT_FLOAT_EQ(fades[0]["color"].at(3).f(), 1);
    Fader* f = run.engine().findScript<Fader>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->start);
    EXPECT_EQ(f->fadeScene, "Other");
    EXPECT_FLOAT_EQ(f->fadeDamp, 6);
    EXPECT_FLOAT_EQ(f->alpha, 0);
    EXPECT_FALSE(f->isFadeIn);
    EXPECT_TRUE(run.engine().world().get(f->object())->parent.empty());
    EXPECT_EQ(run.engine().world().get(f->object())->name, "Fader");
}

TEST_F(Fade, DrawsTheCoverOverTheWholeScreenWithTheAlphaOfThePreviousStep) {
    Recorder screen;
    run.engine().setRenderer(&screen);
    fade("Other", 6, Color{0.2f, 0.4f, 0.6f, 0.5f});
    finish();
    float highest = 0;
    for (const auto& frame : screen.rects)
        for (const auto& r : frame) {
            EXPECT_FLOAT_EQ(r.min.x, 0);
            EXPECT_FLOAT_EQ(r.min.y, 0);
            EXPECT_FLOAT_EQ(r.max.x, 1280);
            EXPECT_FLOAT_EQ(r.max.y, 720);
            EXPECT_FLOAT_EQ(r.color.b, 0.6f);
            highest = std::max(highest, r.color.a);
        }
    EXPECT_FLOAT_EQ(highest, 0.5f);  // a half-transparent colour never covers more than half
    ASSERT_EQ(screen.rects[0].size(), 1u);
    // Drawn in the drawing event, after the layout event's step: 0.1 of the way to 1.1.
    EXPECT_NEAR(screen.rects[0][0].color.a, 0.5 * 0.11, 1e-5);
    run.engine().setRenderer(nullptr);
}

TEST_F(Fade, WithDampTimesTheTimeStepOfOneOrMoreJumpsStraightToEachTarget) {
    fade("Other", 60);
    finish();
    ASSERT_EQ(steps.size(), 3u);  // step 1 opaque and loading, step 2 still loading, step 3 gone
    EXPECT_FLOAT_EQ(steps[0].alpha, 1.1f);
    EXPECT_TRUE(steps[0].survives);
    EXPECT_TRUE(steps[2].isFadeIn);
    EXPECT_FLOAT_EQ(steps[2].alpha, -0.1f);
}

TEST_F(Fade, ToAnEmptyUnknownOrBrokenSceneUncoversTheCurrentSceneWithALogLine) {
    ObjectRef card = run.engine().find("card");
    for (const char* scene : {"", "Nowhere", "Broken", "../engine/Scenes/Other"}) {
        steps.clear();
        run.logs.clear();
        fade(scene, 10);
        finish();
        EXPECT_GE(steps[13].alpha, 1) << scene;  // it did cover first
        EXPECT_LE(steps.back().alpha, 0) << scene;
        EXPECT_EQ(run.engine().sceneName(), "Probe") << scene;
        EXPECT_TRUE(run.engine().world().alive(card)) << scene;
        EXPECT_TRUE(run.logged("error: ")) << scene;
        EXPECT_LT(steps.size(), 40u) << scene;
        run.engine().destroy(run.engine().find("watch"));
        run.frames(1);
    }
    EXPECT_EQ(run.of("scene").size(), 1u);
    EXPECT_TRUE(run.logged("fade to a scene that does not exist: \"../engine/Scenes/Other\""));
}

TEST_F(Fade, TwoFadesStartedTogetherMakeOneChangeAndBothUncover) {
    fade("Other", 6);
    Initiate::Fade(run.engine(), "Other", kBlack, 6);
    finish();
    for (int i = 0; i < 5; ++i) run.frames(1);
    EXPECT_EQ(run.of("scene").size(), 2u);
    EXPECT_EQ(run.engine().findScript<Fader>(), nullptr);
    EXPECT_TRUE(run.engine().find("Fader").empty());
}

TEST_F(Fade, HoldsTheButtonsOfTheSceneItCoversUntilTheNextIsInPlace) {
    Engine& e = run.engine();
    Vec2 at = e.view().worldToScreen(e.world().worldPosition(e.find("button")));
    std::string xy = std::to_string(at.x) + " " + std::to_string(at.y);
    run.run("press " + xy + "\nframes 1");  // a press made before the fade does not click under it
    fade("Other", 6);
    run.run("release " + xy + "\nframes 1\ntap button\nframes 4\ntap button");
    EXPECT_TRUE(e.ui().clicksHeld());
    EXPECT_EQ(run.script<Probe>()->clicks, 0);
    while (e.sceneName() != "Other") run.frames(1);
    EXPECT_FALSE(e.ui().clicksHeld());
    ASSERT_NE(e.findScript<Fader>(), nullptr);  // still uncovering
    run.run("tap button");
    EXPECT_EQ(run.script<Probe>()->clicks, 1);
}

TEST_F(Fade, ThatFindsNoSceneHoldsTheButtonsUntilItHasUncoveredTheScreen) {
    fade("Nowhere", 6);
    run.run("frames 14\ntap button");  // opaque, and uncovering the same scene
    EXPECT_TRUE(run.engine().ui().clicksHeld());
    EXPECT_EQ(run.script<Probe>()->clicks, 0);
    finish();
    EXPECT_FALSE(run.engine().ui().clicksHeld());
    run.run("tap button");
    EXPECT_EQ(run.script<Probe>()->clicks, 1);
}

// Content that arrives late, as the browser page's packs do: "Other" is on its way (its file is
// not in the folder until the test puts it there); no other scene is.
class LateContent : public ContentArrivals {
  public:
    bool sceneComing(std::string_view scene) override {
        asked.emplace_back(scene);
        return scene == "Other";
    }
    std::vector<std::string> asked;
};

struct FadeToLateContent : ::testing::Test {
    std::filesystem::path folder = testing::scratchDir() / "content";
    LateContent arrivals;
    testing::SceneRun late{copyWithoutOther(), probeScripts()};

    std::string copyWithoutOther() {
        std::filesystem::copy(testing::sourcePath("tests/fixtures/engine"), folder,
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove(folder / "Scenes/Other.json");
        return folder.string();
    }
    FadeToLateContent() {
        late.engine().setArrivals(&arrivals);
        late.start("Probe");
        late.frames(2);
    }
};

TEST_F(FadeToLateContent, WaitsCoveredForASceneOnItsWayAndShowsItOnceItArrives) {
    Engine& e = late.engine();
    Initiate::Fade(e, "Other", kBlack, 10);
    late.seconds(3);  // covered after a quarter of a second, then waiting
    Fader* f = e.findScript<Fader>();
    ASSERT_NE(f, nullptr);
    EXPECT_GE(f->alpha, 1);
    EXPECT_FALSE(f->isFadeIn);
    EXPECT_EQ(e.sceneName(), "Probe");
    EXPECT_TRUE(e.ui().clicksHeld());
    EXPECT_TRUE(late.errors().empty());
    EXPECT_FALSE(late.logged("error: "));
    EXPECT_GT(arrivals.asked.size(), 100u);  // asked again on every covered frame
    std::filesystem::copy_file(testing::sourcePath("tests/fixtures/engine/Scenes/Other.json"),
                               folder / "Scenes/Other.json");
    late.frames(2);
    EXPECT_EQ(e.sceneName(), "Other");
    for (int i = 0; i < 120 && e.findScript<Fader>(); ++i) late.frames(1);
    EXPECT_EQ(e.findScript<Fader>(), nullptr) << "it uncovers the scene that arrived";
    EXPECT_FALSE(e.ui().clicksHeld());
    EXPECT_EQ(late.of("scene").size(), 2u);
    EXPECT_FALSE(late.logged("error: "));
}

TEST_F(FadeToLateContent, ToASceneNothingBringsUncoversWithAnErrorAsWithoutLateContent) {
    Engine& e = late.engine();
    for (const char* scene : {"Nowhere", "../engine/Scenes/Other"}) {
        late.logs.clear();
        Initiate::Fade(e, scene, kBlack, 10);
        for (int i = 0; i < 120 && e.findScript<Fader>(); ++i) late.frames(1);
        EXPECT_EQ(e.findScript<Fader>(), nullptr) << scene;
        EXPECT_EQ(e.sceneName(), "Probe") << scene;
        EXPECT_TRUE(late.logged("error: fade to a scene that does not exist")) << scene;
    }
    // A path out of the content folder is never asked about.
    EXPECT_EQ(std::count(arrivals.asked.begin(), arrivals.asked.end(), "../engine/Scenes/Other"),
              0);
}

}  // namespace
}  // namespace abc
