/*
 * Runs small fixture scenes in the scene harness and checks what the base scene script offers its
 * games: loading a document by language, playing clips and lists of clips, reading positions and
 * pulsing a button. A test first opens a scene, which runs the start step and hands back the live
 * Probe, then calls that script directly. Results are read from the script's fields, from the
 * harness's "sound" events with their clip, volume, length and time, and from its log. The clock
 * moves by frames the test asks for, so waiting times can be compared with exact sums.
 */
#include "framework/my_scene_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scene_harness.h"

namespace abc {
namespace {

// The smallest scene script: the base scene-start step and nothing of its own.
class Probe : public MySceneScript {
  public:
    void start() override {
        // Copied before the base start step runs, so the test sees the switches as they stood
        // ahead of the first scene's start.
        statisticsAtStart = engine().app().statistics;
        MySceneScript::start();
    }
    // Ends in its first step and leaves the time at which it was started. The lists take it as an
    // argument, so its body must wait until the list starts it: a body that ran at the call would
    // leave an entry even for a stopped list.
    Routine mark() {
        chainedAt.push_back(engine().time());
        co_return;
    }
    UsageStatistics statisticsAtStart;
    std::vector<double> chainedAt;
};

ScriptRegistry probeScripts() {
    ScriptRegistry r;
    r.add("Probe", [] { return std::make_unique<Probe>(); });
    return r;
}

struct SceneScript : ::testing::Test {
    testing::SceneRun run{"tests/fixtures/engine", probeScripts()};
    Probe* probe = nullptr;

    // The prelude has to come before start, because the start step reads the stored language. The
    // one frame lets that step run, so cfg, lang and audio are filled in when the test goes on.
    void open(const std::string& scene, const std::string& prelude = "") {
        if (!prelude.empty()) run.run(prelude);
        run.start(scene);
        run.frames(1);
        probe = run.script<Probe>();
        ASSERT_NE(probe, nullptr);
    }
    // The sound events written since the last call.
    std::vector<Json> newSounds() {
        // The harness returns the sound events from the beginning of the run, so the ones handed
        // out before are skipped by count: after two have been returned, seen_ is 2 and the next
        // call begins at the third.
        auto all = run.of("sound");
        std::vector<Json> fresh(all.begin() + static_cast<long>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }

  private:
    std::size_t seen_ = 0;
};

TEST_F(SceneScript, TheBaseStartStepReadsTheLanguageExpandsTheDocumentNameAndLoadsIt) {
    open("Probe");
    EXPECT_EQ(probe->lang, "en");
    // The language goes straight after the folder: en gives JSON/enProbe, ru gives JSON/ruProbe.
    EXPECT_EQ(probe->cfgName, "JSON/enProbe");
    EXPECT_EQ(probe->cfg["name"].str(), "english");
    // The addresses are compared: the script must hold the channel of its own object, not another
    // one with equal contents.
    EXPECT_EQ(probe->audio, &run.engine().audioChannel(probe->object()));
    EXPECT_FLOAT_EQ(probe->delay, 0);
}

TEST_F(SceneScript, TheLanguageComesFromStoredSettings) {
    open("Probe", "set lang ru");
    EXPECT_EQ(probe->lang, "ru");
    EXPECT_EQ(probe->cfgName, "JSON/ruProbe");
    EXPECT_EQ(probe->cfg["name"].str(), "russian");
}

TEST_F(SceneScript, StatisticsAreSwitchedOffBeforeTheFirstSceneStarts) {
    open("Probe");
    EXPECT_FALSE(probe->statisticsAtStart.enabled);
    EXPECT_FALSE(probe->statisticsAtStart.deviceStatistics);
    // This switch works the other way round from its neighbours: tracking is restricted when it is
    // true.
    EXPECT_TRUE(probe->statisticsAtStart.limitUserTracking);
    EXPECT_FALSE(probe->statisticsAtStart.initializeOnStartup);
}

TEST_F(SceneScript, ADocumentThatIsMissingUnreadableOrOutsideTheContentRootGivesNothing) {
    // This scene's own document path climbs out of the content root. The load is refused with a
    // log line, yet the scene still opens and the script lives on with an empty cfg.
    open("Escape");
    EXPECT_TRUE(probe->cfg.isNothing());
    EXPECT_TRUE(
        run.logged("refused resource path outside the content root: \"../engine/JSON/enProbe\""));
    EXPECT_TRUE(probe->loadCfgFile("JSON/absent").isNothing());
    EXPECT_TRUE(probe->loadCfgFile("").isNothing());
    EXPECT_TRUE(probe->loadCfgFile("JSON/Unreadable").isNothing());
    EXPECT_TRUE(run.logged("document JSON/Unreadable is unreadable"));
}

TEST_F(SceneScript, ADocumentIsParsedAfreshOnEveryLoad) {
    open("Probe");
    Json a = probe->loadCfgFile("JSON/enProbe");
    Json b = probe->loadCfgFile("JSON/enProbe");
    // If two loads shared one document, this change would show in b and in the cfg the script
    // already holds.
    a.set("name", "changed");
    EXPECT_EQ(b["name"].str(), "english");
    EXPECT_EQ(probe->cfg["name"].str(), "english");
}

TEST_F(SceneScript, PlayAudioFileFollowsTheSoundNameAndVolumeRules) {
    open("Probe");
    struct Step {
        const char* name;
        float vol;  // < 0: the one-argument form
        float returns;
        const char* played;  // nullptr: nothing starts playing
        float playedVol;
    };
    // The rows depend on their order, because the channel keeps the last clip set and the return
    // value is the length of the clip it holds. "wrong" at volume 0 sets a 2.5 second clip in
    // silence, so "missing" after it returns 2.5 where it returned 0 before. An empty name returns
    // 0 whatever is held. A suffix beats the argument: "wrong:0.3" called with 1 plays at 0.3, and
    // anything after a second colon is ignored.
    const Step steps[] = {
        {"", 1, 0, nullptr, 0},            // nothing, and the channel stays as it was
        {"missing", 1, 0, nullptr, 0},     // a channel that never held a clip
        {"wrong", 0, 2.5f, nullptr, 0},    // set, not played
        {"missing", 1, 2.5f, nullptr, 0},  // the clip held from before
        {"", 1, 0, nullptr, 0},
        {"wrong:0", 1, 2.5f, nullptr, 0},
        {"wrong:0.3", 1, 2.5f, "wrong", 0.3f},
        {"wrong:0.3:x", 1, 2.5f, "wrong", 0.3f},
        {"one", -1, 0.5f, "one", 1},
        {"one", 0.48f, 0.5f, "one", 0.48f},
        {"one: 0.25 ", 1, 0.5f, "one", 0.25f},
        {"wrong:-0.5", 1, 2.5f, nullptr, 0},
        {"../one", 1, 2.5f, nullptr, 0},  // a path out of Sounds/ and the content root: missing
        {"three", 1, 0.75f, "three", 1},  // an OGG clip
    };
    for (const Step& s : steps) {
        // A negative vol in the table picks the overload without a volume, which plays at full
        // volume: the row "one", -1 expects 1.
        float got = s.vol < 0 ? probe->PlayAudioFile(s.name) : probe->PlayAudioFile(s.name, s.vol);
        EXPECT_FLOAT_EQ(got, s.returns) << s.name;
        // Fetched for silent rows too, so that an unexpected sound is blamed on the row that made
        // it and not on a later one.
        auto sounds = newSounds();
        if (!s.played) {
            EXPECT_TRUE(sounds.empty()) << s.name;
            continue;
        }
        ASSERT_EQ(sounds.size(), 1u) << s.name;
        EXPECT_EQ(sounds[0]["clip"].str(), s.played) << s.name;
        EXPECT_FLOAT_EQ(sounds[0]["vol"].f(), s.playedVol) << s.name;
        EXPECT_FLOAT_EQ(sounds[0]["len"].f(), s.returns) << s.name;
    }
    // The folder is put in front of the name before the path is checked, as the logged text shows.
    EXPECT_TRUE(run.logged("refused resource path outside the content root: \"Sounds/../one\""));
}

TEST_F(SceneScript, AVolumeSuffixThatIsNoNumberLeavesTheCallersVolumeWithALogLine) {
    open("Probe");
    // A word, nothing at all, a number with a tail and a decimal comma. The suffix must be a
    // number as a whole: "0.5x" is not taken as 0.5, so the caller's 0.6 stands. The clip itself
    // is still found and played.
    for (const char* name : {"one:loud", "one:", "one:0.5x", "one:0,5"}) {
        // Without this the line logged for the first name would satisfy the check for the ones
        // after it.
        run.logs.clear();
        EXPECT_FLOAT_EQ(probe->PlayAudioFile(name, 0.6f), 0.5f) << name;
        auto sounds = newSounds();
        ASSERT_EQ(sounds.size(), 1u) << name;
        EXPECT_FLOAT_EQ(sounds[0]["vol"].f(), 0.6f) << name;
        EXPECT_TRUE(run.logged("volume is not a number")) << name;
    }
}

TEST_F(SceneScript, TheDocumentsSoundsVolOverridesEveryOtherVolumeForItsClip) {
    open("Probe");
    // Replaced after the start step has run, so the volumes must be looked up in cfg at the time
    // of each call.
    probe->cfg = probe->loadCfgFile("JSON/Volumes");
    // Suffix 0.3, argument 0.48, argument 0 and suffix 0 all end at 0.8. The two zeros would
    // otherwise set the clip without playing it, so the document's volume must be applied before
    // silence is decided.
    for (auto [name, vol] :
         {std::pair{"wrong:0.3", 1.0f}, {"wrong", 0.48f}, {"wrong", 0.0f}, {"wrong:0", 1.0f}}) {
        probe->PlayAudioFile(name, vol);
        auto sounds = newSounds();
        ASSERT_EQ(sounds.size(), 1u) << name << " " << vol;
        EXPECT_FLOAT_EQ(sounds[0]["vol"].f(), 0.8f) << name << " " << vol;
    }
    probe->PlayAudioFile("one:0.5");
    EXPECT_FLOAT_EQ(newSounds().at(0)["vol"].f(), 0.5f);  // other clips keep theirs
}

TEST_F(SceneScript, ASoundListPlaysEachSoundIntervalSecondsAfterTheLastOneEndedThenStartsItsChain) {
    open("Probe");
    run.frames(9);
    double t0 = run.engine().time();
    // From t0 the list runs so: "one" at 0 lasts 0.5 and waits 0.3; the blank at 0.8 has no length
    // and waits 0.3; "two" at 1.1 lasts 0.25 and waits 0.3; the chain starts at 1.65. The interval
    // follows the last sound as well.
    probe->startRoutine(probe->PlaySoundList({"one", "", "two:0.2"}, 0.3f, probe->mark()));
    run.seconds(3);
    auto sounds = run.of("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0]["clip"].str(), "one");
    // An entry without a suffix plays at full volume.
    EXPECT_FLOAT_EQ(sounds[0]["vol"].f(), 1);
    EXPECT_NEAR(sounds[0]["t"].f(), t0, 1e-4);
    EXPECT_EQ(sounds[1]["clip"].str(), "two");
    EXPECT_FLOAT_EQ(sounds[1]["vol"].f(), 0.2f);
    EXPECT_NEAR(sounds[1]["t"].f(), t0 + 0.5 + 0.3 + 0.3,
                1e-4);  // one's length, its interval, the blank's
    ASSERT_EQ(probe->chainedAt.size(), 1u);
    EXPECT_NEAR(probe->chainedAt[0], t0 + 1.1 + 0.25 + 0.3, 1e-4);
    // delay adds up the whole list, 0.8 + 0.3 + 0.55 = 1.65, which is also when the chain starts
    // after t0.
    EXPECT_NEAR(probe->delay, 0.8 + 0.3 + 0.55, 1e-5);
}

TEST_F(SceneScript, ASoundListWaitsTheHeldClipsLengthForAMissingSound) {
    open("Probe");
    double t0 = run.engine().time();
    // A missing name waits for the held clip's length plus the interval, unlike a blank, which
    // waits for the interval alone. Here: 0 + 0.1, then "one" 0.5 + 0.1, then "missing" again 0.5
    // + 0.1, then "two" 0.25 + 0.1, in all 1.65.
    probe->startRoutine(probe->PlaySoundList({"missing", "one", "missing", "two"}, 0.1f));
    run.seconds(3);
    auto sounds = run.of("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_NEAR(sounds[0]["t"].f(), t0 + 0.1, 1e-4);  // nothing held yet: only the interval
    EXPECT_NEAR(sounds[1]["t"].f(), t0 + 0.1 + 0.6 + 0.6,
                1e-4);  // the missing one waits as long as "one"
    EXPECT_NEAR(probe->delay, 0.1 + 0.6 + 0.6 + 0.35, 1e-5);
}

TEST_F(SceneScript, AnEmptySoundListStartsItsChainAtOnce) {
    open("Probe");
    double t0 = run.engine().time();
    // No frame is run after this call: the list and its chain must get through their first steps
    // inside startRoutine, which is why the time below is compared exactly.
    probe->startRoutine(probe->PlaySoundList({}, 0.3f, probe->mark()));
    ASSERT_EQ(probe->chainedAt.size(), 1u);
    EXPECT_EQ(probe->chainedAt[0], t0);
    EXPECT_FLOAT_EQ(probe->delay, 0);
}

TEST_F(SceneScript, AStoppedSoundListPlaysNoMoreAndNeverStartsItsChain) {
    open("Probe");
    RoutineHandle h =
        probe->startRoutine(probe->PlaySoundList({"one", "two", "wrong"}, 0.3f, probe->mark()));
    // "one" plays at 0 and "two" at 0.8, while "wrong" is due at 0.8 + 0.25 + 0.3 = 1.35. Stopping
    // at 1 second therefore falls in the wait after "two".
    run.seconds(1);
    probe->stopRoutine(h);
    // Long enough for the rest of the list and its chain to have run if the stop had not held.
    run.seconds(5);
    EXPECT_EQ(run.sounds(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(probe->chainedAt.empty());
}

TEST_F(SceneScript, ASoundListVolumeThatIsNoNumberPlaysAtFullVolumeWithALogLine) {
    open("Probe");
    // A list has no caller's volume to fall back on, so an unreadable suffix gives 1. The first
    // sound starts within startRoutine, so no frame is needed.
    probe->startRoutine(probe->PlaySoundList({"one:soft"}, 0));
    ASSERT_EQ(run.of("sound").size(), 1u);
    EXPECT_FLOAT_EQ(run.of("sound")[0]["vol"].f(), 1);
    EXPECT_TRUE(run.logged("volume is not a number"));
}

TEST_F(SceneScript, ParseStringToVector2ReadsTwoNumbersIgnoringParenthesesAndBlanks) {
    open("Probe");
    struct Case {
        const char* text;
        float x, y;
    };
    // Parentheses and blanks may stand anywhere around the numbers, and a third number is ignored.
    for (Case c : {Case{"(12.5, -40)", 12.5f, -40}, Case{"12.5,-40", 12.5f, -40},
                   Case{"12.5, -40", 12.5f, -40}, Case{"(0,-120)", 0, -120},
                   Case{" ( 3 , 4 ) ", 3, 4}, Case{"1,2,3", 1, 2}}) {
        run.logs.clear();
        Vec2 v = probe->parseStringToVector2(c.text);
        EXPECT_FLOAT_EQ(v.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(v.y, c.y) << c.text;
        EXPECT_FALSE(run.logged("position")) << c.text;
    }
}

TEST_F(SceneScript, ParseStringToVector2ReadsAnUnreadableOrMissingPieceAsZeroWithALogLine) {
    open("Probe");
    struct Case {
        const char* text;
        float x, y;
    };
    // The two pieces are judged apart: "(x, 3)" loses x but keeps 3. Only a comma separates, so
    // "1;2" is one unreadable piece and gives 0, not 1, with the second piece missing. "7," has an
    // empty second piece, which also reads as 0 and is logged.
    for (Case c : {Case{"5", 5, 0}, Case{"(x, 3)", 0, 3}, Case{"", 0, 0}, Case{"abc", 0, 0},
                   Case{"1;2", 0, 0}, Case{"7,", 7, 0}}) {
        run.logs.clear();
        Vec2 v = probe->parseStringToVector2(c.text);
        EXPECT_FLOAT_EQ(v.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(v.y, c.y) << c.text;
        EXPECT_TRUE(run.logged("is not a number; reading 0")) << c.text;
    }
}

TEST_F(SceneScript, PlayButtonEffectPulsesTheObjectTo1Point1AndBackIn0Point4Seconds) {
    open("Probe");
    ObjectRef card = run.engine().find("card");
    run.engine().get(card)->localScale = {1, 1, 1};
    // The 0.4 seconds take 24 frames, so six frames are a quarter of the pulse. The scale moves
    // evenly: 1.05 after 6 frames, 1.1 at 12, 1.05 at 18, and 1 again at 24, when the tween must
    // also be gone.
    probe->PlayButtonEffect(card);
    run.frames(6);
    EXPECT_NEAR(run.engine().get(card)->localScale.x, 1.05f, 1e-4);
    run.frames(6);
    EXPECT_NEAR(run.engine().get(card)->localScale.x, 1.1f, 1e-4);
    EXPECT_NEAR(run.engine().get(card)->localScale.y, 1.1f, 1e-4);
    run.frames(6);
    EXPECT_NEAR(run.engine().get(card)->localScale.x, 1.05f, 1e-4);
    run.frames(6);
    EXPECT_FLOAT_EQ(run.engine().get(card)->localScale.x, 1);
    EXPECT_FALSE(run.engine().tweens().animating(card));
}

TEST_F(SceneScript, GetConnectionTypeNamesTheReachability) {
    open("Probe");
    // Indexed by the reachability number: 1 and 2 have names, while 0 and the unlisted 3 both give
    // an empty text.
    const char* expected[] = {"", "cdn", "wifi", ""};
    for (int state = 0; state < 4; ++state) {
        run.engine().app().reachability = state;
        EXPECT_EQ(probe->getConnectionType(), expected[state]) << state;
    }
}

TEST_F(SceneScript, UserDataStartsEmptyAndIsAddedWhenAsked) {
    open("Probe");
    ObjectRef sign = run.engine().find("button");
    EXPECT_EQ(run.engine().get(sign)->userData, nullptr);
    // Asking creates the record; plain access to the object before this showed a null pointer.
    UserData& u = run.engine().userData(sign);
    EXPECT_EQ(u.data, "");
    EXPECT_EQ(u.data_i, 0);
    EXPECT_TRUE(u.json.isNothing());
    u.data_i = 4;
    // The second request must return the record made by the first. A fresh one would read 0 here.
    EXPECT_EQ(run.engine().userData(sign).data_i, 4);
}

}  // namespace
}  // namespace abc
