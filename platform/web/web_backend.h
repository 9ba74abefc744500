#pragma once

// The browser backend: canvas 2D drawing, Web Audio, the page's pointer, touch, key, focus and
// visibility events, and the browser's storage, behind the engine's interfaces.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/input_queue.h"

namespace abc {

// Pictures as the page's bitmaps, by id: decoded from when their scene is about to show and
// drawn from the frame they are ready; closed when no scene uses them, but for the shared UI art.
class WebTextures : public TextureLoader {
  public:
    WebTextures();
    std::optional<TextureInfo> load(const std::string& file) override;
    void release(int id) override;
    bool decodesAhead() const override { return true; }
    void prefetch(const std::vector<std::string>& files) override;
    bool busy() const override;  // pictures still being decoded
};

// Clips as Web Audio buffers, decoded here on first play and dropped with their scene.
class WebAudio : public AudioOutput {
  public:
    WebAudio();
    std::optional<ClipInfo> load(const std::string& file) override;
    void release(int clip) override;
    void play(int channel, int clip, float volume) override;
    void stop(int channel) override;

  private:
    void decode(int clip);
    std::map<int, std::string> files_;  // the clips loaded and not yet released
};

class WebRenderer : public Renderer {
  public:
    WebRenderer();  // starts loading the app's font
    void begin(Vec2 screen, const Color& clear) override;
    void clip(Vec2 min, Vec2 max) override;
    void image(const DrawImage& d) override;
    void rect(Vec2 min, Vec2 max, const Color& c) override;
    void polyline(const DrawPolyline& l) override;
    void text(const DrawText& d) override;
    void end() override;
    bool screenshot(const std::string&) override { return false; }
    // Whether the last frame drew anything: one that would draw exactly what is on show is
    // left out. invalidate() when the page must draw afresh.
    bool drew() const { return drew_; }
    void invalidate() { shownValid_ = false; }

  private:
    float h_ = 0;
    std::vector<std::function<void()>> calls_;  // this frame's drawing, run at its end
    std::uint64_t hash_ = 0;                    // of this frame's drawing
    std::uint64_t shown_ = 0;                   // of what is on show
    bool shownValid_ = false;
    bool drew_ = false;
};

// One entry of the page's storage (the settings, the child's record).
class WebSettings : public SettingsStorage {
  public:
    explicit WebSettings(std::string key = "alphabet.settings") : key_(std::move(key)) {}
    StoredText read() override;
    bool update(const Merge& merge, std::string* fault) override;
    void setAside() override;
    bool remove(std::string* fault) override;
    std::string describe() const override { return "the browser's storage (" + key_ + ")"; }

  private:
    std::string key_;
};

// The page: its events go into one input queue from construction on (so it must live as long
// as the page does), its size and language, and where trace lines and failures are shown.
class WebPage : public ContentArrivals {
  public:
    WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    InputQueue& input() { return input_; }
    Vec2 screenSize() const;       // device pixels of the canvas
    float pixelsPerPoint() const;  // device pixels per CSS pixel
    std::string language() const;  // English name of the browser's language
    // Whether the content packs of a scene are here; when not, the page fetches them first
    // and shows its waiting indicator until they are.
    bool sceneReady(const std::string& scene);
    // A scene whose file is in a pack the page's index lists and that has not arrived: the
    // page fetches it and shows its indicator meanwhile.
    bool sceneComing(std::string_view scene) override;
    // Held upright, a phone shows a picture asking to turn it: the app waits beneath, silent.
    bool paused() const;
    void traceLine(const Json& line);           // on the console, as "TRACE " and the line
    void showFailure(const std::string& text);  // on the console and in place of the loading bar
    // What lets a loop resting on a still page go on: called when input comes, the page is
    // resized or shown again (never while it is hidden).
    void setWake(std::function<void()> wake) { wake_ = std::move(wake); }
    void wake();
    void setHidden(bool hidden);  // a hidden page's loop stops; shown again, it draws afresh
    bool hidden() const { return hidden_; }

    WebTextures textures;
    WebAudio audio;
    WebRenderer renderer;
    // Told when the page is hidden (true) and shown again (false), and when it loses the focus.
    std::function<void(bool away)> onAway;
    std::function<void()> onFocusLost;

  private:
    InputQueue input_;
    std::function<void()> wake_;
    bool hidden_ = false;
};

}  // namespace abc
