#include "platform/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/scene_file.h"

namespace abc {

std::unique_ptr<Script> ScriptRegistry::make(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

// ---- View ----

View::Rect View::viewport() const {
    float aspect = canvasSize.x / std::max(1.0f, canvasSize.y);
    float w = screen.x, h = screen.y;
    if (w / std::max(1.0f, h) > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return {(screen.x - w) / 2, (screen.y - h) / 2, w, h};
}

Vec2 View::screenToViewport(Vec2 p) const {
    Rect r = viewport();
    return {(p.x - r.x) / r.w, (p.y - r.y) / r.h};
}

Vec2 View::viewportToScreen(Vec2 uv) const {
    Rect r = viewport();
    return {r.x + uv.x * r.w, r.y + uv.y * r.h};
}

Vec3 View::viewportToWorld(Vec2 uv) const {
    return {(uv.x - 0.5f) * canvasSize.x * worldScale, (uv.y - 0.5f) * canvasSize.y * worldScale, 0};
}

Vec2 View::worldToViewport(const Vec3& w) const {
    return {w.x / (canvasSize.x * worldScale) + 0.5f, w.y / (canvasSize.y * worldScale) + 0.5f};
}

float View::pixelsPerWorldUnit() const { return viewport().h / (canvasSize.y * worldScale); }

Vec3 View::canvasPoint(Vec2 screenPos) const {
    Vec2 uv = screenToViewport(screenPos);
    return {uv.x * canvasSize.x - canvasSize.x / 2, uv.y * canvasSize.y - canvasSize.y / 2, 0};
}

// ---- Engine ----

Engine::Engine(std::filesystem::path contentRoot, const ScriptRegistry& scripts, std::unique_ptr<SettingsStorage> storage)
    : settings_(std::move(storage)), resources_(std::move(contentRoot)), registry_(scripts) {
    settings_.setObserver([this](std::string_view key, const Settings::Value& v) {
        Json f = Json::object();
        f.set("key", key);
        if (auto* i = std::get_if<std::int64_t>(&v))
            f.set("value", Json::integer(*i));
        else
            f.set("value", Json::text(std::get<std::string>(v)));
        emit("setting", f);
    });
    settings_.setFailureObserver([this](std::string_view key, const std::string& fault) {
        Json f = Json::object();
        f.set("text", "setting \"" + std::string(key) + "\" not saved: " + fault);
        emit("error", f);
    });
}

Engine::~Engine() {
    routines_.stopAll();
    tweens_.killAll();
    for (auto r : std::vector<ObjectRef>(world_.roots())) world_.destroyNow(r);
    resources_.releaseScene();
}

void Engine::setTextureLoader(TextureLoader* t) {
    textureLoader_ = t;
    resources_.setLoaders(textureLoader_, audio_);
}

void Engine::setAudio(AudioOutput* a) {
    audio_ = a;
    resources_.setLoaders(textureLoader_, audio_);
}

void Engine::start(std::string firstScene) {
    for (auto& hook : startupHooks_) hook();
    startupHooks_.clear();
    loadScene(firstScene);
}

void Engine::quit() {
    if (app_.quitRequested) return;
    app_.quitRequested = true;
    emit("quit");
}

void Engine::emit(std::string_view ev, Json fields) {
    if (sink_) sink_->event(ev, std::move(fields));
}

void Engine::loadScene(std::string_view name) {
    pendingScene_ = std::string(name);
    sceneRequested_ = true;
}

bool Engine::sceneExists(std::string_view name) const {
    return !name.empty() && resources_.exists("Scenes/" + std::string(name), {".json"});
}

void Engine::prefetchScene(std::string_view name) {
    if (!textureLoader_ || !textureLoader_->decodesAhead() || name.empty()) return;
    auto text = resources_.text("Scenes/" + std::string(name));
    if (!text) return;
    std::vector<std::string> files;
    for (const std::string& picture : scenePictures(Json::parse(*text))) {
        if (!Resources::safeRelative(picture)) continue;  // refused, with its log line, at the build
        if (auto file = resources_.resolve(picture, {".png"})) files.push_back(file->string());
    }
    textureLoader_->prefetch(files);
}

void Engine::frame(double dt) {
    ++frame_;
    if (frame_ > 0) time_ += dt;
    dt_ = dt;
    tweens_.setFrame(frame_);
    guiDraws_.clear();
    if (sceneRequested_) performSceneLoad();  // 1
    handleClicks();                           // 2, 3: input was latched by the backend
    runUpdates();                             // 4
    routines_.resume(time_, frame_);          // 5
    tweens_.advance(dt_);                     // 6
    advanceParticles();
    runGuiEvents();           // 7
    world_.flushDestroyed();  // 8
    draw();                   // 9
    input_.nextFrame();
}

std::vector<Script*> Engine::scripts() const {
    std::vector<Script*> out;
    world_.forEach([&](Object& o) {
        for (auto& s : o.scripts) out.push_back(s.get());
    });
    return out;
}

std::size_t Engine::scriptCount() const { return scripts().size(); }

void Engine::performSceneLoad() {
    sceneRequested_ = false;
    std::string name = pendingScene_;
    auto text = resources_.text("Scenes/" + name);
    std::string error = name.empty() || !text ? "no such scene" : "";
    Json doc = error.empty() ? Json::parse(*text, &error) : Json();
    if (!doc.isObject()) {
        log::error("cannot load scene \"" + name + "\" (" + (error.empty() ? "not an object" : error) +
                   "); staying in \"" + scene_ + "\"");
        for (Script* s : scripts()) s->onSceneLoadFailed();
        return;
    }
    tearDownScene();
    scene_ = name;
    ++sceneChanges_;
    SceneBuild build = buildSceneFile(*this, doc, name);
    canvas_ = build.canvas;
    if (Object* c = world_.get(canvas_)) {
        view_.canvasSize = c->canvas->size;
        view_.worldScale = c->localScale.x > 0 ? c->localScale.x : 0.01f;
    }
    std::vector<Script*> survivors = scripts();
    for (Script* s : build.scripts) std::erase(survivors, s);
    for (Script* s : build.scripts)
        if (world_.get(s->object())) s->start();
    for (Script* s : survivors) s->onSceneLoaded();
    Json f = Json::object();
    f.set("name", name);
    emit("scene", f);
}

void Engine::tearDownScene() {
    routines_.stopAll();
    tweens_.killAll();
    for (auto r : std::vector<ObjectRef>(world_.roots())) {
        Object* o = world_.get(r);
        if (o && !o->survivesSceneChange) {
            world_.forEachUnder(r, [&](Object& d) {
                if (d.audio && audio_) audio_->stop(d.audio->id);
            });
            world_.destroyNow(r);
        }
    }
    world_.flushDestroyed();
    resources_.releaseScene();
    pressedButton_ = {};
    canvas_ = {};
}

void Engine::setImage(ObjectRef r, std::string_view picture) {
    Object* o = world_.get(r);
    if (!o) return;
    Image img;
    img.source = std::string(picture);
    img.texture = resources_.texture(picture);
    img.size = {static_cast<float>(img.texture.width), static_cast<float>(img.texture.height)};
    o->image = img;
}

UserData& Engine::userData(ObjectRef r) {
    static UserData scratch;  // for a dead object: writes go nowhere
    Object* o = world_.get(r);
    if (!o) {
        scratch = {};
        return scratch;
    }
    if (!o->userData) o->userData = std::make_unique<UserData>();
    return *o->userData;
}

AudioChannel& Engine::audioChannel(ObjectRef r) {
    static AudioChannel scratch;
    Object* o = world_.get(r);
    if (!o) return scratch;
    if (!o->audio) {
        o->audio = std::make_unique<AudioChannel>();
        o->audio->id = nextChannel_++;
    }
    return *o->audio;
}

Script* Engine::attach(ObjectRef r, std::unique_ptr<Script> s) {
    Object* o = world_.get(r);
    if (!o || !s) return nullptr;
    s->engine_ = this;
    s->self_ = r;
    audioChannel(r);  // every script object has its channel
    o->scripts.push_back(std::move(s));
    return o->scripts.back().get();
}

void Engine::play(AudioChannel& ch) {
    if (!ch.clip) return;
    if (audio_) audio_->play(ch.id, ch.clip.id, ch.volume);
    Json f = Json::object();
    f.set("clip", ch.clip.name);
    f.set("vol", ch.volume);
    f.set("len", ch.clip.length);
    emit("sound", f);
}

// ---- UI ----

std::vector<ObjectRef> Engine::hitTest(Vec2 screenPos) const {
    std::vector<ObjectRef> hits;
    Vec3 w = view_.screenToWorld(screenPos);
    for (ObjectRef root : world_.roots()) {
        Object* r = world_.get(root);
        if (!r || !r->canvas || !r->active) continue;
        world_.forEachUnder(root, [&](Object& o) {
            if (!o.image || !o.image->enabled || !o.image->takesHits) return;
            if (!world_.activeInHierarchy(o.self)) return;
            Affine m = world_.worldMatrix(o.self);
            if (!m.invertible()) return;
            Vec3 local = m.inverse().apply(w);
            if (std::fabs(local.x) <= o.image->size.x / 2 && std::fabs(local.y) <= o.image->size.y / 2)
                hits.push_back(o.self);
        });
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

ObjectRef Engine::buttonAt(Vec2 screenPos) const {
    auto hits = hitTest(screenPos);
    if (hits.empty()) return {};
    // The front-most picture takes the press; it goes to the nearest button at or above it.
    for (Object* o = world_.get(hits.front()); o; o = world_.get(o->parent))
        if (o->button) return o->self;
    return {};
}

void Engine::handleClicks() {
    bool down = input_.mouseWentDown, up = input_.mouseWentUp;
    Vec2 pos = input_.mousePos;
    if (!input_.touches.empty()) {
        const Touch& t = input_.touches.front();
        if (t.phase == TouchPhase::Began) down = true;
        if (t.phase == TouchPhase::Ended) up = true;
        pos = t.pos;
    }
    if (down) pressedButton_ = buttonAt(pos);
    if (!up) return;
    ObjectRef pressed = pressedButton_;
    pressedButton_ = {};
    if (pressed.empty() || buttonAt(pos) != pressed) return;
    Object* b = world_.get(pressed);
    std::string handler = b->button->handler;
    ObjectRef arg = b->button->argument.empty() ? pressed : b->button->argument;
    for (Script* s : scripts())
        if (s->hasHandler(handler)) {
            s->invoke(handler, arg);
            return;
        }
    log::warn("no script handles \"" + handler + "\" (button \"" + b->name + "\")");
}

void Engine::runUpdates() {
    for (Script* s : scripts())
        if (world_.activeInHierarchy(s->object())) s->update();
}

void Engine::runGuiEvents() {
    std::vector<GuiEvent> events;
    for (auto t : input_.events) events.push_back({t});
    events.push_back({GuiEvent::Type::Layout});
    events.push_back({GuiEvent::Type::Repaint});
    for (const GuiEvent& e : events) {
        guiEvent_ = &e;
        for (Script* s : scripts())
            if (world_.activeInHierarchy(s->object())) s->onGui(e);
    }
    guiEvent_ = nullptr;
}

void Engine::guiRect(Vec2 min, Vec2 max, const Color& c, float tintAlpha) {
    if (!guiEvent_ || guiEvent_->type != GuiEvent::Type::Repaint) return;
    Color shown = c;
    // The tint is an opacity: a fader's alpha overshoots 1 on its way to 1.1, which must not make
    // a half-transparent colour cover more than half.
    shown.a = std::clamp(c.a * std::clamp(tintAlpha, 0.0f, 1.0f), 0.0f, 1.0f);
    guiDraws_.push_back({min, max, shown});
}

// ---- Particles ----

void Engine::advanceParticles() {
    float dt = static_cast<float>(dt_);
    world_.forEach([&](Object& o) {
        if (!o.particles) return;
        ParticleEmitter& e = *o.particles;
        for (auto& p : e.live) {
            p.age += dt;
            p.vel.y += e.gravity * dt;
            p.pos = p.pos + p.vel * dt;
            p.rot += p.spin * dt;
        }
        std::erase_if(e.live, [](const Particle& p) { return p.age >= p.life; });
        if (!e.playing || !e.emitting || !world_.activeInHierarchy(o.self)) return;
        e.carry += e.rate * dt;
        Vec3 origin = world_.worldPosition(o.self) * (1.0f / view_.worldScale);
        while (e.carry >= 1 && static_cast<int>(e.live.size()) < e.maxParticles) {
            e.carry -= 1;
            float angle = (50 + 80 * fxRandom_.unit()) * 3.14159265f / 180;
            float speed = e.speedMin + (e.speedMax - e.speedMin) * fxRandom_.unit();
            Particle p;
            p.pos = origin;
            p.vel = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
            p.life = e.lifetime * (0.6f + 0.4f * fxRandom_.unit());
            p.spin = 360 * (fxRandom_.unit() - 0.5f);
            p.size = e.size * (0.6f + 0.6f * fxRandom_.unit());
            static const Color kConfetti[] = {{1, .35f, .35f, 1}, {1, .8f, .2f, 1}, {.3f, .8f, .4f, 1},
                                              {.3f, .6f, 1, 1},    {.8f, .4f, 1, 1}};
            p.color = kConfetti[fxRandom_.range(0, 5)];
            e.live.push_back(p);
        }
        e.carry = std::min(e.carry, 1.0f);
    });
}

// ---- Drawing ----

void Engine::draw() {
    if (!renderer_) return;
    renderer_->begin(view_.screen, {0, 0, 0, 1});
    float ppu = view_.pixelsPerWorldUnit();
    for (ObjectRef root : world_.roots()) {
        Object* r = world_.get(root);
        if (!r || !r->canvas || !r->active) continue;
        world_.forEachUnder(root, [&](Object& o) {
            if (!world_.activeInHierarchy(o.self)) return;
            if (o.image && o.image->enabled && o.image->texture && o.image->color.a > 0) {
                Affine m = world_.worldMatrix(o.self);
                Vec2 s = m.scale();
                DrawImage d;
                d.texture = o.image->texture;
                d.center = view_.worldToScreen({m.tx, m.ty, 0});
                d.size = {o.image->size.x * s.x * ppu, o.image->size.y * s.y * ppu};
                d.rotationDeg = m.rotationDeg();
                d.color = o.image->color;
                renderer_->image(d);
            }
            if (o.particles && o.particles->texture) {
                for (const auto& p : o.particles->live) {
                    DrawImage d;
                    d.texture = o.particles->texture;
                    d.center = view_.worldToScreen(p.pos * view_.worldScale);
                    float px = p.size * view_.worldScale * ppu;
                    d.size = {o.particles->texture.width * px, o.particles->texture.height * px};
                    d.rotationDeg = p.rot;
                    d.color = p.color;
                    d.color.a = 1 - p.age / p.life;
                    renderer_->image(d);
                }
            }
        });
    }
    for (const auto& g : guiDraws_) renderer_->rect(g.min, g.max, g.color);
    renderer_->end();
}

// ---- Script ----

bool Script::hasHandler(std::string_view name) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [&](auto& h) { return h.first == name; });
}

void Script::invoke(std::string_view name, ObjectRef argument) {
    for (auto& [n, fn] : handlers_)
        if (n == name) {
            auto call = fn;  // the handler may change the script's handlers
            call(argument);
            return;
        }
}

void Script::onClick(std::string name, std::function<void(ObjectRef)> fn) {
    handlers_.emplace_back(std::move(name), std::move(fn));
}

RoutineHandle Script::startRoutine(Routine r) {
    return engine_->routines().start(std::move(r), this, engine_->time(), engine_->frameNumber());
}

void Script::stopRoutine(RoutineHandle h) {
    if (h) engine_->routines().stop(h);
}

void Script::endRoutines() {
    if (engine_) engine_->routines().stopOwnedBy(this);
}

}  // namespace abc
