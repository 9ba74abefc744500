#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/script.h"

namespace abc {

// The scene format, key by key: what the loader reads, what the content checker reports and
// what README lists all come from this one table.

enum class SceneType {
    Text,
    Flag,
    Number,
    Integer,    // a number written without a point or exponent
    Point,      // [x, y] or [x, y, z]
    Size,       // [width, height]
    Interval,   // [min, max] with min <= max
    Color,      // [r, g, b] or [r, g, b, a]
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

    bool hasRange() const { return min < max; }
};

std::span<const SceneKey> sceneKeys();
const SceneKey* findSceneKey(std::string_view component, std::string_view key);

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

// The value under `key` when the table accepts it there; nothing when absent or rejected.
Json sceneValue(const Json& owner, std::string_view component, std::string_view key);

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

// README's table of the keys, generated from sceneKeys().
std::string sceneKeysMarkdown();

}  // namespace abc
