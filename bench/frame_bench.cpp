/*
 * Times whole engine frames over a canvas of images that are all being tweened. The scene is built
 * once, before the timed loop, and each iteration advances that same engine by one sixtieth, so
 * the tweens carry on from one iteration to the next. The renderer shows nothing and only sums
 * image areas.
 */
#include <benchmark/benchmark.h>

#include "platform/engine.h"

namespace {

using namespace abc;

// Counts what a frame would draw, so the drawing walk is part of the frame.
class CountingRenderer : public Renderer {
  public:
    void begin(Vec2, const Color&) override {}
    void image(const DrawImage& d) override {
        // Keeps the sum from being optimised away, as nothing reads it.
        benchmark::DoNotOptimize(area += d.size.x * d.size.y);
    }
    void rect(Vec2, Vec2, const Color&) override {}
    void end() override {}
    bool screenshot(const std::string&) override { return false; }
    float area = 0;
};

// A canvas of `count` images in a grid, each moving, turning and fading for ever.
struct TweenedScene {
    // Comes before engine because members are initialised in declaration order and engine's
    // initialiser uses it.
    ScriptRegistry none;
    Engine engine{".", none, nullptr};
    CountingRenderer screen;

    explicit TweenedScene(int count) {
        engine.setRenderer(&screen);
        ObjectRef canvas = engine.create("Canvas");
        engine.get(canvas)->canvas = Canvas{};
        engine.get(canvas)->localScale = {0.01f, 0.01f, 0.01f};
        for (int i = 0; i < count; ++i) {
            ObjectRef group = engine.create("row", canvas);
            ObjectRef img = engine.create("image" + std::to_string(i), group);
            Object& o = *engine.get(img);
            // Integer division gives the row: image 41 is in column 1, row 1, at x = 32 - 640 =
            // -608 and y = 28 - 360 = -332.
            o.localPos = {static_cast<float>(i % 40) * 32 - 640,
                          static_cast<float>(i / 40) * 28 - 360, 0};
            o.image = Image{};
            o.image->texture = {1, 30, 30};
            o.image->size = {30, 30};
            // At 1/60 a frame, a duration of 1e6 lasts 60 million frames.
            engine.tweens()
                .sequence()
                .append(
                    tw::localMove(img, o.localPos + Vec3{200, 100, 0}, 1e6f).setEase(Ease::OutBack))
                .join(tw::rotate(img, 180, 1e6f))
                .join(tw::fade(img, 0.2f, 1e6f).setEase(Ease::InOutSine));
        }
        engine.frame(1.0 / 60);  // the frame the tweens were made in
    }
};

void BM_FrameWith1000TweenedImages(benchmark::State& state) {
    TweenedScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.engine.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWith1000TweenedImages)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
