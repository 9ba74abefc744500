#pragma once

// The word game in the headless runner: a content folder made of the fixture and the game's
// own scene file, with helpers to read the layout and to move letters.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "games/words/Words.h"
#include "tests/support/scene_harness.h"

namespace abc::testing {

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A private copy of the fixture with the real Scenes/Words.json; `edit` may change the
// English Words document before the game reads it.
class WordsContent {
  public:
    explicit WordsContent(const std::function<void(Json&)>& edit = {}) {
        namespace fs = std::filesystem;
        static std::atomic<int> serial{0};
        dir_ = fs::path(::testing::TempDir()) /
               ("words_content_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::remove_all(dir_);
        fs::copy(sourcePath("tests/fixtures/words"), dir_, fs::copy_options::recursive);
        fs::create_directories(dir_ / "Scenes");
        fs::copy_file(sourcePath("content/Scenes/Words.json"), dir_ / "Scenes/Words.json");
        if (!edit) return;
        fs::path doc = dir_ / "JSON/enWords.json";
        Json words = Json::parse(readText(doc));
        edit(words);
        std::ofstream(doc, std::ios::binary | std::ios::trunc) << words.dump();
    }
    ~WordsContent() { std::filesystem::remove_all(dir_); }
    std::string path() const { return dir_.string(); }

  private:
    std::filesystem::path dir_;
};

// Document edits.
inline Json textArray(std::initializer_list<const char*> items) {
    Json a = Json::array();
    for (const char* s : items) a.push(Json::text(s));
    return a;
}

// Keeps only the words with these texts, in this order.
inline std::function<void(Json&)> onlyWords(std::vector<std::string> texts) {
    return [texts](Json& doc) {
        Json kept = Json::array();
        for (const auto& t : texts)
            for (const Json& w : doc["words"].children())
                if (w["text"].str() == t) kept.push(w);
        doc.set("words", kept);
    };
}

// A screen point as `drag` takes its target ("X,Y") and as press, release and touch take it ("X
// Y").
inline std::string screenArg(Vec2 p, const char* sep = ",") {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g%s%g", p.x, sep, p.y);
    return buf;
}
inline std::string screenXY(Vec2 p) {
    return screenArg(p, " ");
}

class WordsRun {
  public:
    // `stored` are text settings written before the game starts.
    explicit WordsRun(const std::function<void(Json&)>& edit = {}, const std::string& lang = "en",
                      std::uint64_t seed = 1,
                      const std::vector<std::pair<std::string, std::string>>& stored = {})
        : content(edit), run(content.path(), options(seed)) {
        if (lang != "en") run.engine().settings().setText("lang", lang);
        for (const auto& [key, value] : stored) run.engine().settings().setText(key, value);
        run.start("Words");
        run.frames(1);  // frame 0: the scene is built and the first task laid out
    }
    // The game on another content folder (a real one, say) with these run options (and stored
    // settings).
    WordsRun(const std::string& contentFolder, RunOptions o,
             std::unique_ptr<SettingsStorage> storage = nullptr)
        : run(contentFolder, std::move(o), std::move(storage)) {
        run.start("Words");
        run.frames(1);
    }

    Words& game() { return *run.script<Words>(); }
    Object* get(const std::string& name) { return run.engine().get(run.engine().find(name)); }
    Vec3 local(const std::string& name) { return get(name)->localPos; }
    Json json(const std::string& name) {
        Object* o = run.engine().get(run.engine().world().find(name, false));
        return o && o->userData ? o->userData->json : Json();
    }
    static std::string card(int c) { return "card" + std::to_string(c); }
    static std::string letter(int apple) { return "letter_" + std::to_string(apple); }

    // Names of the letter objects of the task, by apple number.
    std::vector<std::string> letters() {
        std::vector<std::string> out;
        for (int k = 1; k <= 7; ++k)
            if (get(letter(k))) out.push_back(letter(k));
        return out;
    }
    std::string letterOf(const std::string& name) { return json(name)["letter"].str(); }
    // The first letter object showing this letter (lowest apple first).
    std::string letterNamed(const std::string& ch, bool freeOnly = true) {
        for (const auto& l : letters())
            if (letterOf(l) == ch && !(freeOnly && json(l)["blocked"].b())) return l;
        return "";
    }
    // The first free card that takes this letter.
    int freeCardFor(const std::string& ch) {
        for (int c = 1; c <= 7; ++c) {
            Json k = json(card(c));
            if (k && !k["blocked"].b() && k["letter"].str() == ch) return c;
        }
        return 0;
    }

    // Canvas point to screen pixel at the default 1280 x 720 screen.
    static Vec2 screenOf(Vec3 canvas) { return {canvas.x + 640, canvas.y + 360}; }
    // The point a card tests a dropped letter against.
    Vec3 dropPoint(int c) { return local(card(c)) + Vec3{-30, 50, 0}; }

    // A mouse drag of a letter onto a canvas point, then the frame that handles the release.
    void drag(const std::string& name, Vec3 canvasTarget) {
        run.run("drag " + name + " " + screenArg(screenOf(canvasTarget)) + "\nframes 1\n");
    }
    // The same with the first touch.
    void touchDrag(const std::string& name, Vec3 canvasTarget, int frames = 12) {
        Vec2 from = screenOf(local(name)), to = screenOf(canvasTarget);
        std::string s = "touch began " + screenXY(from) + "\nframes 1\n";
        for (int k = 1; k <= frames; ++k) {
            float f = static_cast<float>(k) / static_cast<float>(frames);
            s += "touch moved " +
                 screenXY({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}) +
                 "\nframes 1\n";
        }
        run.run(s + "touch ended " + screenXY(to) + "\nframes 2\n");
    }
    // Picks a letter up, drags it to `at`, puts it exactly there and lets it go (the frame
    // after the release handles it, before the letter can follow the pointer again).
    void dropExactly(const std::string& name, Vec3 at) {
        std::string p = screenXY(screenOf(local(name))), q = screenXY(screenOf(at));
        run.run("press " + p + "\nframes 2\n");
        ASSERT_FALSE(game().drag.held().empty()) << name << " was not picked up";
        run.run("move " + q + "\nframes 1\nrelease " + q + "\nframes 1\n");
        get(name)->localPos = at;
        run.run("frames 1\n");
    }
    // Plays every letter of the task onto its card with the mouse (or with touch).
    void playWord(bool touch = false) {
        for (const auto& l : letters()) {
            if (json(l)["blocked"].b()) continue;
            int c = freeCardFor(letterOf(l));
            ASSERT_NE(c, 0) << "no card for " << l;
            if (touch)
                touchDrag(l, dropPoint(c));
            else
                drag(l, dropPoint(c));
            ASSERT_TRUE(json(l)["blocked"].b()) << l << " was not placed on card " << c;
        }
    }
    // Time passes until the row of cards has arrived (the next button then works).
    void settle() { run.seconds(2.0); }

    // Time passes until the next word is laid out, its letters free to take.
    void nextWord() {
        auto freeLetters = [&] {
            for (const auto& l : letters())
                if (!json(l)["blocked"].b()) return true;
            return false;
        };
        for (int f = 0; f < 20 * 60 && freeLetters(); ++f) run.frames(1);
        for (int f = 0; f < 20 * 60 && !freeLetters(); ++f) run.frames(1);
        ASSERT_TRUE(freeLetters()) << "no next word came";
    }

    std::vector<Json> soundsFrom(std::size_t first) {
        auto all = run.of("sound");
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
    }

    WordsContent content;
    SceneRun run;

  private:
    static RunOptions options(std::uint64_t seed) {
        RunOptions o;
        o.seed = seed;
        return o;
    }
};

}  // namespace abc::testing
