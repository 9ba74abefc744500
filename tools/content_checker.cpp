#include "tools/content_checker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#if ALPHABET_HAVE_STB
#define STB_VORBIS_HEADER_ONLY
#include <stb_image.h>
#include <stb_vorbis.h>
#endif

#include "app/document_schemas.h"
#include "framework/captions.h"
#include "framework/my_scene_script.h"
#include "framework/parent_choices.h"
#include "games/finish_sounds.h"
#include "platform/limits.h"
#include "platform/media_check.h"
#include "platform/number_text.h"
#include "platform/resources.h"
#include "platform/scene_schema.h"
#include "platform/text.h"
#include "tools/letter_sound_check.h"

namespace abc {
namespace {
namespace fs = std::filesystem;

class Checker {
  public:
    Checker(const fs::path& root, const ScriptRegistry& scripts)
        : root_(root), res_(root), scripts_(scripts) {}

    std::vector<ContentFault> run() {
        std::error_code ec;
        findLanguages();
        for (auto& entry : fs::directory_iterator(root_ / "Scenes", ec))
            if (entry.path().extension() == ".json") checkScene(entry.path().stem().string());
        if (ec) fault("Scenes", "", "no Scenes folder");
        checkDocumentNumbers();
        checkPictureFiles();
        checkSoundFiles();
        for (ContentFault& f : checkLetterSounds(root_)) faults_.push_back(std::move(f));
        return std::move(faults_);
    }

  private:
    void fault(std::string file, std::string key, std::string what) {
        faults_.push_back({std::move(file), std::move(key), std::move(what)});
    }

    Json document(const std::string& path, const std::string& from) {
        if (auto it = docs_.find(path); it != docs_.end()) return it->second;
        Json doc;
        auto text = res_.text(path);
        if (!text) {
            fault(from, "", "document " + path + " does not exist");
        } else {
            std::string error;
            doc = Json::parse(*text, &error);
            if (!doc) fault(path + ".json", "", "unreadable: " + error);
        }
        docs_[path] = doc;
        return doc;
    }

    void picture(const std::string& path, const std::string& file, const std::string& key) {
        if (path.empty() || !res_.exists(path, {".png"}))
            fault(file, key, "picture \"" + path + "\" does not exist");
    }

    static std::string idx(const std::string& key, std::size_t i) {
        return key + "[" + std::to_string(i) + "]";
    }

    // ---- scene files ----

    void checkScene(const std::string& name) {
        std::string file = "Scenes/" + name + ".json";
        Json scene = document("Scenes/" + name, file);
        if (!scene) return;
        checkSceneFormat(file, scene);
        std::vector<std::pair<Json, std::string>> work;
        Json roots = scene["objects"];
        for (std::size_t i = 0; i < roots.size(); ++i)
            work.emplace_back(roots.at(i), idx("objects", i));
        std::vector<std::pair<Json, std::string>> withScripts;
        std::vector<Json> all;
        while (!work.empty()) {
            auto [o, at] = work.back();
            work.pop_back();
            all.push_back(o);
            if (Json img = o["image"]; img.isObject() && !img["src"].str().empty())
                picture(img["src"].str(), file, at + ".image.src");
            if (Json t = o["text"]; t.isObject() && !textFits(t["text"].str()))
                fault(file, at + ".text.text",
                      "longer than " + std::to_string(limits::kTextBytes) + " bytes or " +
                          std::to_string(limits::kTextLines) + " lines: only that much is drawn");
            if (o["script"].isObject()) withScripts.emplace_back(o, at);
            Json kids = o["children"];
            for (std::size_t i = 0; i < kids.size(); ++i)
                work.emplace_back(kids.at(i), at + "." + idx("children", i));
        }
        for (auto& [o, at] : withScripts) {
            std::string cls = o["script"]["class"].str();
            if (!scripts_.has(cls)) {
                fault(file, at + ".script.class", "no script class \"" + cls + "\"");
                continue;
            }
            checkScript(cls, name, o, all, file);
        }
    }

    // ---- the scene format, and the numbers of documents ----

    // What the scene table rejects, and the fields each script declares.
    void checkSceneFormat(const std::string& file, const Json& scene) {
        for (const SceneProblem& p : checkSceneDocument(scene)) sceneFault(file, p);
        forEachSceneEntry(scene, [&](const SceneEntry& entry) { checkScriptFields(file, entry); });
    }

    void sceneFault(const std::string& file, const SceneProblem& p) {
        fault(file, p.at, p.object.empty() ? p.what : "object \"" + p.object + "\": " + p.what);
    }

    void checkScriptFields(const std::string& file, const SceneEntry& entry) {
        Json s = sceneValue(entry.desc, sceneKey("object", "script"));
        if (!s) return;
        std::unique_ptr<Script> script =
            scripts_.make(sceneValue(s, sceneKey("script", "class")).str());
        if (!script) return;  // an unknown class has its own finding
        FieldCheck check(sceneValue(s, sceneKey("script", "fields")), entry.at + ".script.fields",
                         entry.object);
        script->bind(check);
        for (const SceneProblem& p : check.finish()) sceneFault(file, p);
    }

    // The games read "scale" as a piece's scale, "pos" and the apple layouts as "x,y" canvas
    // positions; a number no game could mean (infinite, negative, far off any screen) is a fault
    // wherever a document holds it.
    // A value's place in its document: its key (or index) under its parent's place. The path's
    // text is made only for a fault, so a document nested a million deep costs what a flat one of
    // that size does.
    struct Place {
        std::size_t parent;  // kTop for a value of the document itself
        std::string key;     // under an object
        std::size_t index;   // in a list
        bool listItem;
        bool inApples;  // under the top-level "apples" list
    };
    static constexpr std::size_t kTop = static_cast<std::size_t>(-1);

    static std::string pathOf(const std::vector<Place>& places, std::size_t at) {
        std::vector<std::size_t> chain;
        for (std::size_t p = at; p != kTop; p = places[p].parent) chain.push_back(p);
        std::string out;
        for (std::size_t k = chain.size(); k-- > 0;) {
            const Place& p = places[chain[k]];
            if (!p.listItem)
                out += (out.empty() ? "" : ".") + p.key;
            else
                out += "[" + std::to_string(p.index) + "]";
        }
        return out;
    }

    void checkDocumentNumbers() {
        for (const auto& [path, doc] : docs_) {
            if (!doc || path.rfind("Scenes/", 0) == 0) continue;
            const std::string file = path + ".json";
            std::vector<Place> places;
            std::vector<std::pair<Json, std::size_t>> work;  // a value and its place
            auto children = [&](const Json& v, std::size_t at) {
                std::vector<std::string> keys = v.keys();
                for (std::size_t i = v.size(); i-- > 0;) {
                    bool apples = at == kTop
                                      ? v.isObject() && keys[i] == "apples" && v.at(i).isArray()
                                      : places[at].inApples;
                    places.push_back(
                        {at, v.isObject() ? keys[i] : std::string(), i, !v.isObject(), apples});
                    work.emplace_back(v.at(i), places.size() - 1);
                }
            };
            children(doc, kTop);
            while (!work.empty()) {
                auto [v, at] = work.back();
                work.pop_back();
                documentNumber(v, places, at, file);
                children(v, at);
            }
        }
    }

    void documentNumber(const Json& v, const std::vector<Place>& places, std::size_t at,
                        const std::string& file) {
        static constexpr float kMaxScale = 100;
        static constexpr float kFar = 100000;  // canvas units, far off any screen
        const std::string& key = places[at].key;
        if (v.isNumber() && !std::isfinite(v.f()))
            return fault(file, pathOf(places, at), "the number is infinite");
        if (key == "scale" && v.isNumber() && !(v.f() > 0 && v.f() <= kMaxScale))
            return fault(file, pathOf(places, at),
                         "scale " + formatFloat(v.f()) + " is outside (0, 100]");
        bool inApplesList = places[at].inApples && places[at].parent != kTop;
        bool position = (key == "pos" && v.isText()) || (inApplesList && v.isText());
        if (!position) return;
        const std::string where = pathOf(places, at);
        std::string clean = v.str();  // as the games read it: "(x, y)" is "x,y" too
        std::erase_if(clean, [](char c) { return c == '(' || c == ')'; });
        auto pieces = split(clean, ',');
        const std::string quoted = "position \"" + v.str() + "\"";
        if (pieces.size() != 2) return fault(file, where, quoted + " is not \"x,y\"");
        for (const std::string& piece : pieces) {
            auto n = parseDecimal(piece);
            if (!n) return fault(file, where, quoted + " is not \"x,y\"");
            if (!(std::fabs(*n) <= kFar))
                return fault(file, where, quoted + " is far off any screen");
        }
    }

    static bool hasObject(const std::vector<Json>& all, const std::string& name) {
        for (const auto& o : all)
            if (o["name"].str() == name) return true;
        return false;
    }

    // ---- the documents each scene's scripts read, as the catalogue lists them ----

    // The content's languages: the two-letter codes its documents and per-language scenes use
    // where a catalogue row names "{%LANG%}" ("enPuzzle", "ruMainmenu").
    void findLanguages() {
        std::vector<std::string> names;
        std::error_code ec;
        for (const char* folder : {"JSON", "Scenes"})
            for (auto& entry : fs::directory_iterator(root_ / folder, ec))
                if (entry.path().extension() == ".json")
                    names.push_back(entry.path().stem().string());
        auto isCode = [](const std::string& s) {
            return s.size() == 2 && std::islower(static_cast<unsigned char>(s[0])) &&
                   std::islower(static_cast<unsigned char>(s[1]));
        };
        for (const SceneScriptRow& row : scripts_.rows()) {
            std::vector<std::string> suffixes;
            if (row.perLanguage) suffixes.push_back(row.name);
            for (const DocumentUse& use : row.documents)
                if (auto at = use.path.find("{%LANG%}"); at != std::string::npos)
                    suffixes.push_back(use.path.substr(at + 8));
            for (const std::string& name : names)
                for (const std::string& suffix : suffixes)
                    if (name.size() == suffix.size() + 2 && name.ends_with(suffix) &&
                        isCode(name.substr(0, 2)))
                        languages_.insert(name.substr(0, 2));
        }
    }

    void checkScript(const std::string& cls, const std::string& scene, const Json& o,
                     const std::vector<Json>& all, const std::string& file) {
        const SceneScriptRow* row = scripts_.find(cls);
        if (!row) return;
        std::set<std::string> langs = languages_;
        if (std::string lang = sceneLanguage(scene); !lang.empty()) langs = {lang};
        for (const DocumentUse& use : row->documents) {
            if (!use.schema) continue;
            bool perLanguage = use.path.find("{%LANG%}") != std::string::npos;
            for (const std::string& lang : perLanguage ? langs : std::set<std::string>{""}) {
                std::string path = replaceAll(documentPath(*row, use, o), "{%LANG%}", lang);
                if (!use.required && !res_.exists(path, {".json"})) continue;
                checkDocumentUse(path, *use.schema, lang, file);
                if (use.schema == &schemas::board()) checkCards(lang, all, file);
                if (use.schema == &schemas::letters() && cls == "Letter")
                    checkLetterObjects(path, all, file);
            }
        }
    }

    // The language of a scene named by a language code first ("ruMainmenu"); empty for one
    // scene of all languages ("Puzzle").
    std::string sceneLanguage(const std::string& scene) const {
        for (const SceneScriptRow& row : scripts_.rows())
            if (row.perLanguage && scene.size() == row.name.size() + 2 &&
                scene.ends_with(row.name) && languages_.count(scene.substr(0, 2)))
                return scene.substr(0, 2);
        return "";
    }

    // The path of a document a script reads: the catalogue's, unless the scene's entry names the
    // script's own document (the first its row lists) itself: the board's "cfgName" field, the
    // letter page's user data.
    static std::string documentPath(const SceneScriptRow& row, const DocumentUse& use,
                                    const Json& entry) {
        if (&use != &row.documents.front()) return use.path;
        if (std::string cfg = entry["script"]["fields"]["cfgName"].str(); !cfg.empty()) return cfg;
        if (std::string data = entry["userdata"]["data"].str();
            !data.empty() && entry["script"]["class"].str() == "Letter")
            return "JSON/" + data;
        return use.path;
    }

    // Each document once for each schema that reads it: the schema's findings, then what only
    // its kind knows.
    void checkDocumentUse(const std::string& path, const DocumentSchema& schema,
                          const std::string& lang, const std::string& scene) {
        if (!checked_.insert({path, &schema}).second) return;
        Json d = document(path, scene);
        if (!d) return;
        const std::string f = path + ".json";
        for (const DocumentProblem& p : checkDocument(schema, d, lang, &res_))
            fault(f, p.key, p.what);
        if (&schema == &schemas::puzzle()) checkPuzzleSounds(d, f);
        if (&schema == &schemas::words() || &schema == &schemas::balloonWords() ||
            &schema == &schemas::read())
            checkWordLetters(d, f);
        if (&schema == &schemas::words()) {
            checkApples(d, f);
            checkWordsSounds(d, f);
        }
        if (&schema == &schemas::balloons()) checkBalloons(d, lang, f, scene);
        if (&schema == &schemas::tracing()) checkTracing(d, f, scene);
        if (&schema == &schemas::parents()) checkChoiceLabels(d, f);
        if (&schema == &schemas::splash()) checkDeviceLanguages(d, f);
    }

    // Each device language starts in a language the content holds: another would find no menu.
    void checkDeviceLanguages(const Json& d, const std::string& f) {
        for (const std::string& device : d["langs"].keys()) {
            Json code = d["langs"][device];
            if (!code.isText() || !languages_.count(code.str()))
                fault(f, "langs." + device, code.dump() + " is not a language of the content");
        }
    }

    // Every board card names a letter of its language's letter pages.
    void checkCards(const std::string& lang, const std::vector<Json>& all,
                    const std::string& scene) {
        Json letters = document("JSON/" + lang + "Letter", scene)["list"];
        for (const auto& o : all) {
            if (o["button"]["handler"].str() != "onCardClick") continue;
            auto pieces = split(o["name"].str(), '_');
            std::string nameKey = "card \"" + o["name"].str() + "\"";
            if (pieces.size() < 2 || !parseDecimal(pieces[1])) {
                fault(scene, nameKey, "name has no letter number after '_'");
                continue;
            }
            int n = static_cast<int>(*parseDecimal(pieces[1]));
            if (n < 0 || n >= static_cast<int>(letters.size()))
                fault(scene, nameKey,
                      "letter number " + std::to_string(n) + " is outside the letter list");
        }
    }

    // The letter page's containers and the objects it finds by name are in its scene.
    void checkLetterObjects(const std::string& cfg, const std::vector<Json>& all,
                            const std::string& scene) {
        Json d = document(cfg, scene);
        if (!d) return;
        const std::string f = cfg + ".json";
        Json containers = d["containers"];
        for (std::size_t i = 0; i < containers.size(); ++i)
            if (!hasObject(all, containers.at(i).str()))
                fault(scene, idx("containers", i),
                      "no object \"" + containers.at(i).str() + "\" in the scene");
        for (const char* obj :
             {"sticker1", "sticker2", "sticker3", "title", "next", "play", "stop"})
            if (!hasObject(all, obj)) fault(scene, obj, "the letter page needs this object");
        Json list = d["list"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            Json items = list.at(i)["items"];
            for (std::size_t k = 0; k < items.size(); ++k) {
                std::string pat = idx("list", i) + "." + idx("items", k);
                std::string c = items.at(k)["container"].str();
                if (!c.empty() && !hasObject(all, c))
                    fault(f, pat + ".container", "no object \"" + c + "\" in " + scene);
                Json extra = items.at(k)["items"];
                for (std::size_t x = 0; x < extra.size(); ++x) {
                    std::string c2 = extra.at(x)["container"].str();
                    if (!c2.empty() && !hasObject(all, c2))
                        fault(f, pat + "." + idx("items", x) + ".container",
                              "no object \"" + c2 + "\" in " + scene);
                }
            }
        }
    }

    void checkPuzzleSounds(const Json& d, const std::string& f) {
        checkFinishSounds(f, "a finished task", {{"crystal"}, texts(d["sounds"]["valid"])},
                          kPuzzleFinish, "the next title");
    }

    void checkWordLetters(const Json& d, const std::string& f) {
        std::set<std::string> names;
        Json letters = d["letters"];
        for (std::size_t i = 0; i < letters.size(); ++i) names.insert(letters.at(i)["name"].str());
        Json words = d["words"];
        for (std::size_t i = 0; i < words.size(); ++i)
            for (const std::string& ch : utf8Characters(words.at(i)["text"].str()))
                if (!names.count(ch))
                    fault(f, idx("words", i) + ".text",
                          "character \"" + ch + "\" has no letter entry");
    }

    void checkApples(const Json& d, const std::string& f) {
        Json apples = d["apples"];
        for (std::size_t i = 0; i < apples.size(); ++i)
            if (apples.at(i).size() > 7) fault(f, idx("apples", i), "more than seven apples");
    }

    // As designed, the word game says its next title at a fixed time after the last drop.
    void checkWordsSounds(const Json& d, const std::string& f) {
        checkFinishSounds(f, "a finished word",
                          {{"crystal"},
                           texts(d["sounds"]["valid"]),
                           {d["sounds"]["eto_slovo"].str()},
                           wordSounds(d["words"])},
                          kWordsFinish, "the next title");
    }

    void checkBalloons(const Json& d, const std::string& lang, const std::string& f,
                       const std::string& scene) {
        std::string path = replaceAll(d["path"].str(), "{0}", lang);
        for (int k = 1; k <= 11; ++k) picture(path + "b" + std::to_string(k), f, "path");
        picture(path + "cloud", f, "path");
        checkFinishSounds(f, "a finished word",
                          {{"crystal"},
                           texts(d["sounds"]["valid"]),
                           wordSounds(document("JSON/" + lang + "Words", scene)["words"])},
                          kBalloonsFinish, "the next word");
    }

    // Both cases of every letter have their strokes, and each its outline picture.
    void checkTracing(const Json& d, const std::string& f, const std::string& scene) {
        std::string strokesPath = d["strokes"].str();
        Json strokes = document(strokesPath, f);
        if (!strokes) return;
        std::map<std::string, Json> byName;
        Json entries = strokes["letters"];
        for (std::size_t i = 0; i < entries.size(); ++i)
            byName.emplace(entries.at(i)["name"].str(), entries.at(i));
        checkDocumentUse(strokesPath, schemas::strokes(), "", scene);
        Json letters = d["letters"];
        for (std::size_t i = 0; i < letters.size(); ++i)
            for (const char* which : {"upper", "lower"}) {
                std::string ch = letters.at(i)[which].str();
                std::string at = idx("letters", i) + "." + which;
                auto it = byName.find(ch);
                if (it == byName.end()) {
                    fault(f, at, "no strokes for \"" + ch + "\" in " + strokesPath);
                    continue;
                }
                if (it->second.has("img"))
                    picture(strokes["path"].str() + d["outline"].str() + it->second["img"].str(), f,
                            at);
            }
    }

    // The parent area labels each of its choices, and each value of a choice of values.
    void checkChoiceLabels(const Json& d, const std::string& f) {
        for (const ChoiceKey& k : choiceKeys()) {
            std::string at = "choices." + std::string(k.key);
            Json choice = d["choices"][k.key];
            if (choice["label"].str().empty())
                fault(f, at + ".label", "the parent area has no label for this choice");
            std::vector<std::string> values(k.texts.begin(), k.texts.end());
            if (k.languages) values.insert(values.end(), languages_.begin(), languages_.end());
            for (const std::string& v : values)
                if (choice["values"][v].str().empty())
                    fault(f, at + ".values." + v, "the parent area has no label for this value");
        }
    }

    // ---- a finished task's sounds, within the pause before the game speaks again ----

    static std::vector<std::string> texts(const Json& list) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).str());
        return out;
    }

    static std::vector<std::string> wordSounds(const Json& words) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < words.size(); ++i) out.push_back(words.at(i)["snd"].str());
        return out;
    }

    // A clip's length as the app plays it; 0 for one that is missing or refused, which is
    // reported where a document names it or as a file.
    float clipSeconds(const std::string& name) const {
        std::string clip = split(name, ':')[0];
        if (clip.empty()) return 0;
        auto file = res_.resolve("Sounds/" + clip, {".ogg", ".wav"});
        if (!file) return 0;
        ClipVerdict v = inspectClip(file->string());
        return v ? v.length : 0;
    }

    // Each place of the list holds one of its choices (the praise is one of several, the word
    // any of the game's); the longest list they allow, the gaps between its clips counted,
    // must end before the game speaks again.
    void checkFinishSounds(const std::string& f, const std::string& what,
                           const std::vector<std::vector<std::string>>& places, FinishSounds timing,
                           const std::string& next) {
        float total = 0;
        std::string parts;
        for (std::size_t k = 0; k < places.size(); ++k) {
            float longest = 0;
            std::string clip;
            for (const std::string& name : places[k])
                if (float s = clipSeconds(name); s > longest)
                    longest = s, clip = split(name, ':')[0];
            if (clip.empty()) continue;
            total += longest + (k + 1 < places.size() ? timing.gap : 0);
            parts += (parts.empty() ? "" : " + ") + clip + " " + formatFixed(longest, 2) + " s";
        }
        if (total > timing.pause)
            fault(f, "sounds",
                  "the sounds of " + what + " can last " + formatFixed(total, 2) + " s (" + parts +
                      ", " + formatFloat(timing.gap) + " s apart), longer than the game's " +
                      formatFloat(timing.pause) + " s before " + next);
    }

    // ---- pictures and sounds: the app's own verdict, then a whole decode ----

    std::vector<fs::path> filesUnder(const char* folder,
                                     std::initializer_list<const char*> exts) const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root_ / folder, ec), end; !ec && it != end;
             it.increment(ec))
            for (const char* ext : exts)
                if (it->path().extension() == ext) files.push_back(it->path());
        std::sort(files.begin(), files.end());
        return files;
    }

    std::string relative(const fs::path& file) const {
        return file.lexically_relative(root_).generic_string();
    }

    void checkPictureFiles() {
        for (const fs::path& file : filesUnder("Pictures", {".png"})) {
            PictureVerdict v = inspectPicture(file.string());
            if (!v) {
                fault(relative(file), "", "the app refuses this picture: " + v.fault);
                continue;
            }
            if (std::string why = decodePicture(file, v); !why.empty())
                fault(relative(file), "", why);
        }
    }

    void checkSoundFiles() {
        for (const fs::path& file : filesUnder("Sounds", {".ogg", ".wav"})) {
            ClipVerdict v = inspectClip(file.string());
            if (!v) {
                fault(relative(file), "", "the app refuses this sound: " + v.fault);
                continue;
            }
            checkCaption(file);
            if (file.extension() != ".ogg") continue;  // PCM: the verdict read all there is
            if (std::string why = decodeClip(file, v); !why.empty()) fault(relative(file), "", why);
        }
    }

    // A voice (a clip named after one of the content's languages) has its line in that language's
    // table of captions, which shows every "{N}" it holds.
    void checkCaption(const fs::path& file) {
        std::string clip = file.stem().string();
        std::string lang = clip.substr(0, clip.find('_'));
        if (lang == clip || !languages_.count(lang)) return;
        std::string table = "Sounds/" + lang + "/captions";
        auto [it, fresh] = captions_.try_emplace(lang);
        if (fresh) {
            auto text = res_.text(table);
            std::string error = text ? "" : "does not exist";
            if (text) it->second = Json::parse(*text, &error);
            if (!it->second.isObject())
                fault(table + ".json", "",
                      "no table of captions: " + (error.empty() ? "not an object" : error));
        }
        auto line = captionLine(it->second[clip], LetterCase::Scene);
        if (!line) {
            fault(relative(file), "", "no caption in " + table + ".json");
        } else if (line->text.find('{') != std::string::npos || !textFits(line->text)) {
            fault(table + ".json", clip,
                  "caption \"" + line->text + "\" names a part it lacks or is too long");
        }
    }

    // What only a whole decode shows (damaged compressed data); accepted pictures are bounded.
    static std::string decodePicture([[maybe_unused]] const fs::path& file,
                                     [[maybe_unused]] const PictureVerdict& v) {
#if ALPHABET_HAVE_STB
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 0);
        if (!pixels) {
            const char* reason = stbi_failure_reason();  // may be built without its texts
            return std::string("the decoder rejects this picture") +
                   (reason ? std::string(": ") + reason : "");
        }
        stbi_image_free(pixels);
        if (w != v.width || h != v.height) return "decodes to another size than its header says";
#endif
        return {};
    }

    static std::string decodeClip([[maybe_unused]] const fs::path& file,
                                  [[maybe_unused]] const ClipVerdict& v) {
#if ALPHABET_HAVE_STB
        int channels = 0, rate = 0;
        short* samples = nullptr;
        int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &samples);
        std::free(samples);
        if (frames < 0 || rate <= 0) return "the decoder rejects this sound";
        double seconds = static_cast<double>(frames) / rate;
        if (std::abs(seconds - v.length) > 0.05 + 0.02 * seconds)
            return "decodes to " + std::to_string(seconds) + " s, not the " +
                   std::to_string(v.length) + " s its pages claim";
#endif
        return {};
    }

    fs::path root_;
    Resources res_;
    const ScriptRegistry& scripts_;
    std::map<std::string, Json> docs_;
    std::set<std::pair<std::string, const DocumentSchema*>> checked_;
    std::set<std::string> languages_;
    std::map<std::string, Json> captions_;  // each language's table, as read
    std::vector<ContentFault> faults_;
};

}  // namespace

std::vector<ContentFault> checkContent(const fs::path& root, const ScriptRegistry& scripts) {
    return Checker(root, scripts).run();
}

int runContentCheck(const std::string& root, const ScriptRegistry& scripts) {
    auto faults = checkContent(root, scripts);
    for (const auto& f : faults)
        std::printf("%s: %s%s%s\n", f.file.c_str(), f.key.c_str(), f.key.empty() ? "" : ": ",
                    f.what.c_str());
    if (faults.empty())
        std::printf("content check: %s is fine\n", root.c_str());
    else
        std::printf("content check: %zu faults in %s\n", faults.size(), root.c_str());
    return faults.empty() ? 0 : 1;
}

}  // namespace abc
