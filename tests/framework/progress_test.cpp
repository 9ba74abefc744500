// The child's record: its dates and letter keys, how well a letter is known and how much
// practice it gets, rounds and stickers, play time by day, and the file surviving kills and
// damage.
#include "framework/progress.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/resources.h"
#include "tests/support/scene_harness.h"
#include "tests/support/scratch.h"

namespace abc::testing {
namespace {

// Fixes the day a run takes place on, so one test can start the app again on the same record file
// on a later day.
RunOptions on(const std::string& date, const std::string& file = "") {
    RunOptions o;
    o.date = date;
    o.progressFile = file;
    return o;
}

TEST(RecordDates, CountDaysAcrossMonthsYearsAndLeapDaysAndRefuseWhatIsNoDate) {
    struct Case {
        const char* text;
        // Unset for text that is no date. No number could stand for that, since 0 and -1 are real
        // days here.
        std::optional<std::int64_t> day;
    };
    // Days are counted from 1970-01-01 as 0. 2024-01-01 is day 19723, so 31 + 28 days on, 19782,
    // is 29 February and 1 March follows as 19783. The refused texts have a month 13, a one-digit
    // month, nothing at all, a letter in the day, and slashes.
    const Case cases[] = {
        {"1970-01-01", 0},     {"2024-02-29", 19782}, {"2024-03-01", 19783},
        {"2026-12-31", 20818}, {"2027-01-01", 20819}, {"1969-12-31", -1},
        {"2026-13-01", {}},    {"2026-1-01", {}},     {"", {}},
        {"2026-12-3x", {}},    {"2026/12/31", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dayNumber(c.text), c.day);
        // Tests whether a day is set, not its value, so day 0 is turned back into text as well.
        if (c.day) {
            EXPECT_EQ(dateText(*c.day), c.text);
        }
    }
}

TEST(RecordMastery, FollowsHeardWrittenFoundAndMissedAndPracticeWeighsMissesUp) {
    SceneRun run("content", on("2026-03-14"));  // its English letter pages pair "d" with "D"
    Progress& p = Progress::of(run.engine());
    p.heard("en", "B");
    p.came("en", Game{"words"}, "C");
    // D gets two misses and then a find that was not at the first try, which leaves it Practising
    // with no first-try find to its name.
    for (int k = 0; k < 2; ++k) p.missed("en", Game{"puzzle"}, "D");
    p.found("en", Game{"puzzle"}, "D", false);
    for (int k = 0; k < 3; ++k) p.found("en", Game{"balloons"}, "E", true);
    // F gets the same three first-try finds that make E Known, but the two misses after them hold
    // it at Practising.
    for (int k = 0; k < 3; ++k) p.found("en", Game{"words"}, "F", true);
    p.missed("en", Game{"words"}, "F");
    p.missed("en", Game{"words"}, "F");
    p.written("en", "g");
    for (int k = 0; k < 3; ++k) p.written("en", "H");
    p.missed("en", Game{"balloons"}, "H");

    const std::pair<const char*, Mastery> cases[] = {
        {"A", Mastery::NotMet},     {"B", Mastery::Met},        {"C", Mastery::Met},
        {"D", Mastery::Practising}, {"E", Mastery::Known},      {"F", Mastery::Practising},
        {"G", Mastery::Met},        {"H", Mastery::Practising},
    };
    for (auto [letter, m] : cases) EXPECT_EQ(p.mastery("en", letter), m) << letter;
    EXPECT_EQ(p.mastery("ru", "B"), Mastery::NotMet) << "each language has its own record";
    EXPECT_EQ(p.letter("en", "d").missed, 2) << "a small letter is its capital";
    EXPECT_EQ(p.letter("en", "D").first, 0) << "a find after a miss is no first-try find";

    // 1 is the weight of a letter with no finds or misses. D and F both have two misses, but F's
    // three first-try finds pull its weight below D's.
    EXPECT_DOUBLE_EQ(p.weight("en", "A"), 1);
    EXPECT_DOUBLE_EQ(p.weight("en", "G"), 1) << "writing is no find";
    EXPECT_GT(p.weight("en", "D"), 4);
    EXPECT_LT(p.weight("en", "E"), 0.5);
    EXPECT_GT(p.weight("en", "D"), p.weight("en", "F"));
}

// A letter found at the first try on days running weighs less and less, until the streak lapses
// or a miss breaks it.
TEST(RecordMastery, AStreakOfGoodDaysLowersThePracticeWeightUntilItLapses) {
    std::string file = (scratchDir() / "progress.json").string();
    // Each call is a whole run of the app on the same file, so a streak can only grow through what
    // the runs before it stored. An empty play stands for a day on which the letter was not
    // practised.
    auto day = [&](const std::string& date, const std::function<void(Progress&)>& play) {
        SceneRun run("", on(date, file));
        Progress& p = Progress::of(run.engine());
        if (play) play(p);
        p.commit();
        return std::pair{p.letter("en", "K").streak, p.weight("en", "K")};
    };
    auto findK = [](Progress& p) { p.found("en", Game{"words"}, "K", true); };
    auto [s1, w1] = day("2026-03-01", findK);
    auto [s2, w2] = day("2026-03-02", findK);
    auto [s3, w3] = day("2026-03-03", findK);
    EXPECT_EQ(s1, 1);
    EXPECT_EQ(s2, 2);
    EXPECT_EQ(s3, 3);
    EXPECT_GT(w1, w2);
    EXPECT_GT(w2, w3);
    EXPECT_EQ(day("2026-03-03", findK).first, 3) << "twice in a day is one day";
    EXPECT_EQ(day("2026-03-10", {}).second, w3) << "seven days on, the streak still holds";
    auto [s8, w8] = day("2026-03-11", {});  // 2^3 days on, it has lapsed
    // The lapse shows in the weight alone: the stored streak stays 3 until the next find or miss
    // changes it.
    EXPECT_EQ(s8, 3);
    EXPECT_GT(w8, w3);
    EXPECT_EQ(day("2026-03-11", findK).first, 1) << "after a gap the streak starts again";
    EXPECT_EQ(day("2026-03-12", [](Progress& p) { p.missed("en", Game{"words"}, "K"); }).first, 0);
}

TEST(RecordRounds, ARoundEarnsTheStickerDrawnAsItStartedOrOneDrawnNowWhenThatIsEarnedOrUnknown) {
    SceneRun run("", on("2026-03-14"));
    Progress& p = Progress::of(run.engine());
    const std::vector<std::string> stickers{"fox", "owl", "cat"};
    auto round = [&](const std::string& chosen) {
        // Kept outside the loop because the sticker comes with the round's last task, whose result
        // is the one returned.
        Progress::TaskResult t;
        for (int task = 0; task < Progress::kRoundTasks; ++task)
            t = p.taskDone(Game{"puzzle"}, stickers, chosen);
        return t.sticker;
    };
    EXPECT_EQ(round("owl"), "owl");
    std::string again = round("owl");
    EXPECT_TRUE(again == "fox" || again == "cat") << again << ": owl is earned already";
    // A name that is not in the list cannot be earned, so the round draws from what is left. With
    // owl and one other gone that is a single sticker, and after this round all three are earned.
    std::string unknown = round("dragon");
    EXPECT_TRUE(unknown == "fox" || unknown == "cat") << unknown;
    EXPECT_NE(unknown, again);
    // The seed makes no difference here, as there is nothing left to draw.
    Random draw(3);
    EXPECT_EQ(p.drawSticker(stickers, draw), "") << "every sticker is earned";
}

TEST(RecordRounds, EveryFifthTaskOfAGameEarnsTheNextStickerUntilAllAreEarned) {
    SceneRun run("", on("2026-03-14"));
    Progress& p = Progress::of(run.engine());
    const std::vector<std::string> stickers{"fox", "owl"};
    std::vector<std::string> earned;
    for (int task = 1; task <= 15; ++task) {
        Progress::TaskResult t = p.taskDone(Game{"words"}, stickers);
        // The result still shows the full round while the record has already begun the next: at
        // task 5 marks is (5 - 1) % 5 + 1 = 5, but roundMarks is 5 % 5 = 0.
        EXPECT_EQ(t.marks, (task - 1) % 5 + 1);
        EXPECT_EQ(t.roundDone, task % 5 == 0);
        EXPECT_EQ(p.roundMarks(Game{"words"}), task % 5);
        if (!t.sticker.empty()) earned.push_back(t.sticker);
        if (task == 2) {
            EXPECT_EQ(p.roundMarks(Game{"puzzle"}), 0) << "each game counts its own round";
        }
    }
    // The order in which the stickers are drawn is not fixed, so they are sorted to match the
    // alphabetical list.
    std::sort(earned.begin(), earned.end());
    EXPECT_EQ(earned, stickers) << "two rounds, two different stickers; the third earns none";
    EXPECT_TRUE(p.isNew("fox"));
    p.markSeen("fox");
    EXPECT_FALSE(p.isNew("fox"));
    EXPECT_TRUE(p.earned("fox"));
}

TEST(RecordPlayTime, MinutesOfPlayAreKeptByDayAndTheStartIsNoPlay) {
    std::string file = (scratchDir() / "progress.json").string();
    {
        SceneRun run("content", on("2026-03-13", file));
        run.start("Splash");
        run.seconds(1);
        run.engine().loadScene("Words");
        run.seconds(90);
        run.engine().loadScene("Puzzle");
        run.seconds(30);
    }  // the app ends: the time so far is written
    SceneRun next("content", on("2026-03-14", file));
    // The chart ends with today: index 13 is 14 March, 12 is 13 March and 0 is 1 March. The 90 and
    // 30 seconds of play make the 2 minutes expected at index 12.
    std::vector<double> chart = Progress::of(next.engine()).minutesByDay(Progress::kChartDays);
    ASSERT_EQ(chart.size(), 14u);
    EXPECT_NEAR(chart[12], 2.0, 0.03) << "yesterday: the two games, without the splash";
    EXPECT_EQ(chart[13], 0);
    EXPECT_EQ(chart[0] + chart[11], 0);
}

// Counts the record's "came" of A on and on, each change written with a few others, as a long
// game does, until it stops itself at `step` of its `save`-th save of the record (saying so on
// `ready`) to be killed there.
[[noreturn]] void playUntil(const std::string& file, int save, FileSettingsStorage::Step step,
                            int ready) {
    log::setSink([](log::Level, std::string_view) {});
    SceneRun run("", on("2026-03-14", file));
    // A second storage on the same file, given its step hook before openRecord takes it over, so
    // that the saves counted are the ones the loop below causes.
    auto storage = std::make_unique<FileSettingsStorage>(file);
    int saves = 0;
    storage->onStep([&](FileSettingsStorage::Step s) {
        // A save passes Locked before its other steps, so counting there gives the number of the
        // save that a later step belongs to.
        if (s == FileSettingsStorage::Step::Locked) ++saves;
        if (saves != save || s != step) return;
        char c = 1;
        // The byte goes out before the stop, as a stopped process can write nothing. Should the
        // kill arrive between the two, the process is still inside the same step. If the write
        // fails, the child exits and the parent's read finds no byte.
        if (::write(ready, &c, 1) != 1) ::_exit(3);
        ::raise(SIGSTOP);
    });
    run.engine().openRecord(std::move(storage));
    Progress& p = Progress::of(run.engine());
    for (;;) {
        // A is counted first and D last in each pass, so equal counts in the file show that no
        // save caught a pass halfway.
        for (const char* l : {"A", "B", "C", "D"}) p.came("en", Game{"words"}, l);
        p.found("en", Game{"words"}, "B", true);
        p.taskDone(Game{"words"}, {"fox", "owl", "cat"});
    }
}

// The app killed at each step of its first and of a later save of the record, each time going
// on from what the last one left: the record always reads back whole, nothing stored is lost
// and no task is torn apart.
TEST(RecordFile, AKilledAppAlwaysLeavesARecordThatReadsBackWithNothingLost) {
    using Step = FileSettingsStorage::Step;
    std::string file = (scratchDir() / "progress.json").string();
    // The count of A found after the last kill. The file is carried through all the kills, so this
    // may never go down.
    std::int64_t last = 0;
    for (int save : {1, 4})
        for (Step step : {Step::Locked, Step::ReadBack, Step::TemporaryMade, Step::HalfWritten,
                          Step::Written, Step::Renamed, Step::Synced}) {
            std::string what =
                "save " + std::to_string(save) + ", step " + std::to_string(static_cast<int>(step));
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(fds[0]);
                // Never returns, so the forked child does not run on into the rest of the test.
                playUntil(file, save, step, fds[1]);
            }
            ::close(fds[1]);
            char c = 0;
            // The parent has closed its own writing end, so a child that dies early ends this read
            // with 0 instead of leaving it waiting for ever.
            bool stopped = ::read(fds[0], &c, 1) == 1;
            ::close(fds[0]);
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            // Checked only after the child has been killed and waited for, so a failure leaves no
            // stopped process behind.
            ASSERT_TRUE(stopped) << what;
            auto text = readFile(file);
            if (!text) {  // killed before the first record was in place
                // A missing file is allowed only while no save has yet reached its rename. Once
                // one has, a later kill must leave the old record or the new one.
                EXPECT_TRUE(save == 1 && step < Step::Renamed && last == 0) << what;
                continue;
            }
            Json doc = Json::parse(*text);
            ASSERT_TRUE(doc.isObject()) << what << " left " << *text;
            std::int64_t came = doc["en.A.words.came"].i();
            EXPECT_GE(came, last) << what << " lost what was stored";
            EXPECT_EQ(doc["en.D.words.came"].i(), came) << what << " tore a task apart";
            // Before the rename the file may still hold the previous save, so an equal count is
            // enough. From the rename on, it must include at least one more pass.
            if (step >= Step::Renamed) {
                EXPECT_GT(came, last) << what << ": its save is in place";
            }
            last = came;
        }
    // Without this the loop could pass with no record ever written, by way of the continue above.
    EXPECT_GT(last, 0);
}

TEST(RecordFile, ADamagedRecordIsSetAsideAndAFreshOneStarted) {
    namespace fs = std::filesystem;
    fs::path file = scratchDir() / "progress.json";
    // The text breaks off inside a key. The temporary stream closes at the end of the statement,
    // so the file is complete on disk before the app opens it.
    std::ofstream(file) << "{\"en.A.heard\": 4, \"en.B";
    {
        SceneRun run("", on("2026-03-14", file.string()));
        Progress& p = Progress::of(run.engine());
        // The 4 hearings that can still be made out in the damaged text are not taken over into
        // the fresh record.
        EXPECT_EQ(p.letter("en", "A").heard, 0);
        p.heard("en", "C");
    }
    EXPECT_EQ(*readFile((scratchDir() / "progress.json.corrupt-1").string()),
              "{\"en.A.heard\": 4, \"en.B");
    SceneRun again("", on("2026-03-14", file.string()));
    EXPECT_EQ(Progress::of(again.engine()).letter("en", "C").heard, 1);
}

TEST(RecordLetterPage, EachPageShownCountsAHearingOfItsLetter) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content", on("2026-03-14"));
    run.engine().settings().setText("lang", "ru");
    // Counted from 0: А, Б, В, Г, Д and Е are 0 to 5.
    run.engine().settings().setInt("letter_num", 6);  // Ё
    run.start("ruLetter");
    run.frames(2);
    EXPECT_EQ(Progress::of(run.engine()).letter("ru", "Ё").heard, 1);
    // Ё has a key of its own and is not folded into Е, while small ё below still finds its
    // capital's record.
    EXPECT_EQ(Progress::of(run.engine()).letter("ru", "Е").heard, 0);
    EXPECT_EQ(Progress::of(run.engine()).mastery("ru", "ё"), Mastery::Met);
}

}  // namespace
}  // namespace abc::testing
