// Children's profiles on the real content: each child's record (the words they played and read),
// stickers, play time and own choices apart from the others' across a restart, a record from
// before profiles as the first child's, and a profile removed or started afresh with nothing else
// touched.
#include "framework/profiles.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "framework/parent_choices.h"
#include "framework/play_clock.h"
#include "framework/progress.h"
#include "games/read/Read.h"
#include "tests/games/words/words_run.h"
#include "tests/support/scratch.h"

namespace abc::testing {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<SettingsStorage> stored(const fs::path& file) {
    return std::make_unique<FileSettingsStorage>(file.string());
}

Json readJson(const fs::path& file) {
    return Json::parse(readText(file));
}

// What one child did: how often each letter came in their words, the words they read, and the
// seconds they played.
struct Played {
    std::map<std::string, int> letters;
    std::map<std::string, int> wordsRead;
    double seconds = 0;
};

std::vector<std::string> stickersIn(const Json& record) {
    std::vector<std::string> out;
    for (const std::string& k : record.keys())
        if (k.starts_with("sticker.")) out.push_back(k);
    return out;
}

// A game two children play in turn: what its task laid out now asks of the child, one task
// played to its end, and what of it the child's record holds, stored and as read back.
struct ChildGame {
    const char* scene;
    std::function<void(WordsRun&, Played&)> laidOut;
    std::function<void(WordsRun&, Played&)> playTask;
    std::function<void(const Json& record, const Played&)> stored;
    std::function<void(Progress&, const Played&)> readBack;
};

// Each word laid out asks for its letters, the one after the fifth too.
void wordLetters(WordsRun& w, Played& p) {
    const Words& game = w.game();
    for (const auto& c : utf8Characters(game.cfg["words"].at(game.word_n)["text"].str()))
        ++p.letters[c];
}

const ChildGame kWords{
    "Words", wordLetters,
    [](WordsRun& w, Played& p) {
        w.settle();
        w.playWord();
        w.run.frames(1);
        w.nextWord();
        wordLetters(w, p);
    },
    [](const Json& r, const Played& p) {
        int came = 0;
        for (const std::string& k : r.keys())
            if (k.ends_with(".words.came")) came += static_cast<int>(r[k].i());
        int letters = 0;
        for (const auto& [l, n] : p.letters) letters += n;
        EXPECT_EQ(came, letters) << "only this child's words are in their record";
    },
    [](Progress& progress, const Played& p) {
        for (const auto& [letter, n] : p.letters)
            EXPECT_EQ(progress.count("en", Game{"words"}, letter, "came"), n) << letter;
    }};

// A word read by its picture, chosen once the word has been said.
const ChildGame kRead{
    "Read", [](WordsRun&, Played&) {},
    [](WordsRun& w, Played& p) {
        Read* game = w.run.script<Read>();
        ASSERT_NE(game, nullptr);
        for (int f = 0; f < 30 * 60 && !game->choosing(); ++f) w.run.frames(1);
        ASSERT_TRUE(game->choosing()) << "the pictures never came";
        w.run.seconds(1);  // they pop in
        ++p.wordsRead[game->currentWord()["text"].str()];
        w.run.run("tap picture" + std::to_string(game->task.answer + 1) + "\nframes 1\n");
        ASSERT_TRUE(game->taskFinished()) << "the word's picture was not taken";
        for (int f = 0; f < 20 * 60 && game->taskFinished(); ++f) w.run.frames(1);
    },
    [](const Json& r, const Played& p) {
        int read = 0;
        for (const auto& [word, n] : p.wordsRead) {
            EXPECT_EQ(r["en." + word + ".read"].i(), n) << word;
            read += n;
        }
        EXPECT_EQ(r["en.wordsRead"].i(), read);
        for (const std::string& k : r.keys())
            if (k.starts_with("en.") && k.ends_with(".read")) {
                EXPECT_TRUE(p.wordsRead.count(k.substr(3, k.size() - 8))) << k << ", not read";
            }
    },
    [](Progress& progress, const Played& p) {
        int read = 0;
        for (const auto& [word, n] : p.wordsRead) {
            EXPECT_EQ(progress.timesRead("en", word), n) << word;
            read += n;
        }
        EXPECT_EQ(progress.wordsRead("en"), read);
    }};

void PrintTo(const ChildGame& g, std::ostream* os) {
    *os << g.scene;
}

class TwoProfiles : public ::testing::TestWithParam<ChildGame> {};

TEST_P(TwoProfiles, PlayARoundEachAndARestartKeepsEachOnesRecordStickersAndTime) {
    ASSERT_TRUE(contentGenerated());
    const ChildGame& game = GetParam();
    fs::path dir = scratchDir();
    const fs::path settings = dir / "settings.json", record = dir / "progress.json";
    std::map<int, Played> played;
    {
        WordsRun w("content", onTestDay(record.string(), 3), stored(settings));
        Engine& e = w.run.engine();
        Profiles& profiles = Profiles::of(e);
        ASSERT_EQ(profiles.add("lion"), 2);
        if (e.sceneName() == game.scene) game.laidOut(w, played[1]);
        for (int child : {1, 2}) {
            SCOPED_TRACE("child " + std::to_string(child));
            ASSERT_TRUE(profiles.choose(child));
            e.loadScene(game.scene);
            w.run.frames(2);
            game.laidOut(w, played[child]);
            double from = e.wallTime();
            for (int task = 0; task < Progress::kRoundTasks; ++task)
                ASSERT_NO_FATAL_FAILURE(game.playTask(w, played[child])) << "task " << task;
            played[child].seconds = e.wallTime() - from;
            e.loadScene("Chooser");  // no play: the record is saved as the scene changes
            w.run.frames(2);
        }
    }
    ASSERT_TRUE(fs::exists(dir / "progress-2.json"))
        << "the second child's record beside the first";
    const std::map<int, fs::path> files{{1, record}, {2, dir / "progress-2.json"}};
    for (const auto& [child, file] : files) {
        SCOPED_TRACE("child " + std::to_string(child));
        Json r = readJson(file);
        EXPECT_EQ(r["rounds"].i(), 1);
        EXPECT_EQ(stickersIn(r).size(), 1u);
        EXPECT_NEAR(r["played.2026-03-14"].f(), played[child].seconds, 2);
        game.stored(r, played[child]);
    }

    SceneRun again("content", onTestDay(record.string(), 3), stored(settings));
    Engine& e = again.engine();
    Profiles& profiles = Profiles::of(e);
    EXPECT_EQ(profiles.count(), 2);
    EXPECT_TRUE(profiles.askWhoPlays());
    for (const auto& [child, file] : files) {
        SCOPED_TRACE("child " + std::to_string(child));
        std::string before = readText(file);
        ASSERT_TRUE(profiles.choose(child));
        EXPECT_EQ(e.record().serialize(), before);
        game.readBack(Progress::of(e), played[child]);
        EXPECT_NEAR(PlayClock::of(e).playedToday(), played[child].seconds, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(WordsAndReading, TwoProfiles, ::testing::Values(kWords, kRead),
                         [](const auto& info) { return std::string(info.param.scene); });

// Each child has their own letter case, letter voice, help, practice, daily limit and place on
// the tracing walk; the language and the volumes are the device's whoever plays. The first
// child's are stored as before there were profiles.
TEST(Profiles, EachChildHasTheirOwnChildFacingChoicesAndTheDeviceKeepsItsOwn) {
    SceneRun run("tests/fixtures/nav");
    Settings& s = run.engine().settings();
    Profiles& profiles = Profiles::of(run.engine());
    ASSERT_EQ(profiles.add(""), 2);
    const std::map<std::string, std::pair<std::string, std::string>> perChild{
        {"letterCase", {"upper", "lower"}},
        {"letterVoice", {"sounds", "name_sound"}},
        {"gameHelp", {"after_miss", "from_start"}},
        {"practice", {"1", "0"}},
        {"timeLimit", {"10", "30"}}};
    for (int child : {1, 2}) {
        profiles.choose(child);
        for (const auto& [key, values] : perChild)
            ASSERT_TRUE(storeChoice(s, key + "=" + (child == 1 ? values.first : values.second)));
        s.setInt(childKey(s, "trace_walk_en"), child * 3);
    }
    ASSERT_TRUE(storeChoice(s, "voiceVolume=40"));
    ASSERT_TRUE(storeChoice(s, "parentLang=ru"));
    for (int child : {1, 2}) {
        SCOPED_TRACE("child " + std::to_string(child));
        profiles.choose(child);
        for (const auto& [key, values] : perChild)
            EXPECT_EQ(choiceValue(s, key), child == 1 ? values.first : values.second) << key;
        EXPECT_EQ(ParentChoices::read(s).voiceVolume, 40);
        EXPECT_EQ(ParentChoices::read(s).lang, "ru");
        EXPECT_EQ(Progress::of(run.engine()).practiceOn(), child == 1);
        EXPECT_EQ(s.getInt(childKey(s, "trace_walk_en"), 0), child * 3);
    }
    EXPECT_EQ(s.getText("letterCase", ""), "upper") << "the first child's under the key itself";
    EXPECT_EQ(s.getText("profile.2.letterCase", ""), "lower");
    EXPECT_FALSE(s.has("profile.2.voiceVolume"));
}

// A device from before profiles: its record and choices are the first child's, as they were,
// and stay so when a second child comes and goes.
TEST(Profiles, ARecordFromBeforeProfilesIsTheFirstChildsUnchanged) {
    ASSERT_TRUE(contentGenerated());
    fs::path dir = scratchDir();
    for (const char* f : {"progress.json", "settings.json"})
        fs::copy_file(sourcePath(std::string("tests/fixtures/profiles/") + f), dir / f);
    const std::string before = readText(dir / "progress.json");
    RunOptions o = onTestDay((dir / "progress.json").string());
    o.date = "2026-03-13";
    SceneRun run("content", o, stored(dir / "settings.json"));
    Engine& e = run.engine();
    Profiles& profiles = Profiles::of(e);
    EXPECT_EQ(profiles.count(), 1);
    EXPECT_FALSE(profiles.askWhoPlays());
    EXPECT_EQ(e.record().serialize(), Settings(stored(dir / "progress.json")).serialize());
    EXPECT_EQ(Progress::of(e).mastery("en", "A"), Mastery::Known);
    EXPECT_TRUE(Progress::of(e).earned("fox"));
    EXPECT_NEAR(PlayClock::of(e).playedToday(), 640, 1);
    EXPECT_EQ(ParentChoices::read(e.settings()).letters, LetterCase::Lower);
    EXPECT_EQ(ParentChoices::read(e.settings()).timeLimit, 20);

    ASSERT_EQ(profiles.add("owl"), 2);
    profiles.choose(2);
    EXPECT_FALSE(Progress::of(e).earned("fox")) << "a new child starts with nothing";
    EXPECT_EQ(ParentChoices::read(e.settings()).letters, LetterCase::Scene);
    EXPECT_EQ(ParentChoices::read(e.settings()).timeLimit, 0);
    EXPECT_EQ(ParentChoices::read(e.settings()).voiceVolume, 70) << "the device's volume";
    profiles.choose(1);
    EXPECT_TRUE(Progress::of(e).earned("fox"));
    EXPECT_EQ(readText(dir / "progress.json"), before);
}

// Removal takes that child's record and choices and nothing else; a fresh start empties only
// the record; the first child can be started afresh but not removed.
TEST(Profiles, RemovingAProfileRemovesOnlyItsRecord) {
    fs::path dir = scratchDir();
    const fs::path settings = dir / "settings.json", record = dir / "progress.json";
    RunOptions o = onTestDay(record.string());
    SceneRun run("tests/fixtures/nav", o, stored(settings));
    Engine& e = run.engine();
    Profiles& profiles = Profiles::of(e);
    ASSERT_EQ(profiles.add("lion"), 2);
    ASSERT_EQ(profiles.add("panda"), 3);
    for (int child : {1, 2, 3}) {
        profiles.choose(child);
        Progress::of(e).heard("en", std::string(1, static_cast<char>('A' + child)));
        ASSERT_TRUE(storeChoice(e.settings(), "letterCase=upper"));
    }
    const std::string one = readText(record), three = readText(dir / "progress-3.json");
    ASSERT_TRUE(fs::exists(dir / "progress-2.json"));

    profiles.choose(2);
    ASSERT_TRUE(profiles.remove(2));
    EXPECT_FALSE(fs::exists(dir / "progress-2.json"));
    EXPECT_EQ(profiles.numbers(), (std::vector<int>{1, 3}));
    EXPECT_EQ(profiles.active(), 1) << "the one removed played: the first child plays now";
    EXPECT_EQ(readText(record), one);
    EXPECT_EQ(readText(dir / "progress-3.json"), three);
    Json kept = readJson(settings);
    EXPECT_FALSE(kept.has("profile.2.picture"));
    EXPECT_FALSE(kept.has("profile.2.letterCase"));
    EXPECT_EQ(kept["profile.3.letterCase"].str(), "upper");

    ASSERT_TRUE(profiles.reset(3));
    EXPECT_FALSE(fs::exists(dir / "progress-3.json"));
    EXPECT_TRUE(profiles.exists(3));
    EXPECT_EQ(readJson(settings)["profile.3.letterCase"].str(), "upper");
    EXPECT_FALSE(profiles.remove(1));
    EXPECT_EQ(readText(record), one);

    // A new child at a freed number starts with nothing of the one before.
    ASSERT_EQ(profiles.add("frog"), 2);
    profiles.choose(2);
    EXPECT_EQ(Progress::of(e).letter("en", "C").heard, 0);
    EXPECT_EQ(choiceValue(e.settings(), "letterCase"), "scene");
}

TEST(Profiles, RecordFilesSitBesideTheFirstOne) {
    for (auto [file, n, want] : {std::tuple{"/a/progress.json", 1, "/a/progress.json"},
                                 {"/a/progress.json", 2, "/a/progress-2.json"},
                                 {"rec", 8, "rec-8"}})
        EXPECT_EQ(profileRecordFile(file, n), want);
}

}  // namespace
}  // namespace abc::testing
