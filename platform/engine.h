#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/input_queue.h"
#include "platform/json.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/routine.h"
#include "platform/script.h"
#include "platform/script_registry.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/view.h"
#include "platform/world.h"

namespace abc {

// The switches of the engine's usage statistics; nothing here ever sends anything.
struct UsageStatistics {
    bool enabled = true;
    bool deviceStatistics = true;
    bool limitUserTracking = false;
    bool initializeOnStartup = true;
};

struct AppServices {
    std::string deviceLanguage = "English";  // English name of the system language
    int reachability = 0;                    // 0 none, 1 carrier data, 2 local network
    std::string today;  // the date play is counted by, "YYYY-MM-DD": the device's as last read
    // Reads the device's date now ("YYYY-MM-DD"); without it `today` stays as it was set.
    std::function<std::string()> deviceDate;
    UsageStatistics statistics;
    bool quitRequested = false;
};

// The engine: one frame loop over its parts (the world of objects, view, UI, particles, sound,
// tweens and routines), the loading of scenes, and the backend it draws, loads and plays with.
class Engine {
  public:
    Engine(std::filesystem::path contentRoot, const ScriptRegistry& scripts,
           std::unique_ptr<SettingsStorage> storage);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The backend, whole or a part at a time (a window opens its sound device after its
    // renderer). What it points to must outlive the engine, which hands textures and clips back
    // to it as it ends.
    void setBackend(const Backend& b);
    const Backend& backend() const { return backend_; }
    void setRenderer(Renderer* r) { setPart(&Backend::renderer, r); }
    void setTextureLoader(TextureLoader* t) { setPart(&Backend::textures, t); }
    void setAudio(AudioOutput* a) { setPart(&Backend::audio, a); }
    void setSink(EventSink* s) { setPart(&Backend::events, s); }
    void setArrivals(ContentArrivals* a) { setPart(&Backend::arrivals, a); }

    // Start-up hooks run once, before the first scene loads.
    void addStartupHook(std::function<void()> hook) { startupHooks_.push_back(std::move(hook)); }
    // Frame hooks run every frame after the scripts' per-frame steps, whatever the scene.
    void addFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }
    // The app went away (focus lost, minimised, the page hidden: it may be ended there without
    // a word) or came back; away hooks save what they keep and count no time while it is away.
    void addAwayHook(std::function<void(bool away)> hook) { awayHooks_.push_back(std::move(hook)); }
    void setAway(bool away);
    bool away() const { return away_; }
    // The app is still on show but may soon not be (its window or page lost the focus): away
    // hooks save what they keep, as for going away and coming straight back.
    void keepNow();
    void start(std::string firstScene);
    void frame(double dt);  // one whole frame, in the order the frame loop promises
    bool quitRequested() const { return app_.quitRequested; }
    void quit();

    // Parts and services.
    World& world() { return world_; }
    const World& world() const { return world_; }
    View& view() { return view_; }
    const View& view() const { return view_; }
    Ui& ui() { return ui_; }
    const Ui& ui() const { return ui_; }
    Particles& particles() { return particles_; }
    Sound& sound() { return sound_; }
    Tweens& tweens() { return tweens_; }
    Scheduler& routines() { return routines_; }
    Random& random() { return random_; }
    Settings& settings() { return settings_; }
    // The child's record: a store of its own, beside the settings (in memory until opened).
    Settings& record() { return record_; }
    void openRecord(std::unique_ptr<SettingsStorage> storage);
    Resources& resources() { return resources_; }
    InputState& input() { return input_; }
    // The queue the backend latches each frame's input from: what the app itself presses (play by
    // switch) goes the same way as the device's input. Nothing when the backend has none.
    void setInputQueue(InputQueue* q) { inputQueue_ = q; }
    InputQueue* inputQueue() const { return inputQueue_; }
    AppServices& app() { return app_; }

    double time() const { return time_; }  // virtual seconds since start
    // Seconds since start by the backend's own clock, unclamped, between frames too: what a
    // clock of real time (the family's daily limit) counts. The virtual time without one.
    void setWallClock(std::function<double()> now) { wallClock_ = std::move(now); }
    double wallTime() const { return wallClock_ ? wallClock_() : time_; }
    double dt() const { return dt_; }  // this frame's time step
    std::int64_t frameNumber() const { return frame_; }
    // When the next frame is needed, in this clock's time: now while anything moves or waits on
    // frames (a scene to build, a tween, particles, a press or touch held, pictures or clips being
    // readied, a sound playing); the nearest routine's wait while only routines wait; infinity
    // when nothing is pending. A window may sleep until then or the next input, once a frame
    // has drawn what the one before did (scripts' own steps show only in what they draw).
    double nextFrameDue() const;

    // Scenes.
    void loadScene(std::string_view name);  // after the current frame; repeats are one change
    bool sceneExists(std::string_view name) const;
    // Whether a scene that does not exist yet is on its way (content that arrives late).
    bool sceneComing(std::string_view name) const;
    // Lets the texture loader decode a scene's pictures ahead of its load (a fade asks as it
    // starts covering the screen, so the covered frame that builds the scene does not stall).
    void prefetchScene(std::string_view name);
    // The picture files prefetchScene() asks for, before there is a loader to ask (start-up).
    std::vector<std::string> sceneFilesAhead(std::string_view name);
    // The same for pictures a script knows it will load soon (the page a tap leads to, a game's
    // next task), by path: added to what the last prefetchScene() asked for.
    void prefetchPictures(const std::vector<std::string>& pictures);
    // Bytes of pixels a frame may upload of what was decoded ahead: a 1280 x 720 background.
    static constexpr std::size_t kUploadBudget = 4u << 20;
    const std::string& sceneName() const { return scene_; }
    // The scene the next frame builds, when one was asked for (a backend whose content arrives
    // late holds the frame until that scene's files are here).
    const std::string* sceneAboutToLoad() const {
        return sceneRequested_ ? &pendingScene_ : nullptr;
    }
    std::size_t sceneChanges() const { return sceneChanges_; }
    ObjectRef mainCanvas() const { return canvas_; }

    // Objects and components.
    ObjectRef create(std::string name, ObjectRef parent = {}) {
        return world_.create(std::move(name), parent);
    }
    Object* get(ObjectRef r) const { return world_.get(r); }
    ObjectRef find(std::string_view name) const { return world_.find(name); }
    void destroy(ObjectRef r) { world_.requestDestroy(r); }
    // An image of the whole picture, pivot at its centre, sized to its pixels.
    void setImage(ObjectRef r, std::string_view picture);
    UserData& userData(ObjectRef r);  // added when the object has none
    AudioChannel& audioChannel(ObjectRef r) { return sound_.channel(r); }
    Script* attach(ObjectRef r, std::unique_ptr<Script> s);
    template <class T>
    T* attach(ObjectRef r) {
        return static_cast<T*>(attach(r, std::make_unique<T>()));
    }
    template <class T>
    T* findScript() const;

    bool findScriptFactory(std::string_view cls) const { return registry_.has(cls); }
    const ScriptRegistry& scripts() const { return registry_; }  // the app's scene catalogue
    std::unique_ptr<Script> makeScript(std::string_view cls) const { return registry_.make(cls); }

    // Trace.
    void emit(std::string_view ev, Json fields = Json::object());

    // Long-lived helpers of the app, one of each type, made on first use as T(Engine&) and
    // ended after the last scene's objects, before the engine's parts.
    template <class T>
    T& service();
    // The helper of type T when one was made; nothing otherwise (nothing is made).
    template <class T>
    T* findService() const;

  private:
    template <class Part>
    void setPart(Part* Backend::*part, Part* value) {
        Backend b = backend_;
        b.*part = value;
        setBackend(b);
    }
    void performSceneLoad();
    void tearDownScene();
    void trimTextures();
    std::optional<std::vector<std::string>> scenePicturesAhead(std::string_view name);
    std::vector<std::string> pictureFiles(const std::vector<std::string>& pictures);
    void runUpdates();
    void draw();

    Backend backend_;
    World world_;
    View view_;
    Ui ui_{world_, view_};
    Particles particles_{world_, view_};
    Sound sound_{world_, backend_};
    Tweens tweens_{world_};
    Scheduler routines_;
    Random random_;
    Settings settings_;
    Settings record_;
    Resources resources_;
    InputState input_;
    InputQueue* inputQueue_ = nullptr;
    AppServices app_;
    const ScriptRegistry& registry_;
    std::vector<std::function<void()>> startupHooks_;
    std::vector<std::function<void()>> frameHooks_;
    std::vector<std::function<void(bool)>> awayHooks_;
    std::function<double()> wallClock_;
    bool away_ = false;
    UserData standInData_;  // what userData() gives for a dead object: writes go nowhere

    std::string scene_;
    std::string pendingScene_;
    std::vector<std::string> picturesAhead_;  // asked for since the last prefetchScene()
    bool sceneRequested_ = false;
    std::size_t sceneChanges_ = 0;
    ObjectRef canvas_;

    double time_ = 0;
    double dt_ = 0;
    std::int64_t frame_ = -1;

    struct Service {
        std::type_index type;
        std::unique_ptr<void, void (*)(void*)> object;
    };
    std::vector<Service> services_;
};

template <class T>
T& Engine::service() {
    for (Service& s : services_)
        if (s.type == std::type_index(typeid(T))) return *static_cast<T*>(s.object.get());
    auto made = std::make_unique<T>(*this);
    T* t = made.get();
    services_.push_back(
        {std::type_index(typeid(T)), {made.release(), [](void* p) { delete static_cast<T*>(p); }}});
    return *t;
}

template <class T>
T* Engine::findService() const {
    for (const Service& s : services_)
        if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.object.get());
    return nullptr;
}

template <class T>
T* Engine::findScript() const {
    for (Script* s : world_.scripts())
        if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
}

}  // namespace abc
