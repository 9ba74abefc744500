#include "platform/headless/runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scene_harness.h"

namespace abc {
namespace {

// Writes down, once per frame, the input the scene saw.
class InputProbe : public Script {
  public:
    void onGui(const GuiEvent& e) override {
        if (e.type != GuiEvent::Type::Repaint) return;
        const InputState& in = engine().input();
        std::string s = "frame " + std::to_string(engine().frameNumber()) + ":";
        if (in.mouseWentDown) s += " down";
        if (in.mouseWentUp) s += " up";
        if (in.mouseHeld) s += " held";
        for (auto t : in.events)
            if (t == GuiEvent::Type::MouseDrag) s += " drag";
        if (in.backReleased) s += " back";
        for (const Touch& t : in.touches) s += " touch" + std::to_string(static_cast<int>(t.phase));
        s += " at " + std::to_string(static_cast<int>(in.mousePos.x)) + "," +
             std::to_string(static_cast<int>(in.mousePos.y));
        if (in.touches.size() == 1)
            s += " touch at " + std::to_string(static_cast<int>(in.touches[0].pos.x)) + "," +
                 std::to_string(static_cast<int>(in.touches[0].pos.y));
        seen.push_back(s);
    }
    std::vector<std::string> seen;
};

ScriptRegistry probeScripts() {
    ScriptRegistry r;
    r.add("Probe", [] { return std::make_unique<InputProbe>(); });
    return r;
}

struct Runner : ::testing::Test {
    testing::SceneRun run{"tests/fixtures/engine", probeScripts()};
    Runner() { run.start("Probe"); }
    std::vector<std::string> seen() const { return run.script<InputProbe>()->seen; }
    // Runs a script the way the runner does, and gives its exit status.
    int status(const std::string& script) {
        std::string error;
        auto commands = parseScript(script, error);
        if (!commands) return -1;
        return run.runner().run(*commands);
    }
};

TEST(RunnerScript, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
    std::string error;
    auto commands = parseScript(
        "# a comment\n\n   \n  # indented comment\r\nwait 0.5\r\n\ttap  card \n", error);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(commands->size(), 2u);
    EXPECT_EQ((*commands)[0].line, 5);
    EXPECT_EQ((*commands)[0].verb, "wait");
    EXPECT_EQ((*commands)[1].line, 6);
    EXPECT_EQ((*commands)[1].args, std::vector<std::string>{"card"});
}

TEST(RunnerScript, RefusesABadLineNamingItsNumber) {
    for (const char* bad : {"jump 1",
                            "wait",
                            "wait 1 2",
                            "wait -1",
                            "wait soon",
                            "wait nan",
                            "frames 1.5",
                            "frames -2",
                            "press 1",
                            "press a b",
                            "move 1 2 3",
                            "release x 2",
                            "touch pressed 1 2",
                            "touch began 1",
                            "tap",
                            "drag card",
                            "drag card 1,2 slow",
                            "drag card 1,2 -1",
                            "key escape",
                            "key",
                            "set lang",
                            "dump",
                            "dump-settings now",
                            "screenshot",
                            "focus",
                            "focus gained",
                            "date 2026-13-01",
                            "date 14-03-2026",
                            "date",
                            "path 1,2",
                            "path 1,2 3",
                            "path 1,2 x,4 5",
                            "path 1,2 3,4 -1",
                            "path 1,2 3,4 1 5,6",
                            "wait 1 # trailing comment"}) {
        std::string error;
        auto commands = parseScript(std::string("# first\nwait 1\n") + bad + "\nwait 1\n", error);
        EXPECT_FALSE(commands) << bad;
        EXPECT_EQ(error.rfind("script line 3: ", 0), 0u) << bad << " -> " << error;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

TEST_F(Runner, StartsTheFirstSceneAtTheFirstCommandThatAdvancesTime) {
    run.run("set lang ru\ndump-settings");
    EXPECT_TRUE(run.of("scene").empty());
    run.run("frames 1");
    ASSERT_EQ(run.of("scene").size(), 1u);
    EXPECT_EQ(run.of("scene")[0]["frame"].i(), 0);
    EXPECT_EQ(run.of("scene")[0]["name"].str(), "Probe");
}

TEST_F(Runner, WaitsRoundSecondsTimesFpsFramesAndCountsFrames) {
    run.run("frames 1\nwait 0.5");
    EXPECT_EQ(run.engine().frameNumber(), 30);
    run.run("wait 0.0083\nframes 0");  // 0.498 frames: none
    EXPECT_EQ(run.engine().frameNumber(), 30);
    run.run("wait 0.0084\nframes 3");
    EXPECT_EQ(run.engine().frameNumber(), 34);
}

TEST_F(Runner, PressMoveAndReleaseActDuringTheNextFrame) {
    run.run(
        "frames 1\nmove 5 5\nframes 1\npress 10 20\nframes 1\nmove 30 40\nmove 50 60\nframes "
        "1\nframes 1\n"
        "release 70 80\nframes 1\nframes 1");
    EXPECT_EQ(seen(), (std::vector<std::string>{
                          "frame 0: at 0,0", "frame 1: at 5,5", "frame 2: down held at 10,20",
                          "frame 3: held drag at 50,60", "frame 4: held at 50,60",
                          "frame 5: up at 70,80", "frame 6: at 70,80"}));
}

TEST_F(Runner, TouchesLastWithTheirPhaseForOneFrameThenStandStillUntilTheyEnd) {
    run.run(
        "frames 1\ntouch began 100 200\nframes 2\ntouch moved 110 210\nframes 1\ntouch ended 120 "
        "220\nframes 2\n"
        "touch began 1 2\nframes 1\ntouch cancelled 3 4\nframes 1\nframes 1");
    // Phases: 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled.
    EXPECT_EQ(seen(), (std::vector<std::string>{
                          "frame 0: at 0,0", "frame 1: touch0 at 0,0 touch at 100,200",
                          "frame 2: touch2 at 0,0 touch at 100,200",
                          "frame 3: touch1 at 0,0 touch at 110,210",
                          "frame 4: touch3 at 0,0 touch at 120,220", "frame 5: at 0,0",
                          "frame 6: touch0 at 0,0 touch at 1,2",
                          "frame 7: touch4 at 0,0 touch at 3,4", "frame 8: at 0,0"}));
}

TEST_F(Runner, TapPressesAndReleasesAtTheObjectsScreenCentreOneFrameEach) {
    run.run("frames 1\ntap card\nframes 1");
    EXPECT_EQ(seen(), (std::vector<std::string>{"frame 0: at 0,0", "frame 1: down held at 340,460",
                                                "frame 2: up at 340,460", "frame 3: at 340,460"}));
}

TEST_F(Runner, DragMovesOncePerFrameToTheTargetAndReleasesThere) {
    run.run("frames 1\ndrag card 440,260 0.05\nframes 1\ndrag button card");
    std::vector<std::string> s = seen();
    ASSERT_EQ(s.size(), 1u + 5 + 1 + 20);
    EXPECT_EQ(
        std::vector<std::string>(s.begin() + 1, s.begin() + 6),
        (std::vector<std::string>{"frame 1: down held at 340,460", "frame 2: held drag at 373,393",
                                  "frame 3: held drag at 406,326", "frame 4: held drag at 440,260",
                                  "frame 5: up at 440,260"}));
    EXPECT_EQ(s[7], "frame 7: down held at 940,260");
    EXPECT_EQ(s.back(), "frame 26: up at 340,460");  // 0.3 s of moves by default
}

TEST_F(Runner, PathPressesAtTheFirstPointMovesAtAnEvenSpeedThroughTheRestAndReleases) {
    run.run("frames 1\npath 100,100 200,100 200,200 0.05\nframes 1\npath 10,10 20,10");
    std::vector<std::string> s = seen();
    EXPECT_EQ(
        std::vector<std::string>(s.begin() + 1, s.begin() + 7),
        (std::vector<std::string>{"frame 1: down held at 100,100", "frame 2: held drag at 166,100",
                                  "frame 3: held drag at 200,133", "frame 4: held drag at 200,200",
                                  "frame 5: up at 200,200", "frame 6: at 200,200"}));
    ASSERT_EQ(s.size(), 1u + 6 + 1 + 60 + 1) << "a second by default";
    EXPECT_EQ(s[8], "frame 8: held drag at 10,10");
    EXPECT_EQ(s.back(), "frame 68: up at 20,10");
}

TEST_F(Runner, TakesOneEdgeAFrameAsTheWindowAndThePageDo) {
    run.run(
        "frames 1\npress 10 20\nrelease 10 20\nframes 2\n"
        "touch began 5 5\ntouch moved 6 6\ntouch ended 7 7\nframes 3");
    EXPECT_EQ(seen(), (std::vector<std::string>{
                          "frame 0: at 0,0", "frame 1: down held at 10,20", "frame 2: up at 10,20",
                          "frame 3: touch0 at 10,20 touch at 5,5",
                          "frame 4: touch3 at 10,20 touch at 7,7", "frame 5: at 10,20"}));
}

TEST_F(Runner, AFocusLossLetsGoOfWhatIsHeldAndTheNextTouchIsTaken) {
    // A touch whose lift never came: with no focus loss, the same finger down again is taken
    // too, the old touch cancelled first.
    run.run(
        "frames 1\ntouch began 100 200\npress 30 40\nframes 2\nfocus lost\nframes 3\n"
        "touch began 300 400\nframes 1\ntouch began 500 600\nframes 2");
    EXPECT_EQ(seen(), (std::vector<std::string>{
                          "frame 0: at 0,0", "frame 1: touch0 at 0,0 touch at 100,200",
                          "frame 2: down held touch2 at 30,40 touch at 100,200",
                          "frame 3: held touch4 at 30,40 touch at 100,200", "frame 4: up at 30,40",
                          "frame 5: at 30,40", "frame 6: touch0 at 30,40 touch at 300,400",
                          "frame 7: touch4 at 30,40 touch at 300,400",
                          "frame 8: touch0 at 30,40 touch at 500,600"}));
}

TEST_F(Runner, KeyBackIsReleasedDuringTheNextFrameOnly) {
    run.run("frames 1\nkey back\nframes 2");
    EXPECT_EQ(seen(), (std::vector<std::string>{"frame 0: at 0,0", "frame 1: back at 0,0",
                                                "frame 2: at 0,0"}));
}

TEST_F(Runner, SetWritesIntegersAndTextsAndDumpSettingsShowsThem) {
    run.run("set letter_num 5\nset lang ru\nset title -7x\ndump-settings");
    EXPECT_EQ(run.engine().settings().getInt("letter_num", 0), 5);
    EXPECT_EQ(run.engine().settings().getText("lang", ""), "ru");
    EXPECT_EQ(run.engine().settings().getText("title", ""), "-7x");
    ASSERT_EQ(run.of("setting").size(), 3u);
    EXPECT_EQ(run.of("setting")[0]["value"].i(), 5);
    EXPECT_EQ(run.of("setting")[1]["value"].str(), "ru");
    Json values = run.of("settings").at(0)["values"];
    EXPECT_EQ(values["letter_num"].i(), 5);
    EXPECT_EQ(values["lang"].str(), "ru");
}

TEST_F(Runner, DumpDescribesAnObjectInFull) {
    run.run("frames 1");
    Json d = run.dump("card");
    EXPECT_EQ(d["ev"].str(), "object");
    EXPECT_EQ(d["name"].str(), "card");
    EXPECT_EQ(d["path"].str(), "Canvas/card");
    EXPECT_TRUE(d["active"].b());
    EXPECT_EQ(d["parent"].str(), "Canvas");
    EXPECT_EQ(d["sibling"].i(), 1);
    EXPECT_EQ(d["tag"].str(), "DRAGGED");
    EXPECT_FLOAT_EQ(d["local"].at(0).f(), -300);
    EXPECT_FLOAT_EQ(d["local"].at(1).f(), 100);
    EXPECT_FLOAT_EQ(d["world"].at(0).f(), -3);
    EXPECT_FLOAT_EQ(d["screen"].at(0).f(), 340);
    EXPECT_FLOAT_EQ(d["screen"].at(1).f(), 460);
    EXPECT_FLOAT_EQ(d["rot"].f(), 90);
    EXPECT_FLOAT_EQ(d["scale"].at(1).f(), 0.5f);
    EXPECT_FLOAT_EQ(d["opacity"].f(), 0.75f);
    EXPECT_EQ(d["image"].str(), "Pictures/box");
    EXPECT_EQ(d["data"].str(), "apple");
    EXPECT_EQ(d["data_i"].i(), 7);
    EXPECT_TRUE(d["json"].isNull());
    EXPECT_TRUE(d["line"].isNull());
    Object* card = run.engine().get(run.engine().find("card"));
    card->line = std::make_unique<Line>(Line{{{1, 2}, {3.5f, -4}}, 12, {1, 0.5f, 0, 1}, false});
    Json line = run.dump("card")["line"];
    EXPECT_EQ(line.dump(),
              R"({"points":[[1,2],[3.5,-4]],"width":12,"color":[1,0.5,0,1],"enabled":false})");
    Json hidden = run.dump("Canvas/hidden");  // dump finds inactive objects too
    EXPECT_FALSE(hidden["active"].b());
    Json top = run.dump("Main");
    EXPECT_TRUE(top["parent"].isNull());
    EXPECT_TRUE(top["image"].isNull());
    EXPECT_TRUE(top["data"].isNull());
}

TEST_F(Runner, AnObjectThatCannotBeFoundIsAScriptErrorNamingTheLine) {
    struct Case {
        const char* script;
        const char* text;
    };
    for (Case c :
         {Case{"frames 1\ntap hidden", "script line 2: no active object named \"hidden\""},
          Case{"frames 1\n\ndrag card nobody", "script line 3: no active object named \"nobody\""},
          Case{"drag nobody card", "script line 1: no active object named \"nobody\""},
          Case{"frames 1\ndump ghost", "script line 2: no object named \"ghost\""}}) {
        run.clearEvents();
        EXPECT_EQ(status(c.script), 2) << c.script;
        ASSERT_EQ(run.errors().size(), 1u) << c.script;
        EXPECT_EQ(run.errors()[0]["text"].str(), c.text);
    }
}

TEST_F(Runner, AScreenshotWithoutARendererIsSkippedWithALogLine) {
    EXPECT_EQ(status("frames 1\nscreenshot shot.png"), 0);
    EXPECT_TRUE(run.logged("no renderer"));
}

}  // namespace
}  // namespace abc
