/*
 * Loads the fixture scenes Probe, Odd and Escape and checks the objects, components, script fields
 * and log lines that come of them. Each test starts one scene by name and runs at least one frame
 * before it looks anything up in the world. The script class here is registered for the scene
 * files to attach, and its start values tell a field that was set from one left alone. Bad input
 * is expected to cost a log line and a default, while the rest of the scene is still built.
 */
#include "platform/scene_file.h"

#include <gtest/gtest.h>

#include "tests/support/scene_harness.h"

namespace abc {
namespace {

// Declares one field of every kind a scene file may set.
class Fields : public Script {
  public:
    void bind(FieldBinder& b) override {
        b.ref("target", target);
        // The Probe scene gives this field the name of an object that is not there, so the
        // reference stays empty and the log names the field.
        b.ref("missing", missing);
        b.text("label", label);
        b.flag("enabled", enabled);
        b.number("speed", speed);
        b.integer("count", count);
    }
    ObjectRef target, missing;
    // This and the three values below differ from what the Probe scene sets ("hello", true, 2.5,
    // 3), so a field the loader skipped shows up as its start value.
    std::string label = "unset";
    bool enabled = false;
    float speed = -1;
    int count = -1;
};

ScriptRegistry fieldScripts() {
    ScriptRegistry r;
    // Scene files find the script by this name, which need not be that of the C++ class; the
    // factory makes a new instance at each call.
    r.add("Probe", [] { return std::make_unique<Fields>(); });
    return r;
}

struct SceneFile : ::testing::Test {
    testing::SceneRun run{"tests/fixtures/engine", fieldScripts()};
    // Looks the object up in the running scene, so run.start() has to come first. Inactive objects
    // are found too, as the test of "hidden" relies on.
    Object& obj(const char* name) {
        ObjectRef r = run.engine().world().find(name, false);
        EXPECT_FALSE(r.empty()) << name;
        return *run.engine().get(r);
    }
};

TEST_F(SceneFile, BuildsObjectsWithTheirNamesTagsFlagsAndTransformsInOrder) {
    run.start("Probe");
    run.frames(1);
    World& w = run.engine().world();
    std::vector<std::string> names;
    // The whole list is compared, so an extra object, an absent one or a change in the order of
    // the walk fails the test.
    w.forEach([&](Object& o) { names.push_back(o.name); });
    EXPECT_EQ(names, (std::vector<std::string>{"Main", "Canvas", "bg", "card", "button", "proxy",
                                               "hidden", "group", "leaf", "confetti", "Offstage"}));
    Object& card = obj("card");
    EXPECT_EQ(card.tag, "DRAGGED");
    EXPECT_EQ(w.pathOf(card.self), "Canvas/card");
    EXPECT_FLOAT_EQ(card.localPos.x, -300);
    EXPECT_FLOAT_EQ(card.localPos.y, 100);
    EXPECT_FLOAT_EQ(card.localRot, 90);
    EXPECT_FLOAT_EQ(card.localScale.x, 2);
    EXPECT_FLOAT_EQ(card.localScale.y, 0.5f);
    EXPECT_FALSE(obj("hidden").active);
    EXPECT_FLOAT_EQ(obj("group").localScale.x, 2);
    EXPECT_FLOAT_EQ(obj("leaf").localPos.z, 1);
    EXPECT_FLOAT_EQ(obj("Canvas").localScale.x, 0.01f);
    EXPECT_FLOAT_EQ(run.engine().view().canvasSize.x, 1280);
    EXPECT_EQ(run.engine().mainCanvas(), obj("Canvas").self);
}

TEST_F(SceneFile, GivesImagesButtonsUserDataAndParticlesTheirValues) {
    run.start("Probe");
    run.frames(1);
    const Image& card = *obj("card").image;
    EXPECT_EQ(card.source, "Pictures/box");
    EXPECT_FLOAT_EQ(card.size.x, 100);  // sized to the picture's pixels
    EXPECT_FLOAT_EQ(card.color.g, 0.5f);
    EXPECT_FLOAT_EQ(card.color.a, 0.75f);
    EXPECT_TRUE(card.takesHits);
    EXPECT_FLOAT_EQ(obj("bg").image->size.x, 1280);  // overridden
    EXPECT_FALSE(obj("bg").image->takesHits);
    EXPECT_FALSE(obj("leaf").image->enabled);
    EXPECT_EQ(obj("button").button->handler, "onProbeClick");
    // A button without an argument keeps an empty reference, while the argument of "proxy" below
    // is resolved to the object "card" itself and not kept as a name.
    EXPECT_TRUE(obj("button").button->argument.empty());
    EXPECT_EQ(obj("proxy").button->argument, obj("card").self);
    EXPECT_EQ(obj("card").userData->data, "apple");
    EXPECT_EQ(obj("card").userData->data_i, 7);
    EXPECT_TRUE(obj("card").userData->json.isNothing());
    const ParticleEmitter& p = *obj("confetti").particles;
    EXPECT_TRUE(p.emitting);
    EXPECT_FALSE(p.playing);
    EXPECT_TRUE(p.texture);
    EXPECT_FLOAT_EQ(p.rate, 10);
    EXPECT_FLOAT_EQ(p.lifetime, 2);
    EXPECT_FLOAT_EQ(p.speedMax, 2);
    EXPECT_FLOAT_EQ(p.gravity, -5);
    EXPECT_FLOAT_EQ(p.size, 0.5f);
    // Stops the test here on a wrong count, because the lines below index both colours.
    ASSERT_EQ(p.colors.size(), 2u);
    EXPECT_FLOAT_EQ(p.colors[0].r, 1);
    EXPECT_FLOAT_EQ(p.colors[1].b, 1);
    EXPECT_FLOAT_EQ(p.colors[1].a, 1);  // alpha when left out
}

TEST_F(SceneFile, AttachesTheScriptByClassNameAndSetsItsFields) {
    run.start("Probe");
    run.frames(1);
    Fields* f = run.script<Fields>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->object(), obj("Main").self);
    EXPECT_NE(obj("Main").audio, nullptr);  // every script's object has its channel
    EXPECT_EQ(f->target, obj("card").self);
    EXPECT_TRUE(f->missing.empty());
    EXPECT_TRUE(run.logged("field missing names no object \"nobody\""));
    EXPECT_EQ(f->label, "hello");
    EXPECT_TRUE(f->enabled);
    EXPECT_FLOAT_EQ(f->speed, 2.5f);
    EXPECT_EQ(f->count, 3);
}

TEST_F(SceneFile, SkipsWhatItCannotReadWithALogLineAndNeverCrashes) {
    run.start("Odd");
    // The scene has to survive being run as well as being built, so a second frame follows the
    // first.
    run.frames(2);
    EXPECT_EQ(run.engine().sceneName(), "Odd");
    EXPECT_TRUE(run.logged("an object entry is not an object"));
    EXPECT_TRUE(run.logged("no script class \"Nope\""));
    // An object with unreadable entries is still created under its name, with position 0, active,
    // and without children or scripts.
    Object& weird = obj("weird");
    EXPECT_FLOAT_EQ(weird.localPos.x, 0);
    EXPECT_TRUE(weird.active);
    EXPECT_TRUE(weird.children.empty());
    EXPECT_TRUE(weird.scripts.empty());
    Fields* f = run.script<Fields>();
    ASSERT_NE(f, nullptr);  // fields of the wrong kind keep their defaults
    EXPECT_TRUE(f->target.empty());
    EXPECT_EQ(f->label, "unset");
    EXPECT_FALSE(f->enabled);
    EXPECT_FLOAT_EQ(f->speed, -1);
    EXPECT_EQ(f->count, -1);
}

TEST_F(SceneFile, APicturePathThatWouldLeaveTheContentRootIsAMissingPictureAndALogLine) {
    run.start("Escape");
    run.frames(1);
    for (const char* name : {"up", "absolute"}) {
        EXPECT_FALSE(obj(name).image->texture) << name;
        // An image without a size of its own takes that of its picture, as "card" does with 100
        // pixels, so without a picture the size is 0.
        EXPECT_FLOAT_EQ(obj(name).image->size.x, 0) << name;
    }
    EXPECT_FALSE(obj("sparks").particles->texture);
    // Followed from tests/fixtures/engine, this path leads back to Pictures/box, the picture
    // "card" shows in the Probe scene. The refusal must therefore come from the path stepping out
    // of the root, not from an absent file. The path through "Pictures/../.." below ends at the
    // same picture and is refused as well.
    EXPECT_TRUE(
        run.logged("refused resource path outside the content root: \"../engine/Pictures/box\""));
    EXPECT_TRUE(run.logged("refused resource path outside the content root: \"/etc/hostname\""));
    EXPECT_TRUE(run.logged(
        "refused resource path outside the content root: \"Pictures/../../engine/Pictures/box\""));
}

}  // namespace
}  // namespace abc
