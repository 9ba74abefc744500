#include "app/script_table.h"

#include "games/balloons/Balloons.h"
#include "games/puzzle/Puzzle.h"
#include "games/words/Words.h"
#include "scenes/Album.h"
#include "scenes/Alphabet.h"
#include "scenes/Gate.h"
#include "scenes/Letter.h"
#include "scenes/Mainmenu.h"
#include "scenes/Parents.h"
#include "scenes/Report.h"
#include "scenes/Rest.h"
#include "scenes/Splash.h"
#include "scenes/Tracing.h"

namespace abc {

const ScriptRegistry& sceneScripts() {
    static const ScriptRegistry table = [] {
        ScriptRegistry r;
        r.add("Splash", [] { return std::make_unique<Splash>(); });
        r.add("Mainmenu", [] { return std::make_unique<Mainmenu>(); });
        r.add("Alphabet", [] { return std::make_unique<Alphabet>(); });
        r.add(
            "Letter", [] { return std::make_unique<Letter>(); }, Letter::picturesAhead);
        r.add(
            "Puzzle", [] { return std::make_unique<Puzzle>(); }, Puzzle::picturesAhead);
        r.add(
            "Balloons", [] { return std::make_unique<Balloons>(); }, Balloons::picturesAhead);
        r.add(
            "Words", [] { return std::make_unique<Words>(); }, Words::picturesAhead);
        r.add(
            "Tracing", [] { return std::make_unique<Tracing>(); }, Tracing::picturesAhead);
        r.add("Album", [] { return std::make_unique<Album>(); });
        r.add("Report", [] { return std::make_unique<Report>(); });
        r.add("Gate", [] { return std::make_unique<Gate>(); });
        r.add("Parents", [] { return std::make_unique<Parents>(); });
        r.add("Rest", [] { return std::make_unique<Rest>(); });
        return r;
    }();
    return table;
}

}  // namespace abc
