#include "platform/scene_file.h"

#include <algorithm>
#include <utility>

#include "platform/engine.h"
#include "platform/log.h"

namespace abc {
namespace {

void warn(std::string_view scene, std::string_view object, std::string_view what) {
    log::warn("scene \"" + std::string(scene) + "\", object \"" + std::string(object) + "\": " + std::string(what));
}

bool readVec(const Json& v, Vec3& out) {
    if (!v.isArray() || v.size() < 2) return false;
    out.x = v.at(0).f();
    out.y = v.at(1).f();
    if (v.size() > 2) out.z = v.at(2).f();
    return true;
}

void readColor(const Json& v, Color& c) {
    if (!v.isArray() || v.size() < 3) return;
    c = {v.at(0).f(), v.at(1).f(), v.at(2).f(), v.size() > 3 ? v.at(3).f() : 1.0f};
}

class SceneFieldBinder : public FieldBinder {
public:
    SceneFieldBinder(Engine& e, Json fields, std::string_view scene) : e_(e), fields_(std::move(fields)), scene_(scene) {}
    void ref(std::string_view key, ObjectRef& field) override {
        Json v = fields_[key];
        if (!v.isText()) return;
        field = e_.world().find(v.str(), false);
        if (field.empty()) log::warn("scene \"" + scene_ + "\": field " + std::string(key) + " names no object \"" + v.str() + "\"");
    }
    void text(std::string_view key, std::string& field) override {
        if (Json v = fields_[key]; v.isText()) field = v.str();
    }
    void flag(std::string_view key, bool& field) override {
        if (Json v = fields_[key]; v.isBool()) field = v.b();
    }
    void number(std::string_view key, float& field) override {
        if (Json v = fields_[key]; v.isNumber()) field = v.f();
    }
    void integer(std::string_view key, int& field) override {
        if (Json v = fields_[key]; v.isNumber()) field = static_cast<int>(v.i());
    }

private:
    Engine& e_;
    Json fields_;
    std::string scene_;
};

struct Pending {
    ObjectRef object;
    Json desc;
};

void readTransform(Object& o, const Json& d) {
    Vec3 p;
    if (readVec(d["pos"], p)) o.localPos = p;
    if (Json r = d["rot"]; r.isNumber()) o.localRot = r.f();
    Json s = d["scale"];
    if (s.isNumber()) o.localScale = {s.f(), s.f(), 1};
    Vec3 sv{1, 1, 1};
    if (readVec(s, sv)) o.localScale = {sv.x, sv.y, 1};
}

void readImage(Engine& e, ObjectRef ref, const Json& d) {
    Json img = d["image"];
    if (!img.isObject()) return;
    e.setImage(ref, img["src"].str());
    Object* o = e.get(ref);
    Image& im = *o->image;
    Vec3 size;
    if (readVec(img["size"], size)) im.size = {size.x, size.y};
    readColor(img["color"], im.color);
    if (Json a = img["opacity"]; a.isNumber()) im.color.a = a.f();
    if (Json h = img["hits"]; h.isBool()) im.takesHits = h.b();
    if (Json en = img["enabled"]; en.isBool()) im.enabled = en.b();
}

void readParticles(Engine& e, Object& o, const Json& d) {
    Json p = d["particles"];
    if (!p.isObject()) return;
    o.particles = std::make_unique<ParticleEmitter>();
    ParticleEmitter& pe = *o.particles;
    pe.source = p["src"].str();
    if (!pe.source.empty()) pe.texture = e.resources().texture(pe.source);
    if (Json v = p["rate"]; v.isNumber()) pe.rate = v.f();
    if (Json v = p["lifetime"]; v.isNumber()) pe.lifetime = v.f();
    if (Json v = p["gravity"]; v.isNumber()) pe.gravity = v.f();
    if (Json v = p["size"]; v.isNumber()) pe.size = v.f();
    Vec3 speed;
    if (readVec(p["speed"], speed)) pe.speedMin = speed.x, pe.speedMax = speed.y;
    if (Json v = p["emitting"]; v.isBool()) pe.emitting = v.b();
}

void readComponents(Engine& e, ObjectRef ref, const Json& d) {
    Object* o = e.get(ref);
    if (Json t = d["tag"]; t.isText()) o->tag = t.str();
    if (Json a = d["active"]; a.isBool()) o->active = a.b();
    readTransform(*o, d);
    if (Json c = d["canvas"]; c.isObject()) {
        o->canvas = Canvas{};
        Vec3 size;
        if (readVec(c["size"], size) && size.x > 0 && size.y > 0) o->canvas->size = {size.x, size.y};
        float scale = c["scale"].isNumber() ? c["scale"].f() : 0.01f;
        if (!(scale > 0)) scale = 0.01f;
        o->localScale = {scale, scale, scale};
    }
    readImage(e, ref, d);
    readParticles(e, *e.get(ref), d);
    o = e.get(ref);
    if (Json u = d["userdata"]; u.isObject()) {
        UserData& ud = e.userData(ref);
        ud.data = u["data"].str();
        ud.data_i = static_cast<std::int32_t>(u["data_i"].i());
    }
    if (d["audio"].isObject()) e.audioChannel(ref);
}

}  // namespace

SceneBuild buildSceneFile(Engine& e, const Json& doc, std::string_view scene) {
    SceneBuild build;
    std::vector<Pending> made;
    // Objects first, breadth by breadth without recursion; scripts once every name resolves.
    std::vector<std::pair<Json, ObjectRef>> work;
    Json roots = doc["objects"];
    for (std::size_t i = roots.size(); i-- > 0;) work.emplace_back(roots.at(i), ObjectRef{});
    while (!work.empty()) {
        auto [d, parent] = work.back();
        work.pop_back();
        if (!d.isObject()) {
            log::warn("scene \"" + std::string(scene) + "\": an object entry is not an object");
            continue;
        }
        ObjectRef ref = e.create(d["name"].str(), parent);
        readComponents(e, ref, d);
        if (build.canvas.empty() && e.get(ref)->canvas) build.canvas = ref;
        made.push_back({ref, d});
        Json kids = d["children"];
        for (std::size_t i = kids.size(); i-- > 0;) work.emplace_back(kids.at(i), ref);
    }
    for (auto& [ref, d] : made) {
        if (Json b = d["button"]; b.isObject()) {
            Button btn;
            btn.handler = b["handler"].str();
            if (Json a = b["arg"]; a.isText()) btn.argument = e.world().find(a.str(), false);
            e.get(ref)->button = btn;
        }
        Json s = d["script"];
        if (!s.isObject()) continue;
        const std::string& cls = s["class"].str();
        // Scripts are made by the engine's registry; an unknown class leaves the object bare.
        if (!e.findScriptFactory(cls)) {
            warn(scene, e.get(ref)->name, "no script class \"" + cls + "\"");
            continue;
        }
        Script* script = e.attach(ref, e.makeScript(cls));
        SceneFieldBinder binder(e, s["fields"], scene);
        script->bind(binder);
        build.scripts.push_back(script);
    }
    return build;
}

std::vector<std::string> scenePictures(const Json& doc) {
    std::vector<std::string> pictures;
    auto add = [&pictures](const Json& owner) {
        const std::string& src = owner["src"].str();
        if (!src.empty() && std::find(pictures.begin(), pictures.end(), src) == pictures.end())
            pictures.push_back(src);
    };
    std::vector<Json> work;
    Json roots = doc["objects"];
    for (std::size_t i = roots.size(); i-- > 0;) work.push_back(roots.at(i));
    while (!work.empty()) {
        Json d = work.back();
        work.pop_back();
        add(d["image"]);
        add(d["particles"]);
        Json kids = d["children"];
        for (std::size_t i = kids.size(); i-- > 0;) work.push_back(kids.at(i));
    }
    return pictures;
}

}  // namespace abc
