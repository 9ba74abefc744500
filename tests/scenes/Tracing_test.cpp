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

// The stroke with a child's wobble: to one side and the other of it by up to `by`, the way it
// goes at each point taken over a few points so that a sharp corner is rounded, not crossed.
Stroke wobbly(const Stroke& s, float by, float width) {
    Stroke out;
    float along = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i > 0) along += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
        Vec2 a = s[i < 2 ? 0 : i - 2], b = s[std::min(i + 2, s.size() - 1)];
        float len = std::hypot(b.x - a.x, b.y - a.y);
        Vec2 n = len > 0 ? Vec2{(b.y - a.y) / len, -(b.x - a.x) / len} : Vec2{0, 0};
        float off = by * std::sin(along / (0.9f * width));
        out.push_back({s[i].x + n.x * off, s[i].y + n.y * off});
    }
    return out;
}

// Random points anywhere in the letter's square (the picture's 320 x 320), the same on every
// machine.
struct Scribbler {
    std::uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 320;
    }
    Stroke points(int n) {
        Stroke out;
        for (int i = 0; i < n; ++i) out.push_back({next(), next()});
        return out;
    }
};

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
    double share() { return state()["share"].f(); }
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

// A wobbly but continuous trace, within the band, writes every letter too.
TEST(Tracing, AWobblyTraceAlongTheStrokesWritesEveryLetter) {
    for (const char* lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        Trace t(lang, 0);
        for (const Letter& l : lettersOf(lang)) {
            SCOPED_TRACE(l.name);
            ASSERT_EQ(t.letter(), l.name);
            for (const Stroke& s : l.strokes) t.path(wobbly(s, 0.3f * l.width, l.width), 0.5);
            ASSERT_TRUE(t.done()) << t.state().dump();
            t.run().seconds(4);
            t.settle();
        }
    }
}

// Four scribbles over the letter, each through 40 random points, as the child who found the
// old tracer writing letters by itself did: no letter is written, in the record or on the
// screen, and no stroke gets beyond its first tenth. (A scribble that happens to start on the
// dot and run straight along the stroke does write that part: about one run of four in 25 over
// all the letters has one; the seeds are fixed.)
TEST(Tracing, RandomScribblesWriteNothing) {
    struct Case {
        const char* lang;
        const char* letter;
        std::uint32_t seed;
    };
    const Case cases[] = {
        {"en", "A", 1}, {"en", "A", 2},  {"en", "a", 13}, {"en", "W", 4},
        {"en", "s", 5}, {"en", "k", 6},  {"ru", "Ж", 7},  {"ru", "д", 8},
        {"ru", "Я", 9}, {"ru", "ю", 10}, {"ru", "Ё", 11}, {"ru", "ф", 12},
    };
    RunOptions o;
    o.progressFile = (scratchDir() / "scribbles.json").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.letter) + " seed " + std::to_string(c.seed));
        Trace t(c.lang, walkPlace(c.lang, c.letter), -1, {}, {}, o);
        Scribbler random{c.seed};
        double most = 0;
        for (int scribble = 0; scribble < 4; ++scribble) {
            t.path(random.points(41), 1.5);
            ASSERT_EQ(t.stroke(), 0);
            most = std::max(most, t.share());
        }
        EXPECT_LE(most, 0.1);
        EXPECT_FALSE(t.done());
        t.run().run("dump-progress");
        EXPECT_FALSE(t.run()
                         .of("progress")
                         .back()["values"]
                         .has(std::string(c.lang) + "." + c.letter + ".written"));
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

TEST(Tracing, AFingerThatWandersOffTheBandStopsAndGoesOnWhereItStopped) {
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
    // Back on the stroke after so long away, without lifting: still nothing; pressed again where
    // it stopped, it goes on to the stroke's end.
    for (std::size_t i = half; i < bar.size(); ++i) t.move(bar[i]);
    t.release(bar.back());
    EXPECT_EQ(t.point(), reached);
    t.path(Stroke(bar.begin() + reached, bar.end()));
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
    for (LangLetter c : {LangLetter{"en", "O"},
                         {"en", "s"},
                         {"en", "W"},
                         {"en", "M"},
                         {"en", "z"},
                         {"ru", "Ё"},
                         {"ru", "ф"},
                         {"ru", "Ж"}}) {
        SCOPED_TRACE(c.letter);
        Letter l = letterOf(c.lang, c.letter);
        Trace t(c.lang, walkPlace(c.lang, c.letter));
        // Six frames a stroke: each frame passes several of the stroke's points, each of them
        // recorded, so the zigzag's corners are not cut.
        for (const Stroke& s : l.strokes) t.path(s, 0.1);
        EXPECT_TRUE(t.done());
    }
}

// What the guides show, frame by frame: the dot's size, how far the arrow stands from the dot
// beyond its place, the ring where to come back, the stray ink's opacity.
struct Guides {
    float dotScale = 0, arrowPush = 0, ring = 0, stray = 0;
    Vec2 ringAt, dotAt;  // where the ring and the dot were when the ring was most opaque

    void look(Trace& t) {
        Object* dot = t.object("Canvas/Letter/dot");
        Object* arrow = t.object("Canvas/Letter/arrow");
        Object* comeBack = t.object("Canvas/Letter/comeBack");
        Object* ink = t.object("Canvas/Letter/Ink/stray");
        dotScale = std::max(dotScale, dot->localScale.x);
        Vec3 d = arrow->localPos - dot->localPos;
        arrowPush = std::max(arrowPush, std::hypot(d.x, d.y) - 50);
        if (comeBack->image->color.a > ring) {
            ring = comeBack->image->color.a;
            ringAt = {comeBack->localPos.x, comeBack->localPos.y};
            dotAt = {dot->localPos.x, dot->localPos.y};
        }
        if (!ink->line->points.empty()) stray = std::max(stray, ink->line->color.a);
    }
    // Looks after each of `frames` frames.
    void watch(Trace& t, int frames) {
        for (int f = 0; f < frames; ++f) {
            t.run().frames(1);
            look(t);
        }
    }
};

// Each slip has its own gentle cue, and only its own: a press away from the dot makes the dot
// swell and the finger's ink fade; going back along the stroke pushes the arrow the right way;
// leaving the stroke plays a soft sound and shows a ring at the dot, where to come back.
TEST(Tracing, EachSlipHasItsOwnCue) {
    enum Slip { PressedAway, Backwards, LeftBand };
    for (LangLetter c : {LangLetter{"en", "T"}, {"ru", "П"}}) {
        Letter l = letterOf(c.lang, c.letter);
        const Stroke& first = l.strokes[0];
        std::size_t third = first.size() / 3;
        for (Slip slip : {PressedAway, Backwards, LeftBand}) {
            SCOPED_TRACE(std::string(c.letter) + " slip " + std::to_string(slip));
            Trace t(c.lang, walkPlace(c.lang, c.letter));
            Guides g;
            t.run().clearEvents();
            if (slip == PressedAway) {
                t.press(first.back());
                t.move(first[first.size() - 2]);
                g.watch(t, 10);
                t.release(first[first.size() - 2]);
            } else {
                t.press(first[0]);
                for (std::size_t i = 0; i <= 2 * third; ++i) t.move(first[i]);
                if (slip == Backwards)
                    for (std::size_t i = 2 * third; i-- > 0;) t.move(first[i]);
                else
                    t.move(shifted(first, 2 * l.width)[2 * third]);
                g.look(t);
                t.release(first[0]);
            }
            g.watch(t, 60);
            EXPECT_TRUE(t.object("Canvas/Letter/Ink/stray")->line->points.empty())
                << "a stray touch's ink has faded away";
            auto sounds = t.run().sounds();
            bool soft = std::find(sounds.begin(), sounds.end(), "trace_off") != sounds.end();
            EXPECT_EQ(g.dotScale > 0.5f * 1.3f, slip == PressedAway) << g.dotScale;
            EXPECT_EQ(g.stray > 0.2f, slip == PressedAway) << g.stray;
            EXPECT_EQ(g.arrowPush > 15, slip == Backwards) << g.arrowPush;
            EXPECT_EQ(g.ring > 0.3f, slip == LeftBand) << g.ring;
            EXPECT_EQ(soft, slip == LeftBand);
            if (slip == LeftBand) {
                EXPECT_NEAR(g.ringAt.x, g.dotAt.x, 0.5f);
                EXPECT_NEAR(g.ringAt.y, g.dotAt.y, 0.5f);
            }
            EXPECT_FALSE(t.object("Canvas/Letter/Ink/stroke1"));
            EXPECT_TRUE(t.run().errors().empty());
        }
    }
}

// Three tries on a stroke that each came to nothing, and the hand writes that stroke at once
// (that one only); a tap is not a try.
TEST(Tracing, AfterThreeFailedTriesTheHandWritesTheStrokeAtOnce) {
    Letter l = letterOf("ru", "Ж");
    Trace t("ru", walkPlace("ru", "Ж"));
    auto handShown = [&t] { return t.object("Canvas/hand")->image->color.a > 0.5f; };
    auto demoPieces = [&t] { return t.object("Canvas/Letter/Demo")->children.size(); };
    t.run().seconds(12);  // the first showing is over
    ASSERT_EQ(demoPieces(), 0u);
    const Stroke& stem = l.strokes[0];
    Stroke wrongWay(stem.rbegin(), stem.rend());
    t.press(stem[0]);
    t.release(stem[0]);  // a tap
    for (int tries = 0; tries < 3; ++tries) {
        EXPECT_FALSE(handShown()) << tries;
        t.path(wrongWay, 0.3);
        t.run().frames(1);
    }
    EXPECT_EQ(t.state()["failed"].i(), 0) << "counted and forgotten";
    t.run().seconds(0.5);
    EXPECT_TRUE(handShown());
    std::size_t most = 0;
    for (int f = 0; f < 60 * 4; ++f) {
        t.run().frames(1);
        most = std::max(most, demoPieces());
    }
    EXPECT_EQ(most, 1u) << "the stroke to write, not the rest";
    EXPECT_EQ(t.stroke(), 0);
}

// The arrow points the way each letter's first stroke goes over its first stretch (about an
// ink width), whatever little kink the stroke begins with.
TEST(Tracing, TheArrowPointsTheWayEveryFirstStrokeGoes) {
    for (const char* lang : {"en", "ru"}) {
        Trace t(lang, 0);
        for (const Letter& l : lettersOf(lang)) {
            SCOPED_TRACE(l.name);
            ASSERT_EQ(t.letter(), l.name);
            // The stroke's way: the mean of its directions to its points from half to one and a
            // half ink widths on (picture pixels, y down, so y is turned over).
            const Stroke& s = l.strokes[0];
            Vec2 way{0, 0};
            float along = 0;
            for (std::size_t i = 1; i < s.size(); ++i) {
                along += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
                if (along < 0.4f * l.width || along > 1.2f * l.width) continue;
                float d = std::hypot(s[i].x - s[0].x, s[i].y - s[0].y);
                way = {way.x + (s[i].x - s[0].x) / d, way.y - (s[i].y - s[0].y) / d};
            }
            if (way.x == 0 && way.y == 0) way = {s.back().x - s[0].x, s[0].y - s.back().y};
            float wanted = std::atan2(way.y, way.x) * 180 / 3.14159265f;
            float shown = t.object("Canvas/Letter/arrow")->localRot;
            float off = std::remainder(shown - wanted, 360.0f);
            EXPECT_LE(std::abs(off), 15) << "shown " << shown << ", the stroke " << wanted;
            t.run().run("tap next\nframes 2");
            t.settle();
        }
    }
}

// A tap on the big letter says it; a tap that writes a dot writes it; a trace still writes.
TEST(Tracing, ATapOnTheLetterSaysIt) {
    Letter i = letterOf("en", "i");
    Trace t("en", walkPlace("en", "i"));
    t.run().seconds(8);  // the first showing is over
    t.run().clearEvents();
    const Stroke& stem = i.strokes[0];
    t.press(stem[stem.size() / 2]);
    t.release(stem[stem.size() / 2]);
    t.run().frames(1);
    EXPECT_EQ(t.run().sounds(), std::vector<std::string>{"en_letter_i"});
    EXPECT_EQ(t.point(), 0);
    t.run().seconds(1.5);
    t.path(stem, 0.4);
    ASSERT_EQ(t.stroke(), 1);
    t.run().clearEvents();
    t.press(i.strokes[1][0]);
    t.release(i.strokes[1][0]);
    t.run().frames(1);
    EXPECT_TRUE(t.done());
    auto said = t.run().sounds();
    EXPECT_EQ(std::count(said.begin(), said.end(), "en_letter_i"), 1) << "once, for the letter";
}

// On a small screen the band is never narrower than a fingertip: 24 CSS pixels.
TEST(Tracing, OnAPhoneTheBandIsAFingertipWide) {
    RunOptions small;
    small.width = 640;
    small.height = 360;
    for (float ratio : {1.0f, 2.0f}) {
        SCOPED_TRACE(ratio);
        Letter l = letterOf("en", "l");
        Trace t("en", walkPlace("en", "l"), -1, {}, {}, small);
        t.run().engine().view().pixelsPerPoint = ratio;
        // 40 screen pixels to the side: 20 CSS pixels at twice the density; on this screen a
        // picture pixel of the letter is 0.875 screen pixels.
        t.path(shifted(l.strokes[0], 40 / 0.875f), 0.5);
        EXPECT_EQ(t.done(), ratio == 2.0f) << t.share();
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
