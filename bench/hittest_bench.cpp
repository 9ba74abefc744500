/*
 * Times the UI's hit test over one fixed board of overlapping images. The board is built before
 * the loop, and each iteration tests one pseudo-random point within 1280 by 720. The mean number
 * of hits is reported beside the time, so a change in speed can be told from a change in what was
 * found.
 */
#include <benchmark/benchmark.h>

#include "platform/engine.h"

namespace {

using namespace abc;

// A canvas of `count` overlapping images in panels, some rotated and scaled, as a game board.
struct Board {
    ScriptRegistry none;
    Engine engine{".", none, nullptr};

    explicit Board(int count) {
        ObjectRef canvas = engine.create("Canvas");
        engine.get(canvas)->canvas = Canvas{};
        engine.get(canvas)->localScale = {0.01f, 0.01f, 0.01f};
        ObjectRef panel;
        for (int i = 0; i < count; ++i) {
            // True for i = 0 too, so panel is set before the first image needs it; 1000 images
            // make 20 panels.
            if (i % 50 == 0) {
                panel = engine.create("panel", canvas);
                engine.get(panel)->localScale = {1.1f, 1.1f, 1};
            }
            ObjectRef img = engine.create("image" + std::to_string(i), panel);
            Object& o = *engine.get(img);
            // Steps of 30 and 26 are less than the image size of 60, so neighbours overlap.
            o.localPos = {static_cast<float>(i % 40) * 30 - 600,
                          static_cast<float>(i / 40) * 26 - 330, 0};
            o.localRot = static_cast<float>(i % 7) * 15;
            o.image = Image{};
            o.image->size = {60, 60};
            o.image->takesHits = i % 10 != 0;
        }
    }
};

void BM_HitTest1000Images(benchmark::State& state) {
    Board board(static_cast<int>(state.range(0)));
    Random random(1);
    std::size_t hits = 0;
    for (auto _ : state) {
        Vec2 p{static_cast<float>(random.range(0, 1280)), static_cast<float>(random.range(0, 720))};
        auto found = board.engine.ui().hitTest(p);
        hits += found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits per test"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitTest1000Images)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
