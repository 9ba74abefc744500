#ifdef ALPHABET_HAVE_SDL
// Text drawn by the window's backend (offscreen) where the headless dump says its box is.

#include <algorithm>

#include "platform/sdl/video.h"
#include "tests/support/scene_harness.h"

namespace abc {
namespace {

using abc::testing::SceneRun;

RunOptions screen() {
    RunOptions o;
    o.width = 1280;
    o.height = 720;
    return o;
}

struct Ink {
    int count = 0;
    int minX = 1 << 30, maxX = -1;
};

// Pixels in a screen rectangle that are far from the fixture's blue ground, and how far across
// they reach.
Ink inkIn(const Pixels& p, float left, float bottom, float w, float h) {
    Ink ink;
    for (int y = static_cast<int>(bottom); y < static_cast<int>(bottom + h); ++y)
        for (int x = static_cast<int>(left); x < static_cast<int>(left + w); ++x) {
            Pixels::Rgb c = p.at(x, y);
            if (std::abs(c.r - 100) + std::abs(c.g - 150) + std::abs(c.b - 220) < 120) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
        }
    return ink;
}

TEST(TextDrawing, DrawsEachTextInsideItsBoxInItsColourAndAlignment) {
    auto video = SdlVideo::open({1280, 720, false, false});
    ASSERT_TRUE(video);
    SceneRun run("tests/fixtures/sdl", screen());
    video->attach(run.engine());
    run.start("Text");
    run.frames(1);
    Pixels p = video->renderer().read().value_or(Pixels{});
    ASSERT_EQ(p.width, 1280);

    Json left = run.dump("left");
    EXPECT_EQ(left["text"].str(), "Жираф and zebra");
    Json box = left["box"];
    ASSERT_EQ(box.size(), 4u);
    float lx = box.at(0).f(), ly = box.at(1).f(), lw = box.at(2).f(), lh = box.at(3).f();
    EXPECT_FLOAT_EQ(lw, 500);
    Ink ink = inkIn(p, lx, ly, lw, lh);
    EXPECT_GT(ink.count, 1500) << "the left text is drawn in its box";
    EXPECT_LT(ink.minX - lx, 12) << "left-aligned text starts at the box's left edge";
    EXPECT_EQ(inkIn(p, lx - 40, ly, 38, lh).count, 0) << "nothing left of the box";
    Pixels::Rgb darkest{255, 255, 255};
    for (int x = static_cast<int>(lx); x < static_cast<int>(lx + lw); ++x)
        for (int y = static_cast<int>(ly); y < static_cast<int>(ly + lh); ++y)
            if (p.at(x, y).r + p.at(x, y).g + p.at(x, y).b < darkest.r + darkest.g + darkest.b)
                darkest = p.at(x, y);
    EXPECT_LT(darkest.r + darkest.g + darkest.b, 60) << "black letters";

    // Scaled twice by its object and wrapped at its box's width: red lines within 400 pixels.
    Json wrapped = run.dump("wrapped")["box"];
    float wx = wrapped.at(0).f(), wy = wrapped.at(1).f(), ww = wrapped.at(2).f(),
          wh = wrapped.at(3).f();
    EXPECT_FLOAT_EQ(ww, 400);
    Ink red = inkIn(p, wx, wy, ww, wh);
    EXPECT_GT(red.count, 1500);
    EXPECT_EQ(inkIn(p, wx + ww + 2, wy, 60, wh).count, 0) << "wrapped text stays within its box";

    Json hidden = run.dump("hidden")["box"];
    EXPECT_EQ(
        inkIn(p, hidden.at(0).f(), hidden.at(1).f(), hidden.at(2).f(), hidden.at(3).f()).count, 0);
    EXPECT_TRUE(run.logged("text align \"middle\" is not left, center or right"));
}

// Texts far past the limits: each is drawn cut (or not at all) and logged once however many
// frames show it, and every frame finishes.
TEST(TextDrawing, TextsPastTheLimitsAreDrawnBoundedAndLoggedOnce) {
    auto video = SdlVideo::open({1280, 720, false, false});
    ASSERT_TRUE(video);
    SceneRun run("tests/fixtures/sdl", screen());
    video->attach(run.engine());
    run.start("Text");
    run.frames(1);
    std::string lines;
    for (int i = 0; i < 100000; ++i) lines += "line\n";
    const std::pair<const char*, std::string> texts[] = {
        {"left", lines},                       // 100,000 lines
        {"wrapped", std::string(50000, 'w')},  // 50,000 characters, wrapped
        {"odd", std::string(3000, 'M')},       // one line wider than any picture
    };
    for (const auto& [name, text] : texts) {
        Object* o = run.engine().get(run.engine().find(name));
        ASSERT_TRUE(o && o->text);
        o->text->text = text;
    }
    run.engine().get(run.engine().find("odd"))->text->size = 200;
    auto show = [&](int frames) {
        for (int k = 0; k < frames; ++k) {
            run.frames(1);
            video->renderer().present();
        }
    };
    show(2);
    std::size_t logged = run.logs.size();
    for (const char* part : {"\"line\nline", "\"wwwwww", "\"MMMMMM"})
        EXPECT_TRUE(run.logged(part)) << part;
    EXPECT_TRUE(run.logged("would be drawn larger"));
    // The scene moves, so each frame is drawn again.
    Object* left = run.engine().get(run.engine().find("left"));
    for (int k = 0; k < 60; ++k) {
        left->localPos.x += 1;
        show(1);
    }
    EXPECT_EQ(run.logs.size(), logged) << "each is logged once, not at every frame";
    Pixels p = video->renderer().read().value_or(Pixels{});
    EXPECT_EQ(p.width, 1280) << "the frame was drawn";
}

}  // namespace
}  // namespace abc
#endif
