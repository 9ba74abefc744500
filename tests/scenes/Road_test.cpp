/*
 * Drives the real scenes with scripted taps and waits, then compares what the run recorded (scene
 * names, sounds, settings writes, log lines) with what the content should give. One test follows a
 * single route from the splash to a letter page and back to the board; the other steps through the
 * whole letter list of each language. Both end by requiring a log without warnings or errors.
 */
#include <algorithm>

#include "scenes/Letter.h"
#include "tests/scenes/nav_support.h"

// The navigation scenes on the real content: documents, scene files, pictures and sounds.
namespace abc::testing {
namespace {

// Searching backwards from position 0 matches only at the start of a line, so one that merely
// mentions an error further on is not collected.
std::vector<std::string> problems(const SceneRun& run) {
    std::vector<std::string> out;
    for (const auto& l : run.logs)
        if (l.rfind("warning", 0) == 0 || l.rfind("error", 0) == 0) out.push_back(l);
    return out;
}

// A missing box, or one without data, gives an empty string, so the caller's comparison fails
// instead of a null pointer being followed.
std::string shownLetter(SceneRun& run) {
    Object* box = run.engine().get(run.engine().world().find("box_letter", false));
    return box && box->userData ? box->userData->json["name"].str() : "";
}

TEST(NavigationRoad, WalksFromTheSplashToTheLettersAndBackHome) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content", device("English"));
    run.start("Splash");
    run.run("wait 2.5");
    ASSERT_EQ(sceneNames(run).back(), "enMainmenu");
    run.run("tap item1\nwait 1");
    ASSERT_EQ(sceneNames(run).back(), "enAlphabet");
    EXPECT_EQ(run.sounds().back(), "en_alphabet_title");
    run.run("tap card_2\nwait 1");
    ASSERT_EQ(sceneNames(run).back(), "enLetter");
    EXPECT_EQ(shownLetter(run), "Cc");
    EXPECT_EQ(run.sounds().back(), "en_letter_c");

    run.run("tap play");
    // Stops at the fourth write, or after 60 seconds if the pages never turn.
    for (int s = 0; s < 60 && writesOf(run, "letter_num").size() < 4; ++s) run.seconds(1);
    std::vector<std::int64_t> steps;
    for (auto w : writesOf(run, "letter_num")) steps.push_back(w.value);
    EXPECT_EQ(steps, (std::vector<std::int64_t>{2, 3, 4, 5}));  // the card, then three letters
    run.run("wait 0.5");
    EXPECT_EQ(shownLetter(run), "Ff");

    run.run("tap home\nwait 1");
    EXPECT_EQ(sceneNames(run).back(), "enAlphabet");
    // The default of -1 makes a key that was never written fail too.
    EXPECT_EQ(run.engine().settings().getInt("autoplay", -1), 0);
    EXPECT_EQ(problems(run), std::vector<std::string>{});
}

// Every card of both boards opens its page, and "next" walks every page with its pictures and
// narration, wrapping from the last letter to the first.
TEST(NavigationRoad, EveryLetterOfBothLanguagesHasItsCardAndItsPage) {
    ASSERT_TRUE(contentGenerated());
    for (const std::string lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        SceneRun run("content");
        run.engine().settings().setText("lang", lang);
        // Set before the start so that the page opens on entry 0, where the loop below begins.
        run.engine().settings().setInt("letter_num", 0);
        run.start(lang + "Letter");
        run.frames(1);
        Json list = run.script<Letter>()->cfg["list"];
        // An empty list would make the remainder below a division by zero.
        ASSERT_GT(list.size(), 0u);
        // One round more than there are entries: with 26, k = 26 expects entry 0 again, which
        // proves the wrap.
        for (std::size_t k = 0; k <= list.size(); ++k) {
            Json entry = list.at(k % list.size());
            SCOPED_TRACE(entry["items"].at(0)["name"].str());
            EXPECT_EQ(shownLetter(run), entry["items"].at(0)["name"].str());
            EXPECT_EQ(run.sounds().back(), split(entry["startsnd"].str(), ',')[0]);
            for (const char* box : {"box_letter", "box_1", "box_2", "box_3"}) {
                Object* c = run.engine().get(run.engine().world().find(box));
                ASSERT_NE(c, nullptr);
                // Its hit area and its picture, beside the highlight of the picture being named.
                auto kept = std::count_if(c->children.begin(), c->children.end(), [&](ObjectRef k) {
                    const std::string& name = run.engine().get(k)->name;
                    return name != "glow" && name != "word" && name != "fading";
                });
                EXPECT_EQ(kept, 2) << box;
            }
            run.run("tap next\nwait 0.7");
        }
        run.run("tap home\nwait 1");
        ASSERT_EQ(sceneNames(run).back(), lang + "Alphabet");
        for (std::size_t k = 0; k < list.size(); ++k)
            EXPECT_FALSE(run.engine().world().find("card_" + std::to_string(k)).empty()) << k;
        // Cards count from 0, so 26 letters end at card_25 and card_26 must not exist.
        EXPECT_TRUE(run.engine().world().find("card_" + std::to_string(list.size())).empty());
        EXPECT_EQ(problems(run), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace abc::testing
