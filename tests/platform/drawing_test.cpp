#include "platform/drawing.h"

#include <gtest/gtest.h>

namespace abc {
namespace {

View viewOn(Vec2 screen) {
    View v;
    v.screen = screen;
    return v;
}

// A picture covering the letterboxed canvas exactly: what a scene's background is. Each piece
// reaches a pixel into the canvas.
DrawImage coveringCanvas(const View& v) {
    View::Rect c = v.viewport();
    DrawImage d;
    d.texture.width = 1280;
    d.texture.height = 720;
    d.center = {c.x + c.w / 2, c.y + c.h / 2};
    d.size = {c.w, c.h};
    return d;
}

struct Piece {
    Vec2 min, max, uvMin, uvMax;
};

void expectPieces(const std::vector<DrawImage>& got, const std::vector<Piece>& want,
                  const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const DrawImage& d = got[i];
        const Piece& w = want[i];
        std::string at = what + ", piece " + std::to_string(i);
        EXPECT_TRUE(d.bleeds) << at;
        EXPECT_NEAR(d.center.x - d.size.x / 2, w.min.x, 1e-3) << at;
        EXPECT_NEAR(d.center.y - d.size.y / 2, w.min.y, 1e-3) << at;
        EXPECT_NEAR(d.center.x + d.size.x / 2, w.max.x, 1e-3) << at;
        EXPECT_NEAR(d.center.y + d.size.y / 2, w.max.y, 1e-3) << at;
        EXPECT_NEAR(d.uvMin.x, w.uvMin.x, 1e-5) << at;
        EXPECT_NEAR(d.uvMin.y, w.uvMin.y, 1e-5) << at;
        EXPECT_NEAR(d.uvMax.x, w.uvMax.x, 1e-5) << at;
        EXPECT_NEAR(d.uvMax.y, w.uvMax.y, 1e-5) << at;
    }
}

TEST(Bleed,
     ABackgroundGoesOnToTheScreensEdgesMirroredOrStretchedAtTheSidesAndStretchedAboveAndBelow) {
    const float row = 1.0f / 720, column = 1.0f / 1280;
    struct Case {
        const char* what;
        Vec2 screen;
        bool mirrored;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"the canvas's own aspect", {1280, 720}, true, {}},
        {"a wide phone: the sides, each its edge quarter mirrored",
         {1920, 720},
         true,
         {{{0, 0}, {321, 720}, {0.25f, 0}, {0, 1}}, {{1599, 0}, {1920, 720}, {1, 0}, {0.75f, 1}}}},
        {"a wide phone, a painting with panels: each side its edge column stretched",
         {1920, 720},
         false,
         {{{0, 0}, {321, 720}, {column, 0}, {0, 1}},
          {{1599, 0}, {1920, 720}, {1, 0}, {1 - column, 1}}}},
        {"a 4:3 tablet: the bottom row stretched down, the top row up",
         {1280, 1024},
         true,
         {{{0, 0}, {1280, 153}, {0, 1 - row}, {1, 1}}, {{0, 871}, {1280, 1024}, {0, 0}, {1, row}}}},
    };
    for (const Case& c : cases) {
        View v = viewOn(c.screen);
        expectPieces(bleedPieces(coveringCanvas(v), v, c.mirrored), c.pieces, c.what);
    }
}

TEST(Bleed, NothingButAPictureCoveringTheCanvasLeavesIt) {
    View v = viewOn({1920, 720});
    DrawImage turned = coveringCanvas(v);
    turned.rotationDeg = 90;
    DrawImage smaller = coveringCanvas(v);
    smaller.size.x -= 40;
    DrawImage empty = coveringCanvas(v);
    empty.size = {0, 0};
    EXPECT_EQ(bleedPieces(coveringCanvas(v), v, true).size(), 2u) << "a cover that takes hits";
    EXPECT_TRUE(bleedPieces(turned, v, false).empty()) << "a turned picture";
    EXPECT_TRUE(bleedPieces(smaller, v, false).empty()) << "a picture narrower than the canvas";
    EXPECT_TRUE(bleedPieces(empty, v, false).empty()) << "a collapsed picture";
}

}  // namespace
}  // namespace abc
