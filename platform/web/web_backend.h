#pragma once

// The browser backend: canvas 2D drawing, Web Audio, the page's pointer, touch, key, focus and
// visibility events, and the browser's storage, behind the engine's interfaces.

#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/input_queue.h"

namespace abc {

// Pictures the page decoded, by id; drawn from the frame they are ready.
class WebTextures : public TextureLoader {
  public:
    std::optional<TextureInfo> load(const std::string& file) override;
    void release(int id) override;
};

class WebAudio : public AudioOutput {
  public:
    std::optional<ClipInfo> load(const std::string& file) override;
    void release(int) override {}
    void play(int channel, int clip, float volume) override;
    void stop(int channel) override;
};

class WebRenderer : public Renderer {
  public:
    WebRenderer();  // starts loading the app's font
    void begin(Vec2 screen, const Color& clear) override;
    void image(const DrawImage& d) override;
    void rect(Vec2 min, Vec2 max, const Color& c) override;
    void text(const DrawText& d) override;
    void end() override;
    bool screenshot(const std::string&) override { return false; }

  private:
    float h_ = 0;
};

class WebSettings : public SettingsStorage {
  public:
    StoredText read() override;
    bool update(const Merge& merge, std::string* fault) override;
    void setAside() override;
    std::string describe() const override { return "the browser's storage"; }
};

// The page: its events go into one input queue from construction on (so it must live as long
// as the page does), its size and language, and where trace lines and failures are shown.
class WebPage {
  public:
    WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    InputQueue& input() { return input_; }
    Vec2 screenSize() const;                    // device pixels of the canvas
    std::string language() const;               // English name of the browser's language
    void traceLine(const Json& line);           // on the console, as "TRACE " and the line
    void showFailure(const std::string& text);  // on the console and in place of the loading bar

    WebTextures textures;
    WebAudio audio;
    WebRenderer renderer;

  private:
    InputQueue input_;
};

}  // namespace abc
