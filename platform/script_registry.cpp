#include "platform/script_registry.h"

namespace abc {

void ScriptRegistry::add(SceneScriptRow row) {
    for (SceneScriptRow& r : rows_)
        if (r.name == row.name) {
            r = std::move(row);
            return;
        }
    rows_.push_back(std::move(row));
}

void ScriptRegistry::add(std::string name, Factory f, Ahead ahead) {
    SceneScriptRow row;
    row.name = std::move(name);
    row.make = std::move(f);
    row.ahead = std::move(ahead);
    add(std::move(row));
}

std::unique_ptr<Script> ScriptRegistry::make(std::string_view name) const {
    const SceneScriptRow* r = find(name);
    return r && r->make ? r->make() : nullptr;
}

std::vector<std::string> ScriptRegistry::picturesAhead(std::string_view name,
                                                       Engine& engine) const {
    const SceneScriptRow* r = find(name);
    if (!r || !r->ahead) return {};
    return r->ahead(engine);
}

const SceneScriptRow* ScriptRegistry::find(std::string_view name) const {
    for (const SceneScriptRow& r : rows_)
        if (r.name == name) return &r;
    return nullptr;
}

// Asked every frame (is this play?): the classes' own type records first, compared by address,
// then by name for a class whose record another library holds.
const SceneScriptRow* ScriptRegistry::rowOf(const Script& s) const {
    const std::type_info& type = typeid(s);
    for (const SceneScriptRow& r : rows_)
        if (r.typeInfo == &type) return &r;
    for (const SceneScriptRow& r : rows_)
        if (r.typeInfo && *r.typeInfo == type) return &r;
    return nullptr;
}

const SceneScriptRow* ScriptRegistry::tile(int item) const {
    for (const SceneScriptRow& r : rows_)
        if (item > 0 && r.tile == item) return &r;
    return nullptr;
}

bool ScriptRegistry::isPlay(const std::vector<Script*>& scripts) const {
    bool play = false;
    for (const Script* s : scripts) {
        const SceneScriptRow* r = rowOf(*s);
        if (!r) continue;
        if (r->play == PlayTime::NotPlay || (r->pausesPlay && r->pausesPlay(*s))) return false;
        play = play || r->play == PlayTime::Play;
    }
    return play;
}

}  // namespace abc
