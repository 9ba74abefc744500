#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/drawing.h"
#include "platform/log.h"
#include "platform/scene_file.h"

namespace abc {

Engine::Engine(std::filesystem::path contentRoot, const ScriptRegistry& scripts,
               std::unique_ptr<SettingsStorage> storage)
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
    while (!services_.empty()) services_.pop_back();  // the last made goes first
    resources_.releaseAll();
}

void Engine::openRecord(std::unique_ptr<SettingsStorage> storage) {
    record_ = Settings(std::move(storage));
    record_.setFailureObserver([this](std::string_view key, const std::string& fault) {
        Json f = Json::object();
        f.set("text", "record \"" + std::string(key) + "\" not saved: " + fault);
        emit("error", f);
    });
}

void Engine::setBackend(const Backend& b) {
    backend_ = b;
    resources_.setLoaders(backend_.textures, backend_.audio);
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

void Engine::setAway(bool away) {
    if (away == away_) return;
    away_ = away;
    for (auto& hook : awayHooks_) hook(away);
}

void Engine::keepNow() {
    if (away_) return;
    setAway(true);
    setAway(false);
}

void Engine::emit(std::string_view ev, Json fields) {
    if (backend_.events) backend_.events->event(ev, std::move(fields));
}

void Engine::frame(double dt) {
    ++frame_;
    if (frame_ > 0) time_ += dt;
    dt_ = dt;
    tweens_.setFrame(frame_);
    ui_.beginFrame();
    resources_.setPixelDensity(view_.viewport().h / view_.canvasSize.y);
    if (sceneRequested_) performSceneLoad();  // 1
    ui_.handleClicks(input_);                 // 2, 3: input was latched by the backend
    runUpdates();                             // 4
    for (auto& hook : frameHooks_) hook();
    routines_.resume(time_, frame_);  // 5
    tweens_.advance(dt_);             // 6
    particles_.advance(static_cast<float>(dt_));
    ui_.runGuiEvents(input_);  // 7
    world_.flushDestroyed();   // 8
    if (resources_.overTextureLimit()) trimTextures();
    if (backend_.textures) backend_.textures->uploadAhead(kUploadBudget);
    if (backend_.audio) backend_.audio->update();
    draw();  // 9
    input_.nextFrame();
}

void Engine::runUpdates() {
    // By index: scripts attached meanwhile join the end of the list and wait for the next frame;
    // none leaves it before the frame's end.
    const std::vector<Script*>& scripts = world_.scripts();
    for (std::size_t i = 0, n = scripts.size(); i < n; ++i)
        if (world_.activeInHierarchy(scripts[i]->object())) scripts[i]->update();
}

void Engine::draw() {
    if (backend_.renderer) drawFrame(*backend_.renderer, world_, view_, ui_.guiRects());
}

// ---- Scenes ----

void Engine::loadScene(std::string_view name) {
    pendingScene_ = std::string(name);
    sceneRequested_ = true;
}

bool Engine::sceneExists(std::string_view name) const {
    return !name.empty() && resources_.exists("Scenes/" + std::string(name), {".json"});
}

bool Engine::sceneComing(std::string_view name) const {
    return !name.empty() && Resources::safeRelative("Scenes/" + std::string(name)) &&
           backend_.arrivals && backend_.arrivals->sceneComing(name);
}

void Engine::prefetchScene(std::string_view name) {
    if (!backend_.textures || !backend_.textures->decodesAhead() || name.empty()) return;
    auto pictures = scenePicturesAhead(name);
    if (!pictures) return;   // no such scene: what is decoding stays
    picturesAhead_.clear();  // a new scene is coming: what an earlier one wanted is not
    prefetchPictures(*pictures);
}

// The scene file's pictures and those its scripts name as they start.
std::optional<std::vector<std::string>> Engine::scenePicturesAhead(std::string_view name) {
    auto text = resources_.text("Scenes/" + std::string(name));
    if (!text) return std::nullopt;
    Json doc = Json::parse(*text);
    std::vector<std::string> pictures = scenePictures(doc);
    for (const std::string& cls : sceneScriptClasses(doc)) {
        std::vector<std::string> more = registry_.picturesAhead(cls, *this);
        pictures.insert(pictures.end(), more.begin(), more.end());
    }
    return pictures;
}

std::vector<std::string> Engine::sceneFilesAhead(std::string_view name) {
    return pictureFiles(scenePicturesAhead(name).value_or(std::vector<std::string>{}));
}

void Engine::prefetchPictures(const std::vector<std::string>& pictures) {
    TextureLoader* loader = backend_.textures;
    if (!loader || !loader->decodesAhead()) return;
    picturesAhead_.insert(picturesAhead_.end(), pictures.begin(), pictures.end());
    // The whole list each time: the loader drops what it decoded ahead and is not asked for.
    loader->prefetch(pictureFiles(picturesAhead_));
}

std::vector<std::string> Engine::pictureFiles(const std::vector<std::string>& pictures) {
    resources_.setPixelDensity(view_.viewport().h / view_.canvasSize.y);
    std::vector<std::string> files;
    for (const std::string& picture : pictures) {
        // Refused, with its log line, when it is loaded; already loaded art is not decoded again.
        if (!Resources::safeRelative(picture) || resources_.hasTexture(picture)) continue;
        if (auto file = resources_.pictureFile(picture)) files.push_back(file->string());
    }
    return files;
}

// Textures nobody shows any more go back while the cache is over its limit; what the current
// scene asked for and what any object (a survivor of the last scene too) shows stays.
void Engine::trimTextures() {
    std::set<int> inUse;
    world_.forEach([&](Object& o) {
        if (o.image) inUse.insert(o.image->texture.id);
        if (o.particles) inUse.insert(o.particles->texture.id);
    });
    resources_.trimTextures(inUse);
}

void Engine::performSceneLoad() {
    sceneRequested_ = false;
    std::string name = pendingScene_;
    auto text = resources_.text("Scenes/" + name);
    std::string error = name.empty() || !text ? "no such scene" : "";
    Json doc = error.empty() ? Json::parse(*text, &error) : Json();
    if (!doc.isObject()) {
        log::error("cannot load scene \"" + name + "\" (" +
                   (error.empty() ? "not an object" : error) + "); staying in \"" + scene_ + "\"");
        const std::vector<Script*>& scripts = world_.scripts();
        for (std::size_t i = 0, n = scripts.size(); i < n; ++i) scripts[i]->onSceneLoadFailed();
        return;
    }
    tearDownScene();
    resources_.beginScene();
    std::vector<Script*> survivors = world_.scripts();
    scene_ = name;
    ++sceneChanges_;
    SceneBuild build = buildSceneFile(*this, doc, name);
    canvas_ = build.canvas;
    if (Object* c = world_.get(canvas_)) {
        view_.canvasSize = c->canvas->size;
        view_.worldScale = c->localScale.x > 0 ? c->localScale.x : 0.01f;
    }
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
            sound_.silenceUnder(r);
            world_.destroyNow(r);
        }
    }
    world_.flushDestroyed();
    resources_.releaseScene();
    ui_.sceneChanged();
    canvas_ = {};
}

// ---- Objects and components ----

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
    Object* o = world_.get(r);
    if (!o) {
        standInData_ = {};
        return standInData_;
    }
    if (!o->userData) o->userData = std::make_unique<UserData>();
    return *o->userData;
}

Script* Engine::attach(ObjectRef r, std::unique_ptr<Script> s) {
    if (!world_.alive(r) || !s) return nullptr;
    s->engine_ = this;
    s->self_ = r;
    sound_.channel(r);  // every script object has its channel
    return world_.addScript(r, std::move(s));
}

}  // namespace abc
