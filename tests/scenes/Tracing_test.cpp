// Letter tracing on the real content and stroke documents, driven through the headless runner
// the way a finger would: paths along the strokes as the documents give them.

#include "scenes/Tracing.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "framework/progress.h"
#include "tests/robustness/broken_content.h"
#include "tests/scenes/nav_support.h"
#include "tests/support/scratch.h"

namespace abc::testing {
namespace {

using Stroke = std::vector<Vec2>;  // the letter picture's canvas units, x right, y down

struct LangLetter {
    const char* lang;
    const char* letter;
};

struct Letter {
    std::string name;
    std::vector<Stroke> strokes;
    float width = 0;  // the typical width of its ink
};

Json document(const std::string& name) {
    std::ifstream f(sourcePath("content/JSON/" + name + ".json"));
    std::stringstream text;
    text << f.rdbuf();
    return Json::parse(text.str());
}

// The clips that say the letters' names, in the alphabet's order.
std::vector<std::string> letterSounds(const std::string& lang) {
    std::vector<std::string> out;
    Json letters = document(lang + "Tracing")["letters"];
    for (std::size_t i = 0; i < letters.size(); ++i) out.push_back(letters.at(i)["snd"].str());
    return out;
}

// The stroke document's letters in its order (the alphabet's, capital then small).
std::vector<Letter> lettersOf(const std::string& lang) {
    std::vector<Letter> out;
    Json letters = document(lang + "Strokes")["letters"];
    for (std::size_t i = 0; i < letters.size(); ++i) {
        Json e = letters.at(i);
        Letter l{e["name"].str(), {}, e["width"].f()};
        for (std::size_t s = 0; s < e["strokes"].size(); ++s) {
            Stroke pts;
            Json stroke = e["strokes"].at(s);
            for (std::size_t k = 0; k < stroke.size(); ++k)
                pts.push_back({stroke.at(k).at(0).f(), stroke.at(k).at(1).f()});
            l.strokes.push_back(pts);
        }
        out.push_back(l);
    }
    return out;
}

Letter letterOf(const std::string& lang, const std::string& name) {
    for (const Letter& l : lettersOf(lang))
        if (l.name == name) return l;
    ADD_FAILURE() << "no strokes for " << name;
    return {};
}

// Where a letter's walk through the alphabet puts it: capitals even, small letters odd.
int walkPlace(const std::string& lang, const std::string& name) {
    auto all = lettersOf(lang);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].name == name) return static_cast<int>(i);
    return -1;
}

// The stroke moved `by` pixels to one side, across its way at each point.
Stroke shifted(const Stroke& s, float by) {
    Stroke out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        Vec2 a = s[i == 0 ? 0 : i - 1], b = s[i + 1 < s.size() ? i + 1 : i];
        float len = std::hypot(b.x - a.x, b.y - a.y);
        Vec2 n = len > 0 ? Vec2{(b.y - a.y) / len, -(b.x - a.x) / len} : Vec2{0, 0};
        out.push_back({s[i].x + n.x * by, s[i].y + n.y * by});
    }
    return out;
}

class Trace {
  public:
    // The tracing scene, walking from `walk`, or writing the letter of page `page`, with the
    // parent area's choices given as key and value and the letters the child missed.
    using Choices = std::vector<std::pair<std::string, std::string>>;
    Trace(const std::string& lang, int walk, int page = -1, const Choices& choices = {},
          const std::vector<std::string>& missed = {}, RunOptions options = {})
        : run_("content", std::move(options)), lang_(lang) {
        Settings& s = run_.engine().settings();
        for (const auto& [key, value] : choices) s.setText(key, value);
        for (const std::string& letter : missed)
            Progress::of(run_.engine()).missed(lang, Game{"puzzle"}, letter);
        s.setText("lang", lang);
        s.setInt("trace_walk_" + lang, walk);
        s.setInt("trace_page", page);
        run_.start("Tracing");
        settle();
    }

    SceneRun& run() { return run_; }
    Json state() { return object("Canvas/Letter")->userData->json; }
    std::string letter() { return state()["letter"].str(); }
    std::int64_t stroke() { return state()["stroke"].i(); }
    std::int64_t point() { return state()["point"].i(); }
    bool done() { return state()["done"].b(); }
    Object* object(const std::string& name) {
        return run_.engine().get(run_.engine().world().find(name, false));
    }

    // The letter has grown to its size, so picture pixels map to the screen as they will stay.
    void settle() { run_.seconds(0.6); }

    // A picture pixel of the letter on the screen (pixels, origin bottom-left).
    Vec2 screen(Vec2 px) {
        ObjectRef frame = run_.engine().world().find("Canvas/Letter", false);
        Vec2 size = object("Canvas/Letter/pale")->image->size;
        Affine m = run_.engine().world().worldMatrix(frame);
        return run_.engine().view().worldToScreen(
            m.apply({px.x - size.x / 2, size.y / 2 - px.y, 0}));
    }
    std::string at(Vec2 px) {
        Vec2 p = screen(px);
        return std::to_string(p.x) + "," + std::to_string(p.y);
    }

    // Pressed at the stroke's first point, moved along it over `seconds`, released at its end.
    void path(const Stroke& s, double seconds = 0.5) {
        std::string cmd = "path";
        for (Vec2 p : s) cmd += " " + at(p);
        run_.run(cmd + " " + std::to_string(seconds));
    }
    // One frame each.
    void press(Vec2 px) { run_.run("press " + spaced(px) + "\nframes 1"); }
    void move(Vec2 px) { run_.run("move " + spaced(px) + "\nframes 1"); }
    void release(Vec2 px) { run_.run("release " + spaced(px) + "\nframes 1"); }

  private:
    std::string spaced(Vec2 px) {
        Vec2 p = screen(px);
        return std::to_string(p.x) + " " + std::to_string(p.y);
    }

    SceneRun run_;
    std::string lang_;
};

// Every letter of both alphabets, capitals and small letters, in the walk's order: each stroke
// traced in order writes it, the letter says its name, and the walk goes on to the next.
TEST(Tracing, EveryLetterOfBothAlphabetsIsWrittenStrokeByStrokeInTheWalk) {
    for (const char* lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        Trace t(lang, 0);
        std::vector<Letter> letters = lettersOf(lang);
        ASSERT_EQ(letters.size(), std::string(lang) == "en" ? 52u : 66u);
        std::vector<std::string> names = letterSounds(lang);
        ASSERT_EQ(names.size() * 2, letters.size());
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const Letter& l = letters[i];
            SCOPED_TRACE(l.name);
            t.run().clearEvents();
            ASSERT_EQ(t.letter(), l.name);
            ASSERT_EQ(t.state()["strokes"].i(), static_cast<std::int64_t>(l.strokes.size()));
            for (std::size_t s = 0; s < l.strokes.size(); ++s) {
                ASSERT_EQ(t.stroke(), static_cast<std::int64_t>(s));
                t.path(l.strokes[s], 0.4);
            }
            ASSERT_TRUE(t.done());
            for (std::size_t s = 1; s <= l.strokes.size(); ++s)
                EXPECT_TRUE(t.object("Canvas/Letter/Ink/stroke" + std::to_string(s))) << s;
            auto played = t.run().sounds();
            EXPECT_NE(std::find(played.begin(), played.end(), names[i / 2]), played.end());
            t.run().clearEvents();
            t.run().seconds(4);  // the name, the chime, the praise, then the next letter
            t.settle();
        }
        EXPECT_EQ(t.letter(), letters.front().name);  // after the last, the first again
        EXPECT_TRUE(t.run().errors().empty());
    }
}

TEST(Tracing, AWrongWayOrAnotherStrokeFirstDoesNotAdvance) {
    for (LangLetter c : {LangLetter{"en", "E"}, {"en", "k"}, {"ru", "Ж"}, {"ru", "Щ"}}) {
        SCOPED_TRACE(c.letter);
        Letter l = letterOf(c.lang, c.letter);
        Trace t(c.lang, walkPlace(c.lang, c.letter));
        Stroke back(l.strokes[0].rbegin(), l.strokes[0].rend());
        t.path(back);
        t.path(l.strokes[1]);
        t.path(l.strokes.back());
        EXPECT_EQ(t.stroke(), 0);
        // E's top bar begins where its stem does: a touch there may take the stem's first point.
        EXPECT_LE(t.point(), 1);
        EXPECT_FALSE(t.object("Canvas/Letter/Ink/stroke1"));
        // The right stroke the right way still writes it.
        t.path(l.strokes[0]);
        EXPECT_EQ(t.stroke(), 1);
    }
}

TEST(Tracing, AFingerThatWandersOffTheBandStopsAndGoesOnWhenItComesBack) {
    Letter l = letterOf("en", "T");
    const Stroke& bar = l.strokes[0];
    ASSERT_GE(bar.size(), 10u);
    Trace t("en", walkPlace("en", "T"));
    std::size_t half = bar.size() / 2;
    t.press(bar[0]);
    for (std::size_t i = 0; i <= half; ++i) t.move(bar[i]);
    // Off to the side, two bands away, then along the stroke there: nothing advances.
    Stroke away = shifted(bar, 2 * l.width);
    t.move(away[half]);
    std::int64_t reached = t.point();
    EXPECT_GE(reached, static_cast<std::int64_t>(half) - 2);
    for (std::size_t i = half; i < bar.size(); ++i) t.move(away[i]);
    EXPECT_EQ(t.point(), reached);
    EXPECT_EQ(t.stroke(), 0);
    // Back at the stroke where it left, without lifting: it goes on to the stroke's end.
    for (std::size_t i = half; i < bar.size(); ++i) t.move(bar[i]);
    t.release(bar.back());
    EXPECT_EQ(t.stroke(), 1);

    // A lift halfway keeps what was done; pressing where it stopped goes on from there.
    const Stroke& stem = l.strokes[1];
    t.path(Stroke(stem.begin(), stem.begin() + static_cast<std::ptrdiff_t>(stem.size() / 2)));
    reached = t.point();
    ASSERT_EQ(t.stroke(), 1);
    ASSERT_GT(reached, 0);
    ASSERT_LT(reached, static_cast<std::int64_t>(stem.size()));
    t.path(Stroke(stem.begin() + reached, stem.end()));
    EXPECT_TRUE(t.done());
}

TEST(Tracing, AFastFingerThatSkipsPointsStillWritesTheLetter) {
    for (LangLetter c : {LangLetter{"en", "O"}, {"en", "s"}, {"ru", "Ё"}, {"ru", "ф"}}) {
        SCOPED_TRACE(c.letter);
        Letter l = letterOf(c.lang, c.letter);
        Trace t(c.lang, walkPlace(c.lang, c.letter));
        // Six frames a stroke: each frame's move leaps over several of the stroke's points.
        for (const Stroke& s : l.strokes) t.path(s, 0.1);
        EXPECT_TRUE(t.done());
    }
}

TEST(Tracing, TheHandShowsHowFirstAndAfterTenIdleSecondsDrawingTheStrokesInOrder) {
    Letter l = letterOf("ru", "Ж");
    Trace t("ru", walkPlace("ru", "Ж"));
    auto handShown = [&t] { return t.object("Canvas/hand")->image->color.a > 0.5f; };
    // The demonstration's pieces of ink, one a stroke, and how long each has grown.
    auto demo = [&t] {
        std::vector<std::size_t> grown;
        for (ObjectRef c : t.object("Canvas/Letter/Demo")->children)
            if (Object* o = t.run().engine().get(c); o && o->line)
                grown.push_back(o->line->points.size());
        return grown;
    };
    // Watches the hand until it has gone again: the pieces appear one after another, each
    // complete before the next begins.
    auto watch = [&] {
        std::size_t most = 0;
        bool inOrder = true;
        for (int f = 0; f < 60 * 20 && (most == 0 || !demo().empty()); ++f) {
            t.run().frames(1);
            auto d = demo();
            most = std::max(most, d.size());
            for (std::size_t k = 0; k + 1 < d.size(); ++k)
                inOrder = inOrder && d[k] >= l.strokes[k].size();
        }
        EXPECT_TRUE(inOrder);
        return most;
    };
    EXPECT_EQ(watch(), l.strokes.size()) << "before the first try";
    EXPECT_FALSE(handShown());

    // A try, then the finger lifts: ten seconds later the hand shows the strokes still to do.
    t.path(l.strokes[0]);
    ASSERT_EQ(t.stroke(), 1);
    t.run().seconds(9.5);
    EXPECT_FALSE(handShown());
    EXPECT_TRUE(demo().empty());
    t.run().seconds(0.8);
    EXPECT_TRUE(handShown());
    EXPECT_EQ(watch(), l.strokes.size() - 1);
    EXPECT_EQ(t.stroke(), 1) << "showing how writes nothing for the child";

    // A press while the hand writes stops it at once.
    t.run().seconds(10.2);
    ASSERT_FALSE(demo().empty());
    t.press(l.strokes[1][0]);
    t.run().frames(1);
    EXPECT_TRUE(demo().empty());
}

TEST(Tracing, ThePencilOfALetterPageWritesThatLetterAndGoesBackToThePage) {
    SceneRun run("content");
    Settings& s = run.engine().settings();
    s.setText("lang", "ru");
    s.setInt("letter_num", 5);  // Е
    s.setInt("trace_walk_ru", 9);
    run.start("ruLetter");
    run.run("wait 1\ntap trace\nwait 1.5");
    EXPECT_EQ(sceneNames(run).back(), "Tracing");
    Object* frame = run.engine().get(run.engine().world().find("Canvas/Letter", false));
    EXPECT_EQ(frame->userData->json["letter"].str(), "Е");
    EXPECT_EQ(s.getInt("trace_walk_ru", -1), 9) << "the walk's place is kept";
}

TEST(Tracing, APageWritesItsCapitalThenItsSmallLetterThenReturns) {
    Letter upper = letterOf("en", "K"), lower = letterOf("en", "k");
    Trace t("en", 0, 10);
    EXPECT_EQ(t.letter(), "K");
    for (const Stroke& s : upper.strokes) t.path(s);
    t.run().seconds(4.5);
    EXPECT_EQ(t.letter(), "k");
    for (const Stroke& s : lower.strokes) t.path(s);
    t.run().seconds(5);
    EXPECT_EQ(sceneNames(t.run()).back(), "enLetter");
}

// A letter written to its end is saved in the child's record at once, its capital and its small
// letter counting for the same letter; a letter only begun counts nothing.
TEST(Tracing, AWrittenLetterCountsInTheChildsRecordAsSoonAsItIsWritten) {
    RunOptions o;
    o.progressFile = (scratchDir() / "progress.json").string();
    auto saved = [&o](const char* key) {
        std::ifstream f(o.progressFile);
        std::stringstream text;
        text << f.rdbuf();
        Json v = Json::parse(text.str())[key];
        return v.isNumber() ? v.i() : 0;
    };
    Letter upper = letterOf("ru", "Ё"), lower = letterOf("ru", "ё");
    Trace t("ru", 0, 6, {}, {}, o);  // the page of Ё
    for (const Stroke& s : upper.strokes) t.path(s);
    ASSERT_TRUE(t.done());
    EXPECT_EQ(saved("ru.Ё.written"), 1) << "on the device before the praise is over";
    t.run().seconds(4.5);
    ASSERT_EQ(t.letter(), "ё");
    t.path(lower.strokes[0]);
    ASSERT_FALSE(t.done());
    t.run().run("dump-progress");
    EXPECT_EQ(t.run().of("progress").back()["values"]["ru.Ё.written"].i(), 1);
    for (std::size_t s = 1; s < lower.strokes.size(); ++s) t.path(lower.strokes[s]);
    ASSERT_TRUE(t.done());
    EXPECT_EQ(saved("ru.Ё.written"), 2);
    EXPECT_EQ(saved("ru.Е.written"), 0) << "Ё is a letter of its own";
}

// Writes a letter's strokes in order and waits for what comes next.
void write(Trace& t, const std::string& lang) {
    for (const Stroke& s : letterOf(lang, t.letter()).strokes) t.path(s);
    t.run().seconds(4.5);
}

TEST(Tracing, WritesOnlyTheCasesTheFamilyChose) {
    struct Case {
        const char* letterCase;
        int page;
        std::vector<std::string> letters;  // written in turn
        const char* after;                 // the scene at the end
    };
    const Case cases[] = {
        {"upper", -1, {"A", "B", "C"}, "Tracing"}, {"lower", -1, {"a", "b", "c"}, "Tracing"},
        {"both", -1, {"A", "a", "B"}, "Tracing"},  {"upper", 10, {"K"}, "enLetter"},
        {"lower", 10, {"k"}, "enLetter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.letterCase) + " page " + std::to_string(c.page));
        Trace t("en", 0, c.page, {{"letterCase", c.letterCase}});
        for (const std::string& letter : c.letters) {
            ASSERT_EQ(t.letter(), letter);
            write(t, "en");
        }
        EXPECT_EQ(sceneNames(t.run()).back(), c.after);
    }
}

// With practice on, the walk goes on to the letters the child missed most, each once, then the
// rest in turn; off, to the next.
TEST(Tracing, WithPracticeOnTheWalkGoesToTheLettersTheChildNeeds) {
    struct Case {
        int practice;
        std::vector<std::string> letters;
    };
    for (auto c : {Case{1, {"a", "K", "k", "R", "r", "S"}}, Case{0, {"a", "B", "b", "C"}}}) {
        SCOPED_TRACE(c.practice);
        Trace t("en", 1, -1, {}, {"K", "K", "K", "R", "R"});
        t.run().engine().settings().setInt("practice", c.practice);
        for (const std::string& letter : c.letters) {
            ASSERT_EQ(t.letter(), letter);
            write(t, "en");
        }
    }
}

TEST(Tracing, AWrittenLetterIsSaidAsTheFamilyChose) {
    struct Case {
        const char* letterVoice;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"names", {"en_letter_b"}},
        {"sounds", {"en_sound_b"}},
        {"name_sound", {"en_letter_b", "en_sound_b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letterVoice);
        Trace t("en", 2, -1, {{"letterVoice", c.letterVoice}});
        t.run().clearEvents();
        write(t, "en");
        std::vector<std::string> voices;
        for (const std::string& clip : t.run().sounds())
            if (clip.starts_with("en_letter_") || clip.starts_with("en_sound_"))
                voices.push_back(clip);
        EXPECT_EQ(voices, c.said);
    }
}

TEST(Tracing, TheMenuTileWalksOnFromWhereTheLastVisitStopped) {
    for (const char* lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        SceneRun run("content");
        Settings& s = run.engine().settings();
        s.setText("lang", lang);
        s.setInt("trace_page", 3);  // a page's letter from an earlier visit
        s.setInt(std::string("trace_walk_") + lang, 7);
        run.start(std::string(lang) + "Mainmenu");
        run.run("wait 1\ntap item5\nwait 1.5");
        EXPECT_EQ(sceneNames(run).back(), "Tracing");
        Object* frame = run.engine().get(run.engine().world().find("Canvas/Letter", false));
        EXPECT_EQ(frame->userData->json["letter"].str(), lettersOf(lang)[7].name);
    }
}

// A document the scene cannot use is a log line naming what is wrong; the scene goes on with
// what it can use, a finger across it and the next button change nothing else.
TEST(Tracing, GoesOnPastBrokenStrokesAndTracingDocuments) {
    Json strokes = document("enStrokes");
    std::string a = strokes["letters"].at(0).dump();
    std::string brokenA = R"({"name":"A","img":"upper_a","width":69,"strokes":[[[160,"x"],[1]],)" +
                          strokes["letters"].at(0)["strokes"].at(2).dump() + "]}";
    std::string text = strokes.dump();
    text.replace(text.find(a), a.size(), brokenA);
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        int page;
        const char* logged;
    };
    const Case cases[] = {
        {"strokes not JSON", "JSON/enStrokes.json", "not a document", -1, "no stroke document"},
        {"points not two numbers", "JSON/enStrokes.json", text, -1,
         "\"A\" stroke 1 point 1 is not two numbers; left out"},
        {"no letters to write", "JSON/enTracing.json",
         R"({"strokes": "JSON/enStrokes", "outline": "outline_", "letters": []})", -1,
         "no strokes for \"\""},
        {"a page beyond the alphabet", "JSON/enTracing.json", document("enTracing").dump(), 99,
         "letter 99 is not in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrokenContent broken;
        broken.remove(c.file);
        std::ofstream(broken.dir() / c.file) << c.text;
        SceneRun run(broken.path());
        run.engine().settings().setText("lang", "en");
        run.engine().settings().setInt("trace_page", c.page);
        run.start("Tracing");
        run.run(
            "wait 1\npath 300,100 900,600 640,360 0.5\ntap next\nwait 1\n"
            "path 640,534 537,296 472,149 0.5\nwait 12");
        EXPECT_TRUE(run.logged(c.logged)) << (run.logs.empty() ? "" : run.logs.back());
        EXPECT_EQ(sceneNames(run), std::vector<std::string>{"Tracing"});
        EXPECT_TRUE(run.errors().empty());
    }
}

}  // namespace
}  // namespace abc::testing
