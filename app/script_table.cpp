#include "app/script_table.h"

#include "app/document_schemas.h"
#include "games/balloons/Balloons.h"
#include "games/puzzle/Puzzle.h"
#include "games/read/Read.h"
#include "games/words/Words.h"
#include "scenes/Album.h"
#include "scenes/Alphabet.h"
#include "scenes/Chooser.h"
#include "scenes/Gate.h"
#include "scenes/Letter.h"
#include "scenes/Mainmenu.h"
#include "scenes/Parents.h"
#include "scenes/Report.h"
#include "scenes/Rest.h"
#include "scenes/Splash.h"
#include "scenes/Tracing.h"

namespace abc {
namespace {

using Row = SceneScriptRow;

// The gate's time over a menu is a grown-up's: open, it stops the menu's play.
bool gateOpen(const Script& s) {
    return static_cast<const Gate&>(s).isOpen();
}

// Tracing from the menu walks through the alphabet, not the letter of the last page.
void traceFromTheStart(Engine& e) {
    e.settings().setInt("trace_page", -1);
}

}  // namespace

// Every scene script class the scene files may name, and all the app knows of each: one row a
// class. Each document is read with its kind's schema (app/document_schemas.cpp).
const ScriptRegistry& sceneScripts() {
    static const ScriptRegistry table = [] {
        ScriptRegistry r;
        r.add(Row::of<Splash>("Splash")
                  .reads("JSON/Splash", schemas::splash())
                  .counts(PlayTime::NotPlay));
        r.add(Row::of<Mainmenu>("Mainmenu")
                  .reads("JSON/Mainmenu", schemas::menu())
                  .mayRead("JSON/Profiles", schemas::profiles())
                  .counts(PlayTime::Play)
                  .namedPerLanguage());
        r.add(Row::of<Alphabet>("Alphabet")
                  .reads("JSON/{%LANG%}Alphabet", schemas::board())
                  .counts(PlayTime::Play)
                  .menuTile(1)
                  .namedPerLanguage());
        r.add(Row::of<Letter>("Letter")
                  .reads("JSON/{%LANG%}Letter", schemas::letters())
                  .namesAhead(Letter::picturesAhead)
                  .counts(PlayTime::Play)
                  .namedPerLanguage());
        r.add(Row::of<Puzzle>("Puzzle")
                  .reads("JSON/{%LANG%}Puzzle", schemas::puzzle())
                  .mayRead("JSON/Stickers", schemas::stickers())
                  .namesAhead(Puzzle::picturesAhead)
                  .counts(PlayTime::Play)
                  .records("puzzle")
                  .menuTile(2));
        r.add(Row::of<Words>("Words")
                  .reads("JSON/{%LANG%}Words", schemas::words())
                  .mayRead("JSON/Stickers", schemas::stickers())
                  .namesAhead(Words::picturesAhead)
                  .counts(PlayTime::Play)
                  .records("words")
                  .menuTile(3));
        r.add(Row::of<Balloons>("Balloons")
                  .reads("JSON/{%LANG%}Balloons", schemas::balloons())
                  .reads("JSON/{%LANG%}Words", schemas::balloonWords())
                  .mayRead("JSON/Stickers", schemas::stickers())
                  .namesAhead(Balloons::picturesAhead)
                  .counts(PlayTime::Play)
                  .records("balloons")
                  .menuTile(4));
        r.add(Row::of<Tracing>("Tracing")
                  .reads("JSON/{%LANG%}Tracing", schemas::tracing())
                  .reads("JSON/{%LANG%}Strokes", schemas::strokes())
                  .namesAhead(Tracing::picturesAhead)
                  .counts(PlayTime::Play)
                  .menuTile(5, traceFromTheStart));
        r.add(Row::of<Read>("Read")
                  .reads("JSON/{%LANG%}Read", schemas::read())
                  .mayRead("JSON/Stickers", schemas::stickers())
                  .namesAhead(Read::picturesAhead)
                  .counts(PlayTime::Play)
                  .records("read")
                  .menuTile(6));
        r.add(Row::of<Album>("Album")
                  .reads("JSON/Stickers", schemas::stickers())
                  .counts(PlayTime::Play));
        r.add(Row::of<Report>("Report")
                  .reads("JSON/{%LANG%}Letter", schemas::letters())
                  .mayRead("JSON/Profiles", schemas::profiles())
                  .counts(PlayTime::NotPlay));
        r.add(Row::of<Gate>("Gate")
                  .reads("JSON/{%LANG%}Gate", schemas::gate())
                  .counts(PlayTime::Neither, gateOpen));
        r.add(Row::of<Parents>("Parents")
                  .reads("JSON/{%LANG%}Parents", schemas::parents())
                  .reads("JSON/Splash", schemas::splash())
                  .mayRead("JSON/Profiles", schemas::profiles())
                  .counts(PlayTime::NotPlay));
        r.add(Row::of<Chooser>("Chooser")
                  .reads("JSON/Profiles", schemas::profiles())
                  .counts(PlayTime::NotPlay));
        r.add(Row::of<Rest>("Rest")
                  .reads("JSON/{%LANG%}Rest", schemas::rest())
                  .counts(PlayTime::NotPlay));
        return r;
    }();
    return table;
}

}  // namespace abc
