// Missing pictures and sounds, and files that are not what their names say: the scene goes on,
// draws nothing for the picture, skips the sound, and says so in its log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/robustness/broken_content.h"
#include "tests/robustness/random_child.h"

namespace abc::testing {
namespace {

// Whether some object shows the picture, and whether every one that does has nothing to draw.
::testing::AssertionResult drawsNothing(Engine& e, const std::string& picture) {
    int shown = 0, drawn = 0;
    e.world().forEach([&](Object& o) {
        if (!o.image || o.image->source != picture) return;
        ++shown;
        drawn += static_cast<bool>(o.image->texture);
    });
    if (shown == 0) return ::testing::AssertionFailure() << "no object shows " << picture;
    if (drawn > 0) return ::testing::AssertionFailure() << drawn << " objects draw " << picture;
    return ::testing::AssertionSuccess();
}

TEST(BadResources, TheLetterPageGoesOnPastMissingAndBrokenPicturesAndSounds) {
    ASSERT_TRUE(contentGenerated());
    BrokenContent c;
    c.remove("Pictures/Letter/en/pair_a.png");
    c.replaceWithText("Pictures/Letter/en/apple.png");
    c.remove("Sounds/en_letter_a.ogg");
    c.replaceWithText("Sounds/en_word_apple.ogg");
    c.remove("Sounds/en_isfor_apple.ogg");
    SceneRun run(c.path());
    run.start("enLetter");
    run.seconds(10);

    EXPECT_TRUE(run.logged("missing picture \"Pictures/Letter/en/pair_a\""));
    EXPECT_TRUE(run.logged("unreadable picture \"Pictures/Letter/en/apple\""));
    EXPECT_TRUE(run.logged("missing sound \"Sounds/en_letter_a\""));
    EXPECT_TRUE(run.logged("missing sound \"Sounds/en_isfor_apple\""));
    EXPECT_TRUE(drawsNothing(run.engine(), "Pictures/Letter/en/pair_a"));
    EXPECT_TRUE(drawsNothing(run.engine(), "Pictures/Letter/en/apple"));
    // The narration skips both sounds and plays the rest.
    EXPECT_EQ(run.sounds(), (std::vector<std::string>{"en_word_ant", "en_word_airplane"}));

    run.clearEvents();
    run.run("tap box_1\nframes 5\ntap box_2\nframes 5\n");
    EXPECT_EQ(run.sounds(), (std::vector<std::string>{"en_word_ant"}));
    EXPECT_TRUE(run.logged("unreadable sound \"Sounds/en_word_apple\""));
    EXPECT_TRUE(run.errors().empty());
}

// A quarter of all pictures and sounds gone and another quarter not what they say, then random
// input over every scene: each goes on with every rule holding.
TEST(BadResources, EverySceneGoesOnUnderRandomInputWithHalfItsPicturesAndSoundsBroken) {
    ASSERT_TRUE(contentGenerated());
    BrokenContent c;
    std::vector<std::string> files;
    for (const char* sub : {"Pictures", "Sounds"})
        for (const auto& f : std::filesystem::recursive_directory_iterator(c.dir() / sub))
            if (f.is_regular_file())
                files.push_back(std::filesystem::relative(f.path(), c.dir()).string());
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i % 4 == 0) c.remove(files[i]);
        if (i % 4 == 1) c.replaceWithText(files[i]);
    }

    for (const std::string& scene : sceneFiles("content")) {
        SCOPED_TRACE(scene);
        RandomSession session(c.path(), scene, 77);
        ASSERT_TRUE(session.play(100)) << session.report();
        EXPECT_TRUE(session.run().logged("missing picture") ||
                    session.run().logged("unreadable picture"));
        ASSERT_TRUE(session.play(1400)) << session.report();
    }
}

}  // namespace
}  // namespace abc::testing
