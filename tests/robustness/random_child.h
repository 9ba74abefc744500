#pragma once

// A child at the screen: a seeded stream of presses, drags, releases, touches, back keys and
// button taps at random moments, driven through the headless runner, and the rules that must
// hold after every frame of any scene of the app.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "games/balloons/Balloons.h"
#include "games/puzzle/Puzzle.h"
#include "games/words/Words.h"
#include "platform/number_text.h"
#include "tests/support/scene_harness.h"

namespace abc::testing {

// Ceilings far above what any scene of the app needs, low enough to catch a leak in a run.
inline constexpr std::size_t kMaxObjects = 500;
inline constexpr std::size_t kMaxTweens = 300;
inline constexpr std::size_t kMaxRoutines = 40;
inline constexpr std::size_t kMaxBalloons = 30;

// The scene files of a content folder, by scene name; none when the folder is missing (the
// tests that play the content then fail, where a throw here would end the whole test program).
inline std::vector<std::string> sceneFiles(const std::string& content) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(sourcePath(content) + "/Scenes", ec))
        if (f.path().extension() == ".json") out.push_back(f.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A seed from the environment (to replay a failed run), else the given one.
inline std::uint64_t seedFromEnvironment(std::uint64_t fallback) {
    const char* s = std::getenv("ALPHABET_RANDOM_SEED");
    return s && *s ? std::strtoull(s, nullptr, 10) : fallback;
}

// Characters of a UTF-8 text: bytes that do not continue a sequence.
inline std::size_t characterCount(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// The rules that hold after every frame, whatever the child did. check() names the first one
// broken, or returns the empty text. One walk over the world per frame finds what it needs.
class FrameRules {
  public:
    explicit FrameRules(Engine& e) : e_(e), changes_(e.sceneChanges()) {}

    std::string check() {
        look();
        std::string broken = checkScene();
        if (broken.empty()) broken = checkTornDownScene();
        if (broken.empty()) broken = checkGames();
        changes_ = e_.sceneChanges();
        lastObjects_.swap(objects_);
        return broken;
    }

  private:
    void look() {
        scripts_.clear();
        objects_.clear();
        words_ = nullptr;
        puzzle_ = nullptr;
        balloons_ = nullptr;
        e_.world().forEach([&](Object& o) {
            objects_.push_back(o.self);
            for (auto& s : o.scripts) {
                scripts_.insert(s.get());
                if (auto* w = dynamic_cast<Words*>(s.get())) words_ = w;
                if (auto* p = dynamic_cast<Puzzle*>(s.get())) puzzle_ = p;
                if (auto* b = dynamic_cast<Balloons*>(s.get())) balloons_ = b;
            }
        });
    }

    std::string checkScene() const {
        if (e_.sceneName().empty()) return "no scene is running";
        if (scripts_.empty()) return "scene \"" + e_.sceneName() + "\" has no script";
        // The back key quits from the menus and from the rest that ends the day's play.
        if (e_.quitRequested() && !e_.sceneName().ends_with("Mainmenu") && e_.sceneName() != "Rest")
            return "the app quit from \"" + e_.sceneName() + "\"";
        if (objects_.size() > kMaxObjects) return std::to_string(objects_.size()) + " live objects";
        if (e_.tweens().count() > kMaxTweens)
            return std::to_string(e_.tweens().count()) + " tweens";
        if (e_.routines().count() > kMaxRoutines)
            return std::to_string(e_.routines().count()) + " routines";
        return {};
    }

    // Every routine belongs to a script that is alive; nothing animates an object of the scene
    // that was just torn down.
    std::string checkTornDownScene() const {
        for (const void* owner : e_.routines().owners())
            if (!scripts_.count(owner)) return "a routine of a destroyed script still runs";
        if (e_.sceneChanges() == changes_) return {};
        for (ObjectRef r : lastObjects_)
            if (!e_.world().alive(r) && e_.tweens().animating(r))
                return "a tween of the scene before \"" + e_.sceneName() + "\" still runs";
        return {};
    }

    std::string checkGames() const {
        if (const Words* w = words_) {
            std::size_t size = characterCount(w->cfg["words"].at(w->word_n)["text"].str());
            if (w->counter < 0 || static_cast<std::size_t>(w->counter) > size)
                return "words counter " + std::to_string(w->counter) + " for a word of " +
                       std::to_string(size);
        }
        if (puzzle_ && (puzzle_->counter < 0 || puzzle_->counter > 3))
            return "puzzle counter " + std::to_string(puzzle_->counter);
        if (const Balloons* b = balloons_) {
            if (b->counter < 0 || b->counter > 21)
                return "balloons counter " + std::to_string(b->counter);
            std::size_t size = characterCount(b->words["words"].at(b->word_num)["text"].str());
            if (b->letter_num < 0 || static_cast<std::size_t>(b->letter_num) > size)
                return "balloons letter_num " + std::to_string(b->letter_num) + " for a word of " +
                       std::to_string(size);
            if (b->balloons.size() > kMaxBalloons)
                return std::to_string(b->balloons.size()) + " balloons";
            if (Object* pool = e_.get(b->o_balloons); pool && pool->children.size() > kMaxBalloons)
                return std::to_string(pool->children.size()) + " objects in the balloon pool";
        }
        return {};
    }

    Engine& e_;
    std::size_t changes_;
    std::set<const void*> scripts_;
    std::vector<ObjectRef> objects_, lastObjects_;
    Words* words_ = nullptr;
    Puzzle* puzzle_ = nullptr;
    Balloons* balloons_ = nullptr;
};

// How often each kind of event comes, relative to the others.
struct EventMix {
    int press = 2, move = 3, release = 2, touch = 4, back = 1, button = 2, drag = 2, wiseDrag = 4;
    bool onButtons = true;  // presses and touches may land on buttons
    int keys = 0;           // switch keys: Space, Enter, Tab, the arrows, now and then a burst

    // A child playing by switch or keyboard (play by switch chosen), pressing keys fast, slow,
    // held, and the screen and the back key now and then.
    static EventMix keyboard() { return {1, 1, 1, 1, 1, 1, 1, 1, true, 16}; }

    // A child who presses everything, everywhere, the back key and every button included.
    static EventMix child() { return {}; }
    // A child who stays in the game and mostly plays it as meant, fumbling now and then, but
    // never on a button.
    static EventMix player() { return {1, 1, 1, 1, 0, 0, 1, 6, false}; }
};

// One random event at a time, through the runner's own commands; each may span frames.
class RandomChild {
  public:
    explicit RandomChild(std::uint64_t seed, EventMix mix = EventMix::child())
        : rng_(seed), mix_(mix) {}
    // The runner's status after the last command (0: fine).
    int status() const { return status_; }

    // Waits a random moment, then does one thing; returns what it did, for the failure report.
    std::string act(SceneRun& run) {
        std::string what = pause(run);
        const EventMix& m = mix_;
        int r = pick(m.press + m.move + m.release + m.touch + m.back + m.button + m.drag +
                     m.wiseDrag + m.keys);
        if ((r -= m.press) < 0) return what + mouse(run, "press", point(run));
        if ((r -= m.move) < 0) return what + mouse(run, "move", point(run));
        if ((r -= m.release) < 0) return what + mouse(run, "release", point(run));
        if ((r -= m.touch) < 0) return what + touch(run);
        if ((r -= m.back) < 0) return what + command(run, {0, "key", {"back"}});
        if ((r -= m.button) < 0) return what + tapButton(run);
        if ((r -= m.drag) < 0) return what + dragPiece(run, false);
        if ((r -= m.wiseDrag) < 0) return what + dragPiece(run, true);
        return what + switchKeys(run);
    }

  private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    float uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng_);
    }

    // Mostly no time at all between two events, sometimes long enough for routines to go on.
    std::string pause(SceneRun& run) {
        int r = pick(100);
        int frames = r < 45 ? 0 : r < 83 ? 1 + pick(4) : r < 98 ? 5 + pick(25) : 60 + pick(180);
        if (frames == 0) return {};
        return command(run, {0, "frames", {std::to_string(frames)}}) + ", ";
    }

    std::string command(SceneRun& run, ScriptCommand c) {
        std::string text = c.verb;
        for (const auto& a : c.args) text += " " + a;
        status_ = run.runner().run({c});
        return text;
    }

    std::string mouse(SceneRun& run, const char* verb, Vec2 p) {
        return command(run, {0, verb, {formatFloat(p.x), formatFloat(p.y)}});
    }

    std::string touch(SceneRun& run) {
        static const char* kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};
        Vec2 p = point(run);
        return command(run, {0, "touch", {kPhases[pick(5)], formatFloat(p.x), formatFloat(p.y)}});
    }

    // One key, or a burst of presses of one in a single frame's time.
    std::string switchKeys(SceneRun& run) {
        static const char* kKeys[] = {"space", "space", "space", "enter", "tab",
                                      "tab",   "right", "down",  "left",  "up"};
        std::string key = kKeys[pick(10)];
        int times = pick(8) == 0 ? 2 + pick(6) : 1;
        for (int k = 0; k < times; ++k) command(run, {0, "key", {key}});
        return "key " + key + " x" + std::to_string(times);
    }

    std::string tapButton(SceneRun& run) {
        auto buttons = objects(run, [](const Object& o) { return o.button.has_value(); });
        if (buttons.empty()) return command(run, {0, "frames", {"1"}});
        Vec2 p = screenOf(run, buttons[pick(static_cast<int>(buttons.size()))]);
        std::string what = mouse(run, "press", p);
        command(run, {0, "frames", {"1"}});
        what += ", " + mouse(run, "release", p);
        command(run, {0, "frames", {"1"}});
        return "tap: " + what;
    }

    // A takeable piece (or any picture) dragged anywhere, or, the child having understood the
    // game, to where it belongs, so that tasks get finished; then let go.
    std::string dragPiece(SceneRun& run, bool wisely) {
        auto pieces = objects(run, [](const Object& o) { return o.tag == "DRAGGED"; });
        if (pieces.empty())
            pieces = objects(run, [](const Object& o) { return o.image && o.image->takesHits; });
        if (pieces.empty()) return command(run, {0, "frames", {"1"}});
        if (wisely) keepNeededBalloons(run, pieces);
        ObjectRef piece = pieces[pick(static_cast<int>(pieces.size()))];
        Vec2 from = screenOf(run, piece);
        if (!mix_.onButtons && onButton(run, from)) return command(run, {0, "frames", {"1"}});
        std::optional<Vec2> home = wisely ? homeOf(run, piece) : std::nullopt;
        Vec2 to = home ? *home : point(run);
        int steps = 1 + pick(30);
        std::string what = "drag: " + mouse(run, "press", from);
        command(run, {0, "frames", {"1"}});
        for (int k = 1; k <= steps && status_ == 0; ++k) {
            float f = static_cast<float>(k) / static_cast<float>(steps);
            mouse(run, "move", {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
            command(run, {0, "frames", {"1"}});
        }
        what += " over " + std::to_string(steps) + " frames, " + mouse(run, "release", to);
        return what;
    }

    // In the balloon game, the balloons that carry the needed letter, where there are any.
    static void keepNeededBalloons(SceneRun& run, std::vector<ObjectRef>& pieces) {
        Engine& e = run.engine();
        auto* b = e.findScript<Balloons>();
        if (!b) return;
        std::vector<ObjectRef> needed;
        for (ObjectRef p : pieces)
            if (Object* o = e.get(p);
                o && o->userData && o->userData->json["letter"].str() == b->neededLetter())
                needed.push_back(p);
        if (!needed.empty()) pieces = needed;
    }

    // Where a game takes the piece: a letter's card, a picture's letter (a balloon is popped by
    // the press itself).
    static std::optional<Vec2> homeOf(SceneRun& run, ObjectRef piece) {
        Engine& e = run.engine();
        if (auto* w = e.findScript<Words>()) {
            ObjectRef card = w->findTargetCard(piece);
            if (card.empty()) return std::nullopt;
            Vec2 p = screenOf(run, card);
            return Vec2{p.x - 30, p.y + 50};
        }
        if (e.findScript<Puzzle>()) {
            Object* o = e.get(piece);
            if (!o || !o->userData || !o->userData->json.isObject()) return std::nullopt;
            ObjectRef letter =
                e.find("puzzle" + std::to_string(o->userData->json["target"].i()) + "_1");
            if (letter.empty()) return std::nullopt;
            Vec3 t = e.world().worldPosition(letter);
            return e.view().worldToScreen({t.x, 0.06f, t.z});  // the row's drop height
        }
        return std::nullopt;
    }

    static bool onButton(SceneRun& run, Vec2 p) {
        Engine& e = run.engine();
        auto hits = e.ui().hitTest(p);
        for (Object* o = hits.empty() ? nullptr : e.get(hits.front()); o; o = e.get(o->parent))
            if (o->button) return true;
        return false;
    }

    // Anywhere on the screen, on a picture, or off the screen altogether (now and then far off any
    // screen, as a broken driver's point would be); off the buttons when
    // the mix says so.
    Vec2 point(SceneRun& run) {
        Vec2 p = anyPoint(run);
        for (int tries = 0; !mix_.onButtons && tries < 20 && onButton(run, p); ++tries)
            p = anyPoint(run);
        return p;
    }

    Vec2 anyPoint(SceneRun& run) {
        int r = pick(10);
        if (r < 3) {
            auto pictures = objects(run, [](const Object& o) { return o.image.has_value(); });
            if (!pictures.empty()) {
                Vec2 p = screenOf(run, pictures[pick(static_cast<int>(pictures.size()))]);
                return {p.x + uniform(-40, 40), p.y + uniform(-40, 40)};
            }
        }
        if (r == 9 && pick(10) == 0)
            return {uniform(-1e38f, 1e38f), uniform(-1e38f, 1e38f)};  // a broken driver
        if (r == 9) return {uniform(-600, 1900), uniform(-600, 1300)};
        return {uniform(0, 1280), uniform(0, 720)};
    }

    template <class Pred>
    std::vector<ObjectRef> objects(SceneRun& run, Pred pred) const {
        std::vector<ObjectRef> out;
        World& w = run.engine().world();
        w.forEach([&](Object& o) {
            if (pred(o) && w.activeInHierarchy(o.self)) out.push_back(o.self);
        });
        return out;
    }

    static Vec2 screenOf(SceneRun& run, ObjectRef r) {
        Engine& e = run.engine();
        return e.view().worldToScreen(e.world().worldPosition(r));
    }

    std::mt19937_64 rng_;
    EventMix mix_;
    int status_ = 0;
};

// One scene of a content folder under a random child. The scene's own buttons take the child
// on to other scenes; when the app quits (the back key in a menu) or has been away from the
// scene too long, the scene starts afresh in a new app. The rules are checked after every frame.
class RandomSession {
  public:
    RandomSession(std::string content, std::string scene, std::uint64_t seed,
                  EventMix mix = EventMix::child(), bool bySwitch = false)
        : content_(std::move(content)),
          scene_(std::move(scene)),
          seed_(seed),
          child_(seed, mix),
          bySwitch_(bySwitch) {
        startApp();
    }

    // Goes on for up to `events` more events; false once a rule is broken (see report()).
    bool play(int events) {
        for (int k = 0; k < events && broken_.empty(); ++k) {
            if (run_->engine().quitRequested() || awayTooLong()) startApp();
            ++event_;
            recent_.push_back(child_.act(*run_));
            if (recent_.size() > 12) recent_.pop_front();
            if (child_.status() != 0)
                broken_ = "the runner failed: " +
                          (run_->errors().empty() ? "" : run_->errors().back().dump());
            if (event_ % 500 == 0) forgetTrace();
        }
        return broken_.empty();
    }

    // What broke, where, and how to get there again.
    std::string report() const {
        std::string last;
        for (const auto& r : recent_) last += "\n  " + r;
        return "scene " + scene_ + ", seed " + std::to_string(seed_) + ", event " +
               std::to_string(event_) + " (app start " + std::to_string(starts_) + ", in scene \"" +
               run_->engine().sceneName() + "\", frame " +
               std::to_string(run_->engine().frameNumber()) + "): " + broken_ +
               "\nlast events:" + last;
    }

    SceneRun& run() { return *run_; }
    int events() const { return event_; }
    int starts() const { return starts_; }
    // Targets the switch outline moved to over the whole session.
    std::size_t highlights() const { return highlights_ + run_->of("highlight").size(); }

  private:
    static constexpr double kSecondsAway = 30;

    void startApp() {
        RunOptions o;
        o.seed = seed_ + static_cast<std::uint64_t>(starts_++);
        run_.reset();  // its end puts the log back on standard error
        run_ = std::make_unique<SceneRun>(content_, o);
        rules_ = std::make_unique<FrameRules>(run_->engine());
        run_->runner().afterFrame = [this] {
            if (broken_.empty()) broken_ = rules_->check();
        };
        run_->engine().settings().setText("lang", language());
        if (bySwitch_) run_->engine().settings().setText("switchPlay", "on");
        // Every other start with the choices that change what is drawn and how it moves.
        if ((seed_ + static_cast<std::uint64_t>(starts_)) % 2 == 1)
            for (const char* key : {"captions", "calmMotion", "bigTargets"})
                run_->engine().settings().setText(key, "on");
        run_->start(scene_);
        leftAt_ = 0;
    }

    // The language the app would be in on reaching the scene: the one its name begins with;
    // for the games, English and Russian by turns.
    std::string language() const {
        for (const char* lang : {"en", "ru"})
            if (scene_.starts_with(lang)) return lang;
        return starts_ % 2 == 1 ? "en" : "ru";
    }

    bool awayTooLong() {
        Engine& e = run_->engine();
        if (e.sceneName() == scene_ || e.sceneName().empty()) {
            leftAt_ = 0;
            return false;
        }
        if (leftAt_ == 0) leftAt_ = e.time();
        return e.time() - leftAt_ > kSecondsAway;
    }

    // The trace and the log are only needed for the last events.
    void forgetTrace() {
        highlights_ += run_->of("highlight").size();
        run_->clearEvents();
        run_->logs.clear();
    }

    std::string content_, scene_;
    std::uint64_t seed_;
    RandomChild child_;
    bool bySwitch_ = false;  // the child plays by switch, as the family chose
    std::unique_ptr<SceneRun> run_;
    std::unique_ptr<FrameRules> rules_;
    std::string broken_;
    std::deque<std::string> recent_;
    double leftAt_ = 0;
    int event_ = 0, starts_ = 0;
    std::size_t highlights_ = 0;
};

}  // namespace abc::testing
