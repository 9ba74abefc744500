#include "platform/scene_schema.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/resources.h"
#include "tests/support/scene_harness.h"
#include "tests/support/scratch.h"
#include "tools/content_checker.h"

namespace abc {
namespace {
namespace fs = std::filesystem;

class Probe : public Script {
  public:
    void bind(FieldBinder& b) override {
        b.number("speed", speed);
        b.integer("count", count);
        b.ref("target", target);
    }
    float speed = -1;
    int count = -1;
    ObjectRef target;
};

ScriptRegistry probeScripts() {
    ScriptRegistry r;
    r.add("Probe", [] { return std::make_unique<Probe>(); });
    return r;
}

// One object under a canvas, so that its path is "Canvas/NAME" at objects[0].children[0].
std::string inCanvas(const std::string& entry) {
    return R"({"objects": [{"name": "Canvas", "canvas": {}, "children": [)" + entry + "]}]}";
}

struct BrokenScene {
    const char* label;
    std::string scene;
    const char* at;
    const char* object;
    const char* what;
};

const BrokenScene kBroken[] = {
    {"typo in a component", inCanvas(R"({"name": "card", "imgae": {}})"),
     "objects[0].children[0].imgae", "Canvas/card", "unknown key; did you mean \"image\"?"},
    {"typo in a component's key", inCanvas(R"({"name": "card", "image": {"colour": [1, 0, 0]}})"),
     "objects[0].children[0].image.colour", "Canvas/card", "unknown key; did you mean \"color\"?"},
    {"unknown key far from any", inCanvas(R"({"name": "card", "wobble": 1})"),
     "objects[0].children[0].wobble", "Canvas/card", "unknown key"},
    {"position that is a text", inCanvas(R"({"name": "card", "pos": "oops"})"),
     "objects[0].children[0].pos", "Canvas/card", "expected [x, y] or [x, y, z], found a text"},
    {"position of one number", inCanvas(R"({"name": "card", "pos": [1]})"),
     "objects[0].children[0].pos", "Canvas/card",
     "expected [x, y] or [x, y, z], found a list of 1"},
    {"position far off", inCanvas(R"({"name": "card", "pos": [0, 1e30]})"),
     "objects[0].children[0].pos", "Canvas/card", "1e+30 is outside [-100000, 100000] (number 2)"},
    {"negative scale", inCanvas(R"({"name": "card", "scale": -1})"), "objects[0].children[0].scale",
     "Canvas/card", "-1 is outside [0, 1000]"},
    {"infinite rotation", inCanvas(R"({"name": "card", "rot": 1e999})"),
     "objects[0].children[0].rot", "Canvas/card", "infinity is outside [-3600, 3600]"},
    {"a flag that is a text", inCanvas(R"({"name": "card", "active": "yes"})"),
     "objects[0].children[0].active", "Canvas/card", "expected true or false, found a text"},
    {"canvas size huge", R"({"objects": [{"name": "Canvas", "canvas": {"size": [1e30, 720]}}]})",
     "objects[0].canvas.size", "Canvas", "1e+30 is outside (0, 16384] (number 1)"},
    {"canvas scale zero", R"({"objects": [{"name": "Canvas", "canvas": {"scale": 0}}]})",
     "objects[0].canvas.scale", "Canvas", "0 is outside (0, 100]"},
    {"image size negative", inCanvas(R"({"name": "card", "image": {"size": [-1, 10]}})"),
     "objects[0].children[0].image.size", "Canvas/card", "-1 is outside [0, 16384] (number 1)"},
    {"opacity above one", inCanvas(R"({"name": "card", "image": {"opacity": 2}})"),
     "objects[0].children[0].image.opacity", "Canvas/card", "2 is outside [0, 1]"},
    {"particle lifetime negative", inCanvas(R"({"name": "fx", "particles": {"lifetime": -1}})"),
     "objects[0].children[0].particles.lifetime", "Canvas/fx", "-1 is outside (0, 60]"},
    {"particle rate infinite", inCanvas(R"({"name": "fx", "particles": {"rate": 1e999}})"),
     "objects[0].children[0].particles.rate", "Canvas/fx", "infinity is outside [0, 10000]"},
    {"particle speeds reversed", inCanvas(R"({"name": "fx", "particles": {"speed": [5, 1]}})"),
     "objects[0].children[0].particles.speed", "Canvas/fx", "min is above max"},
    {"data_i with a point", inCanvas(R"({"name": "card", "userdata": {"data_i": 7.0}})"),
     "objects[0].children[0].userdata.data_i", "Canvas/card",
     "expected a whole number (no point, no exponent)"},
    {"data_i beyond 32 bits", inCanvas(R"({"name": "card", "userdata": {"data_i": 3000000000}})"),
     "objects[0].children[0].userdata.data_i", "Canvas/card",
     "3000000000 is outside [-2147483648, 2147483647]"},
    {"handler that is a number", inCanvas(R"({"name": "b", "button": {"handler": 5}})"),
     "objects[0].children[0].button.handler", "Canvas/b", "expected a text, found a number"},
    {"component that is a list", inCanvas(R"({"name": "card", "audio": []})"),
     "objects[0].children[0].audio", "Canvas/card", "expected an object, found a list of 0"},
    {"children that are an object",
     inCanvas(R"({"name": "group", "children": {"a": {"name": "a"}}})"),
     "objects[0].children[0].children", "Canvas/group",
     "expected a list of objects, found an object"},
    {"an entry that is a number", inCanvas("5"), "objects[0].children[0]", "",
     "an object entry is not an object (a number)"},
    {"a key given twice", inCanvas(R"({"name": "card", "pos": [1, 2], "pos": [3, 4]})"),
     "objects[0].children[0].pos", "Canvas/card", "given twice; the first one counts"},
    {"an unnamed object's child", inCanvas(R"({"children": [{"name": "leaf", "tag": 1}]})"),
     "objects[0].children[0].children[0].tag", "Canvas/?/leaf", "expected a text, found a number"},
    {"a field the script does not declare",
     R"({"objects": [{"name": "Main", "script": {"class": "Probe", "fields": {"sped": 2}}}]})",
     "objects[0].script.fields.sped", "Main", "the script has no such field"},
    {"an integer field with a fraction",
     R"({"objects": [{"name": "Main", "script": {"class": "Probe", "fields": {"count": 2.5}}}]})",
     "objects[0].script.fields.count", "Main", "expected a whole number (no point, no exponent)"},
    {"an object field that is a number",
     R"({"objects": [{"name": "Main", "script": {"class": "Probe", "fields": {"target": 3}}}]})",
     "objects[0].script.fields.target", "Main", "expected a text, found a number"},
    {"no objects", R"({"objects": []})", "objects", "", "the scene has no objects"},
    {"typo in the document's key", R"({"objets": [{"name": "a"}]})", "objets", "",
     "unknown key; did you mean \"objects\"?"},
    {"objects missing", R"({"objets": [{"name": "a"}]})", "objects", "", "missing"},
};

fs::path writeScene(const std::string& text) {
    fs::path dir = testing::scratchDir();
    fs::create_directories(dir / "Scenes");
    std::ofstream(dir / "Scenes/Case.json", std::ios::binary) << text;
    return dir;
}

TEST(SceneSchema, EachBrokenKeyIsLoggedByTheLoaderAndReportedByTheCheckerWithFileAndPath) {
    for (const BrokenScene& c : kBroken) {
        SCOPED_TRACE(c.label);
        fs::path dir = writeScene(c.scene);
        SceneProblem problem{c.at, c.object, c.what};
        std::string line = describe(problem, "Scenes/Case.json");
        {
            testing::SceneRun run(dir.string(), probeScripts());
            run.start("Case");
            run.frames(2);
            EXPECT_EQ(run.engine().sceneName(), "Case");
            EXPECT_TRUE(run.logged("warning: " + line)) << line << "\ngot:\n"
                                                        << ::testing::PrintToString(run.logs);
        }
        bool found = false;
        std::string got;
        for (const ContentFault& f : checkContent(dir, probeScripts())) {
            got += f.file + ": " + f.key + ": " + f.what + "\n";
            found |= f.file == "Scenes/Case.json" && f.key == c.at &&
                     f.what.find(c.what) != std::string::npos &&
                     f.what.find(c.object) != std::string::npos;
        }
        EXPECT_TRUE(found) << "got:\n" << got;
    }
}

TEST(SceneSchema, NamesTheFileAndTheObjectInItsLogLine) {
    EXPECT_EQ(describe({"objects[1].children[0].image.colour", "Canvas/bg",
                        "unknown key; did you mean \"color\"?"},
                       "Scenes/Menu.json"),
              "Scenes/Menu.json: objects[1].children[0].image.colour (object \"Canvas/bg\"): "
              "unknown key; did you mean \"color\"?");
}

TEST(SceneSchema, ARejectedValueLeavesTheDefaultAndTheRestOfTheObjectIsRead) {
    fs::path dir = writeScene(R"({"objects": [
        {"name": "Main", "script": {"class": "Probe", "fields": {"speed": "fast", "count": 4}}},
        {"name": "Canvas", "canvas": {"size": [1e30, 720], "scale": 1e30}, "children": [
          {"name": "card", "pos": "oops", "rot": 45, "scale": -1,
           "userdata": {"data": "x", "data_i": 7.0}},
          {"name": "fx", "particles": {"lifetime": -1, "rate": 1e999, "speed": [9, 1], "size": 2}}
        ]}]})");
    testing::SceneRun run(dir.string(), probeScripts());
    run.start("Case");
    run.frames(1);
    Engine& e = run.engine();
    const Object& canvas = *e.get(e.world().find("Canvas", false));
    EXPECT_FLOAT_EQ(canvas.canvas->size.x, 1280);
    EXPECT_FLOAT_EQ(canvas.localScale.x, 0.01f);
    const Object& card = *e.get(e.world().find("card", false));
    EXPECT_FLOAT_EQ(card.localPos.x, 0);
    EXPECT_FLOAT_EQ(card.localRot, 45);
    EXPECT_FLOAT_EQ(card.localScale.x, 1);
    EXPECT_EQ(card.userData->data, "x");
    EXPECT_EQ(card.userData->data_i, 0);
    const ParticleEmitter& fx = *e.get(e.world().find("fx", false))->particles;
    ParticleEmitter defaults;
    EXPECT_FLOAT_EQ(fx.lifetime, defaults.lifetime);
    EXPECT_FLOAT_EQ(fx.rate, defaults.rate);
    EXPECT_FLOAT_EQ(fx.speedMin, defaults.speedMin);
    EXPECT_FLOAT_EQ(fx.size, 2);
    Probe* probe = run.script<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FLOAT_EQ(probe->speed, -1);
    EXPECT_EQ(probe->count, 4);
}

TEST(SceneSchema, ValidScenesOfTheAppAndTheFixturesHaveNoProblems) {
    for (const char* folder :
         {"content/Scenes", "tests/fixtures/nav/Scenes", "tests/fixtures/puzzle/Scenes",
          "tests/fixtures/perf/Scenes", "tests/fixtures/engine/Scenes/Probe.json"}) {
        fs::path path = testing::sourcePath(folder);
        std::vector<fs::path> files;
        if (fs::is_directory(path))
            for (const auto& f : fs::directory_iterator(path)) files.push_back(f.path());
        else
            files.push_back(path);
        ASSERT_FALSE(files.empty()) << folder;
        for (const fs::path& file : files) {
            auto text = readFile(file);
            ASSERT_TRUE(text) << file;
            for (const SceneProblem& p : checkSceneDocument(Json::parse(*text)))
                ADD_FAILURE() << describe(p, file.string());
        }
    }
}

TEST(SceneSchema, TheSceneFormatDocumentListsTheKeysOfTheTable) {
    auto doc = readFile(testing::sourcePath("docs/scene-format.md"));
    ASSERT_TRUE(doc);
    std::string table = sceneKeysMarkdown();
    EXPECT_NE(doc->find(table), std::string::npos)
        << "docs/scene-format.md's table of scene keys differs from the table in "
           "platform/scene_schema.h; "
           "its text should be:\n"
        << table;
}

}  // namespace
}  // namespace abc
