#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/math.h"

namespace abc {

class Script;

// A handle to a scene object: reads as empty once its object is destroyed.
struct ObjectRef {
    std::uint32_t index = 0;
    std::uint32_t gen = 0;  // 0 never names a live object
    bool empty() const { return gen == 0; }
    bool operator==(const ObjectRef&) const = default;
};

struct TextureRef {
    int id = 0;  // 0: no texture
    int width = 0, height = 0;
    explicit operator bool() const { return id != 0; }
};

struct ClipRef {
    int id = 0;        // 0: no clip
    std::string name;  // under "Sounds/"
    float length = 0;
    explicit operator bool() const { return id != 0; }
};

struct Image {
    TextureRef texture;
    std::string source;  // resource path, for dumps and logs
    Vec2 size;           // local units (texture pixels unless the scene says otherwise)
    Color color{1, 1, 1, 1};
    bool enabled = true;
    bool takesHits = true;
    // A picture covering the whole canvas continues past it to the screen's edges: its sides
    // mirrored (hills and skies run on), or, for a painting with panels or shapes near its
    // sides, its outermost columns stretched, so that no half of a panel shows in a margin.
    bool mirrorsEdges = true;
};

enum class TextAlign { Left, Center, Right };

// Text drawn by the backend with the app's font. It is laid out in its box (local units, centred
// on the object): wrapped at the box's width, aligned across it, centred in its height. A box of
// zero width does not wrap and is as wide as the text.
struct Text {
    std::string text;  // UTF-8; '\n' breaks a line
    std::string font = "Andika";
    float size = 32;  // local units, the height of a line's letters
    Color color{0.2f, 0.2f, 0.3f, 1};
    TextAlign align = TextAlign::Center;
    Vec2 box;
    bool enabled = true;
};

struct Button {
    std::string handler;
    ObjectRef argument;  // the clicked object unless the scene names another
};

struct UserData {
    std::string data;
    std::int32_t data_i = 0;
    Json json;
};

struct Canvas {
    Vec2 size{1280, 720};
};

// One clip at a time; playing replaces what the channel was playing.
struct AudioChannel {
    int id = 0;
    ClipRef clip;
    float volume = 1;
};

struct Particle {
    Vec3 pos, vel;
    float age = 0, life = 1, spin = 0, rot = 0, size = 1;
    Color color{1, 1, 1, 1};
};

struct ParticleEmitter {
    bool emitting = false;
    bool playing = false;
    TextureRef texture;
    std::string source;
    float rate = 60;  // particles per second while emitting
    float lifetime = 1.6f;
    float speedMin = 250, speedMax = 520;
    float gravity = -600;  // canvas units per second squared
    float size = 1;
    int maxParticles = 400;
    std::vector<Color> colors;  // each particle takes one of them at random; none: white
    float carry = 0;            // fractional particle owed from the last step
    std::vector<Particle> live;
};

// A thick polyline with round caps and joins, in local units; one point is a round dot.
struct Line {
    std::vector<Vec2> points;
    float width = 10;
    Color color{1, 1, 1, 1};
    bool enabled = true;
};

class Object {
  public:
    ObjectRef self;
    std::string name;
    std::string tag;
    bool active = true;

    Vec3 localPos;
    float localRot = 0;  // degrees about the screen normal
    Vec3 localScale{1, 1, 1};
    // Drawn and hit this much larger about its place, over whatever its scale is tweened to
    // (bigger targets); its children with it.
    float enlarge = 1;
    ObjectRef parent;
    std::vector<ObjectRef> children;

    std::optional<Image> image;
    std::optional<Text> text;
    std::optional<Button> button;
    std::optional<Canvas> canvas;
    std::unique_ptr<UserData> userData;
    std::unique_ptr<AudioChannel> audio;
    std::unique_ptr<ParticleEmitter> particles;
    std::unique_ptr<Line> line;
    std::vector<std::unique_ptr<Script>> scripts;

    bool survivesSceneChange = false;
    bool destroyRequested = false;
};

}  // namespace abc
