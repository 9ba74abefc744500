#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/math.h"
#include "platform/object.h"

namespace abc {

// The few I/O interfaces the engine declares; the window, browser and headless backends implement
// them.

struct DrawImage {
    TextureRef texture;
    Vec2 center;            // screen pixels, origin bottom-left
    Vec2 size;              // screen pixels
    float rotationDeg = 0;  // counter-clockwise
    Color color;
    // The part of the picture drawn, 0..1 from its top-left; a min above its max mirrors that axis.
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    // A background's extension past the canvas into the screen's margins: not clipped.
    bool bleeds = false;
};

// A thick polyline with round caps and joins; one point is a dot of that width.
struct DrawPolyline {
    const Vec2* points = nullptr;  // screen pixels, origin bottom-left
    std::size_t count = 0;
    float width = 1;  // screen pixels
    Color color;
};

struct DrawText {
    const Text* text = nullptr;
    Vec2 center;          // of the box, screen pixels, origin bottom-left
    Vec2 box;             // screen pixels; width 0: no wrapping
    float pixelSize = 0;  // the font's size on the screen
    float rotationDeg = 0;
    float opacity = 1;  // the colour's alpha times this
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void begin(Vec2 screen, const Color& clear) = 0;
    // What follows, but for bleeding images, is drawn inside this screen rectangle: the canvas
    // for the scene's pictures, the whole screen for the GUI pass.
    virtual void clip(Vec2 /*min*/, Vec2 /*max*/) {}
    virtual void image(const DrawImage& d) = 0;
    virtual void rect(Vec2 min, Vec2 max, const Color& c) = 0;  // screen pixels, bottom-left origin
    virtual void polyline(const DrawPolyline& /*line*/) {}
    virtual void text(const DrawText&) {}  // a renderer without a font draws no text
    virtual void end() = 0;
    virtual bool screenshot(const std::string& file) = 0;
};

struct TextureInfo {
    int width = 0, height = 0;
    int id = 0;
};

class TextureLoader {
  public:
    virtual ~TextureLoader() = default;
    virtual std::optional<TextureInfo> load(
        const std::string& file) = 0;  // nothing when unreadable
    virtual void release(int id) = 0;
    // The pictures the next scene will load: a loader that decodes ahead (off the frame) takes
    // them, and drops what it decoded for an earlier list and was never asked for.
    virtual bool decodesAhead() const { return false; }
    virtual void prefetch(const std::vector<std::string>& /*files*/) {}
    // Once a frame: a loader may turn what it decoded ahead into textures, up to `budget` bytes.
    virtual void uploadAhead(std::size_t /*budget*/) {}
    // Whether pictures asked for ahead are still being decoded or wait for their upload.
    virtual bool busy() const { return false; }
};

struct ClipInfo {
    int id = 0;
    float length = 0;
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual std::optional<ClipInfo> load(const std::string& file) = 0;
    virtual void release(int clipId) = 0;
    virtual void play(int channel, int clipId,
                      float volume) = 0;  // replaces what the channel plays
    virtual void stop(int channel) = 0;
    virtual void update() {}  // once a frame: an output decoding ahead starts what waited
    // Whether anything sounds, decodes or waits for its clip.
    virtual bool busy() const { return false; }
    // Nothing has sounded for a while and the app is still: an output may let its device go
    // (no wake-ups while silent). The next load or play takes it back first.
    virtual void rest() {}
};

// The stored settings text as a storage last found it.
struct StoredText {
    enum class State {
        Missing,     // nothing stored yet
        Read,        // `text` is what is stored
        Unreadable,  // it exists but could not be read (permission, I/O, not a file, too large)
    };
    State state = State::Missing;
    std::string text;
    std::string fault;  // why it is unreadable
};

class SettingsStorage {
  public:
    using Merge = std::function<std::string(const StoredText& now)>;
    virtual ~SettingsStorage() = default;
    virtual StoredText read() = 0;
    // Replaces the stored text with what `merge` makes of the text stored now, with no other copy
    // of the app reading or writing in between. False, with `*fault` saying why, when nothing
    // could be written; what was stored is then kept as it was.
    virtual bool update(const Merge& merge, std::string* fault) = 0;
    virtual void setAside() = 0;  // a text that does not parse is kept under another name
    // The stored text removed, as a store no one has written; false, with `*fault` saying why,
    // when it is still there.
    virtual bool remove(std::string* fault) {
        *fault = "this store cannot be removed";
        return false;
    }
    // Whether another copy of the app has written since this one last read or wrote.
    virtual bool changedElsewhere() { return false; }
    virtual std::string describe() const = 0;
};

// Receives what the app did (the headless runner writes it as its trace).
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void event(std::string_view ev, Json fields) = 0;
};

// Content that arrives after the app has started (the browser page's packs). A backend that has
// all its content from the start hands none.
class ContentArrivals {
  public:
    virtual ~ContentArrivals() = default;
    // Asked while a scene is wanted whose file is not here: true while that scene is on its way
    // (the backend fetches it and shows that the app waits for it), false when nothing that is
    // to come holds it.
    virtual bool sceneComing(std::string_view scene) = 0;
};

// What a backend hands the engine, in one piece. Everything it points to must outlive the
// engine; a part it leaves out is simply absent (nothing drawn, no pictures, silence, no trace).
struct Backend {
    Renderer* renderer = nullptr;
    TextureLoader* textures = nullptr;
    AudioOutput* audio = nullptr;
    EventSink* events = nullptr;
    ContentArrivals* arrivals = nullptr;
};

}  // namespace abc
