// The content checker over a document nested ever deeper: its time grows with the document's
// size, as the app's own reading does, however deep the nesting.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/script_table.h"
#include "tools/content_checker.h"

namespace {
namespace fs = std::filesystem;

// The checker's fixture with its splash document holding a list `depth` lists deep.
fs::path deepContent(std::int64_t depth) {
    fs::path dir = fs::temp_directory_path() / ("abc-checker-bench-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(depth));
    fs::remove_all(dir);
    fs::copy(fs::path(ALPHABET_SOURCE_DIR) / "tests/fixtures/checker", dir,
             fs::copy_options::recursive);
    std::string deep(static_cast<std::size_t>(depth), '[');
    deep += "1.5";
    deep.append(static_cast<std::size_t>(depth), ']');
    std::ofstream(dir / "JSON/Splash.json")
        << "{\"langs\": {\"English\": \"en\"}, \"deep\": " << deep << "}";
    return dir;
}

void BM_CheckerDeepDocument(benchmark::State& state) {
    fs::path dir = deepContent(state.range(0));
    for (auto _ : state) {
        auto faults = abc::checkContent(dir, abc::sceneScripts());
        benchmark::DoNotOptimize(faults);
    }
    state.SetComplexityN(state.range(0));
    fs::remove_all(dir);
}
BENCHMARK(BM_CheckerDeepDocument)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
