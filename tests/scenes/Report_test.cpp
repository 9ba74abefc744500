// The parent report on the real content: tile colours, a tapped letter's counts and the chart of
// minutes follow the child's record.
#include "scenes/Report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "framework/profiles.h"
#include "framework/progress.h"
#include "tests/support/drawn_box.h"
#include "tests/support/scene_harness.h"

namespace abc::testing {
namespace {

// The digits shown under an object, read left to right.
std::string digitsUnder(Engine& e, ObjectRef parent, float y) {
    std::vector<std::pair<float, char>> found;
    for (ObjectRef c : e.get(parent)->children) {
        Object* o = e.get(c);
        if (o->name.starts_with("digit_") && std::abs(o->localPos.y - y) < 1)
            found.push_back({o->localPos.x, o->name.back()});
    }
    std::sort(found.begin(), found.end());
    std::string out;
    for (auto [x, d] : found) out += d;
    return out;
}

TEST(ParentReport, TilesAreColouredByTheRecordAndATapShowsTheLettersCounts) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content", onTestDay());
    Progress& p = Progress::of(run.engine());
    p.heard("en", "B");
    for (int k = 0; k < 12; ++k) p.came("en", Game{"words"}, "C");
    for (int k = 0; k < 2; ++k) p.missed("en", Game{"puzzle"}, "C");
    p.found("en", Game{"puzzle"}, "C", true);
    for (int k = 0; k < 4; ++k) p.found("en", Game{"balloons"}, "D", true);
    for (const char* c : {"C", "c", "C"}) p.written("en", c);
    run.start("Report");
    run.frames(1);

    Engine& e = run.engine();
    auto colourOf = [&](const std::string& letter) {
        return e.get(e.find("tile_" + letter))->image->color;
    };
    const std::pair<const char*, Mastery> cases[] = {
        {"A", Mastery::NotMet}, {"B", Mastery::Met},    {"C", Mastery::Practising},
        {"D", Mastery::Known},  {"Z", Mastery::NotMet},
    };
    // Beside its colour, the shape of its mastery: none, a dot, a ring, a star.
    auto shapeOn = [&](ObjectRef tile) {
        for (ObjectRef c : e.get(tile)->children)
            if (Object* o = e.get(c); o->name == "shape" && o->image && o->image->texture)
                return o->image->source;
        return std::string();
    };
    std::set<std::string> shapes;
    for (auto [letter, m] : cases) {
        SCOPED_TRACE(letter);
        Color want = masteryColour(static_cast<int>(m)), got = colourOf(letter);
        EXPECT_EQ(std::tie(got.r, got.g, got.b), std::tie(want.r, want.g, want.b));
        EXPECT_EQ(shapeOn(e.find("tile_" + std::string(letter))),
                  masteryShape(static_cast<int>(m)));
        shapes.insert(masteryShape(static_cast<int>(m)));
    }
    EXPECT_EQ(shapes.size(), 4u) << "each mastery its own shape (none for a letter not met)";
    EXPECT_EQ(run.script<Report>()->letters().size(), 26u);

    run.run("tap tile_C\nframes 1\n");
    ObjectRef panel = e.find("panel");
    // heard, written, in games, first try, missed: one line each, 46 apart from the top.
    EXPECT_EQ(digitsUnder(e, panel, 92), "0");
    EXPECT_EQ(digitsUnder(e, panel, 46), "3");
    EXPECT_EQ(digitsUnder(e, panel, 0), "12");
    EXPECT_EQ(digitsUnder(e, panel, -46), "1");
    EXPECT_EQ(digitsUnder(e, panel, -92), "2");
    EXPECT_GT(e.get(e.find("tile_C"))->localScale.x, e.get(e.find("tile_A"))->localScale.x);
    EXPECT_EQ(shapeOn(e.find("panel/chosen_tile")), "Pictures/UI/mastery_ring");
}

// Two children, many words read: the child's card, the back button, the row of words read (its
// picture and number) and the letters' tiles each stand clear of the others, on a phone and a
// desktop.
TEST(ParentReport, TheChildsCardTheWordsReadAndTheTilesStandApart) {
    ASSERT_TRUE(contentGenerated());
    for (const char* lang : {"en", "ru"})
        for (auto [w, h] : {std::pair{844, 390}, {1280, 720}}) {
            SCOPED_TRACE(std::string(lang) + " " + std::to_string(w) + "x" + std::to_string(h));
            RunOptions o = onTestDay();
            o.width = w;
            o.height = h;
            SceneRun run("content", o);
            Engine& e = run.engine();
            e.settings().setText("lang", lang);
            ASSERT_EQ(Profiles::of(e).add("lion"), 2);
            ASSERT_TRUE(Profiles::of(e).choose(2));
            for (int k = 0; k < 128; ++k) Progress::of(e).wordRead(lang, "x");
            run.start("Report");
            run.frames(1);
            std::vector<DrawnBox> apart{drawnBox(e, e.find("back")),
                                        drawnBox(e, e.find("profile_badge")),
                                        drawnBox(e, e.find("words_read"))};
            std::vector<DrawnBox> tiles;
            auto wordsRow = [](const DrawnBox& b) {
                return b.name == "words_read" || b.name.starts_with("digit_");
            };
            for (ObjectRef c : e.get(e.mainCanvas())->children)
                if (Object* d = e.get(c); d->name.starts_with("digit_"))
                    apart.push_back(drawnBox(e, c));
            ASSERT_EQ(apart.size(), 6u)
                << "the card, the back button, the words read and three digits";
            for (ObjectRef c : e.get(e.find("grid"))->children) tiles.push_back(drawnBox(e, c));
            for (std::size_t i = 0; i < apart.size(); ++i) {
                for (std::size_t j = i + 1; j < apart.size(); ++j)
                    if (!wordsRow(apart[i]) || !wordsRow(apart[j])) {
                        EXPECT_FALSE(apart[i].overlaps(apart[j]))
                            << apart[i].name << " overlaps " << apart[j].name;
                    }
                for (const DrawnBox& t : tiles)
                    EXPECT_FALSE(apart[i].overlaps(t)) << apart[i].name << " overlaps " << t.name;
            }
        }
}

TEST(ParentReport, ShowsTheRussianAlphabetAndTheMinutesOfEachOfTheLastFourteenDays) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content", onTestDay());
    Engine& e = run.engine();
    e.settings().setText("lang", "ru");
    e.record().stage("played.2026-03-14", std::int64_t{300});  // today: 5 minutes
    e.record().stage("played.2026-03-10", std::int64_t{1200});
    e.record().stage("played.2026-02-28", std::int64_t{6000});  // fifteen days ago: not shown
    run.start("Report");
    run.frames(1);
    auto* report = run.script<Report>();
    ASSERT_EQ(report->letters().size(), 33u);
    EXPECT_EQ(report->letters()[6].text, "Ё");
    EXPECT_TRUE(e.find("tile_Ё").gen != 0);

    ObjectRef chart = e.find("chart");
    Object* today = e.get(e.find("bar14"));
    Object* fourDaysAgo = e.get(e.find("bar10"));
    ASSERT_TRUE(today && fourDaysAgo);
    EXPECT_NEAR(fourDaysAgo->image->size.y, 230, 0.5) << "the longest day reaches the top";
    EXPECT_NEAR(today->image->size.y, 230 / 4.0, 0.5);
    int bars = 0;
    for (ObjectRef c : e.get(chart)->children) bars += e.get(c)->name.starts_with("bar");
    EXPECT_EQ(bars, 2);
    // Every other day is named under its bar, today's (the 14th of March) among them, so the
    // dates can be large enough to read on a phone.
    EXPECT_EQ(digitsUnder(e, chart, -18), "2468101214");
}

// The area's way to the report and back, and its practice choice, which the games then follow.
TEST(ParentReport, OpensFromTheParentAreaWhoseChoiceTurnsPracticeOnAndOff) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content", onTestDay());
    Engine& e = run.engine();
    e.settings().setText("lang", "en");
    for (int k = 0; k < 2; ++k) Progress::of(e).missed("en", Game{"words"}, "M");
    run.start("Parents");
    run.run("wait 1\ntap page_next\nframes 1\ntap practice_1\nframes 1\n");
    EXPECT_EQ(e.settings().getInt(Progress::kPracticeKey, -1), 1);
    EXPECT_TRUE(Progress::of(e).practiceOn());
    EXPECT_EQ(run.dump("practice_1")["image"].str(), "Pictures/UI/option_on");
    run.run("tap practice_0\nframes 1\n");
    EXPECT_FALSE(Progress::of(e).practiceOn());

    run.run("tap report\nwait 1.5\n");
    ASSERT_EQ(e.sceneName(), "Report");
    Color c = e.get(e.find("tile_M"))->image->color;
    Color want = masteryColour(static_cast<int>(Mastery::Practising));
    EXPECT_EQ(std::tie(c.r, c.g, c.b), std::tie(want.r, want.g, want.b));
    run.run("tap back\nwait 1.5\n");
    EXPECT_EQ(e.sceneName(), "Parents");
}

}  // namespace
}  // namespace abc::testing
