#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/sdl/picture_decoder.h"
#include "platform/sdl/text_painter.h"

namespace abc {

// Pictures as textures of one SDL renderer, by id.
class SdlTextures : public TextureLoader {
  public:
    // decoder: one already at work on the first pictures, or nothing for a new one.
    SdlTextures(SDL_Renderer* renderer, std::unique_ptr<PictureDecoder> decoder)
        : renderer_(renderer),
          decoder_(decoder ? std::move(decoder) : std::make_unique<PictureDecoder>()) {}
    ~SdlTextures() override;
    SdlTextures(const SdlTextures&) = delete;
    SdlTextures& operator=(const SdlTextures&) = delete;

    std::optional<TextureInfo> load(const std::string& file) override;
    void release(int id) override;
    bool decodesAhead() const override { return true; }
    void prefetch(const std::vector<std::string>& files) override;
    // Makes textures of pictures decoded ahead, up to `budget` bytes of pixels, so the frame
    // that builds a scene finds them uploaded (the frames a fade covers spread the uploads).
    void uploadAhead(std::size_t budget) override;
    void waitForDecoding() { decoder_->waitUntilIdle(); }
    bool busy() const override { return !decoder_->idle(); }
    SDL_Texture* get(int id) const;
    bool opaque(int id) const { return opaque_.count(id) > 0; }
    std::size_t live() const { return live_.size(); }

    // Since the start: pictures decoded (on the worker or, not asked for ahead, on this thread)
    // and bytes of pixels uploaded.
    std::size_t picturesDecoded() const { return decoder_->decodedCount() + decodedHere_; }
    std::size_t picturesDecodedHere() const { return decodedHere_; }
    std::size_t picturesDistinct() const { return seen_.size(); }  // files among those decoded
    std::size_t bytesUploaded() const { return uploaded_; }

  private:
    struct Ready {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        std::size_t bytes = 0;
        std::uint64_t order = 0;  // of upload
    };
    static constexpr std::size_t kReadyLimit = 8u << 20;
    Ready upload(SDL_Surface* picture);
    void dropReady();

    SDL_Renderer* renderer_;
    std::unique_ptr<PictureDecoder> decoder_;
    std::map<int, SDL_Texture*> live_;
    std::set<int> opaque_;                // drawn without blending when not faded
    std::map<std::string, Ready> ready_;  // uploaded ahead, not yet loaded
    std::size_t readyBytes_ = 0;
    std::uint64_t uploads_ = 0;
    int next_ = 1;
    std::size_t decodedHere_ = 0, uploaded_ = 0;
    std::set<std::string> seen_;  // every file decoded, here or by the worker
};

// A frame read back from the renderer, RGB, addressed like the engine's screen (origin
// bottom-left).
struct Pixels {
    struct Rgb {
        std::uint8_t r = 0, g = 0, b = 0;
        bool operator==(const Rgb&) const = default;
    };
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top row first, as SDL reads it
    Rgb at(int x, int y) const;
};

// Keeps each frame's drawing as a list and replays it when the frame is shown or read back, so
// a screenshot can be taken at any moment between frames (a present leaves the back buffer
// undefined).
class SdlRenderer : public Renderer {
  public:
    struct FilledRect {
        Vec2 min, max;
        Color color;
    };
    struct Polyline {
        std::vector<Vec2> points;
        float width = 1;
        Color color;
    };

    // Drawing from here on is clipped to this screen rectangle (bottom-left origin).
    struct Clip {
        View::Rect rect;
    };
    using Item = std::variant<DrawImage, FilledRect, Polyline, TextItem, Clip>;

    SdlRenderer(SDL_Renderer* renderer, const SdlTextures& textures, const std::string& fontFile)
        : renderer_(renderer), textures_(textures), texts_(renderer, fontFile) {}
    void begin(Vec2 screen, const Color& clear) override;
    void clip(Vec2 min, Vec2 max) override;
    void image(const DrawImage& d) override;
    void rect(Vec2 min, Vec2 max, const Color& c) override;
    void polyline(const DrawPolyline& line) override;
    void text(const DrawText& d) override;
    void end() override {}
    bool screenshot(const std::string& file) override;

    // Shows the frame; false when it drew exactly what is already on show, which is not drawn
    // again, so a still scene costs next to nothing. invalidate() when the window needs
    // repainting.
    bool present();
    void invalidate() { shownValid_ = false; }
    std::optional<Pixels> read();

  private:
    void replay();
    void warmUpStep();
    void draw(const DrawImage& d);
    void draw(const FilledRect& r);
    void draw(const Polyline& l);
    void draw(const Clip& c);
    void draw(const TextItem& t);

    SDL_Renderer* renderer_;
    const SdlTextures& textures_;
    TextPainter texts_;
    Vec2 screen_;
    Color clear_;
    SDL_Rect clip_{};  // the clip in force while replaying, in SDL's top-left coordinates
    std::vector<Item> items_;
    std::vector<SDL_Vertex> vertices_;  // a line's triangles, reused from line to line

    struct Frame {
        Vec2 screen;
        Color clear;
        std::vector<Item> items;
    };
    Frame shown_;  // what the window shows
    bool shownValid_ = false;
    static constexpr int kWarmUpSteps = 5;  // a blended fill; two formats, blended or not
    int warmStep_ = 0;                      // drawing states drawn so far (warmUpStep())
};

// The window (or, for screenshots of headless runs, a hidden one of SDL's offscreen video
// driver), its renderer, textures and drawing.
class SdlVideo {
  public:
    struct Setup {
        int width = 1280, height = 720;
        bool window = true;  // false: hidden, for screenshots only, offscreen unless
                             // SDL_VIDEODRIVER says otherwise
        bool fullscreen = false;
        std::string font = {};  // the text's font file (the content's); else the system's copy
    };
    // Nothing, with a log line, when no window or renderer can be made.
    // firstPictures: picture files to decode from the start, while the window and renderer are
    // made.
    static std::unique_ptr<SdlVideo> open(const Setup& setup,
                                          const std::vector<std::string>& firstPictures = {});
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    // The engine draws through this video; it must be destroyed before the video.
    void attach(Engine& engine);
    Vec2 outputSize() const;  // drawable pixels: the engine's screen
    Vec2 windowSize() const;  // window points: what mouse events are measured in
    void toggleFullscreen();
    SdlRenderer& renderer() { return *drawing_; }
    SdlTextures& textures() { return *textures_; }

  private:
    SdlVideo() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlTextures> textures_;
    std::unique_ptr<SdlRenderer> drawing_;
};

}  // namespace abc
