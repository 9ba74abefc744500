#include "platform/scene_file.h"

#include <algorithm>
#include <utility>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_schema.h"

namespace abc {
namespace {

// Every value here is read through the scene table (sceneValue): a value it rejects reads as
// absent, so the object keeps its default there, and the entry's check has logged the problem.

Vec3 point(const Json& v) {
    return {v.at(0).f(), v.at(1).f(), v.size() > 2 ? v.at(2).f() : 0};
}

void report(const std::vector<SceneProblem>& problems, const std::string& file) {
    for (const SceneProblem& p : problems) log::warn(describe(p, file));
}

class SceneFieldBinder : public FieldCheck {
  public:
    SceneFieldBinder(Engine& e, const SceneEntry& entry, std::string file)
        : FieldCheck(sceneValue(sceneValue(entry.desc, sceneKey("object", "script")),
                                sceneKey("script", "fields")),
                     entry.at + ".script.fields", entry.object),
          e_(e),
          file_(std::move(file)) {}
    void ref(std::string_view key, ObjectRef& field) override {
        Json v = accept(key, SceneType::Text);
        if (!v) return;
        field = e_.world().find(v.str(), false);
        if (field.empty())
            log::warn(file_ + ": field " + std::string(key) + " names no object \"" + v.str() +
                      "\"");
    }
    void text(std::string_view key, std::string& field) override {
        if (Json v = accept(key, SceneType::Text)) field = v.str();
    }
    void flag(std::string_view key, bool& field) override {
        if (Json v = accept(key, SceneType::Flag)) field = v.b();
    }
    void number(std::string_view key, float& field) override {
        if (Json v = accept(key, SceneType::Number)) field = v.f();
    }
    void integer(std::string_view key, int& field) override {
        if (Json v = accept(key, SceneType::Integer)) field = static_cast<int>(v.i());
    }

  private:
    Engine& e_;
    std::string file_;
};

struct Pending {
    ObjectRef object;
    SceneEntry entry;
};

void readTransform(Object& o, const Json& d) {
    if (Json p = sceneValue(d, sceneKey("object", "pos"))) o.localPos = point(p);
    if (Json r = sceneValue(d, sceneKey("object", "rot"))) o.localRot = r.f();
    if (Json s = sceneValue(d, sceneKey("object", "scale")))
        o.localScale = s.isNumber() ? Vec3{s.f(), s.f(), 1} : Vec3{s.at(0).f(), s.at(1).f(), 1};
}

void readCanvas(Object& o, const Json& d) {
    Json c = sceneValue(d, sceneKey("object", "canvas"));
    if (!c) return;
    o.canvas = Canvas{};
    if (Json size = sceneValue(c, sceneKey("canvas", "size")))
        o.canvas->size = {size.at(0).f(), size.at(1).f()};
    Json s = sceneValue(c, sceneKey("canvas", "scale"));
    float scale = s ? s.f() : 0.01f;
    o.localScale = {scale, scale, scale};
}

void readImage(Engine& e, ObjectRef ref, const Json& d) {
    Json img = sceneValue(d, sceneKey("object", "image"));
    if (!img) return;
    // An empty picture holds a place whose picture the scene's script chooses as it starts.
    if (std::string src = sceneValue(img, sceneKey("image", "src")).str(); src.empty())
        e.get(ref)->image.emplace();
    else
        e.setImage(ref, src);
    Image& im = *e.get(ref)->image;
    if (Json size = sceneValue(img, sceneKey("image", "size")))
        im.size = {size.at(0).f(), size.at(1).f()};
    if (Json c = sceneValue(img, sceneKey("image", "color")))
        im.color = {c.at(0).f(), c.at(1).f(), c.at(2).f(), c.size() > 3 ? c.at(3).f() : 1.0f};
    if (Json a = sceneValue(img, sceneKey("image", "opacity"))) im.color.a = a.f();
    if (Json h = sceneValue(img, sceneKey("image", "hits"))) im.takesHits = h.b();
    if (Json en = sceneValue(img, sceneKey("image", "enabled"))) im.enabled = en.b();
    if (Json m = sceneValue(img, sceneKey("image", "mirrored"))) im.mirrorsEdges = m.b();
}

void readText(Object& o, const Json& d, std::string_view where) {
    Json t = sceneValue(d, sceneKey("object", "text"));
    if (!t) return;
    Text& text = o.text.emplace();
    text.text = sceneValue(t, sceneKey("text", "text")).str();
    if (Json f = sceneValue(t, sceneKey("text", "font"))) text.font = f.str();
    if (Json s = sceneValue(t, sceneKey("text", "size"))) text.size = s.f();
    if (Json c = sceneValue(t, sceneKey("text", "color")))
        text.color = {c.at(0).f(), c.at(1).f(), c.at(2).f(), c.size() > 3 ? c.at(3).f() : 1.0f};
    if (Json b = sceneValue(t, sceneKey("text", "box"))) text.box = {b.at(0).f(), b.at(1).f()};
    if (Json en = sceneValue(t, sceneKey("text", "enabled"))) text.enabled = en.b();
    if (Json a = sceneValue(t, sceneKey("text", "align"))) {
        if (a.str() == "left")
            text.align = TextAlign::Left;
        else if (a.str() == "right")
            text.align = TextAlign::Right;
        else if (a.str() != "center")
            log::warn(std::string(where) + ": text align \"" + a.str() +
                      "\" is not left, center or right; centring");
    }
}

void readParticles(Engine& e, Object& o, const Json& d) {
    Json p = sceneValue(d, sceneKey("object", "particles"));
    if (!p) return;
    ParticleEmitter& pe = *e.particles().add(o.self);
    pe.source = sceneValue(p, sceneKey("particles", "src")).str();
    if (!pe.source.empty()) pe.texture = e.resources().texture(pe.source);
    if (Json v = sceneValue(p, sceneKey("particles", "rate"))) pe.rate = v.f();
    if (Json v = sceneValue(p, sceneKey("particles", "lifetime"))) pe.lifetime = v.f();
    if (Json v = sceneValue(p, sceneKey("particles", "gravity"))) pe.gravity = v.f();
    if (Json v = sceneValue(p, sceneKey("particles", "size"))) pe.size = v.f();
    if (Json v = sceneValue(p, sceneKey("particles", "speed")))
        pe.speedMin = v.at(0).f(), pe.speedMax = v.at(1).f();
    if (Json v = sceneValue(p, sceneKey("particles", "emitting"))) pe.emitting = v.b();
    if (Json v = sceneValue(p, sceneKey("particles", "colors")))
        for (std::size_t i = 0; i < v.size(); ++i) {
            Json c = v.at(i);
            pe.colors.push_back(
                {c.at(0).f(), c.at(1).f(), c.at(2).f(), c.size() > 3 ? c.at(3).f() : 1.0f});
        }
}

void readComponents(Engine& e, ObjectRef ref, const Json& d, std::string_view where) {
    Object* o = e.get(ref);
    if (Json t = sceneValue(d, sceneKey("object", "tag"))) o->tag = t.str();
    if (Json a = sceneValue(d, sceneKey("object", "active"))) o->active = a.b();
    readTransform(*o, d);
    readCanvas(*o, d);
    readImage(e, ref, d);
    readText(*e.get(ref), d, where);
    readParticles(e, *e.get(ref), d);
    if (Json u = sceneValue(d, sceneKey("object", "userdata"))) {
        UserData& ud = e.userData(ref);
        ud.data = sceneValue(u, sceneKey("userdata", "data")).str();
        ud.data_i = static_cast<std::int32_t>(sceneValue(u, sceneKey("userdata", "data_i")).i());
    }
    if (sceneValue(d, sceneKey("object", "audio"))) e.audioChannel(ref);
}

void readButton(Engine& e, ObjectRef ref, const Json& d) {
    Json b = sceneValue(d, sceneKey("object", "button"));
    if (!b) return;
    Button btn;
    btn.handler = sceneValue(b, sceneKey("button", "handler")).str();
    if (Json a = sceneValue(b, sceneKey("button", "arg")))
        btn.argument = e.world().find(a.str(), false);
    e.get(ref)->button = btn;
}

Script* readScript(Engine& e, ObjectRef ref, const SceneEntry& entry, const std::string& file) {
    Json s = sceneValue(entry.desc, sceneKey("object", "script"));
    if (!s) return nullptr;
    const std::string& cls = sceneValue(s, sceneKey("script", "class")).str();
    // Scripts are made by the engine's registry; an unknown class leaves the object bare.
    if (!e.findScriptFactory(cls)) {
        log::warn(describe(
            {entry.at + ".script.class", entry.object, "no script class \"" + cls + "\""}, file));
        return nullptr;
    }
    Script* script = e.attach(ref, e.makeScript(cls));
    SceneFieldBinder binder(e, entry, file);
    script->bind(binder);
    report(binder.finish(), file);
    return script;
}

}  // namespace

SceneBuild buildSceneFile(Engine& e, const Json& doc, std::string_view scene) {
    const std::string file = "Scenes/" + std::string(scene) + ".json";
    SceneBuild build;
    std::vector<SceneProblem> problems;
    checkSceneTop(doc, problems);
    report(problems, file);
    // Objects first, depth first in scene order; buttons and scripts once every name resolves.
    std::vector<ObjectRef> refs;  // by visit index: an entry's parent comes before it
    std::vector<Pending> made;
    forEachSceneEntry(doc, [&](const SceneEntry& entry) {
        problems.clear();
        checkSceneEntry(entry.desc, entry.at, entry.object, problems);
        report(problems, file);
        ObjectRef ref;
        if (entry.desc.isObject()) {
            ObjectRef parent = entry.parent == SceneEntry::kRoot ? ObjectRef{} : refs[entry.parent];
            ref = e.create(sceneValue(entry.desc, sceneKey("object", "name")).str(), parent);
            readComponents(e, ref, entry.desc, std::string(file) + ": " + entry.at);
            if (build.canvas.empty() && e.get(ref)->canvas) build.canvas = ref;
            made.push_back({ref, entry});
        }
        refs.push_back(ref);
    });
    for (const auto& [ref, entry] : made) {
        readButton(e, ref, entry.desc);
        if (Script* script = readScript(e, ref, entry, file)) build.scripts.push_back(script);
    }
    return build;
}

std::vector<std::string> scenePictures(const Json& doc) {
    std::vector<std::string> pictures;
    auto add = [&pictures](const Json& src) {
        if (!src.str().empty() &&
            std::find(pictures.begin(), pictures.end(), src.str()) == pictures.end())
            pictures.push_back(src.str());
    };
    forEachSceneEntry(doc, [&add](const SceneEntry& entry) {
        add(sceneValue(sceneValue(entry.desc, sceneKey("object", "image")),
                       sceneKey("image", "src")));
        add(sceneValue(sceneValue(entry.desc, sceneKey("object", "particles")),
                       sceneKey("particles", "src")));
    });
    return pictures;
}

std::vector<std::string> sceneScriptClasses(const Json& doc) {
    std::vector<std::string> classes;
    forEachSceneEntry(doc, [&classes](const SceneEntry& entry) {
        Json s = sceneValue(entry.desc, sceneKey("object", "script"));
        std::string cls = sceneValue(s, sceneKey("script", "class")).str();
        if (!cls.empty() && std::find(classes.begin(), classes.end(), cls) == classes.end())
            classes.push_back(cls);
    });
    return classes;
}

}  // namespace abc
