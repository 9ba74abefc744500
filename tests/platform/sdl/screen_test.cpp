// Screens drawn through the SDL backend, offscreen, and read back pixel by pixel.

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "framework/initiate.h"
#include "platform/sdl/video.h"
#include "tests/support/scene_harness.h"

namespace abc {
namespace {

namespace fs = std::filesystem;
using Rgb = Pixels::Rgb;
using abc::testing::contentGenerated;
using abc::testing::SceneRun;
using abc::testing::sourcePath;

const Rgb kBg{100, 150, 220}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0},
    kMagenta{255, 0, 255}, kGreen{0, 200, 0}, kBlack{0, 0, 0};

// Each channel is compared on its own and the tolerance is inclusive: with 3, a red of 103 passes
// for 100 and 104 does not.
bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string show(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

RunOptions screenOptions(int w, int h) {
    RunOptions o;
    o.width = w;
    o.height = h;
    return o;
}

// A scene run whose frames are drawn offscreen. The video outlives the engine, which hands its
// textures back when it goes.
class Screen {
  public:
    // Members are built in the order they are declared, so the video is opened before the engine
    // exists and is destroyed after it. Opening can fail, which leaves video_ null; the engine is
    // then not attached, and a test must check ok() before it uses video() or shot().
    Screen(const std::string& content, int w = 1280, int h = 720)
        : video_(SdlVideo::open({w, h, false, false})), run_(content, screenOptions(w, h)) {
        if (video_) video_->attach(run_.engine());
    }
    bool ok() const { return video_ != nullptr; }
    SceneRun& run() { return run_; }
    Engine& engine() { return run_.engine(); }
    SdlVideo& video() { return *video_; }
    // A read that fails gives a default Pixels in place of an error, so tests that check the size
    // notice it there.
    Pixels shot() { return video_->renderer().read().value_or(Pixels{}); }
    // The screen pixel of a canvas point.
    Vec2 at(float cx, float cy) {
        // Canvas units become world units through worldScale, and the view then adds the scaling
        // and margins of the screen. That is why one table of probes serves each screen size: at
        // 1280x720, canvas (-400, 200) lands on pixel (240, 160).
        const View& v = run_.engine().view();
        return v.worldToScreen({cx * v.worldScale, cy * v.worldScale, 0});
    }

  private:
    std::unique_ptr<SdlVideo> video_;
    SceneRun run_;
};

// Fractions are cut off, so the result is the one pixel that contains the point, with no blending
// of its neighbours.
Rgb pixel(const Pixels& p, Vec2 s) {
    return p.at(static_cast<int>(s.x), static_cast<int>(s.y));
}

// One expectation about a picture of the screen: what is being looked at, where on the canvas, and
// the colour it must have. Points are in canvas units from the centre with y up.
struct Probe {
    const char* what;
    float cx, cy;  // canvas point
    Rgb expected;
};

// Canvas points of the fixture board and what each must show.
const Probe kBoard[] = {
    {"background", -620, -340, kBg},
    {"the small square drawn after the button, over it", -400, 200, kBlue},
    {"the button around the square", -360, 200, kRed},
    {"the upper half of a picture", 0, 25, kYellow},
    {"the lower half of a picture", 0, -25, kMagenta},
    {"a picture turned a quarter counter-clockwise: its top to the left", 275, 0, kYellow},
    {"... and its bottom to the right", 325, 0, kMagenta},
    {"half opacity over the background", -400, -200, {50, 75, 238}},
    {"a colour tint", -150, -225, {255, 0, 0}},
    {"an opaque part of a picture with alpha", 100, -200, kRed},
    {"a transparent part of a picture with alpha", 60, -240, kBg},
    {"a child scaled by its parent", 445, -200, kGreen},
    {"beyond the scaled child", 460, -200, kBg},
    {"an inactive object is not drawn", 0, 250, kBg},
};

TEST(ScreenShot, ShowsEachObjectOfTheSceneWhereTheSceneFilePutsIt) {
    Screen s("tests/fixtures/sdl");
    ASSERT_TRUE(s.ok());
    s.run().start("Board");
    s.run().frames(1);
    Pixels p = s.shot();
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    for (const Probe& probe : kBoard) {
        Rgb got = pixel(p, s.at(probe.cx, probe.cy));
        // The tolerance of 3 leaves room for rounding in blends. Half-opaque blue over the
        // background, for one, comes to 50, 75 and 237.5, and the board lists 238.
        EXPECT_TRUE(near(got, probe.expected, 3))
            << probe.what << ": " << show(got) << " != " << show(probe.expected);
    }
}

// The canvas keeps its aspect; the margins beside it show only the background continued.
TEST(ScreenShot, LetterboxesTheCanvasWithItsAspectKept) {
    struct Case {
        int w, h;
        Vec2 bar;  // a screen point outside the canvas
    };
    // At 1600x720 the canvas is 1280 wide, leaving 160 on each side, and x = 80 is the middle of
    // the left margin. At 1280x960 it leaves 120 above and below, and y = 60 is the middle of the
    // upper one. 640x360 has the canvas's own aspect and no margin, which the negative point
    // marks.
    for (const Case& c :
         {Case{1600, 720, {80, 360}}, Case{1280, 960, {640, 60}}, Case{640, 360, {-1, -1}}}) {
        Screen s("tests/fixtures/sdl", c.w, c.h);
        ASSERT_TRUE(s.ok());
        s.run().start("Board");
        s.run().frames(1);
        Pixels p = s.shot();
        std::string screen = std::to_string(c.w) + "x" + std::to_string(c.h);
        ASSERT_EQ(p.width, c.w) << screen;
        for (const Probe& probe : kBoard) {
            // The same board is probed at each size, so both a wrong scale and a wrong offset of
            // the canvas show up as wrong colours.
            Rgb got = pixel(p, s.at(probe.cx, probe.cy));
            EXPECT_TRUE(near(got, probe.expected, 6))
                << screen << ", " << probe.what << ": " << show(got);
        }
        if (c.bar.x >= 0) {
            EXPECT_TRUE(near(pixel(p, c.bar), kBg, 3))
                << screen << ": the background fills the margin: " << show(pixel(p, c.bar));
        }
    }
    // The canvas ends 640 units from its centre and this screen reaches 800, so a point at 700
    // lies in the right margin, on pixel 1500.
    Screen wide("tests/fixtures/sdl", 1600, 720);
    wide.run().start("Board");
    wide.run().frames(1);
    Rgb beyond = pixel(wide.shot(), wide.at(700, 0));
    EXPECT_TRUE(near(beyond, kBg, 3))
        << "an object beyond the canvas is not drawn in the margin: " << show(beyond);
}

// Covers the lower half of the screen in the GUI pass: black at alpha 0.5, tinted by 0.8.
class HalfCover : public Script {
  public:
    void onGui(const GuiEvent&) override {
        Vec2 screen = engine().view().screen;
        // The rectangle starts at 0, 0 and is half the screen high. GUI coordinates have y going
        // up, so this is the lower half. The size is read in each pass and follows the screen.
        engine().ui().guiRect({0, 0}, {screen.x, screen.y / 2}, {0, 0, 0, 0.5f}, 0.8f);
    }
};

TEST(ScreenShot, DrawsTheGuiPassOverTheCanvasWithItsOpacity) {
    Screen s("tests/fixtures/sdl");
    ASSERT_TRUE(s.ok());
    s.run().start("Board");
    s.run().frames(1);
    // The script is attached after the board has been drawn once, and the next frame runs its GUI
    // pass.
    s.engine().attach<HalfCover>(s.engine().create("cover"));
    s.run().frames(1);
    Pixels p = s.shot();
    EXPECT_TRUE(near(pixel(p, s.at(0, 25)), kYellow, 3)) << "the upper half stays uncovered";
    // The tint multiplies the opacity: 0.5 * 0.8 = 0.4, so black leaves 0.6 of what is below.
    // Magenta's 255 becomes 153, and the background's 100, 150, 220 become 60, 90, 132.
    EXPECT_TRUE(near(pixel(p, s.at(0, -25)), Rgb{153, 0, 153}, 3)) << show(pixel(p, s.at(0, -25)));
    EXPECT_TRUE(near(pixel(p, s.at(-620, -340)), Rgb{60, 90, 132}, 3))
        << show(pixel(p, s.at(-620, -340)));
}

TEST(ScreenShot, ShowsAFadeCoveringTheSceneAndUncoveringTheNext) {
    Screen s("tests/fixtures/sdl", 1600, 720);  // margins of 160 at the sides
    ASSERT_TRUE(s.ok());
    s.run().start("Board");
    s.run().frames(1);
    // The qualified name is needed: a bare kBlack would mean the Rgb constant declared above and
    // not the colour in namespace abc.
    Initiate::Fade(s.engine(), "Empty", abc::kBlack, 6);
    s.run().frames(3);
    Pixels p = s.shot();
    Rgb covering = pixel(p, s.at(0, 25));
    // The point is yellow, whose red is 255 before the fade and 0 under full black. A value
    // between 50 and 200 shows that the cover is there but not complete.
    EXPECT_TRUE(covering.r < 200 && covering.r > 50) << "partly covered: " << show(covering);
    // The margin is compared with a background point inside the canvas, so the check holds however
    // far the fade has come.
    EXPECT_TRUE(near(pixel(p, {80, 360}), pixel(p, s.at(-620, -340)), 3))
        << "the margin fades with the canvas: " << show(pixel(p, {80, 360}));
    s.run().seconds(1);
    EXPECT_EQ(s.engine().sceneName(), "Empty");
    // This needs a new shot, because p still holds the picture from the middle of the fade.
    EXPECT_TRUE(near(pixel(s.shot(), s.at(0, 25)), kBg, 3)) << "the next scene, uncovered";
}

TEST(ScreenShot, DrawsParticlesOnlyWhileTheEmitterPlays) {
    Screen s("tests/fixtures/sdl");
    ASSERT_TRUE(s.ok());
    s.run().start("Board");
    auto sparks = [&s] {
        Pixels p = s.shot();
        int n = 0;
        for (int y = 560; y < 720; y += 2)
            for (int x = 440; x < 840; x += 2) n += !near(p.at(x, y), kBg, 3);
        return n;
    };
    s.run().seconds(0.3);
    EXPECT_EQ(sparks(), 0);
    s.engine().get(s.engine().find("emitter"))->particles->playing = true;
    s.run().seconds(0.3);
    EXPECT_GT(sparks(), 20);
}

// A thick line along (-200, 0), (0, 0), (0, 200), 40 canvas units wide, and a dot of one point
// under a parent that doubles it: round ends and a round turn, the y axis up.
const Probe kLines[] = {
    {"along the first segment", -100, 0, kRed},
    {"within half the width of it", -100, 17, kRed},
    {"beyond half the width", -100, 24, kBg},
    {"the round cap at the start", -212, 10, kRed},
    {"the corner a square cap would fill", -217, 17, kBg},
    {"the outer side of the turn, filled round", 12, -12, kRed},
    {"the corner a mitre would fill", 17, -17, kBg},
    {"along the second segment, going up", 0, 100, kRed},
    {"where it would lie with y turned down", 0, -100, kBg},
    {"the round cap at the end", 0, 215, kRed},
    {"past the end", 0, 224, kBg},
    {"the dot's middle", 300, 0, kRed},
    {"the dot's edge, its width doubled with its parent", 315, 0, kRed},
    {"outside the dot", 324, 0, kBg},
};

TEST(ScreenShot, DrawsThickLinesWithRoundEndsAndTurnsScaledWithTheirObject) {
    Screen s("tests/fixtures/sdl");
    ASSERT_TRUE(s.ok());
    s.run().start("Empty");
    s.run().frames(1);
    Engine& e = s.engine();
    ObjectRef canvas = e.find("Canvas");
    // With a width of 40 the line reaches 20 units from its path. The probe at (-212, 10) is about
    // 15.6 from the starting point and is red; (-217, 17) is about 24 away and is not, though a
    // square cap would cover it. The outer corner of the turn works the same way: (12, -12) is 17
    // away and (17, -17) is 24.
    e.get(e.create("line", canvas))->line =
        std::make_unique<Line>(Line{{{-200, 0}, {0, 0}, {0, 200}}, 40, {1, 0, 0, 1}, true});
    ObjectRef parent = e.create("parent", canvas);
    e.get(parent)->localPos = {300, 0, 0};
    // The parent's scale doubles the dot's width from 20 to 40, so it reaches 20 units from x =
    // 300: 315 is inside and 324 is outside. Without the scaling it would end at 310.
    e.get(parent)->localScale = {2, 2, 1};
    e.get(e.create("dot", parent))->line =
        std::make_unique<Line>(Line{{{0, 0}}, 20, {1, 0, 0, 1}, true});
    s.run().frames(1);
    Pixels p = s.shot();
    for (const Probe& probe : kLines) {
        Rgb got = pixel(p, s.at(probe.cx, probe.cy));
        EXPECT_TRUE(near(got, probe.expected, 3))
            << probe.what << ": " << show(got) << " != " << show(probe.expected);
    }
}

TEST(SdlTextures, AreLoadedOnceAndKeptAcrossScenesUntilTheCacheIsOverItsLimit) {
    Screen s("tests/fixtures/sdl");
    ASSERT_TRUE(s.ok());
    s.run().start("Board");
    s.run().frames(2);
    EXPECT_EQ(s.video().textures().live(), 7u) << "each picture once, however many objects show it";
    // The number of live textures alone could not tell a kept picture from one dropped and loaded
    // again, so the decode count is noted here and compared after the board returns.
    std::size_t decoded = s.video().textures().picturesDecoded();
    s.engine().loadScene("Empty");
    s.run().frames(1);
    EXPECT_EQ(s.video().textures().live(), 7u) << "under the limit: kept for a later scene";
    s.engine().loadScene("Board");
    s.run().frames(1);
    EXPECT_EQ(s.video().textures().live(), 7u);
    EXPECT_EQ(s.video().textures().picturesDecoded(), decoded);
    // With a limit of 0 anything kept is over it, yet a texture the current scene shows must stay.
    // One remains after the change to the empty scene.
    s.engine().resources().setTextureLimit(0);
    s.engine().loadScene("Empty");
    s.run().frames(1);
    EXPECT_EQ(s.video().textures().live(), 1u) << "over the limit: only what the scene uses";
}

// ---- The real scenes, where the content has been made ----

struct Picture {
    SDL_Surface* rgba = nullptr;
    explicit Picture(const fs::path& file) {
        if (SDL_Surface* s = IMG_Load(file.c_str())) {
            rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            // The conversion made a new surface, so the loaded one is no longer needed.
            SDL_FreeSurface(s);
        }
    }
    ~Picture() { SDL_FreeSurface(rgba); }
    const std::uint8_t* texel(int x, int y) const {
        // Points outside are pulled to the nearest edge texel, so callers may ask for neighbours
        // across the border. Rows are pitch bytes apart, which can be more than four times the
        // width.
        x = std::clamp(x, 0, rgba->w - 1);
        y = std::clamp(y, 0, rgba->h - 1);
        return static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    }

    enum class Area { Clear, Solid, Mixed };
    // The texels around u, v (0..1 from the top-left corner): all transparent, all opaque and of
    // one colour, or a mix that filtering blends. An edge is no place to compare colours.
    Area around(float u, float v, const std::uint8_t*& centre) const {
        // A u or v of exactly 1 gives an index one past the end, which texel pulls back to the
        // last column or row.
        int cx = static_cast<int>(u * rgba->w), cy = static_cast<int>(v * rgba->h);
        centre = texel(cx, cy);
        int clear = 0, solid = 0, total = 0;
        // Looks at a square of 7 by 7, 49 texels. A texel counts as clear with alpha below 5, and
        // as solid with alpha above 250 and each colour channel less than 24 from the centre's.
        // One texel that differs makes the whole area mixed.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx, ++total) {
                const std::uint8_t* t = texel(cx + dx, cy + dy);
                clear += t[3] < 5;
                solid += t[3] > 250 && std::abs(t[0] - centre[0]) < 24 &&
                         std::abs(t[1] - centre[1]) < 24 && std::abs(t[2] - centre[2]) < 24;
            }
        return clear == total ? Area::Clear : solid == total ? Area::Solid : Area::Mixed;
    }
};

// Samples every fourth pixel both ways and compares it with the top-left one. At 1280x720 that is
// 57600 samples, and the screen counts as blank when fewer than 576 of them, one in a hundred,
// differ.
bool mostlyOneColour(const Pixels& p) {
    Rgb first = p.at(0, 0);
    std::size_t differ = 0, total = 0;
    for (int y = 0; y < p.height; y += 4)
        for (int x = 0; x < p.width; x += 4, ++total) differ += !near(p.at(x, y), first, 8);
    return differ * 100 < total;
}

// Whether a drawn image covers a screen point, and where: u, v from its picture's top-left corner.
bool covers(Engine& e, const Object& o, Vec2 screen, float& u, float& v) {
    Affine m = e.world().worldMatrix(o.self);
    // A matrix with a scale of zero has no inverse, and such an object covers nothing. u and v are
    // not set in that case, so they are to be read only after a true result.
    if (!m.invertible()) return false;
    Vec3 local = m.inverse().apply(e.view().screenToWorld(screen));
    // The object's origin is the centre of its picture, hence the half added to each. For a width
    // of 100, local x of -50 gives u = 0 and 50 gives 1. v is subtracted because picture rows run
    // down while local y goes up.
    u = local.x / o.image->size.x + 0.5f;
    v = 0.5f - local.y / o.image->size.y;
    return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

// The colour the pictures promise at a screen point: that of the front-most drawn picture that is
// opaque there, over any that are transparent; nothing where an edge or translucency mixes them.
std::optional<Rgb> promised(Engine& e, Vec2 screen, std::string& shownBy) {
    std::vector<Object*> drawn;
    for (ObjectRef root : e.world().roots()) {
        Object* r = e.get(root);
        // Only active roots with a canvas are walked.
        if (!r || !r->canvas || !r->active) continue;
        e.world().forEachUnder(root, [&](Object& o) {
            if (o.image && o.image->enabled && o.image->texture &&
                e.world().activeInHierarchy(o.self))
                drawn.push_back(&o);
        });
    }
    // The list is in hierarchy order, where later objects are drawn over earlier ones, so walking
    // it backwards meets the front-most picture first.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        const Object& o = **it;
        float u, v;
        if (!covers(e, o, screen, u, v)) continue;
        auto file = e.resources().resolve(o.image->source, {".png"});
        // A covering picture that cannot be found or read ends the search: what lies behind it
        // says nothing about what the screen should show.
        if (!file) return std::nullopt;
        Picture picture(*file);
        if (!picture.rgba) return std::nullopt;
        const std::uint8_t* px = nullptr;
        Picture::Area area = picture.around(u, v, px);
        // Clear texels or a nearly invisible tint let the search go on to the picture behind. This
        // has to come before the next test, which gives up on the remaining tints below 0.98 and
        // on mixed areas.
        if (area == Picture::Area::Clear || o.image->color.a < 0.02f) continue;
        if (area == Picture::Area::Mixed || o.image->color.a < 0.98f) return std::nullopt;
        shownBy = o.name;
        const Color& tint = o.image->color;
        // The texel times the tint, with fractions dropped: 255 at a tint of 0.5 gives 127. px
        // points into the picture's own memory, so the colour is worked out before the picture
        // goes out of scope.
        return Rgb{static_cast<std::uint8_t>(px[0] * tint.r),
                   static_cast<std::uint8_t>(px[1] * tint.g),
                   static_cast<std::uint8_t>(px[2] * tint.b)};
    }
    return std::nullopt;
}

// At the centre of each object that takes hits, the screen shows what its pictures promise.
void expectObjectsInPlace(Screen& s, const std::string& scene) {
    Engine& e = s.engine();
    // One shot serves all the objects, and no frame runs during the checks, so positions and
    // pixels belong to the same moment.
    Pixels shot = s.shot();
    View::Rect vp = e.view().viewport();
    int checked = 0;
    e.world().forEach([&](Object& o) {
        if (!o.image || !o.image->texture || !o.image->takesHits ||
            !e.world().activeInHierarchy(o.self))
            return;
        if (o.text && o.text->enabled && !o.text->text.empty())
            return;  // its label covers its centre
        Vec2 centre = e.view().worldToScreen(e.world().worldPosition(o.self));
        // Centres off the canvas, or within a pixel of its edge, are left out, as objects are not
        // drawn in the margins.
        if (centre.x < vp.x + 1 || centre.y < vp.y + 1 || centre.x > vp.x + vp.w - 1 ||
            centre.y > vp.y + vp.h - 1)
            return;
        std::string shownBy;
        auto expected = promised(e, centre, shownBy);
        // Where the pictures promise no single colour there is nothing to compare. Such objects
        // are not counted either, so the recorded number tells how many were really checked.
        if (!expected) return;
        Rgb got = pixel(shot, centre);
        ++checked;
        EXPECT_TRUE(near(got, *expected, 48))
            << scene << ": at the centre of \"" << o.name << "\" the screen shows " << show(got)
            << ", \"" << shownBy << "\" is " << show(*expected);
    });
    ::testing::Test::RecordProperty(scene + "_objects_checked", checked);
}

TEST(RealScenes, EachIsDrawnWithItsObjectsWhereTheSceneFilePutsThem) {
    ASSERT_TRUE(contentGenerated());
    fs::path content = sourcePath("content");
    int scenes = 0;
    for (const auto& entry : fs::directory_iterator(content / "Scenes")) {
        if (entry.path().extension() != ".json") continue;
        std::string scene = entry.path().stem().string();
        // Each scene gets its own engine and video, so nothing left by one can make the next look
        // right.
        Screen s("content");
        ASSERT_TRUE(s.ok());
        s.run().start(scene);
        s.run().seconds(0.5);
        ++scenes;
        EXPECT_EQ(s.engine().sceneName(), scene) << "the scene loads";
        EXPECT_FALSE(mostlyOneColour(s.shot())) << scene << ": the screen is blank";
        expectObjectsInPlace(s, scene);
    }
    // An empty directory would otherwise pass without a single check.
    EXPECT_GT(scenes, 0) << "no scene files in " << content.string();
}

}  // namespace
}  // namespace abc
