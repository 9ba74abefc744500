// The play clock and the record under what a real device does to them: two copies of the app
// counting at once, restarts and kills in the middle of play, a window that sleeps, and the
// device's date set back, forward and across midnight.
#include "framework/play_clock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "framework/progress.h"
#include "platform/resources.h"
#include "tests/scenes/nav_support.h"
#include "tests/support/scene_harness.h"
#include "tests/support/scratch.h"

namespace abc::testing {
namespace {

RunOptions on(const std::string& date, const std::string& file) {
    RunOptions o;
    o.date = date;
    o.progressFile = file;
    return o;
}

Json stored(const std::string& file) {
    auto text = readFile(file);
    return text ? Json::parse(*text) : Json();
}

// Seconds of play stored for a date.
std::int64_t playedIn(const std::string& file, const std::string& date) {
    return stored(file)["played." + date].i();
}

// The alphabet board of the real content: its time is play.
constexpr const char* kContent = "content";

void startPlay(SceneRun& run) {
    run.engine().settings().setText("lang", "en");
    run.start("enAlphabet");
}

// What one copy of the app does for `rounds` rounds, each saved: a letter page, a written
// letter, a game's task with a find and a miss, and two seconds of play.
[[noreturn]] void playAsOneCopy(const std::string& file, int rounds) {
    log::setSink([](log::Level, std::string_view) {});
    {
        SceneRun run(kContent, on("2026-03-14", file));
        startPlay(run);
        Progress& p = Progress::of(run.engine());
        for (int k = 0; k < rounds; ++k) {
            p.heard("en", "A");
            p.written("en", "B");
            p.came("en", Game{"words"}, "C");
            p.found("en", Game{"words"}, "C", true);
            p.missed("en", Game{"puzzle"}, "D");
            run.seconds(2);
            p.taskDone(Game{"balloons"}, {"fox"});
        }
    }
    std::_Exit(0);
}

TEST(RecordTwoCopies, EveryIncrementOfBothCopiesIsKeptWhateverTheirSavesInterleave) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    constexpr int kRounds = 150;
    pid_t a = ::fork();
    ASSERT_GE(a, 0);
    if (a == 0) playAsOneCopy(file, kRounds);
    pid_t b = ::fork();
    ASSERT_GE(b, 0);
    if (b == 0) playAsOneCopy(file, kRounds);
    int status = 0;
    ::waitpid(a, &status, 0);
    EXPECT_EQ(status, 0);
    ::waitpid(b, &status, 0);
    EXPECT_EQ(status, 0);
    Json doc = stored(file);
    ASSERT_TRUE(doc.isObject());
    const std::pair<const char*, std::int64_t> cases[] = {
        {"en.A.heard", 2 * kRounds},         {"en.B.written", 2 * kRounds},
        {"en.C.words.came", 2 * kRounds},    {"en.C.words.first", 2 * kRounds},
        {"en.D.puzzle.missed", 2 * kRounds}, {"rounds", 2 * kRounds / 5},
    };
    for (auto [key, count] : cases) EXPECT_EQ(doc[key].i(), count) << key;
    // Each copy keeps whole seconds: what is left of its last second at the end is not stored.
    EXPECT_GE(doc["played.2026-03-14"].i(), 4 * kRounds - 2);
    EXPECT_LE(doc["played.2026-03-14"].i(), 4 * kRounds);
}

// Short visits, each ended as the app ends (the window closed, SIGTERM): none of the play is lost,
// and the daily limit holds across them.
TEST(PlayClockRestarts, ShortVisitsAddUpAndTheLimitHoldsAcrossRestarts) {
    ASSERT_TRUE(contentGenerated());
    std::string settings = (scratchDir() / "settings.json").string();
    std::string file = (scratchDir() / "progress.json").string();
    RunOptions o = on("2026-03-14", file);
    o.settingsFile = settings;
    int visits = 0;
    for (; visits < 80; ++visits) {
        SceneRun run("content", o, std::make_unique<FileSettingsStorage>(settings));
        if (visits == 0) run.engine().settings().setInt("timeLimit", 10);
        run.engine().settings().setText("lang", "en");
        run.start("enAlphabet");
        run.seconds(9);
        if (sceneNames(run).back() == "Rest") break;
    }
    EXPECT_GE(visits, 66) << "600 s of 9 s visits";
    EXPECT_LE(visits, 67);
    EXPECT_GE(playedIn(file, "2026-03-14"), 600);
}

// A copy killed without a word loses at most the last ten seconds; one that goes away (focus
// lost, the page hidden) has saved everything as it went and counts nothing while away.
TEST(PlayClockRestarts, AKillLosesAtMostTenSecondsAndGoingAwaySavesAndStopsTheCount) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        log::setSink([](log::Level, std::string_view) {});
        SceneRun run(kContent, on("2026-03-14", file));
        startPlay(run);
        run.seconds(37);
        std::_Exit(0);  // as a SIGKILL: no destructor runs
    }
    ::waitpid(child, nullptr, 0);
    std::int64_t kept = playedIn(file, "2026-03-14");
    EXPECT_GE(kept, 27);

    SceneRun run(kContent, on("2026-03-14", file));
    startPlay(run);
    run.run("wait 4\nfocus lost");
    EXPECT_GE(playedIn(file, "2026-03-14"), kept + 3) << "saved as it went away";
    run.run("wait 100\nfocus back\nwait 3");
    EXPECT_NEAR(PlayClock::of(run.engine()).playedToday(), playedIn(file, "2026-03-14") + 3, 1.1)
        << "the time away is no play";
}

// A window or page that only lost its focus is still on show: what was played is saved, and
// the time goes on counting.
TEST(PlayClockRestarts, AFocusLossSavesAndTheTimeGoesOnCounting) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    SceneRun run(kContent, on("2026-03-14", file));
    startPlay(run);
    run.seconds(5);
    run.engine().keepNow();
    EXPECT_GE(playedIn(file, "2026-03-14"), 4);
    EXPECT_FALSE(run.engine().away());
    run.seconds(5);
    EXPECT_NEAR(PlayClock::of(run.engine()).playedToday(), 10, 0.1);
}

// The window sleeps while nothing moves and clamps a long frame's step; the clock counts the
// time that passed.
TEST(PlayClockWallTime, CountsTheTimeThatPassedNotTheFramesSteps) {
    ASSERT_TRUE(contentGenerated());
    double wall = 0;  // outlives the run, whose clock reads it as it ends
    SceneRun run(kContent, on("2026-03-14", ""));
    run.engine().setWallClock([&] { return wall; });
    startPlay(run);
    run.frames(1);
    for (int k = 0; k < 12; ++k) {
        wall += 5;  // five seconds asleep, then one frame
        run.frames(1);
    }
    EXPECT_NEAR(PlayClock::of(run.engine()).playedToday(), 60, 0.01);
    EXPECT_LT(run.engine().time(), 1);
}

// The device's date set back, forward and past midnight, by the runner's `date`.
TEST(PlayClockDates, EachDateKeepsItsOwnPlayAndAnEarlierDateGivesNoMoreThanTheLatestHasLeft) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    SceneRun run("content", on("2026-03-14", file));
    run.engine().settings().setInt("timeLimit", 10);
    run.engine().settings().setText("lang", "en");
    run.engine().record().add("played.2026-03-13", 100);
    run.start("enAlphabet");
    run.run("wait 400");
    EXPECT_NEAR(PlayClock::of(run.engine()).playedToday(), 400, 1);

    // Set back a day: play goes on counting on the 14th, which has 200 s left.
    run.run("date 2026-03-13");
    run.start("enAlphabet");
    run.run("wait 190");
    EXPECT_EQ(sceneNames(run).back(), "enAlphabet");
    run.run("wait 15");
    EXPECT_EQ(sceneNames(run).back(), "Rest");
    EXPECT_EQ(run.engine().app().today, "2026-03-14");
    EXPECT_EQ(playedIn(file, "2026-03-13"), 100) << "the earlier day is left as it was";
    std::int64_t fourteenth = playedIn(file, "2026-03-14");
    EXPECT_GE(fourteenth, 600);

    // Forward to a new day: a fresh count, and the 14th's play still stands.
    run.run("date 2026-03-15");
    run.start("enAlphabet");
    run.run("wait 100");
    EXPECT_EQ(sceneNames(run).back(), "enAlphabet");
    EXPECT_EQ(playedIn(file, "2026-03-14"), fourteenth) << "the real day's play is kept";

    // Past midnight in the middle of play: the next save counts on the new day.
    run.run("date 2026-03-16\nwait 30");
    EXPECT_EQ(run.engine().app().today, "2026-03-16");
    EXPECT_GE(playedIn(file, "2026-03-15"), 100);
    EXPECT_LE(playedIn(file, "2026-03-15"), 111);
    EXPECT_GE(PlayClock::of(run.engine()).playedOn("2026-03-16"), 19);
}

// Counts at a 64-bit integer's edge, and numbers that are no counts, read as bounded counts;
// counting on from them neither overflows nor goes negative.
TEST(RecordNumbers, ExtremeStoredNumbersAreClampedAsTheyAreRead) {
    ASSERT_TRUE(contentGenerated());
    std::string file = (scratchDir() / "progress.json").string();
    std::ofstream(file)
        << R"({"en.A.heard": 9223372036854775807, "en.A.streak": 9223372036854775807,
        "en.A.okday": "2026-03-14", "en.A.words.first": 9223372036854775807,
        "en.A.words.missed": -9223372036854775808, "en.A.puzzle.came": 1e300,
        "round.words": 9223372036854775807, "rounds": 9223372036854775807,
        "played.2026-03-14": 9223372036854775807, "sticker.fox": -5})";
    SceneRun run(kContent, on("2026-03-14", file));
    startPlay(run);
    Progress& p = Progress::of(run.engine());
    constexpr std::int64_t kMax = 2147483647;
    LetterRecord r = p.letter("en", "A");
    EXPECT_EQ(r.heard, kMax);
    EXPECT_EQ(r.first, kMax);
    EXPECT_EQ(r.missed, 0);
    EXPECT_EQ(r.came, 0);
    EXPECT_EQ(r.streak, Progress::kMaxStreak);
    EXPECT_GT(p.weight("en", "A"), 0);
    EXPECT_EQ(p.mastery("en", "A"), Mastery::Known);
    p.heard("en", "A");
    p.found("en", Game{"words"}, "A", true);
    p.missed("en", Game{"words"}, "A");
    Progress::TaskResult t = p.taskDone(Game{"words"}, {"fox"});
    EXPECT_TRUE(t.roundDone);
    EXPECT_EQ(p.letter("en", "A").heard, kMax);
    EXPECT_EQ(t.sticker, "fox") << "a sticker stored as -5 is not earned";
    std::vector<double> chart = p.minutesByDay(Progress::kChartDays);
    EXPECT_NEAR(chart.back(), kMax / 60.0, 1);
    run.seconds(20);
    Json doc = stored(file);
    EXPECT_EQ(doc["en.A.heard"].i(), kMax);
    EXPECT_EQ(doc["rounds"].i(), kMax);
    EXPECT_EQ(doc["played.2026-03-14"].i(), kMax);
}

}  // namespace
}  // namespace abc::testing
