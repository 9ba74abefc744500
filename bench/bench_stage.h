#pragma once

// The real app on the real content, driven frame by frame through the headless runner, with
// every frame's work timed and split into logic and drawing. Where SDL is built in, pictures are
// decoded into textures and drawn by SDL's own renderer (offscreen video driver, dummy audio
// driver), as the window does; elsewhere the headless loaders stand in and drawing is only the
// engine's walk over the tree.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/runner.h"
#ifdef ALPHABET_HAVE_SDL
#include "platform/sdl/audio.h"
#include "platform/sdl/video.h"
#endif

namespace abc::bench {

using Clock = std::chrono::steady_clock;

inline double microsecondsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
}

// This thread's processor time: its own work, without the waits of a machine shared with others.
inline double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

inline std::string contentDir() {
    return std::string(ALPHABET_SOURCE_DIR) + "/content";
}

// Times the engine's drawing walk (begin to end) around the real renderer.
class TimingRenderer : public Renderer {
  public:
    explicit TimingRenderer(Renderer* inner) : inner_(inner) {}
    void begin(Vec2 screen, const Color& clear) override {
        started_ = Clock::now();
        startedCpu_ = threadCpuUs();
        images = 0;
        if (inner_) inner_->begin(screen, clear);
    }
    void image(const DrawImage& d) override {
        ++images;
        if (inner_) inner_->image(d);
    }
    void rect(Vec2 min, Vec2 max, const Color& c) override {
        if (inner_) inner_->rect(min, max, c);
    }
    void end() override {
        if (inner_) inner_->end();
        walkUs += microsecondsSince(started_);
        walkCpuUs += threadCpuUs() - startedCpu_;
    }
    bool screenshot(const std::string& file) override { return inner_ && inner_->screenshot(file); }

    double walkUs = 0, walkCpuUs = 0;  // since last taken
    int images = 0;                    // in the last frame

  private:
    Renderer* inner_;
    Clock::time_point started_;
    double startedCpu_ = 0;
};

struct FrameTime {
    double logicUs = 0;
    double drawUs = 0;
    double logicCpuUs = 0;  // the main thread's processor time in the logic
    double cpuUs = 0;       // ... in the whole frame: logic, drawing and showing it
    int images = 0;
    double workUs() const { return logicUs + drawUs; }
};

// Means and maxima of a run of frames.
struct FrameStats {
    int frames = 0;
    double logicSum = 0, drawSum = 0, logicMax = 0, drawMax = 0, workMax = 0, logicCpuMax = 0;
    double cpuMax = 0;
    int imagesMax = 0;
    int over = 0;  // frames of more work than one period of 60 fps

    static constexpr double kPeriodUs = 1e6 / 60;
    static constexpr double kBusyBudgetUs = 8000;  // of main-thread processor a frame

    void add(const FrameTime& f) {
        ++frames;
        logicSum += f.logicUs;
        drawSum += f.drawUs;
        logicMax = std::max(logicMax, f.logicUs);
        logicCpuMax = std::max(logicCpuMax, f.logicCpuUs);
        cpuMax = std::max(cpuMax, f.cpuUs);
        drawMax = std::max(drawMax, f.drawUs);
        workMax = std::max(workMax, f.workUs());
        imagesMax = std::max(imagesMax, f.images);
        if (f.workUs() > kPeriodUs) ++over;
    }
    double logicMean() const { return frames ? logicSum / frames : 0; }
    double drawMean() const { return frames ? drawSum / frames : 0; }
};

class Stage {
  public:
    explicit Stage(std::uint64_t seed = 1) {
        RunOptions o;
        o.content = contentDir();
        o.seed = seed;
        engine_ = makeEngine(o, nullptr);
        Renderer* real = nullptr;
#ifdef ALPHABET_HAVE_SDL
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        video_ = SdlVideo::open({o.width, o.height, false, false});
        if (video_) {
            video_->attach(*engine_);
            real = &video_->renderer();
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(SDL_GetRenderer(SDL_GetWindowFromID(1)), &info);
            renderer_ = std::string("SDL ") + (info.name ? info.name : "?");
        }
        audio_ = SdlAudio::open();
#else
        audio_ = std::make_unique<HeadlessAudio>();
#endif
        if (!real) {
            engine_->setTextureLoader(&headlessTextures_);
            renderer_ = "engine walk only";
        }
        engine_->setAudio(audio_.get());
        timing_ = std::make_unique<TimingRenderer>(real);
        engine_->setRenderer(timing_.get());
        runner_ = std::make_unique<HeadlessRunner>(*engine_, 60);
        runner_->afterFrame = [this] { finishFrame(); };
    }
    ~Stage() {
        runner_.reset();
        engine_.reset();  // hands its textures and clips back before their owners go
    }

    Engine& engine() {
        return *engine_;
    }
    const std::string& renderer() const {
        return renderer_;
    }
    const FrameTime& last() const {
        return last_;
    }
    FrameStats stats;  // every frame since reset
    FrameTime worst;   // the frame of most work since reset
    // Each fade since reset, from the frame that starts it to the last its cover shows in.
    struct SceneChange {
        std::string from, to;
        int frames = 0;
        double busyMaxUs = 0, wallMaxUs = 0;  // its worst frame: main-thread processor, wall
    };
    std::vector<SceneChange> changes;

    void resetStats() {
        stats = {};
        worst = {};
        changes.clear();
    }

    // Runs runner script lines; a bad script is a failure of the benchmark itself.
    void run(const std::string& script) {
        std::string error;
        auto commands = parseScript(script, error);
        if (!commands) throw std::runtime_error(error);
        mark_ = Clock::now();
        markCpu_ = threadCpuUs();
        timing_->walkUs = timing_->walkCpuUs = 0;
        if (runner_->run(*commands) != 0) throw std::runtime_error("script failed: " + script);
    }
    void frames(int n) {
        run("frames " + std::to_string(n));
    }

    // Opens a scene as a fade does: its pictures are asked for as the cover starts closing, the
    // scene is built in the frame after the cover is shut (last() is that frame).
    // BENCH_NO_PREFETCH=1 leaves the pictures to the build, to see what decoding ahead saves.
    void open(const std::string& scene) {
        if (!std::getenv("BENCH_NO_PREFETCH")) engine_->prefetchScene(scene);
        frames(kCoverFrames);
        engine_->loadScene(scene);
        frames(1);
    }
    static constexpr int kCoverFrames = 11;  // a fade of damp 6 at 60 fps

    // Since the stage opened: pictures decoded (on the main thread among them) and bytes uploaded.
    struct TextureWork {
        std::size_t decoded = 0, decodedOnMain = 0, distinct = 0, uploaded = 0;
    };
    TextureWork textureWork() const {
#ifdef ALPHABET_HAVE_SDL
        if (video_)
            return {video_->textures().picturesDecoded(), video_->textures().picturesDecodedHere(),
                    video_->textures().picturesDistinct(), video_->textures().bytesUploaded()};
#endif
        return {};
    }

    Vec2 screenOf(ObjectRef r) const {
        return engine_->view().worldToScreen(engine_->world().worldPosition(r));
    }

  private:
    // The window shows the frame after its logic and walk: showing it is drawing too.
    void finishFrame() {
        double frameUs = microsecondsSince(mark_);
        FrameTime f;
        f.logicUs = std::max(0.0, frameUs - timing_->walkUs);
        f.logicCpuUs = std::max(0.0, threadCpuUs() - markCpu_ - timing_->walkCpuUs);
        f.images = timing_->images;
        Clock::time_point shown = Clock::now();
#ifdef ALPHABET_HAVE_SDL
        if (video_) video_->renderer().present();
#endif
        f.drawUs = timing_->walkUs + microsecondsSince(shown);
        f.cpuUs = threadCpuUs() - markCpu_;
        timing_->walkUs = timing_->walkCpuUs = 0;
        last_ = f;
        stats.add(f);
        if (f.workUs() > worst.workUs()) worst = f;
        noteSceneChange(f);
        TextureWork work = textureWork();
        if (std::getenv("BENCH_SLOW") &&
            (f.workUs() > FrameStats::kPeriodUs || f.cpuUs > FrameStats::kBusyBudgetUs))
            std::fprintf(
                stderr,
                "slow frame %lld in %s: logic %.1f ms (%.1f ms busy), draw %.1f ms, frame %.1f ms "
                "busy; %zu pictures decoded here, %zu kB uploaded\n",
                static_cast<long long>(engine_->frameNumber()), engine_->sceneName().c_str(),
                f.logicUs / 1000, f.logicCpuUs / 1000, f.drawUs / 1000, f.cpuUs / 1000,
                work.decodedOnMain - lastWork_.decodedOnMain,
                (work.uploaded - lastWork_.uploaded) / 1024);
        lastWork_ = work;
        mark_ = Clock::now();
        markCpu_ = threadCpuUs();
    }

    void noteSceneChange(const FrameTime& f) {
        bool fading = !engine_->find("Fader").empty();
        if (fading && !fading_) changes.push_back({engine_->sceneName(), {}, 0, 0, 0});
        fading_ = fading;
        if (!fading) return;
        SceneChange& c = changes.back();
        c.to = engine_->sceneName();
        ++c.frames;
        c.busyMaxUs = std::max(c.busyMaxUs, f.cpuUs);
        c.wallMaxUs = std::max(c.wallMaxUs, f.workUs());
    }

#ifdef ALPHABET_HAVE_SDL
    std::unique_ptr<SdlVideo> video_;
#endif
    bool fading_ = false;
    std::unique_ptr<AudioOutput> audio_;
    HeadlessTextures headlessTextures_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<TimingRenderer> timing_;
    std::unique_ptr<HeadlessRunner> runner_;
    std::string renderer_;
    Clock::time_point mark_ = Clock::now();
    double markCpu_ = 0;
    FrameTime last_;
    TextureWork lastWork_;  // at the end of the last frame
};

}  // namespace abc::bench
