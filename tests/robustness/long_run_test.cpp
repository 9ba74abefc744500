// An hour of each game played, and an hour of automatic play on the letter pages: what the app
// holds (objects, pictures, routines, tweens) stops growing after the first minutes.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "tests/robustness/random_child.h"

namespace abc::testing {
namespace {

constexpr double kHour = 3600;
constexpr double kMinute = 60;

// What the app holds at one moment, or on average over a stretch of time.
struct Holdings {
    double objects = 0, textures = 0, routines = 0, tweens = 0;

    static Holdings of(Engine& e) {
        return {double(e.world().liveCount()), double(e.resources().textureCount()),
                double(e.routines().count()), double(e.tweens().count())};
    }
    void add(const Holdings& h) {
        objects += h.objects;
        textures += h.textures;
        routines += h.routines;
        tweens += h.tweens;
    }
    Holdings over(double frames) const {
        return {objects / frames, textures / frames, routines / frames, tweens / frames};
    }
    std::string text() const {
        auto n = [](double v) { return formatFixed(v, 1); };
        return n(objects) + " objects, " + n(textures) + " pictures, " + n(routines) +
               " routines, " + n(tweens) + " tweens";
    }
};

// On average over minutes 1 to 10 and over the last ten minutes, and at the moments after the
// first minute and at the end.
struct Record {
    Holdings early, late, atStart, atEnd;
    std::size_t sceneChanges = 0;
};

// Runs an hour through `step`, checking the rules after every frame and recording what is held.
template <class Step>
Record anHour(SceneRun& run, Step step) {
    Record r;
    Engine& e = run.engine();
    FrameRules rules(e);
    std::string broken;
    double earlyFrames = 0, lateFrames = 0;
    run.runner().afterFrame = [&] {
        if (broken.empty()) broken = rules.check();
        Holdings now = Holdings::of(e);
        if (e.time() >= kMinute && e.time() < 10 * kMinute) r.early.add(now), ++earlyFrames;
        if (e.time() >= kHour - 10 * kMinute) r.late.add(now), ++lateFrames;
        if (r.atStart.objects == 0 && e.time() >= kMinute) r.atStart = now;
    };
    int events = 0;
    while (e.time() < kHour && broken.empty()) {
        step();
        if (++events % 500 == 0) {
            run.clearEvents();
            run.logs.clear();
        }
    }
    EXPECT_EQ(broken, "") << "at " << e.time() << " s, event " << events;
    r.early = r.early.over(earlyFrames);
    r.late = r.late.over(lateFrames);
    r.atEnd = Holdings::of(e);
    r.sceneChanges = e.sceneChanges();
    return r;
}

// Each picture is loaded at most once per visit of a scene: the scene's pictures can only
// fill up to the catalogue.
double pictureFiles() {
    double n = 0;
    for (const auto& f :
         std::filesystem::recursive_directory_iterator(sourcePath("content/Pictures")))
        n += f.path().extension() == ".png";
    return n;
}

// Flat: the last ten minutes hold no more on average than minutes 1 to 10, give or take what one
// task more or less on screen makes.
void expectFlat(const std::string& what, const Record& r) {
    std::cout << what << ": after a minute " << r.atStart.text() << "; after an hour "
              << r.atEnd.text() << "; on average in minutes 1-10 " << r.early.text()
              << ", in the last ten " << r.late.text() << "; " << r.sceneChanges
              << " scene loads\n";
    auto flat = [](double late, double early) { return late <= early * 1.1 + 1; };
    EXPECT_PRED2(flat, r.late.objects, r.early.objects) << what << " objects";
    EXPECT_PRED2(flat, r.late.routines, r.early.routines) << what << " routines";
    EXPECT_PRED2(flat, r.late.tweens, r.early.tweens) << what << " tweens";
    EXPECT_LE(r.atEnd.textures, pictureFiles()) << what << " pictures";
    ::testing::Test::RecordProperty(
        what, "after a minute " + r.atStart.text() + "; after an hour " + r.atEnd.text());
}

class AnHourOfTheGame : public ::testing::TestWithParam<const char*> {};

// What is left of the game's task: letters to place or to catch, pictures to put.
int leftToDo(Engine& e) {
    if (auto* w = e.findScript<Words>()) return w->counter;
    if (auto* p = e.findScript<Puzzle>()) return p->counter;
    if (auto* b = e.findScript<Balloons>())
        return static_cast<int>(b->wordLetters().size()) - b->letter_num;
    return -1;
}

TEST_P(AnHourOfTheGame, HoldsNoMoreAtTheEndThanInItsFirstMinutes) {
    SceneRun run("content");
    run.start(GetParam());
    RandomChild player(seedFromEnvironment(31), EventMix::player());
    int finished = 0, left = -1;
    Record r = anHour(run, [&] {
        player.act(run);
        int now = leftToDo(run.engine());
        finished += left > 0 && now == 0;
        left = now;
    });
    EXPECT_EQ(run.engine().sceneName(), GetParam()) << "the player never leaves the game";
    EXPECT_GT(finished, 60) << "the player finishes a task a minute at least";
    std::cout << GetParam() << ": " << finished << " tasks finished\n";
    expectFlat(GetParam(), r);
}

INSTANTIATE_TEST_SUITE_P(Games, AnHourOfTheGame, ::testing::Values("Words", "Puzzle", "Balloons"),
                         [](const auto& info) { return std::string(info.param); });

class AnHourOfAutomaticPlay : public ::testing::TestWithParam<const char*> {};

TEST_P(AnHourOfAutomaticPlay, GoesThroughTheLettersHoldingNoMoreAtTheEndThanAtFirst) {
    SceneRun run("content");
    run.engine().settings().setText("lang", std::string(GetParam()).substr(0, 2));
    run.engine().settings().setInt("autoplay", 1);
    run.start(GetParam());
    Record r = anHour(run, [&] { run.seconds(1); });
    EXPECT_GT(r.sceneChanges, 100u) << "automatic play moves on letter after letter";
    expectFlat(GetParam(), r);
}

INSTANTIATE_TEST_SUITE_P(LetterPages, AnHourOfAutomaticPlay,
                         ::testing::Values("enLetter", "ruLetter"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace abc::testing
