// The scene catalogue: what each of its facts makes the app do, on the real content.
#include "app/script_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "framework/parent_choices.h"
#include "framework/play_clock.h"
#include "framework/progress.h"
#include "scenes/Gate.h"
#include "tests/support/scene_harness.h"
#include "tests/support/scratch.h"

namespace abc::testing {
namespace {

RunOptions onADay() {
    RunOptions o;
    o.date = "2026-05-04";
    return o;
}

// Seconds of play the daily clock and the record keep after `seconds` in `scene`. A change of
// scene keeps what the clock counted; the parent area that follows is no play of its own.
std::pair<std::int64_t, double> playKept(const std::string& scene, double seconds,
                                         const std::function<void(SceneRun&)>& during = {}) {
    SceneRun run("content", onADay());
    run.engine().settings().setText("lang", "en");
    run.start(scene);
    run.frames(1);
    if (during) during(run);
    run.seconds(seconds);
    run.engine().loadScene("Parents");
    run.frames(2);
    double record = Progress::of(run.engine()).minutesByDay(1).back() * 60;
    return {static_cast<std::int64_t>(PlayClock::of(run.engine()).playedToday()), record};
}

// Play is what a child plays or browses; the start, the grown-ups' pages and the rest are not.
TEST(SceneCatalogue, TheDailyClockAndTheRecordCountTheSameScenesAsPlay) {
    ASSERT_TRUE(contentGenerated());
    const struct {
        const char* scene;
        bool play;
    } cases[] = {
        {"enMainmenu", true}, {"enAlphabet", true}, {"enLetter", true}, {"Puzzle", true},
        {"Words", true},      {"Balloons", true},   {"Tracing", true},  {"Album", true},
        {"Report", false},    {"Parents", false},   {"Rest", false},
    };
    for (const auto& c : cases) {
        auto [clock, record] = playKept(c.scene, 20);
        if (c.play) {
            EXPECT_NEAR(clock, 20, 1) << c.scene;
            EXPECT_NEAR(record, 20, 1) << c.scene;
        } else {
            EXPECT_EQ(clock, 0) << c.scene;
            EXPECT_LT(record, 1) << c.scene;
        }
    }
}

// The gate's time over a menu is a grown-up's: held open, the menu's seconds stop counting.
TEST(SceneCatalogue, TheTimeTheGateIsOpenOverTheMenuIsNoPlay) {
    ASSERT_TRUE(contentGenerated());
    auto [clock, record] = playKept("enMainmenu", 30, [](SceneRun& run) {
        run.seconds(10);
        run.script<Gate>()->open(Gate::Purpose::OpenArea);
    });
    EXPECT_NEAR(clock, 10, 1);
    EXPECT_NEAR(record, 10, 1);
}

// The rows the other lists are read from agree with the scene files and with each other.
TEST(SceneCatalogue, EveryTileOpensAnExistingSceneAndEveryRecordIsOneGames) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content");
    std::set<int> tiles;
    std::set<std::string> records;
    for (const SceneScriptRow& row : sceneScripts().rows()) {
        EXPECT_TRUE(row.make) << row.name;
        EXPECT_NE(row.typeInfo, nullptr) << row.name;
        if (row.tile) {
            EXPECT_TRUE(tiles.insert(row.tile).second) << "tile " << row.tile << " twice";
            for (const char* lang : {"en", "ru"})
                EXPECT_TRUE(run.engine().sceneExists(row.perLanguage ? lang + row.name : row.name))
                    << row.name << " in " << lang;
        }
        if (!row.record.empty()) {
            EXPECT_TRUE(records.insert(row.record).second) << row.record << " twice";
            EXPECT_EQ(row.play, PlayTime::Play) << row.name << ": a game is play";
        }
    }
    EXPECT_EQ(records, (std::set<std::string>{"puzzle", "words", "balloons", "read"}));
    EXPECT_EQ(tiles, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

// The schema a row names for a document is the one the scene's own loading warns with.
TEST(SceneCatalogue, TheLoaderWarnsWithTheDocumentsSchemaAndTheSceneGoesOn) {
    namespace fs = std::filesystem;
    fs::path dir = scratchDir() / "puzzle";
    fs::copy(sourcePath("tests/fixtures/puzzle"), dir, fs::copy_options::recursive);
    fs::path doc = dir / "JSON/enPuzzle.json";
    std::string text = readFile(doc).value_or("");
    const std::string piece = R"("scale": 1, "pos": "0,0", "snd": "fx_letter_a")";
    ASSERT_NE(text.find(piece), std::string::npos);
    text.replace(text.find(piece), piece.size(), R"("scale": 1, "snd": "fx_letter_a")");
    std::ofstream(doc, std::ios::binary | std::ios::trunc) << text;

    SceneRun run(dir.string());
    run.engine().settings().setText("lang", "en");
    run.start("Puzzle");
    run.seconds(1);
    EXPECT_TRUE(run.logged("warning: JSON/enPuzzle: items[0].letter.pos: missing"));
    EXPECT_EQ(run.engine().sceneName(), "Puzzle");
    EXPECT_TRUE(run.errors().empty());
}

}  // namespace
}  // namespace abc::testing
