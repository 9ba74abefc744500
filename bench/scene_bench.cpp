// Each real scene built from its scene file with its pictures and sounds: the frame of a scene
// change (the old scene torn down, the new one built, its scene-start steps, its first drawing),
// which must fit one frame of 60 fps behind the fade.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_stage.h"

namespace {

using namespace abc;
using namespace abc::bench;

std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(contentDir() + "/Scenes"))
        if (f.path().extension() == ".json") names.push_back(f.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

void BM_SceneBuild(benchmark::State& state, const std::string& scene) {
    Stage stage;
    stage.open(scene);  // the file cache warm, as on a second visit
    double busyUs = 0;
    for (auto _ : state) {
        stage.resetStats();
        stage.open(scene);
        state.SetIterationTime(stage.last().workUs() / 1e6);
        busyUs += stage.last().logicCpuUs;
    }
    // The main thread's own processor time in the build's logic: what a quiet machine would show.
    state.counters["logic_busy_ms"] = busyUs / static_cast<double>(state.iterations()) / 1000;
    state.counters["pictures"] = static_cast<double>(stage.engine().resources().textureCount());
    state.counters["images drawn"] = stage.last().images;
    state.SetLabel(stage.renderer());
}

// The first scene of the process, with nothing cached by the engine or the backends.
void BM_FirstSceneBuild(benchmark::State& state) {
    for (auto _ : state) {
        Stage stage;
        stage.open("Splash");
        state.SetIterationTime(stage.last().workUs() / 1e6);
    }
}
BENCHMARK(BM_FirstSceneBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

const bool registered = [] {
    if (!std::filesystem::is_directory(contentDir() + "/Pictures")) return false;
    for (const std::string& scene : sceneNames())
        benchmark::RegisterBenchmark(("BM_SceneBuild/" + scene).c_str(), BM_SceneBuild, scene)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    return true;
}();

}  // namespace
