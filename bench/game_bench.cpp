// Each game at its busiest, played by a tireless child for a minute of game time: balloons
// rising and the right ones popped so their letters fly; puzzle pieces dragged, dropped wrong and
// right, tasks finished and slid out; word letters dragged onto their cards, words finished with
// particles on; letters traced stroke by stroke, a scribble over each before it is written, stars
// bursting and the next letter growing in. The reported time is the mean work of a frame; counters
// split it into logic (input, per-frame steps, routines, tweens, GUI events) and drawing (the walk
// over the tree and showing the frame), with the worst frame of each.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>

#include "bench/bench_stage.h"
#include "games/balloons/Balloons.h"
#include "games/puzzle/Puzzle.h"
#include "games/read/Read.h"
#include "games/words/Words.h"
#include "scenes/Tracing.h"

namespace {

using namespace abc;
using namespace abc::bench;

constexpr int kPlayFrames = 60 * 60;

std::string at(Vec2 p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

bool onScreen(Vec2 p) {
    return p.x > 20 && p.x < 1260 && p.y > 20 && p.y < 700;
}

Json descriptionOf(Engine& e, ObjectRef o) {
    Object* obj = e.get(o);
    return obj && obj->userData ? obj->userData->json : Json();
}

// A balloon in view whose letter is the one needed, else any balloon in view still carrying one.
ObjectRef balloonToPop(Stage& stage, Balloons& game) {
    ObjectRef any;
    for (ObjectRef b : game.balloons) {
        Object* o = stage.engine().get(b);
        if (!o || o->children.empty() || !onScreen(stage.screenOf(b))) continue;
        if (descriptionOf(stage.engine(), b)["letter"].str() == game.neededLetter()) return b;
        if (any.empty()) any = b;
    }
    return any;
}

void playBalloons(Stage& stage) {
    auto* game = stage.engine().findScript<Balloons>();
    for (int played = 0; played < kPlayFrames; played += 12) {
        ObjectRef b = balloonToPop(stage, *game);
        if (b.empty()) {
            stage.frames(12);
            continue;
        }
        std::string p = at(stage.screenOf(b));
        stage.run("press " + p + "\nframes 1\nrelease " + p + "\nframes 11");
    }
}

void playPuzzle(Stage& stage) {
    Engine& e = stage.engine();
    for (int played = 0; played < kPlayFrames;) {
        // Each piece tried on each letter: wrong drops fly home, right ones stay; the third
        // right one finishes the task.
        for (int piece = 1; piece <= 3; ++piece)
            for (int target = 1; target <= 3; ++target) {
                std::string name = "puzzle" + std::to_string(piece) + "_2";
                if (descriptionOf(e, e.find(name))["target"].i() == 0) continue;
                stage.run("drag " + name + " puzzle" + std::to_string(target) +
                          "_1 0.4\nframes 20");
                played += 46;
            }
        stage.frames(60);
        played += 60;
    }
}

void playWords(Stage& stage) {
    Engine& e = stage.engine();
    auto* game = e.findScript<Words>();
    for (int played = 0; played < kPlayFrames;) {
        bool moved = false;
        for (int k = 1; k <= 7; ++k) {
            ObjectRef letter = e.find("letter_" + std::to_string(k));
            if (letter.empty() || descriptionOf(e, letter)["blocked"].b()) continue;
            ObjectRef card = game->findTargetCard(letter);
            if (card.empty()) continue;
            std::string from = at(stage.screenOf(letter)), to = at(stage.screenOf(card));
            stage.run("press " + from + "\nframes 1\nmove " + to + "\nframes 20\nrelease " + to +
                      "\nframes 10");
            played += 31;
            moved = true;
        }
        if (!moved) {
            stage.frames(30);  // the finished word's praise, particles and the next word
            played += 30;
        }
    }
}

// Each word heard out, then its picture tapped; a wrong one first now and then, which brings the
// blend again.
void playRead(Stage& stage) {
    Engine& e = stage.engine();
    auto* game = e.findScript<Read>();
    int taps = 0;
    for (int played = 0; played < kPlayFrames;) {
        if (!game->choosing()) {
            stage.frames(30);  // the blend, or the praise, the confetti and the next word
            played += 30;
            continue;
        }
        int place = game->task.answer;
        if (++taps % 3 == 0) place = (place + 1) % Read::kPictures;
        std::string p = at(stage.screenOf(e.find("picture" + std::to_string(place + 1))));
        stage.run("press " + p + "\nframes 1\nrelease " + p + "\nframes 10");
        played += 11;
    }
}

// A stroke of the letter being written (in the letter's frame) as "X,Y" screen points.
std::string screenPath(Engine& e, ObjectRef frame, const std::vector<Vec2>& stroke) {
    Affine m = e.world().worldMatrix(frame);
    std::string out;
    for (Vec2 p : stroke) {
        Vec2 s = e.view().worldToScreen(m.apply({p.x, p.y, 0}));
        out += " " + std::to_string(s.x) + "," + std::to_string(s.y);
    }
    return out;
}

void playTracing(Stage& stage) {
    Engine& e = stage.engine();
    auto* game = e.findScript<Tracing>();
    std::string letter;
    for (int played = 0; played < kPlayFrames;) {
        if (game->isComplete || game->tracer.done()) {
            stage.frames(30);  // the name, the praise and the stars
            played += 30;
            continue;
        }
        if (game->entry["name"].str() != letter) {
            letter = game->entry["name"].str();
            stage.frames(36);  // the new letter grows in
            played += 36;
            // A scribble across the letter first: ink laid and trimmed, nothing advanced.
            stage.run("path 400,150 880,600 400,600 880,150 640,360 0.5\nframes 2");
            played += 34;
        }
        const auto& stroke = game->tracer.strokes()[game->tracer.stroke()];
        stage.run("path" + screenPath(e, game->letter, stroke) + " 0.4\nframes 4");
        played += 30;
    }
}

void BM_GameBusy(benchmark::State& state, const std::string& scene,
                 const std::function<void(Stage&)>& play) {
    FrameStats all;
    FrameTime worst;
    for (auto _ : state) {
        Stage stage(static_cast<std::uint64_t>(state.iterations()) + 1);
        stage.open(scene);
        stage.frames(90);  // the slide-in and the first balloons
        stage.resetStats();
        play(stage);
        const FrameStats& s = stage.stats;
        state.SetIterationTime((s.logicSum + s.drawSum) / s.frames / 1e6);
        all.frames += s.frames;
        all.logicSum += s.logicSum;
        all.drawSum += s.drawSum;
        all.logicMax = std::max(all.logicMax, s.logicMax);
        all.logicCpuMax = std::max(all.logicCpuMax, s.logicCpuMax);
        all.drawMax = std::max(all.drawMax, s.drawMax);
        all.workMax = std::max(all.workMax, s.workMax);
        all.cpuMax = std::max(all.cpuMax, s.cpuMax);
        all.imagesMax = std::max(all.imagesMax, s.imagesMax);
        state.SetLabel(stage.renderer());
    }
    state.counters["logic_us"] = all.logicMean();
    state.counters["logic_max_us"] = all.logicMax;
    state.counters["logic_cpu_max_us"] = all.logicCpuMax;
    state.counters["draw_us"] = all.drawMean();
    state.counters["draw_max_us"] = all.drawMax;
    state.counters["frame_max_ms"] = all.workMax / 1000;
    state.counters["frame_busy_max_ms"] = all.cpuMax / 1000;
    state.counters["images_max"] = all.imagesMax;
}

// The whole road through every scene of both languages, scene changes included: the frame of
// most work anywhere on it.
void BM_TourWorstFrame(benchmark::State& state) {
    const std::string tour = R"(wait 2.5
tap item1
wait 1
tap card_3
wait 2
tap next
wait 1
tap home
wait 1
tap home
wait 1
tap item2
wait 3
tap home
wait 1
tap item3
wait 3
tap home
wait 1
tap item4
wait 4
tap home
wait 1
tap lang_en
wait 1.5
tap item1
wait 1
tap card_1
wait 2
tap home
wait 1
tap home
wait 1
tap item2
wait 2
tap home
wait 1
tap item3
wait 2
tap home
wait 1
tap item4
wait 3
tap home
wait 1
tap item5
wait 3
tap home
wait 1
)";
    FrameStats all;
    std::vector<Stage::SceneChange> changes;
    for (auto _ : state) {
        Stage stage;
        stage.engine().app().deviceLanguage = "Russian";  // the language buttons show
        stage.engine().prefetchScene("Splash");  // as the window does while it opens the sound
        stage.engine().start("Splash");
        stage.run(tour);
        state.SetIterationTime(stage.stats.workMax / 1e6);
        all.frames += stage.stats.frames;
        all.workMax = std::max(all.workMax, stage.stats.workMax);
        all.logicMax = std::max(all.logicMax, stage.stats.logicMax);
        all.logicCpuMax = std::max(all.logicCpuMax, stage.stats.logicCpuMax);
        all.drawMax = std::max(all.drawMax, stage.stats.drawMax);
        all.cpuMax = std::max(all.cpuMax, stage.stats.cpuMax);
        state.counters["scene_changes"] = static_cast<double>(stage.engine().sceneChanges());
        Stage::TextureWork work = stage.textureWork();
        state.counters["pictures_decoded"] = static_cast<double>(work.decoded);
        state.counters["decoded_on_main"] = static_cast<double>(work.decodedOnMain);
        state.counters["pictures_distinct"] = static_cast<double>(work.distinct);
        state.counters["MB_uploaded"] = static_cast<double>(work.uploaded) / (1 << 20);
        state.SetLabel(stage.renderer());
        changes = stage.changes;
    }
    // The last run's scene changes, one line each, for tools/perf/run.sh.
    for (const Stage::SceneChange& c : changes)
        std::printf("scene change %s -> %s: worst frame %.1f ms busy, %.1f ms wall (%d frames)\n",
                    c.from.c_str(), c.to.c_str(), c.busyMaxUs / 1000, c.wallMaxUs / 1000, c.frames);
    state.counters["frames"] = all.frames;
    state.counters["logic_max_us"] = all.logicMax;
    state.counters["logic_cpu_max_us"] = all.logicCpuMax;
    state.counters["draw_max_us"] = all.drawMax;
    state.counters["frame_max_ms"] = all.workMax / 1000;
    state.counters["frame_busy_max_ms"] = all.cpuMax / 1000;
}

const bool registered = [] {
    if (!std::filesystem::is_directory(contentDir() + "/Pictures")) return false;
    auto add = [](const char* name, const char* scene, void (*play)(Stage&)) {
        benchmark::RegisterBenchmark(name, BM_GameBusy, std::string(scene),
                                     std::function<void(Stage&)>(play))
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(3);
    };
    add("BM_GameBusy/Balloons", "Balloons", playBalloons);
    add("BM_GameBusy/Puzzle", "Puzzle", playPuzzle);
    add("BM_GameBusy/Words", "Words", playWords);
    add("BM_GameBusy/Read", "Read", playRead);
    add("BM_GameBusy/Tracing", "Tracing", playTracing);
    benchmark::RegisterBenchmark("BM_TourWorstFrame", BM_TourWorstFrame)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    return true;
}();

}  // namespace
