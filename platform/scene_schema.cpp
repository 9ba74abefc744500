/*
 * Judges scene documents against the key table and puts each rejection into words. valueProblem is
 * the core: the checks turn its text into problems with a path, while sceneValue uses the same
 * verdict to hand a reader either an acceptable value or nothing, so checking and loading agree.
 * forEachSceneEntry supplies the entries with their paths and parents. FieldCheck applies the same
 * rules to the fields a script declares, which the table does not list.
 */
#include "platform/scene_schema.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/number_text.h"

namespace abc {
namespace {

using enum SceneType;
using scene_table::kIntMax;
using scene_table::kIntMin;
using scene_table::plain;
using scene_table::ranged;

std::string typeText(SceneType type) {
    switch (type) {
        case Text:
            return "a text";
        case Flag:
            return "true or false";
        case Number:
            return "a number";
        case Integer:
            return "a whole number";
        case Point:
            return "[x, y] or [x, y, z]";
        case Size:
            return "[width, height]";
        case Interval:
            return "[min, max]";
        case Color:
            return "[r, g, b] or [r, g, b, a]";
        case Colors:
            return "a list of [r, g, b] or [r, g, b, a]";
        case Scale:
            return "a number or [sx, sy]";
        case Component:
            return "an object";
        case Fields:
            return "an object of field values";
        case Objects:
            return "a list of objects";
    }
    return "?";
}

// A list is described with its length, so that a wrong count explains itself: "expected [width,
// height], found a list of 3".
std::string kindText(const Json& v) {
    switch (v.kind()) {
        case Json::Kind::Nothing:
            return "nothing";
        case Json::Kind::Null:
            return "null";
        case Json::Kind::Bool:
            return v.b() ? "true" : "false";
        case Json::Kind::Number:
            return "a number";
        case Json::Kind::Text:
            return "a text";
        case Json::Kind::Array:
            return "a list of " + std::to_string(v.size());
        case Json::Kind::Object:
            return "an object";
    }
    return "?";
}

std::string numberText(double x) {
    if (std::isinf(x)) return x < 0 ? "-infinity" : "infinity";
    if (x == std::trunc(x) && std::fabs(x) < 1e15) return std::to_string(static_cast<long long>(x));
    return formatFloat(static_cast<float>(x));
}

std::string rangeText(const SceneKey& k) {
    // The bracket shows whether the minimum itself is allowed: "(0, 100]" for a canvas scale, "[0,
    // 1]" for an opacity.
    return (k.minOpen ? "(" : "[") + numberText(k.min) + ", " + numberText(k.max) + "]";
}

bool inRange(const SceneKey& k, double x) {
    // Without a range any finite number passes. With one, infinity and NaN fail the comparisons
    // below, and an open minimum shuts out the bound itself: 0 is refused in a canvas size but
    // accepted in an image size.
    if (!k.hasRange()) return std::isfinite(x);
    return x <= k.max && (k.minOpen ? x > k.min : x >= k.min);
}

// A number read from a text without a point or an exponent keeps its integer.
bool isWhole(const Json& v) {
    // An integer of 0 can mean a plain 0 or a number that kept none; the float tells them apart.
    return v.isNumber() && (v.i() != 0 || v.f() == 0);
}

// What is wrong with a value under `k`; empty when nothing is.
std::string valueProblem(const SceneKey& k, const Json& v) {
    auto wrongType = [&] { return "expected " + typeText(k.type) + ", found " + kindText(v); };
    // Checks the list's length, then each number against the row's one range, and reports the
    // first bad number by its place, counted from 1. An image colour [0, 2, 0] gives "2 is outside
    // [0, 1] (number 2)".
    auto numbers = [&](std::size_t least, std::size_t most) -> std::string {
        if (!v.isArray() || v.size() < least || v.size() > most) return wrongType();
        for (std::size_t i = 0; i < v.size(); ++i) {
            Json n = v.at(i);
            if (!n.isNumber()) return wrongType();
            if (!inRange(k, n.f()))
                return numberText(n.f()) + " is outside " + rangeText(k) + " (number " +
                       std::to_string(i + 1) + ")";
        }
        return {};
    };
    auto number = [&](double x) -> std::string {
        if (inRange(k, x)) return {};
        return numberText(x) + " is outside " + (k.hasRange() ? rangeText(k) : "the numbers");
    };
    switch (k.type) {
        case Text:
            return v.isText() ? "" : wrongType();
        case Flag:
            return v.isBool() ? "" : wrongType();
        case Number:
            return v.isNumber() ? number(v.f()) : wrongType();
        case Integer:
            if (!v.isNumber()) return wrongType();
            if (!isWhole(v)) return "expected a whole number (no point, no exponent)";
            return number(static_cast<double>(v.i()));
        case Point:
            return numbers(2, 3);
        case Size:
            return numbers(2, 2);
        case Color:
            return numbers(3, 4);
        case Colors: {
            if (!v.isArray()) return wrongType();
            // Each colour is judged by this same function under a copy of the row retyped as
            // Color, which keeps the row's range. Checking stops at the first bad colour.
            SceneKey each = k;
            each.type = Color;
            for (std::size_t i = 0; i < v.size(); ++i)
                if (std::string p = valueProblem(each, v.at(i)); !p.empty())
                    return "colour " + std::to_string(i + 1) + ": " + p;
            return {};
        }
        case Scale:
            return v.isNumber() ? number(v.f()) : numbers(2, 2);
        case Interval: {
            std::string p = numbers(2, 2);
            // Compared only once both numbers are known to exist and be in range; equal ends are
            // allowed.
            if (p.empty() && v.at(0).f() > v.at(1).f()) p = "min is above max";
            return p;
        }
        case Component:
        case Fields:
            return v.isObject() ? "" : wrongType();
        case Objects:
            return v.isArray() ? "" : wrongType();
    }
    return {};
}

const SceneKey* findSceneKey(std::string_view component, std::string_view key) {
    // The key first: most rows differ from it in length, which is compared before the text.
    for (const SceneKey& k : kSceneKeys)
        if (k.key == key && k.component == component) return &k;
    return nullptr;
}

// Counts the single-character insertions, deletions and replacements that turn a into b, keeping
// one row of the usual table. Before step i, row[j] is the distance from a's first i - 1
// characters to b's first j. "colour" to "color" gives 1.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because it is the diagonal neighbour of the next
            // column.
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string unknownKey(std::string_view component, std::string_view key) {
    std::string what = "unknown key";
    std::size_t best = 3;  // a typo is at most two edits away
    for (const SceneKey& k : kSceneKeys) {
        if (k.component != component) continue;
        std::size_t d = editDistance(key, k.key);
        // A later row must be strictly closer to win, so ties go to the earlier one. The second
        // test stops hints that rewrite the whole key: "a" is two edits from "tag", and 2 is not
        // below its length of 1.
        if (d < best && d < key.size()) {
            best = d;
            what = "unknown key; did you mean \"" + std::string(k.key) + "\"?";
        }
    }
    return what;
}

// The keys of one owner (the document, an entry or a component) against the table's rows for it.
void checkSceneKeys(const Json& owner, std::string_view component, const std::string& at,
                    const std::string& object, std::vector<SceneProblem>& out) {
    std::vector<std::string> keys = owner.keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string& key = keys[i];
        auto here = [&] { return at.empty() ? key : at + "." + key; };
        // Only the keys before this one are searched, so the first of a repeated key is checked as
        // usual and each later one is reported and skipped.
        if (std::find(keys.begin(), keys.begin() + i, key) != keys.begin() + i) {
            out.push_back({here(), object, "given twice; the first one counts"});
            continue;
        }
        const SceneKey* k = findSceneKey(component, key);
        if (!k) {
            out.push_back({here(), object, unknownKey(component, key)});
            continue;
        }
        Json v = owner.at(i);
        // Only an accepted component is entered, its key becoming the component name for the next
        // lookups. Child entries and script fields are left to forEachSceneEntry and FieldCheck.
        if (std::string p = valueProblem(*k, v); !p.empty())
            out.push_back({here(), object, p});
        else if (k->type == Component)
            checkSceneKeys(v, k->key, here(), object, out);  // components hold no components
    }
}

}  // namespace

std::span<const SceneKey> sceneKeys() {
    return kSceneKeys;
}

std::string describe(const SceneProblem& p, std::string_view file) {
    std::string line = std::string(file) + ": " + p.at;
    if (!p.object.empty()) line += " (object \"" + p.object + "\")";
    return line + ": " + p.what;
}

void checkSceneTop(const Json& doc, std::vector<SceneProblem>& out) {
    if (!doc.isObject()) {
        out.push_back({"", "", "expected an object, found " + kindText(doc)});
        return;
    }
    checkSceneKeys(doc, "scene", "", "", out);
    // Adds what the table does not say: the list must exist and hold something. A value of the
    // wrong type was reported by the call above and matches neither test.
    Json objects = doc["objects"];
    if (objects.isNothing())
        out.push_back({"objects", "", "missing"});
    else if (objects.isArray() && objects.size() == 0)
        out.push_back({"objects", "", "the scene has no objects"});
}

void checkSceneEntry(const Json& entry, const std::string& at, const std::string& object,
                     std::vector<SceneProblem>& out) {
    if (!entry.isObject()) {
        out.push_back({at, "", "an object entry is not an object (" + kindText(entry) + ")"});
        return;
    }
    checkSceneKeys(entry, "object", at, object, out);
}

// Children are stacked only after their parent's visit, and index counts visits, so it is the
// parent number they carry. For objects [A, C] where A has the child B, the order is A (0), B (1,
// parent 0), C (2, parent kRoot).
void forEachSceneEntry(const Json& doc, const std::function<void(const SceneEntry&)>& visit) {
    std::vector<SceneEntry> work;  // a stack: the next entry to visit is at the back
    auto push = [&work](const Json& list, const std::string& at, const std::string& parentPath,
                        std::size_t parent) {
        // Pushed last to first, so that the first sibling ends on top and is visited next.
        for (std::size_t i = list.size(); i-- > 0;) {
            Json d = list.at(i);
            std::string name = d["name"].str().empty() ? "?" : d["name"].str();
            work.push_back({d, at + "[" + std::to_string(i) + "]",
                            parentPath.empty() ? name : parentPath + "/" + name, parent});
        }
    };
    push(sceneValue(doc, sceneKey("scene", "objects")), "objects", "", SceneEntry::kRoot);
    for (std::size_t index = 0; !work.empty(); ++index) {
        // Moved out because the entry is still needed after the pop, when pushing its children may
        // reallocate the stack.
        SceneEntry entry = std::move(work.back());
        work.pop_back();
        visit(entry);
        push(sceneValue(entry.desc, sceneKey("object", "children")), entry.at + ".children",
             entry.object, index);
    }
}

std::vector<SceneProblem> checkSceneDocument(const Json& doc) {
    std::vector<SceneProblem> out;
    checkSceneTop(doc, out);
    forEachSceneEntry(doc, [&out](const SceneEntry& entry) {
        checkSceneEntry(entry.desc, entry.at, entry.object, out);
    });
    return out;
}

// The reason for a rejection is dropped here, so a problem is only seen if the caller also runs
// the checks.
Json sceneValue(const Json& owner, const SceneKey& k) {
    Json v = owner[k.key];
    if (v.isNothing() || !valueProblem(k, v).empty()) return {};
    return v;
}

FieldCheck::FieldCheck(Json fields, std::string at, std::string object)
    : fields_(std::move(fields)), at_(std::move(at)), object_(std::move(object)) {}

Json FieldCheck::accept(std::string_view key, SceneType type) {
    // Noted before the value is looked at, so that finish() does not also report a key with a bad
    // value as undeclared.
    declared_.emplace_back(key);
    Json v = fields_[key];
    if (v.isNothing()) return v;
    // A row made on the spot puts fields under the table's rules: an Integer must fit 32 bits, a
    // Number need only be finite.
    SceneKey rule = type == Integer ? ranged("fields", key, type, kIntMin, kIntMax, "")
                                    : plain("fields", key, type, "");
    if (std::string p = valueProblem(rule, v); !p.empty()) {
        problems_.push_back({at_ + "." + std::string(key), object_, p});
        return {};
    }
    return v;
}

// The problems are moved out, so the result is meant to be taken once.
std::vector<SceneProblem> FieldCheck::finish() {
    for (const std::string& key : fields_.keys())
        if (std::find(declared_.begin(), declared_.end(), key) == declared_.end())
            problems_.push_back({at_ + "." + key, object_, "the script has no such field"});
    return std::move(problems_);
}

std::string sceneKeysMarkdown() {
    std::string md = "| in | key | value | range | meaning |\n|---|---|---|---|---|\n";
    for (const SceneKey& k : kSceneKeys) {
        // Rows come out in table order; a key without a range gets an empty cell.
        md += "| " + std::string(k.component) + " | `" + std::string(k.key) + "` | " +
              typeText(k.type) + " | " + (k.hasRange() ? rangeText(k) : "") + " | " +
              std::string(k.meaning) + " |\n";
    }
    return md;
}

}  // namespace abc
