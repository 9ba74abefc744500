// Every scene of the real content, started from its own file, under a seeded stream of random
// input; the scene's own buttons take the child on to other scenes. After every frame the app
// still runs and its rules hold. A failure names the seed and the event; to replay the run:
// ALPHABET_RANDOM_SEED=<seed> alphabet_tests --gtest_filter='*RandomInput*/<scene>'.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "tests/robustness/random_child.h"

namespace abc::testing {
namespace {

constexpr int kEventsInAll = 100000;

class RandomInput : public ::testing::TestWithParam<std::string> {};

TEST_P(RandomInput, KeepsTheSceneRunningWithEveryRuleHoldingAfterEveryFrame) {
    const std::string scene = GetParam();
    auto scenes = sceneFiles("content");
    auto index = std::find(scenes.begin(), scenes.end(), scene) - scenes.begin();
    const int events = static_cast<int>(std::ceil(double(kEventsInAll) / double(scenes.size())));
    const std::uint64_t seed = seedFromEnvironment(1000 + static_cast<std::uint64_t>(index));
    std::cout << "random input over " << scene << ": seed " << seed << ", " << events
              << " events\n";

    RandomSession session("content", scene, seed);
    ASSERT_TRUE(session.play(events)) << session.report();
    RecordProperty("events", session.events());
    RecordProperty("starts", session.starts());
}

// The same with play by switch chosen and a child mostly on the keys: a highlight, a choice
// or a piece held by switch never breaks a rule, whatever comes between.
class RandomKeys : public ::testing::TestWithParam<std::string> {};

TEST_P(RandomKeys, KeepsTheSceneRunningWithEveryRuleHoldingWhilePlayedBySwitch) {
    const std::string scene = GetParam();
    auto scenes = sceneFiles("content");
    auto index = std::find(scenes.begin(), scenes.end(), scene) - scenes.begin();
    const int events =
        static_cast<int>(std::ceil(double(kEventsInAll) / 4 / double(scenes.size())));
    const std::uint64_t seed = seedFromEnvironment(2000 + static_cast<std::uint64_t>(index));
    std::cout << "random keys over " << scene << ": seed " << seed << ", " << events << " events\n";

    RandomSession session("content", scene, seed, EventMix::keyboard(), true);
    ASSERT_TRUE(session.play(events)) << session.report();
    // The rest scene alone offers a child nothing to choose (only a grown-up's way to the gate).
    if (scene != "Rest") {
        EXPECT_GT(session.highlights(), 0u) << "the outline never moved: play by switch was off";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, RandomKeys, ::testing::ValuesIn(sceneFiles("content")),
                         [](const auto& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(EveryScene, RandomInput, ::testing::ValuesIn(sceneFiles("content")),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace abc::testing
