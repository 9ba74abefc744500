/*
 * Drives the coroutine scheduler by hand through Clock, then through the engine with a scene
 * script. A Routine is built suspended; Scheduler::start runs its first step and returns a handle,
 * and each later resume runs the steps whose wait is over. Order is checked through strings the
 * routines push to a Log, and the destruction of coroutine frames through LifetimeCounter objects
 * living inside them. The routines keep references to logs and helper structs, so those have to
 * outlive every step that is run.
 */
#include "platform/routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/my_scene_script.h"
#include "platform/log.h"
#include "platform/script.h"
#include "tests/support/lifetime_counter.h"
#include "tests/support/scene_harness.h"

namespace abc {
namespace {

using testing::LifetimeCounter;
using Log = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60;

// The routine phase of the frame loop: frame 0 at t = 0, each frame 1/60 s later.
struct Clock {
    Scheduler scheduler;
    std::int64_t frame = 0;
    double now = 0;
    const Script* owner = nullptr;

    // Starts at the current time and frame without advancing them, so a routine begun between two
    // frames counts its waits from the last one.
    RoutineHandle start(Routine r) { return scheduler.start(std::move(r), owner, now, frame); }
    void next() {
        // Time and frame move on before the resume, so the routines see the new frame's values.
        ++frame;
        now += kFrame;
        scheduler.resume(now, frame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) next();
    }
};

// Waits after each step, including the last, so "end" comes one wait after the final "step": with
// 0.5 s and a count of 2, at 1 s.
Routine steps(Log& log, float wait, int count) {
    for (int i = 0; i < count; ++i) {
        log.push_back("step " + std::to_string(i));
        co_await seconds(wait);
    }
    log.push_back("end");
}

Routine holding(LifetimeCounter counter, Log& log) {
    // The parameter is copied into the coroutine frame when the routine is built, but this local
    // exists only once the first step has run. A live count of 1 thus means unstarted, and 2
    // started.
    LifetimeCounter local = counter;
    log.push_back("first");
    co_await seconds(1);
    log.push_back("second");
}

TEST(Routine, RunsItsFirstStepAtOnceWhenStarted) {
    Clock c;
    Log log;
    Routine r = steps(log, 1, 2);
    EXPECT_TRUE(log.empty());  // built unstarted
    RoutineHandle h = c.start(std::move(r));
    EXPECT_EQ(log, Log{"step 0"});
    EXPECT_TRUE(c.scheduler.running(h));
}

TEST(Routine, ResumesOnTheFirstFrameAtLeastItsWaitLater) {
    Clock c;
    Log log;
    c.start(steps(log, 0.5f, 2));
    c.frames(29);
    EXPECT_EQ(log.size(), 1u);
    // Frame 29 is at 0.483 s and frame 30 at 0.5 s. The clock adds up 1/60 in floating point, so
    // the sum need not be exactly 0.5, yet frame 30 has to count as reaching it.
    c.next();
    EXPECT_EQ(log, (Log{"step 0", "step 1"}));
    c.frames(30);
    EXPECT_EQ(log.back(), "end");
    EXPECT_EQ(c.scheduler.count(), 0u);
}

TEST(Routine, AWaitOfNothingResumesOnTheNextFrameNotTheSame) {
    Clock c;
    Log log;
    c.start(steps(log, 0, 1));
    // The time has already reached the end of a zero wait, so only the frame number can hold the
    // routine back here.
    c.scheduler.resume(c.now, c.frame);  // the same frame's routine phase
    EXPECT_EQ(log, Log{"step 0"});
    c.next();
    EXPECT_EQ(log, (Log{"step 0", "end"}));
}

TEST(Routine, StoppedRunsNoFurtherStepAndItsFrameIsDestroyed) {
    Clock c;
    Log log;
    LifetimeCounter::Counts counts;
    RoutineHandle h = c.start(holding(LifetimeCounter(counts), log));
    EXPECT_EQ(counts.alive(), 2);  // the parameter and the local
    c.scheduler.stop(h);
    EXPECT_EQ(counts.alive(), 0);
    EXPECT_FALSE(c.scheduler.running(h));
    c.frames(120);
    EXPECT_EQ(log, Log{"first"});
    c.scheduler.stop(h);  // stopping it again, or an empty handle, does nothing
    c.scheduler.stop({});
}

TEST(Routine, NeverStartedDestroysItsFrameWithTheRoutine) {
    LifetimeCounter::Counts counts;
    Log log;
    {
        Routine r = holding(LifetimeCounter(counts), log);
        EXPECT_EQ(counts.alive(), 1);
        Routine moved = std::move(r);
        // Still one: moving a Routine hands over its frame and does not copy it.
        EXPECT_EQ(counts.alive(), 1);
    }
    EXPECT_EQ(counts.alive(), 0);
    EXPECT_TRUE(log.empty());
}

struct SelfStopping {
    Scheduler* scheduler;
    RoutineHandle handle;
    Log log;
};

Routine stopsItself(SelfStopping& s) {
    s.log.push_back("before");
    co_await seconds(0.1f);
    s.scheduler->stop(s.handle);
    s.log.push_back("after stop");  // the step in progress runs to its next wait
    co_await seconds(0.1f);
    s.log.push_back("unreachable");
}

TEST(Routine, StoppedWhileItRunsFinishesOnlyTheStepInProgress) {
    Clock c;
    SelfStopping s{&c.scheduler, {}, {}};
    // start runs the first step before it returns, so the handle is still empty during that step.
    // The routine uses it only after its first wait, when it has been filled in.
    s.handle = c.start(stopsItself(s));
    c.frames(60);
    EXPECT_EQ(s.log, (Log{"before", "after stop"}));
    EXPECT_EQ(c.scheduler.count(), 0u);
}

Routine chaining(Clock& c, Log& log, Routine next) {
    log.push_back("first routine");
    co_await seconds(0.5f);
    log.push_back("first ends at frame " + std::to_string(c.frame));
    // Called from inside a step the scheduler is running, so start has to work during a pass.
    c.start(std::move(next));
}

TEST(Routine, AChainedRoutineStartsWithItsFirstStepAtOnce) {
    Clock c;
    Log log;
    c.start(chaining(c, log, steps(log, 0.25f, 1)));
    c.frames(30);
    EXPECT_EQ(log, (Log{"first routine", "first ends at frame 30", "step 0"}));
    // The chained wait of 0.25 s is 15 frames and starts at frame 30, so it ends at frame 45;
    // these 14 frames stop one short.
    c.frames(14);
    EXPECT_EQ(log.size(), 3u);
    c.next();
    EXPECT_EQ(log.back(), "end");
}

TEST(Routine, StoppedBeforeItsChainStartsNeverStartsIt) {
    Clock c;
    Log log;
    LifetimeCounter::Counts counts;
    RoutineHandle h = c.start(chaining(c, log, holding(LifetimeCounter(counts), log)));
    EXPECT_EQ(counts.alive(), 1);  // the chained routine's frame, unstarted
    c.frames(10);
    // The chained routine lives as a parameter in the first one's frame, so destroying that frame
    // destroys it too, though the scheduler never knew of it.
    c.scheduler.stop(h);
    EXPECT_EQ(counts.alive(), 0);
    c.frames(60);
    EXPECT_EQ(log, Log{"first routine"});
}

struct Pass {
    Clock* clock;
    RoutineHandle victim;
    Log log;
    Routine child;
};

Routine meddler(Pass& p) {
    co_await seconds(0.1f);
    p.clock->scheduler.stop(p.victim);
    p.clock->start(std::move(p.child));
    p.log.push_back("meddler done");
}

Routine victim(Log& log) {
    co_await seconds(0.1f);
    log.push_back("victim ran");
}

Routine child(Log& log) {
    log.push_back("child first");
    co_await seconds(0);
    log.push_back("child second");
}

TEST(Routine, APassToleratesRoutinesThatStopOrStartOthers) {
    Clock c;
    Pass p{&c, {}, {}, {}};
    p.child = child(p.log);
    // The order of these starts matters. Both routines are due at frame 6, and the meddler,
    // started first, has to run first to stop the victim before its turn in the same pass. The
    // child's wait of zero, begun within that pass, is not over until frame 7.
    c.start(meddler(p));
    p.victim = c.start(victim(p.log));
    c.frames(6);
    EXPECT_EQ(p.log,
              (Log{"child first", "meddler done"}));  // started in the pass: waits for the next
    c.next();
    EXPECT_EQ(p.log, (Log{"child first", "meddler done", "child second"}));
    c.frames(60);
    EXPECT_EQ(p.log.size(), 3u);
}

Routine throwing(Log& log) {
    log.push_back("before");
    co_await seconds(0.1f);
    throw std::runtime_error("a document key was missing");
}

TEST(Routine, ThatThrowsEndsWithALogLineAndTheOthersGoOn) {
    Clock c;
    Log log, lines;
    log::setSink([&](log::Level, std::string_view t) { lines.emplace_back(t); });
    c.start(throwing(log));
    c.start(steps(log, 0.2f, 2));
    c.frames(60);
    // The sink refers to a local of this test, so it is taken out before that local ends.
    log::setSink({});
    EXPECT_EQ(log, (Log{"before", "step 0", "step 1", "end"}));
    EXPECT_EQ(lines, Log{"routine failed: a document key was missing"});
    EXPECT_EQ(c.scheduler.count(), 0u);
}

TEST(Routine, StoppingEveryRoutineDestroysEveryFrame) {
    LifetimeCounter::Counts counts;
    Log log;
    {
        Clock c;
        c.start(holding(LifetimeCounter(counts), log));
        c.start(holding(LifetimeCounter(counts), log));
        EXPECT_EQ(counts.alive(), 4);
        c.scheduler.stopAll();
        EXPECT_EQ(counts.alive(), 0);
        // Left running on purpose, for the Clock's end to clean up. It also shows that the
        // scheduler takes new routines after stopAll.
        c.start(holding(LifetimeCounter(counts), log));
    }
    EXPECT_EQ(counts.alive(), 0);  // and so does the scheduler's end
}

TEST(Routine, StoppingAnOwnersRoutinesLeavesTheOthersRunning) {
    struct Owner : Script {};
    Owner a, b;
    LifetimeCounter::Counts counts;
    Log log;
    Clock c;
    c.owner = &a;
    c.start(holding(LifetimeCounter(counts), log));
    c.owner = &b;
    c.start(holding(LifetimeCounter(counts), log));
    c.owner = nullptr;
    c.start(holding(LifetimeCounter(counts), log));
    EXPECT_EQ(c.scheduler.owners(), (std::vector<const Script*>{&a, &b, nullptr}));
    c.scheduler.stopOwnedBy(&a);
    c.scheduler.stopOwnedBy(nullptr);  // the free routine has no owner to end it
    EXPECT_EQ(c.scheduler.owners(), (std::vector<const Script*>{&b, nullptr}));
    // Two routines are left with two counters each; their wait of 1 s is far from over in the
    // three frames that follow.
    EXPECT_EQ(counts.alive(), 4);
    c.frames(3);
    EXPECT_EQ(c.scheduler.count(), 2u);
}

// A scene script that keeps a routine running for as long as it lives.
class Runner : public MySceneScript {
  public:
    void start() override {
        MySceneScript::start();
        startRoutine(ticking());
    }
    // Never ends by itself, so its counter can only go away when the frame is destroyed from
    // outside.
    Routine ticking() {
        LifetimeCounter alive(*counts);
        for (;;) {
            ++ticks;
            co_await seconds(0.1f);
        }
    }
    int ticks = 0;
    // Static because the registry's factory creates the script without arguments. It must point to
    // live counts before the scene starts, as the first step already uses it.
    static inline LifetimeCounter::Counts* counts = nullptr;
};

ScriptRegistry runnerScripts() {
    ScriptRegistry r;
    r.add("Probe", [] { return std::make_unique<Runner>(); });
    return r;
}

TEST(Routine, EndsWithTheScene) {
    LifetimeCounter::Counts counts;
    Runner::counts = &counts;
    testing::SceneRun run("tests/fixtures/engine", runnerScripts());
    run.start("Probe");
    run.frames(30);
    ASSERT_EQ(counts.alive(), 1);
    EXPECT_EQ(run.engine().routines().count(), 1u);
    run.engine().loadScene("Other");
    // The result of loadScene is looked at only after a frame has run, so the change may wait for
    // the frame loop.
    run.frames(1);
    // The new scene's own routine is running; the old one's frame is gone.
    EXPECT_EQ(counts.made, 2);
    EXPECT_EQ(counts.alive(), 1);
    EXPECT_EQ(run.engine().routines().count(), 1u);
}

TEST(Routine, EndsWithTheScriptThatStartedIt) {
    LifetimeCounter::Counts counts;
    Runner::counts = &counts;
    testing::SceneRun run("tests/fixtures/engine", runnerScripts());
    run.start("Probe");
    run.frames(2);
    Runner* script = run.script<Runner>();
    ASSERT_NE(script, nullptr);
    // The script goes with its object, so the pointer must not be used after the next frame.
    run.engine().destroy(script->object());
    run.frames(1);
    EXPECT_EQ(counts.alive(), 0);
    EXPECT_EQ(run.engine().routines().count(), 0u);
    run.frames(30);  // nothing resumes on the destroyed script
}

}  // namespace
}  // namespace abc
