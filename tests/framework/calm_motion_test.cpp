// Calm motion over the whole app: a tour of every scene (a balloon popped among its steps) and a
// finished round, watched frame by frame, with the choice on and (to show the watch sees motion at
// all) off.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "games/words/Words.h"
#include "tests/support/scene_harness.h"

namespace abc::testing {
namespace {

struct Motion {
    int particleFrames = 0;   // frames with particles in flight
    int turningFrames = 0;    // frames with a rotation (a wiggle, a shake) still going on
    int burstFrames = 0;      // frames showing a popped balloon's burst
    double longestCover = 0;  // seconds from a fade's start to its scene, the longest
};

// Looks at each frame after the scripts' steps, before tweens and particles move.
void watch(Engine& e, Motion& m) {
    e.addFrameHook([&e, &m] {
        bool flying = false;
        e.world().forEach([&](Object& o) { flying |= o.particles && !o.particles->live.empty(); });
        m.particleFrames += flying;
        m.turningFrames += e.tweens().driving(TweenProp::LocalRotation) > 0;
        Object* burst = e.get(e.find("boom"));
        m.burstFrames += burst && burst->image && burst->image->color.a > 0;
    });
}

void measureCovers(const SceneRun& run, Motion& m) {
    double fadeAt = -1;
    for (const Json& ev : run.events()) {
        if (ev["ev"].str() == "fade") fadeAt = ev["t"].f();
        if (ev["ev"].str() == "scene" && fadeAt >= 0) {
            m.longestCover = std::max(m.longestCover, ev["t"].f() - fadeAt);
            fadeAt = -1;
        }
    }
}

Motion tour(bool calm) {
    Motion m;
    std::ifstream file(sourcePath("tools/perf/tour.txt"));
    std::stringstream script;
    script << file.rdbuf();
    RunOptions o = onTestDay("", 7);
    o.deviceLanguage = "Russian";
    {
        SceneRun run("content", o);
        run.engine().settings().setText("calmMotion", calm ? "on" : "off");
        watch(run.engine(), m);
        run.start("Splash");
        run.run(script.str());
        measureCovers(run, m);
    }
    // A round of five finished: confetti and the sticker's entrance.
    SceneRun run("content", onTestDay("", 7));
    run.engine().settings().setText("calmMotion", calm ? "on" : "off");
    watch(run.engine(), m);
    run.start("Words");
    run.frames(1);
    for (int task = 0; task < Progress::kRoundTasks; ++task) run.script<Words>()->round.taskDone();
    run.seconds(6);
    // A balloon popped: its burst.
    SceneRun balloons("content", onTestDay("", 7));
    Engine& e = balloons.engine();
    e.settings().setText("calmMotion", calm ? "on" : "off");
    watch(e, m);
    balloons.start("Balloons");
    balloons.seconds(5);
    std::optional<Vec2> at;
    e.world().forEach([&](Object& o) {
        Vec2 p = e.view().worldToScreen(e.world().worldPosition(o.self));
        if (!at && o.tag == "DRAGGED" && p.x > 0 && p.y > 100 && p.x < e.view().screen.x &&
            p.y < e.view().screen.y - 100)
            at = p;
    });
    EXPECT_TRUE(at.has_value()) << "no balloon up";
    if (at) {
        std::string x = std::to_string(at->x), y = std::to_string(at->y);
        balloons.run("press " + x + " " + y + "\nframes 1\nrelease " + x + " " + y + "\nwait 1\n");
    }
    auto heard = balloons.sounds();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "ballhlop"), heard.end()) << "nothing popped";
    return m;
}

TEST(CalmMotion, LeavesNoParticleNorTurningTweenAndFadesQuicklyThroughATourAndARound) {
    ASSERT_TRUE(contentGenerated());
    Motion lively = tour(false);
    EXPECT_GT(lively.particleFrames, 0);
    EXPECT_GT(lively.turningFrames, 0);
    EXPECT_GT(lively.burstFrames, 0);
    EXPECT_GT(lively.longestCover, 0.3);

    Motion calm = tour(true);
    EXPECT_EQ(calm.particleFrames, 0);
    EXPECT_EQ(calm.turningFrames, 0);
    EXPECT_EQ(calm.burstFrames, 0);
    EXPECT_LE(calm.longestCover, 0.2 + 1.0 / 60);
}

}  // namespace
}  // namespace abc::testing
