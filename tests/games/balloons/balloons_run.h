#pragma once

// The balloon scene in the headless runner, with the moves a child makes: pressing balloons with
// the mouse or a finger, waiting for a letter to come, finishing words.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "games/balloons/Balloons.h"
#include "tests/support/scene_harness.h"

namespace abc::testing {

enum class Pointer { Mouse, Touch };

class BalloonsRun {
  public:
    // `help`: the games' help as the family chose it; empty: nothing stored.
    explicit BalloonsRun(const std::string& lang = "en", std::uint64_t seed = 1,
                         const std::string& content = "tests/fixtures/balloons",
                         const std::string& help = "")
        : BalloonsRun(lang, options(seed), content, help) {}
    BalloonsRun(const std::string& lang, RunOptions o, const std::string& content,
                const std::string& help = "")
        : run(content, std::move(o)) {
        run.engine().settings().setText("lang", lang);
        if (!help.empty()) run.engine().settings().setText("gameHelp", help);
        run.start("Balloons");
        run.frames(1);
        game = run.script<Balloons>();
    }

    Engine& engine() { return run.engine(); }
    Object& object(ObjectRef r) {
        Object* o = engine().get(r);
        EXPECT_NE(o, nullptr);
        static Object none;
        return o ? *o : none;
    }
    Object* find(const std::string& name) { return engine().get(engine().find(name)); }
    Json desc(ObjectRef r) { return engine().userData(r).json; }
    bool alive(ObjectRef r) { return engine().get(r) != nullptr; }
    double now() const { return const_cast<SceneRun&>(run).engine().time(); }

    bool rising(ObjectRef b) {
        Json free = desc(b)["free"];
        return alive(b) && free.isBool() && !free.b();
    }
    // The letter a balloon carries now, or nothing.
    ObjectRef letterOf(ObjectRef b) {
        Object* o = engine().get(b);
        if (o)
            for (ObjectRef c : o->children)
                if (engine().get(c)->name != "glow") return c;
        return {};
    }
    bool glows(ObjectRef b) {
        Object* o = engine().get(b);
        if (o)
            for (ObjectRef c : o->children)
                if (engine().get(c)->name == "glow") return true;
        return false;
    }

    // The rising balloon that carries `letter` and is well inside the screen, lowest first.
    ObjectRef visibleBalloonWith(const std::string& letter) {
        ObjectRef best;
        float bestY = 1e9f;
        for (ObjectRef b : game->balloons) {
            if (!rising(b) || desc(b)["letter"].str() != letter) continue;
            float y = object(b).localPos.y;
            if (y > -280 && y < 200 && y < bestY) best = b, bestY = y;
        }
        return best;
    }

    Vec2 screenOf(ObjectRef r) {
        return engine().view().worldToScreen(engine().world().worldPosition(r));
    }

    // Press and release at a screen point: the pop happens in the frame after the press.
    void tap(Vec2 p, Pointer how = Pointer::Mouse) {
        std::string xy = std::to_string(p.x) + " " + std::to_string(p.y);
        if (how == Pointer::Mouse)
            run.run("press " + xy + "\nframes 1\nrelease " + xy + "\nframes 1\nframes 1\n");
        else
            run.run("touch began " + xy + "\nframes 1\ntouch ended " + xy +
                    "\nframes 1\nframes 1\n");
    }
    void tapBalloon(ObjectRef b, Pointer how = Pointer::Mouse) { tap(screenOf(b), how); }

    // Stops a balloon at (x, y), so that a press finds it there. Nothing else passes x = 540.
    ObjectRef hold(ObjectRef b, float x = 540, float y = 0) {
        engine().tweens().kill(b);
        object(b).localPos = {x, y, 0};
        return b;
    }
    // Waits up to `seconds` for a rising balloon that carries `letter`, wherever it is.
    ObjectRef waitForRising(const std::string& letter, double seconds = 6) {
        for (int f = 0; f < seconds * 60; ++f, run.frames(1))
            for (ObjectRef b : game->balloons)
                if (rising(b) && desc(b)["letter"].str() == letter) return b;
        return {};
    }

    // Waits up to `seconds` for a balloon with the needed letter and pops it; false if none came.
    bool popNeeded(Pointer how = Pointer::Mouse, double seconds = 12) {
        std::string needed = game->neededLetter();
        for (int f = 0; f < seconds * 60; ++f) {
            if (ObjectRef b = visibleBalloonWith(needed); !b.empty()) {
                tapBalloon(b, how);
                return true;
            }
            run.frames(1);
        }
        return false;
    }

    // Pops the word's remaining letters one by one, each after the one before has landed;
    // returns the word that was played.
    std::string finishWord(Pointer how = Pointer::Mouse) {
        std::string word = game->words["words"].at(game->word_num)["text"].str();
        int letters = static_cast<int>(game->wordLetters().size());
        while (game->letter_num < letters) {
            if (!popNeeded(how)) {
                ADD_FAILURE() << "no balloon with " << game->neededLetter() << " in " << word;
                return word;
            }
            run.seconds(1.05);
        }
        return word;
    }
    // From a finished word to the next one in play.
    void waitForNextWord() { run.seconds(4.05); }

    SceneRun run;
    Balloons* game = nullptr;

  private:
    static RunOptions options(std::uint64_t seed) {
        RunOptions o;
        o.seed = seed;
        return o;
    }
};

}  // namespace abc::testing
