#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/routine.h"
#include "platform/script.h"
#include "platform/settings.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace abc {

// Script classes by name, so scene files can name them. Filled from one table (the app's).
class ScriptRegistry {
public:
    using Factory = std::function<std::unique_ptr<Script>()>;
    void add(std::string name, Factory f) { factories_[std::move(name)] = std::move(f); }
    std::unique_ptr<Script> make(std::string_view name) const;
    bool has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

// The switches of the engine's usage statistics; nothing here ever sends anything.
struct UsageStatistics {
    bool enabled = true;
    bool deviceStatistics = true;
    bool limitUserTracking = false;
    bool initializeOnStartup = true;
};

struct AppServices {
    std::string deviceLanguage = "English";  // English name of the system language
    int reachability = 0;                     // 0 none, 1 carrier data, 2 local network
    UsageStatistics statistics;
    bool quitRequested = false;
};

// The screen <-> viewport <-> world <-> canvas conversions, in one place. The camera is
// orthographic and shows the canvas, letterboxed into the screen with its aspect kept.
struct View {
    Vec2 screen{1280, 720};
    Vec2 canvasSize{1280, 720};
    float worldScale = 0.01f;  // world units per canvas unit

    struct Rect {
        float x, y, w, h;
    };
    Rect viewport() const;                  // screen pixels covered by the canvas
    Vec2 screenToViewport(Vec2 p) const;   // 0..1 over the viewport
    Vec2 viewportToScreen(Vec2 uv) const;
    Vec3 viewportToWorld(Vec2 uv) const;
    Vec2 worldToViewport(const Vec3& w) const;
    Vec3 screenToWorld(Vec2 p) const { return viewportToWorld(screenToViewport(p)); }
    Vec2 worldToScreen(const Vec3& w) const { return viewportToScreen(worldToViewport(w)); }
    float pixelsPerWorldUnit() const;
    // The pointer's canvas point: origin at the canvas centre, canvas units.
    Vec3 canvasPoint(Vec2 screenPos) const;
};

class Engine {
public:
    Engine(std::filesystem::path contentRoot, const ScriptRegistry& scripts, std::unique_ptr<SettingsStorage> storage);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Backends.
    void setRenderer(Renderer* r) { renderer_ = r; }
    void setTextureLoader(TextureLoader* t);
    void setAudio(AudioOutput* a);
    void setSink(EventSink* s) { sink_ = s; }
    Renderer* renderer() const { return renderer_; }

    // Start-up hooks run once, before the first scene loads.
    void addStartupHook(std::function<void()> hook) { startupHooks_.push_back(std::move(hook)); }
    void start(std::string firstScene);
    void frame(double dt);  // one whole frame, in the order the frame loop promises
    bool quitRequested() const { return app_.quitRequested; }
    void quit();

    // Services.
    World& world() { return world_; }
    const World& world() const { return world_; }
    Tweens& tweens() { return tweens_; }
    Scheduler& routines() { return routines_; }
    Random& random() { return random_; }
    Settings& settings() { return settings_; }
    Resources& resources() { return resources_; }
    InputState& input() { return input_; }
    AppServices& app() { return app_; }
    View& view() { return view_; }
    const View& view() const { return view_; }

    double time() const { return time_; }  // virtual seconds since start
    double dt() const { return dt_; }      // this frame's time step
    std::int64_t frameNumber() const { return frame_; }

    // Scenes.
    void loadScene(std::string_view name);  // after the current frame; repeats are one change
    bool sceneExists(std::string_view name) const;
    // Lets the texture loader decode a scene's pictures ahead of its load (a fade asks as it
    // starts covering the screen, so the covered frame that builds the scene does not stall).
    void prefetchScene(std::string_view name);
    const std::string& sceneName() const { return scene_; }
    std::size_t sceneChanges() const { return sceneChanges_; }

    // Objects and components.
    ObjectRef create(std::string name, ObjectRef parent = {}) { return world_.create(std::move(name), parent); }
    Object* get(ObjectRef r) const { return world_.get(r); }
    ObjectRef find(std::string_view name) const { return world_.find(name); }
    void destroy(ObjectRef r) { world_.requestDestroy(r); }
    // An image of the whole picture, pivot at its centre, sized to its pixels.
    void setImage(ObjectRef r, std::string_view picture);
    UserData& userData(ObjectRef r);  // added when the object has none
    AudioChannel& audioChannel(ObjectRef r);
    Script* attach(ObjectRef r, std::unique_ptr<Script> s);
    template <class T>
    T* attach(ObjectRef r) {
        return static_cast<T*>(attach(r, std::make_unique<T>()));
    }
    template <class T>
    T* findScript() const;

    // Audio: plays the channel's clip at its volume, replacing what it played.
    void play(AudioChannel& ch);
    ClipRef clip(std::string_view name) { return resources_.clip(name); }

    // UI.
    std::vector<ObjectRef> hitTest(Vec2 screenPos) const;  // front-most first
    Vec3 canvasPoint(Vec2 screenPos) const { return view_.canvasPoint(screenPos); }
    ObjectRef mainCanvas() const { return canvas_; }
    // The GUI drawing pass: recorded during the drawing event, drawn over everything.
    void guiRect(Vec2 min, Vec2 max, const Color& c, float tintAlpha);
    const GuiEvent* currentGuiEvent() const { return guiEvent_; }

    bool findScriptFactory(std::string_view cls) const { return registry_.has(cls); }
    std::unique_ptr<Script> makeScript(std::string_view cls) const { return registry_.make(cls); }

    // Trace.
    void emit(std::string_view ev, Json fields = Json::object());

    // Introspection for tests and the runner.
    std::size_t scriptCount() const;

private:
    struct GuiDraw {
        Vec2 min, max;
        Color color;
    };
    void performSceneLoad();
    void tearDownScene();
    bool buildScene(std::string_view name);
    void handleClicks();
    void runUpdates();
    void runGuiEvents();
    void advanceParticles();
    void draw();
    std::vector<Script*> scripts() const;
    ObjectRef buttonAt(Vec2 screenPos) const;

    World world_;
    Tweens tweens_{world_};
    Scheduler routines_;
    Random random_;
    Random fxRandom_{0x5eed};
    Settings settings_;
    Resources resources_;
    InputState input_;
    AppServices app_;
    View view_;
    const ScriptRegistry& registry_;

    Renderer* renderer_ = nullptr;
    TextureLoader* textureLoader_ = nullptr;
    AudioOutput* audio_ = nullptr;
    EventSink* sink_ = nullptr;
    std::vector<std::function<void()>> startupHooks_;

    std::string scene_;
    std::string pendingScene_;
    bool sceneRequested_ = false;
    std::size_t sceneChanges_ = 0;
    ObjectRef canvas_;
    ObjectRef pressedButton_;
    std::vector<GuiDraw> guiDraws_;
    const GuiEvent* guiEvent_ = nullptr;
    int nextChannel_ = 1;

    double time_ = 0;
    double dt_ = 0;
    std::int64_t frame_ = -1;
};

template <class T>
T* Engine::findScript() const {
    for (Script* s : scripts())
        if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
}

}  // namespace abc
