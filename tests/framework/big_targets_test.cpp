// Bigger targets on the main scenes, on a phone and on a desktop: buttons and pieces grow, stay
// on the screen and keep clear of one another; off by default.
#include "framework/big_targets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/drawn_box.h"
#include "tests/support/scene_harness.h"

namespace abc::testing {
namespace {

struct Layout {
    std::vector<DrawnBox> grown, plain;  // each target with and without its growth
    float largest = 1;
};

Layout layoutOf(const std::string& scene, int w, int h, const char* choice) {
    RunOptions o = onTestDay("", 11);
    o.width = w;
    o.height = h;
    SceneRun run("content", o);
    Engine& e = run.engine();
    e.settings().setText("lang", scene.starts_with("ru") ? "ru" : "en");
    if (choice) e.settings().setText("bigTargets", choice);
    run.start(scene);
    run.seconds(2.5);
    Layout l;
    for (ObjectRef r : BigTargets::targets(e)) {
        Object& t = *e.get(r);
        l.grown.push_back(drawnBox(e, r));
        l.largest = std::max(l.largest, t.enlarge);
        float grown = t.enlarge;
        t.enlarge = 1;
        l.plain.push_back(drawnBox(e, r));
        t.enlarge = grown;
    }
    return l;
}

TEST(BigTargets, GrowEveryButtonAndPieceOnTheScreenAndClearOfTheOthers) {
    ASSERT_TRUE(contentGenerated());
    const char* scenes[] = {"enMainmenu", "ruMainmenu", "enAlphabet", "ruAlphabet", "enLetter",
                            "ruLetter",   "Words",      "Puzzle",     "Balloons",   "Tracing",
                            "Album",      "Parents",    "Report"};
    const std::pair<int, int> screens[] = {{844, 390}, {1280, 800}};
    for (auto [w, h] : screens)
        for (const char* scene : scenes) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(w) + "x" + std::to_string(h));
            Layout l = layoutOf(scene, w, h, "on");
            ASSERT_FALSE(l.grown.empty());
            // The alphabet boards' cards are laid out edge to edge, so there is no room there.
            if (!std::string_view(scene).ends_with("Alphabet")) {
                EXPECT_GT(l.largest, 1.1f) << "nothing grew";
            }
            EXPECT_LE(l.largest, BigTargets::kFactor + 1e-4f);
            for (std::size_t i = 0; i < l.grown.size(); ++i) {
                const DrawnBox& g = l.grown[i];
                const DrawnBox& p = l.plain[i];
                bool onScreenAsMade = p.x0 >= 0 && p.y0 >= 0 && p.x1 <= w && p.y1 <= h;
                if (onScreenAsMade) {
                    EXPECT_TRUE(g.x0 >= -0.5f && g.y0 >= -0.5f && g.x1 <= w + 0.5f &&
                                g.y1 <= h + 0.5f)
                        << g.name << " leaves the screen";
                }
                for (std::size_t j = i + 1; j < l.grown.size(); ++j) {
                    if (!p.overlaps(l.plain[j])) {
                        EXPECT_FALSE(g.overlaps(l.grown[j]))
                            << g.name << " covers " << l.grown[j].name;
                    }
                }
            }
        }
}

TEST(BigTargets, LeaveEverythingAsMadeUnlessChosen) {
    ASSERT_TRUE(contentGenerated());
    for (const char* choice : {static_cast<const char*>(nullptr), "off"}) {
        Layout l = layoutOf("Words", 844, 390, choice);
        EXPECT_FALSE(l.grown.empty());
        EXPECT_EQ(l.largest, 1.0f);
    }
}

}  // namespace
}  // namespace abc::testing
