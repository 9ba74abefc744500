#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/script.h"

namespace abc {

// The scene format, key by key: what the loader reads, what the content checker reports and
// what docs/scene-format.md lists all come from this one table.

enum class SceneType {
    Text,
    Flag,
    Number,
    Integer,    // a number written without a point or exponent
    Point,      // [x, y] or [x, y, z]
    Size,       // [width, height]
    Interval,   // [min, max] with min <= max
    Color,      // [r, g, b] or [r, g, b, a]
    Colors,     // a list of colours
    Scale,      // a number or [sx, sy]
    Component,  // an object whose keys are the table's rows under this key's name
    Fields,     // an object whose keys the script declares
    Objects,    // a list of object entries
};

struct SceneKey {
    std::string_view component;  // "scene" (the document), "object" (an entry) or a component
    std::string_view key;
    SceneType type;
    // Each number of the value lies in [min, max]; (min, max] when minOpen.
    double min = 0, max = 0;
    bool minOpen = false;
    std::string_view meaning;

    constexpr bool hasRange() const { return min < max; }
};

// The table and the few things it is written with.
namespace scene_table {
inline constexpr double kFar = 100000;       // canvas units: far beyond any screen
inline constexpr double kMaxPixels = 16384;  // beyond any picture or canvas the app can show
inline constexpr double kIntMin = std::numeric_limits<std::int32_t>::min();
inline constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();

constexpr SceneKey plain(std::string_view component, std::string_view key, SceneType type,
                         std::string_view meaning) {
    return {component, key, type, 0, 0, false, meaning};
}

constexpr SceneKey ranged(std::string_view component, std::string_view key, SceneType type,
                          double min, double max, std::string_view meaning) {
    return {component, key, type, min, max, false, meaning};
}

constexpr SceneKey positive(std::string_view component, std::string_view key, SceneType type,
                            double max, std::string_view meaning) {
    return {component, key, type, 0, max, true, meaning};
}

using enum SceneType;

// The meanings are docs/scene-format.md's words for each key.
inline constexpr SceneKey kRows[] = {
    plain("scene", "objects", Objects, "the scene's objects; drawing follows this order"),
    plain("object", "name", Text, "found by scripts, script fields and buttons' `arg`"),
    plain("object", "tag", Text, "a label scripts look for"),
    plain("object", "active", Flag, "false: the object and its children are off"),
    ranged("object", "pos", Point, -kFar, kFar, "local position, in the parent's units"),
    ranged("object", "rot", Number, -3600, 3600, "degrees"),
    ranged("object", "scale", Scale, 0, 1000, "local scale"),
    plain("object", "canvas", Component,
          "a canvas; only objects under one are drawn and take hits"),
    plain("object", "image", Component, "a picture"),
    plain("object", "text", Component, "text drawn with the app's font, over the object's picture"),
    plain("object", "button", Component, "a click calls a handler of the scene's script"),
    plain("object", "userdata", Component, "values for the scene's script"),
    plain("object", "audio", Component, "`{}`: an audio channel; every script's object has one"),
    plain("object", "particles", Component, "a particle emitter"),
    plain("object", "script", Component, "a scene script"),
    plain("object", "children", Objects, "child objects, drawn after their parent"),
    positive("canvas", "size", Size, kMaxPixels, "canvas units (1280 x 720 by default)"),
    positive("canvas", "scale", Number, 100, "world units per canvas unit (0.01 by default)"),
    plain("image", "src", Text,
          "picture path in the content folder, without \".png\"; \"\" holds a place whose picture "
          "the scene's script sets"),
    ranged("image", "size", Size, 0, kMaxPixels, "local units; the picture's pixels by default"),
    ranged("image", "color", Color, 0, 1, "tint"),
    ranged("image", "opacity", Number, 0, 1, "replaces the colour's alpha"),
    plain("image", "hits", Flag, "takes pointer hits (true by default)"),
    plain("image", "enabled", Flag, "drawn (true by default)"),
    plain("image", "mirrored", Flag,
          "covering the canvas: its sides go on mirrored past it (true by default), or stretched"),
    plain("text", "text", Text, "the words, UTF-8; \"\\n\" breaks a line"),
    plain("text", "font", Text, "the font (\"Andika\", the app's one font, by default)"),
    positive("text", "size", Number, kMaxPixels,
             "height of the letters, local units (32 by default)"),
    ranged("text", "color", Color, 0, 1, "colour (a dark blue-grey by default)"),
    plain("text", "align", Text, "\"left\", \"center\" (by default) or \"right\" across the box"),
    ranged("text", "box", Size, 0, kMaxPixels,
           "the box the text is laid out in, centred on the object; it wraps at the width"),
    plain("text", "enabled", Flag, "drawn (true by default)"),
    plain("button", "handler", Text, "a handler of the scene's script"),
    plain("button", "arg", Text, "the object passed; the button itself by default"),
    plain("userdata", "data", Text, "a text for the script"),
    ranged("userdata", "data_i", Integer, kIntMin, kIntMax, "a number for the script"),
    plain("particles", "src", Text, "picture path of one particle"),
    ranged("particles", "rate", Number, 0, 10000, "particles per second while emitting"),
    positive("particles", "lifetime", Number, 60, "seconds"),
    ranged("particles", "speed", Interval, 0, kFar, "canvas units per second"),
    ranged("particles", "gravity", Number, -kFar, kFar, "canvas units per second squared"),
    positive("particles", "size", Number, 100, "the picture's scale"),
    plain("particles", "emitting", Flag, "emits from the start (false by default)"),
    ranged("particles", "colors", Colors, 0, 1,
           "each particle takes one of them at random; white without"),
    plain("script", "class", Text, "a script class of the app"),
    plain("script", "fields", Fields,
          "object fields name an object (or a path), the rest are plain values"),
};

}  // namespace scene_table

inline constexpr auto& kSceneKeys = scene_table::kRows;

// A row of the table by its place, found while compiling: a key the table lacks does not build.
consteval const SceneKey& sceneKey(std::string_view component, std::string_view key) {
    for (const SceneKey& k : kSceneKeys)
        if (k.component == component && k.key == key) return k;
    throw "no such key in the scene table";
}

// One thing the table rejects, named as the checker names places: `at` is a path of keys and
// indexes ("objects[1].children[0].image.colour"), `object` the names from the root ("Canvas/bg").
struct SceneProblem {
    std::string at;
    std::string object;
    std::string what;
};
// A log line: "Scenes/Menu.json: objects[1].image.colour (object "Canvas/bg"): unknown key ...".
std::string describe(const SceneProblem& p, std::string_view file);

// The document's own keys: "objects" present, a list, not empty; no unknown keys.
void checkSceneTop(const Json& doc, std::vector<SceneProblem>& out);
// One object entry, its own keys and its components' (not its children): unknown keys, keys
// given twice, values of the wrong type, numbers out of range.
void checkSceneEntry(const Json& entry, const std::string& at, const std::string& object,
                     std::vector<SceneProblem>& out);
// The whole document: its own keys, then every entry as forEachSceneEntry visits them.
std::vector<SceneProblem> checkSceneDocument(const Json& doc);

struct SceneEntry {
    static constexpr std::size_t kRoot = static_cast<std::size_t>(-1);
    Json desc;
    std::string at;      // "objects[0].children[2]"
    std::string object;  // "Canvas/bg"; "?" stands for a missing name
    std::size_t parent;  // the parent's visit index (0 for the first entry visited); kRoot
};
// Visits the object entries of a document depth first, without recursion: each entry before its
// children, siblings in document order (scene order). An entry that is not an object is visited
// too, so that it can be reported, and has no children; so has an entry whose "children" the
// table rejects.
void forEachSceneEntry(const Json& doc, const std::function<void(const SceneEntry&)>& visit);

// The value under `k` in its owner (the document, an entry or its component) when the table
// accepts it; nothing when it is absent or rejected.
Json sceneValue(const Json& owner, const SceneKey& k);

// A script's fields as its bind() declares them: each value of the wrong kind and each key the
// script does not declare is a problem. The loader's binder builds on it to set the fields.
class FieldCheck : public FieldBinder {
  public:
    FieldCheck(Json fields, std::string at, std::string object);
    void ref(std::string_view key, ObjectRef&) override { accept(key, SceneType::Text); }
    void text(std::string_view key, std::string&) override { accept(key, SceneType::Text); }
    void flag(std::string_view key, bool&) override { accept(key, SceneType::Flag); }
    void number(std::string_view key, float&) override { accept(key, SceneType::Number); }
    void integer(std::string_view key, int&) override { accept(key, SceneType::Integer); }
    // Call after bind(): adds the keys no field took to the problems.
    std::vector<SceneProblem> finish();

  protected:
    // The value when present and of the type (a whole number in int's range for Integer);
    // a problem when present and not.
    Json accept(std::string_view key, SceneType type);

  private:
    Json fields_;
    std::string at_, object_;
    std::vector<std::string> declared_;
    std::vector<SceneProblem> problems_;
};

// docs/scene-format.md's table of the keys, generated from sceneKeys().
std::string sceneKeysMarkdown();

}  // namespace abc
