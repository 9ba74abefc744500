#include <gtest/gtest.h>

#include <algorithm>

#include "tests/games/words/words_run.h"

namespace abc::testing {
namespace {

// The app's own content: ten words in each language, letters dragged alternately with the
// mouse and with touch, then the help hand when the child stops.
TEST(WordsOnAppContent, PlaysTenWordsInBothLanguagesAndShowsTheHandWhenLeftAlone) {
    ASSERT_TRUE(contentGenerated());
    for (std::string lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        RunOptions o;
        o.seed = 11;
        SceneRun run("content", o);
        run.engine().settings().setText("lang", lang);
        run.start("Words");
        run.seconds(2);
        Words* game = run.script<Words>();
        ASSERT_NE(game, nullptr);
        int dragged = 0;
        for (int word = 0; word < 10; ++word) {
            SCOPED_TRACE(word);
            Engine& e = run.engine();
            for (int apple = 1; apple <= 7; ++apple) {
                ObjectRef l = e.find("letter_" + std::to_string(apple));
                if (l.empty()) continue;
                Json d = e.get(l)->userData->json;
                ObjectRef card = game->findTargetCard(l);
                ASSERT_FALSE(card.empty());
                Vec3 to = e.get(card)->localPos + Vec3{-30, 50, 0};
                Vec2 from = WordsRun::screenOf(e.get(l)->localPos), at = WordsRun::screenOf(to);
                if (dragged++ % 2 == 0) {
                    run.run("drag letter_" + std::to_string(apple) + " " + screenArg(at) +
                            "\nframes 1\n");
                } else {
                    run.run("touch began " + screenXY(from) + "\nframes 1\ntouch moved " +
                            screenXY(at) + "\nframes 1\ntouch ended " + screenXY(at) +
                            "\nframes 2\n");
                }
                ASSERT_TRUE(d["blocked"].b()) << d["letter"].str();
            }
            EXPECT_EQ(game->counter, 0);
            // The praise is said, the word hidden, and the next one laid out.
            for (int frame = 0; frame < 15 * 60 && game->counter == 0; ++frame) run.frames(1);
            run.seconds(2);
        }
        auto sounds = run.sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "crystal"), 10);
        // Left alone in the eleventh task, the child is shown the hand.
        float shown = 0;
        for (int frame = 0; frame < 11 * 60; ++frame) {
            run.frames(1);
            shown = std::max(shown, run.engine().get(run.engine().find("hand"))->image->color.a);
        }
        EXPECT_FLOAT_EQ(shown, 1);
        EXPECT_TRUE(run.errors().empty());
    }
}

}  // namespace
}  // namespace abc::testing
