#include <gtest/gtest.h>

#include <set>

#include "tests/games/words/words_run.h"

namespace abc::testing {
namespace {

struct RowCase {
    const char* word;
    std::vector<float> xs;
};

// The fixture's words, or one word of seven letters of the fixture's alphabet, as long as the
// longest words of the real game.
std::function<void(Json&)> wordsOf(const std::string& text) {
    if (text.size() < 7) return onlyWords({text});
    return [text](Json& doc) {
        Json word = doc["words"].at(0);
        word.set("text", text);
        Json words = Json::array();
        words.push(word);
        doc.set("words", words);
    };
}

TEST(WordsLayout, SlidesOneCardPerLetterIntoTheRowAndLeavesTheOthersParked) {
    for (const RowCase& c :
         {RowCase{"CAT", {-138, 27, 192}}, RowCase{"BOOT", {-215, -50, 115, 280}},
          RowCase{"GOODCAT", {-502, -342, -182, -22, 138, 298, 458}}}) {
        SCOPED_TRACE(c.word);
        WordsRun w(wordsOf(c.word));
        w.settle();
        std::string text = c.word;
        for (int k = 1; k <= 7; ++k) {
            Vec3 at = w.local(WordsRun::card(k));
            if (k <= static_cast<int>(c.xs.size())) {
                EXPECT_FLOAT_EQ(at.x, c.xs[k - 1]) << "card " << k;
                EXPECT_EQ(w.json(WordsRun::card(k))["letter"].str(), text.substr(k - 1, 1));
            } else {
                EXPECT_FLOAT_EQ(at.x, 750) << "card " << k;
                EXPECT_TRUE(w.json(WordsRun::card(k)).isNothing()) << "card " << k;
            }
            EXPECT_FLOAT_EQ(at.y, -245.7f) << "card " << k;
        }
        EXPECT_EQ(w.letters().size(), text.size());
        EXPECT_EQ(w.game().counter, static_cast<int>(text.size()));
    }
}

// The drawn rectangle of an object's picture on the canvas (its parents unscaled, as here).
struct Box {
    float left, bottom, right, top;
};
Box drawnBox(const Object& o, Vec3 offset = {}) {
    float w = o.image->size.x * o.localScale.x, h = o.image->size.y * o.localScale.y;
    float x = o.localPos.x + offset.x, y = o.localPos.y + offset.y;
    return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

TEST(WordsLayout, AFullRowOfSevenCardsTouchesNoButtonAndStaysOnTheCanvas) {
    WordsRun w(wordsOf("GOODCAT"));
    w.settle();
    for (int k = 1; k <= 7; ++k) {
        // A card is drawn by its slot, a child off its centre.
        Object& row = *w.get(WordsRun::card(k));
        Object& slot = *w.run.engine().get(row.children.front());
        Box card = drawnBox(slot, row.localPos);
        EXPECT_GE(card.left, -640) << "card " << k;
        EXPECT_LE(card.right, 640) << "card " << k;
        for (const char* button : {"home", "next"}) {
            Box b = drawnBox(*w.get(button));
            bool apart = card.right < b.left || b.right < card.left || card.top < b.bottom ||
                         b.top < card.bottom;
            EXPECT_TRUE(apart) << "card " << k << " touches " << button;
        }
    }
}

TEST(WordsLayout, PutsEachLetterOnItsOwnAppleAndDescribesIt) {
    WordsRun w(onlyWords({"BOOT"}));
    w.settle();
    Json doc = w.game().cfg;
    std::set<std::string> shown;
    for (const auto& l : w.letters()) {
        Json d = w.json(l);
        const std::string ch = d["letter"].str();
        shown.insert(ch);
        Object* o = w.get(l);
        EXPECT_EQ(d["name"].str(), l);
        EXPECT_EQ(o->tag, "DRAGGED");
        EXPECT_FALSE(d["blocked"].b());
        // "O" gives its own scales; the others take the defaults.
        float rest = ch == "O" ? 0.3f : 0.25f;
        EXPECT_FLOAT_EQ(d["scale"].f(), rest) << l;
        EXPECT_FLOAT_EQ(d["scale2"].f(), ch == "O" ? 0.4f : 0.35f) << l;
        EXPECT_FLOAT_EQ(o->localScale.x, rest) << l;
        // Home: the apple's place plus the entry's offset ("T" lies 10 right and 5 up).
        Vec3 apple = w.local("apple" + l.substr(7));
        Vec3 offset = ch == "T" ? Vec3{10, 5, 0} : Vec3{0, -5, 0};
        EXPECT_FLOAT_EQ(o->localPos.x, apple.x + offset.x) << l;
        EXPECT_FLOAT_EQ(o->localPos.y, apple.y + offset.y) << l;
    }
    EXPECT_EQ(shown, (std::set<std::string>{"B", "O", "T"}));
    // The cards' copies are taken before the home and the name are written; the document is
    // untouched.
    Json copy = w.json("card2");
    EXPECT_EQ(copy["pos"].str(), "0,-5");
    EXPECT_EQ(copy["name"].str(), "O");
    EXPECT_FLOAT_EQ(copy["scale"].f(), 0);
    EXPECT_FALSE(doc["letters"].at(6).has("letter"));
    // The word picture sits in the picture holder at the word's scale.
    Object* holder = w.get("card");
    ASSERT_EQ(holder->children.size(), 1u);
    Object* picture = w.run.engine().get(holder->children[0]);
    EXPECT_EQ(picture->name, "Pictures/en/Words/boot");
    EXPECT_EQ(picture->image->source, "Pictures/en/Words/boot");
    EXPECT_FLOAT_EQ(picture->localScale.x, 0.8f);
    EXPECT_FLOAT_EQ(picture->localPos.x, 5);
}

TEST(WordsLayout, WritesTheHomePositionWithOneDecimalPerNumber) {
    WordsRun w([](Json& doc) {
        onlyWords({"CAT"})(doc);
        Json layout = Json::array();
        for (int k = 0; k < 7; ++k) layout.push(Json::text("(100.26, 40)"));
        Json layouts = Json::array();
        layouts.push(layout);
        doc.set("apples", layouts);
        for (Json l : doc["letters"].children()) l.set("pos", "0,0");
    });
    for (const auto& l : w.letters()) {
        EXPECT_EQ(w.json(l)["pos"].str(), "(100.3, 40.0)") << l;
        EXPECT_FLOAT_EQ(w.local(l).x, 100.3f);
    }
}

TEST(WordsLayout, UsesEveryWordOnceInACycleAndPlaysTheTitlesInTurn) {
    WordsRun w;
    std::vector<int> order{w.game().word_n};
    for (int task = 1; task < 7; ++task) {
        w.settle();
        ASSERT_FALSE(w.game().isAnimating);
        w.run.run("tap next\nwait 0.5\n");
        order.push_back(w.game().word_n);
    }
    std::set<int> firstCycle(order.begin(), order.begin() + 5);
    EXPECT_EQ(firstCycle.size(), 5u);
    EXPECT_EQ(w.game().al_nn.size(), 3u);  // the second cycle has used two words

    std::vector<std::string> titles;
    for (const auto& s : w.run.sounds())
        if (s.rfind("title_", 0) == 0) titles.push_back(s);
    EXPECT_EQ(titles, (std::vector<std::string>{"title_1", "title_2", "title_3", "title_1",
                                                "title_2", "title_3", "title_1"}));
}

TEST(WordsLayout, SpellsARussianWordLetterByLetter) {
    WordsRun w({}, "ru");
    w.settle();
    EXPECT_EQ(w.game().lang, "ru");
    EXPECT_EQ(w.json("card1")["letter"].str(), "К");
    EXPECT_EQ(w.json("card2")["letter"].str(), "О");
    EXPECT_EQ(w.json("card3")["letter"].str(), "Т");
    EXPECT_FLOAT_EQ(w.local("card4").x, 750);
    ASSERT_EQ(w.letters().size(), 3u);
    EXPECT_EQ(w.get(w.letters()[0])->image->source.rfind("Pictures/ru/Letters/", 0), 0u);
    w.playWord();
    EXPECT_EQ(w.game().counter, 0);
}

TEST(WordsLayout, SkipsACharacterWithoutALetterButStillLetsTheNextButtonMoveOn) {
    WordsRun w([](Json& doc) {
        Json odd = doc["words"].at(0).copy();
        odd.set("text", "CXT");
        Json words = Json::array();
        words.push(odd);
        doc.set("words", words);
    });
    w.settle();
    EXPECT_EQ(w.letters().size(), 2u);
    EXPECT_TRUE(w.json("card2").isNothing());
    EXPECT_FLOAT_EQ(w.local("card2").x, 27);  // the card still takes its place in the row
    EXPECT_TRUE(w.run.logged("no letter \"X\""));
    w.playWord();
    EXPECT_EQ(w.game().counter, 1);
    ASSERT_FALSE(w.game().isAnimating);
    std::size_t before = w.run.sounds().size();
    w.run.run("tap next\nwait 0.5\n");
    ASSERT_GT(w.run.sounds().size(), before);
    EXPECT_EQ(w.run.sounds()[before], "title_2");
}

struct BadDocument {
    const char* what;
    std::function<void(Json&)> edit;
    const char* logLine;
    bool buildsTask;
    const char* lang = "en";
};

TEST(WordsDocument, AnIncompleteDocumentIsLoggedAndNeverCrashesTheScene) {
    const std::vector<BadDocument> cases{
        {"no words", [](Json& d) { d.set("words", Json::array()); }, "has no words", false},
        {"no apple layouts", [](Json& d) { d.set("apples", Json::array()); },
         "has no apple layouts", false},
        {"words not a list", [](Json& d) { d.set("words", Json::text("CAT")); }, "has no words",
         false},
        {"no document for the language", {}, "has no words", false, "xx"},
        {"no titles", [](Json& d) { d["sounds"].set("titles", Json::array()); }, "no title sounds",
         true},
        {"no praise", [](Json& d) { d["sounds"].set("valid", Json::array()); }, "no praise sounds",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WordsRun w(c.edit, c.lang);
        w.settle();
        EXPECT_EQ(!w.letters().empty(), c.buildsTask);
        if (c.buildsTask) w.playWord();
        w.run.run("tap card\ntap next\nwait 1\ntap next\nwait 12\ntap home\nwait 1\n");
        EXPECT_TRUE(w.run.logged(c.logLine));
        EXPECT_TRUE(w.run.errors().empty());
    }
}

}  // namespace
}  // namespace abc::testing
