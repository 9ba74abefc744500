#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/document_schema.h"
#include "platform/script.h"

namespace abc {

class Engine;

// How the time a scene script runs counts for the family's daily limit and the child's record.
enum class PlayTime {
    Play,     // a child plays or browses
    NotPlay,  // the start, the grown-ups' pages, the rest scene
    Neither,  // leaves it to the scene's other scripts (an overlay such as the gate)
};

// A document a scene script reads: its resource path, where "{%LANG%}" stands for each language
// ("JSON/{%LANG%}Words"), and the schema of its kind.
struct DocumentUse {
    std::string path;
    const DocumentSchema* schema = nullptr;
    bool required = true;  // a script that does without it (a game without stickers) may not
};

// Everything the app knows about one scene script class, in one row: how to make it, what it
// reads, what it names ahead, whether its time is play, the game it keeps a record of and the
// main menu's tile that opens it.
struct SceneScriptRow {
    using Factory = std::function<std::unique_ptr<Script>()>;
    // The pictures a script will load from its documents as its scene starts (a game's first
    // task, the letter page's page), so a fade into the scene decodes them ahead with its own.
    using Ahead = std::function<std::vector<std::string>(Engine&)>;
    using Condition = std::function<bool(const Script&)>;

    std::string name;                          // as scene files name it
    const std::type_info* typeInfo = nullptr;  // its class
    Factory make;
    std::vector<DocumentUse> documents;
    Ahead ahead;
    PlayTime play = PlayTime::NotPlay;
    Condition pausesPlay;      // while it holds, the scene's time is not play (an open gate)
    std::string record;        // the game it keeps a record of, by the name the record's keys use
    int tile = 0;              // the main menu item ("item2") that opens it; 0 for none
    bool perLanguage = false;  // its scenes are named by a language code first ("enAlphabet")
    std::function<void(Engine&)> fromMenu;  // what opening it from the menu sets first

    template <class T>
    static SceneScriptRow of(std::string name) {
        SceneScriptRow r;
        r.name = std::move(name);
        r.typeInfo = &typeid(T);
        r.make = [] { return std::make_unique<T>(); };
        return r;
    }
    SceneScriptRow&& reads(std::string path, const DocumentSchema& schema) && {
        documents.push_back({std::move(path), &schema});
        return std::move(*this);
    }
    SceneScriptRow&& mayRead(std::string path, const DocumentSchema& schema) && {
        documents.push_back({std::move(path), &schema, false});
        return std::move(*this);
    }
    SceneScriptRow&& namesAhead(Ahead a) && {
        ahead = std::move(a);
        return std::move(*this);
    }
    SceneScriptRow&& counts(PlayTime p, Condition pausedWhile = {}) && {
        play = p;
        pausesPlay = std::move(pausedWhile);
        return std::move(*this);
    }
    SceneScriptRow&& records(std::string game) && {
        record = std::move(game);
        return std::move(*this);
    }
    SceneScriptRow&& menuTile(int item, std::function<void(Engine&)> before = {}) && {
        tile = item;
        fromMenu = std::move(before);
        return std::move(*this);
    }
    SceneScriptRow&& namedPerLanguage() && {
        perLanguage = true;
        return std::move(*this);
    }
};

// The scene script classes by name, so scene files can name them, and their facts: the app's
// scene catalogue is one of these, filled from one table (app/script_table.cpp).
class ScriptRegistry {
  public:
    using Factory = SceneScriptRow::Factory;
    using Ahead = SceneScriptRow::Ahead;

    void add(SceneScriptRow row);
    // A class and nothing more known of it (the engine's own tests).
    void add(std::string name, Factory f, Ahead ahead = {});

    std::unique_ptr<Script> make(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }
    std::vector<std::string> picturesAhead(std::string_view name, Engine& engine) const;

    const std::vector<SceneScriptRow>& rows() const { return rows_; }  // in the table's order
    const SceneScriptRow* find(std::string_view name) const;
    const SceneScriptRow* rowOf(const Script& s) const;  // by its class
    const SceneScriptRow* tile(int item) const;
    // Whether the time of a scene running `scripts` is a child's play: some script's is, and
    // none says it is not (an open gate over a menu says so while it is open).
    bool isPlay(const std::vector<Script*>& scripts) const;

  private:
    std::vector<SceneScriptRow> rows_;
};

}  // namespace abc
