/*
 * Measures parsing, copying, freeing and dumping a JSON tree separately, all on the same generated
 * text. Where building and freeing would mix, the clock is paused around the one not being
 * measured, and the text's size turns each result into a byte rate.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/json.h"

namespace {

// About 1 MB shaped like the scene documents: objects of picture descriptors with texts,
// positions and numbers, word lists in arrays, Cyrillic texts.
std::string makeDocument() {
    std::string text = "{\"path\": \"Pictures/{0}/\", \"items\": [";
    // Size alone ends the loop, so the items pass 1,000,000 bytes by less than one item.
    for (int i = 0; text.size() < 1'000'000; ++i) {
        if (i > 0) text += ",";
        const std::string n = std::to_string(i);
        text +=
            "\n  {\"img\": \"picture" + n + "\", \"name\": \"Буква " + n + "\", \"pos\": \"(" + n +
            ".5, -12.25)\", \"scale\": 0.75, \"n\": " + n +
            ", \"rotate\": -90, \"blocked\": false, \"letters\": [\"а\", \"б\", \"в\", 1, 2.5e3]," +
            " \"sounds\": {\"titles\": [\"title" + n + "\", \"again:0.3\"], \"none\": null}}";
    }
    return text + "]}";
}

// Built on the first call and kept, so later calls cost no rebuilding.
const std::string& document() {
    static const std::string text = makeDocument();
    return text;
}

void bytesProcessed(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

void BM_JsonParse(benchmark::State& state) {
    for (auto _ : state) {
        abc::Json doc = abc::Json::parse(document());
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();  // destruction is measured on its own
        doc = abc::Json();
        state.ResumeTiming();
    }
    bytesProcessed(state);
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

void BM_JsonCopy(benchmark::State& state) {
    const abc::Json doc = abc::Json::parse(document());
    for (auto _ : state) {
        abc::Json copy = doc.copy();
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        // Freed while the clock is stopped, so the result covers copy() alone.
        copy = abc::Json();
        state.ResumeTiming();
    }
    bytesProcessed(state);
}
BENCHMARK(BM_JsonCopy)->Unit(benchmark::kMillisecond);

void BM_JsonDestroy(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        abc::Json doc = abc::Json::parse(document());
        state.ResumeTiming();
        // Overwriting with an empty value frees the tree inside the timed part; the scope's end is
        // left with only the empty value.
        doc = abc::Json();
    }
    bytesProcessed(state);
}
BENCHMARK(BM_JsonDestroy)->Unit(benchmark::kMillisecond);

void BM_JsonDump(benchmark::State& state) {
    const abc::Json doc = abc::Json::parse(document());
    // The returned string is a temporary, so freeing it is timed too; the rate counts source
    // bytes, not dumped ones.
    for (auto _ : state) benchmark::DoNotOptimize(doc.dump());
    bytesProcessed(state);
}
BENCHMARK(BM_JsonDump)->Unit(benchmark::kMillisecond);

}  // namespace
