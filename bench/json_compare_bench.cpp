// Our JSON reader side by side with a well-known one (rapidjson's DOM, from the system's
// packages, for this comparison only) on every real document and on about 1 MB shaped like
// them. Both read into a document and free it again, as a scene does; the reported time is ours,
// the counters are theirs and the ratio (ours / theirs) of the same run.

#include <benchmark/benchmark.h>

#if __has_include(<rapidjson/document.h>)
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/resources.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct Document {
    std::string name;
    std::string text;
};

std::vector<Document> realDocuments() {
    std::vector<Document> docs;
    const std::string content = std::string(ALPHABET_SOURCE_DIR) + "/content";
    for (const char* folder : {"JSON", "Scenes"})
        for (const auto& f : std::filesystem::directory_iterator(content + "/" + folder))
            if (f.path().extension() == ".json")
                if (auto text = abc::readFile(f.path()))
                    docs.push_back({std::string(folder) + "/" + f.path().stem().string(), *text});
    std::sort(docs.begin(), docs.end(),
              [](const Document& a, const Document& b) { return a.name < b.name; });
    return docs;
}

// About 1 MB: picture descriptors with texts, position texts, numbers, word lists, Cyrillic.
std::string megabyteDocument() {
    std::string text = "{\"path\": \"Pictures/Words/\", \"list\": [";
    for (int i = 0; text.size() < 1'000'000; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0) text += ",";
        text += "\n  {\"img\": \"word" + n + "\", \"name\": \"Слово " + n + "\", \"pos\": \"(" + n +
                ".5, -12.25)\", \"scale\": 0.75, \"n\": " + n +
                ", \"blocked\": false, \"letters\": [\"с\", \"л\", \"о\", 1, 2.5e3], \"sounds\": "
                "{\"titles\": [\"title" +
                n + "\", \"again:0.3\"], \"none\": null}}";
    }
    return text + "]}";
}

void BM_JsonVsRapidjson(benchmark::State& state, const std::string& text) {
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        {
            abc::Json doc = abc::Json::parse(text);
            benchmark::DoNotOptimize(doc);
        }
        Clock::time_point t1 = Clock::now();
        {
            rapidjson::Document doc;
            doc.Parse(text.data(), text.size());
            benchmark::DoNotOptimize(doc.HasParseError());
        }
        Clock::time_point t2 = Clock::now();
        ours += secondsOf(t1 - t0);
        theirs += secondsOf(t2 - t1);
        state.SetIterationTime(secondsOf(t1 - t0));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rapidjson_us"] = theirs / n * 1e6;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

const bool registered = [] {
    for (const Document& d : realDocuments())
        benchmark::RegisterBenchmark(("BM_JsonVsRapidjson/" + d.name).c_str(), BM_JsonVsRapidjson,
                                     d.text)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_JsonVsRapidjson/1MB", BM_JsonVsRapidjson, megabyteDocument())
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

#endif
