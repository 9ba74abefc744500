#pragma once

// A Puzzle scene on the fixture content, with the look-ups the puzzle tests share.

#include <string>

#include "games/puzzle/Puzzle.h"
#include "tests/support/scene_harness.h"

namespace abc::testing {

inline RunOptions seeded(std::uint64_t seed) {
    RunOptions o;
    o.seed = seed;
    return o;
}

class PuzzleRun {
  public:
    // `help`: the games' help as the family chose it; empty: nothing stored.
    explicit PuzzleRun(RunOptions o = {}, const std::string& content = "tests/fixtures/puzzle",
                       const std::string& lang = "en", const std::string& help = "")
        : run(content, o) {
        if (lang != "en") run.engine().settings().setText("lang", lang);
        if (!help.empty()) run.engine().settings().setText("gameHelp", help);
        run.start("Puzzle");
        run.frames(1);
    }

    Puzzle& puzzle() { return *run.script<Puzzle>(); }
    Engine& engine() { return run.engine(); }
    ObjectRef ref(const std::string& name) { return engine().find(name); }
    Object& object(const std::string& name) { return *engine().get(ref(name)); }
    Vec3 world(const std::string& name) { return engine().world().worldPosition(ref(name)); }
    Vec2 screen(const std::string& name) { return engine().view().worldToScreen(world(name)); }

    static std::string piece(int slot) { return "puzzle" + std::to_string(slot) + "_2"; }
    static std::string target(int i) { return "puzzle" + std::to_string(i) + "_1"; }
    Json description(int slot) { return object(piece(slot)).userData->json; }
    int targetOf(int slot) { return static_cast<int>(description(slot)["target"].i()); }
    int slotOf(int target) {
        for (int k = 1; k <= 3; ++k)
            if (targetOf(k) == target) return k;
        return 0;
    }
    float handOpacity() { return object("hand").image->color.a; }

    // Waits out the slide-in of the scene start or of a restart.
    void settle() { run.seconds(1.3); }
    // Drags the piece of a slot onto its own letter with the mouse; the release is handled by the
    // frame after the drag.
    void place(int slot) {
        run.run("drag " + piece(slot) + " " + target(targetOf(slot)) + "\nframes 1");
    }
    void placeAll() {
        for (int k = 1; k <= 3; ++k) place(k);
    }
    // The frame of the first trace event of a kind with a field value, or -1.
    std::int64_t frameOf(const std::string& ev, const std::string& key, const std::string& value,
                         std::int64_t after = -1) {
        for (const Json& e : run.of(ev))
            if (e[key].str() == value && e["frame"].i() > after) return e["frame"].i();
        return -1;
    }

    SceneRun run;
};

inline std::string at(Vec2 p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

}  // namespace abc::testing
