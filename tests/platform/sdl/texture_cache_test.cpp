#ifdef ALPHABET_HAVE_SDL
// Textures of SDL's renderer (offscreen driver) across fades: the next scene's pictures are
// decoded on the worker and uploaded while the cover is shut, so the frame that builds the scene
// neither decodes nor uploads; art two scenes share is decoded once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "framework/initiate.h"
#include "framework/progress.h"
#include "platform/sdl/video.h"
#include "tests/support/content.h"
#include "tests/support/scene_harness.h"

namespace abc {
namespace {

struct FrameWork {
    std::size_t decoded = 0, decodedHere = 0, uploaded = 0;
};

TEST(TextureCache, AFadesScenePicturesAreUploadedWhileItCoversAndSharedArtIsDecodedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto video = SdlVideo::open({1280, 720, false, false});
    ASSERT_TRUE(video) << "no offscreen renderer";
    {
        testing::SceneRun run("tests/fixtures/perf");
        video->attach(run.engine());
        SdlTextures& textures = video->textures();
        std::vector<std::pair<std::string, FrameWork>> frames;  // the scene each frame ended in
        FrameWork before;
        run.runner().afterFrame = [&] {
            FrameWork now{textures.picturesDecoded(), textures.picturesDecodedHere(),
                          textures.bytesUploaded()};
            frames.push_back({run.engine().sceneName(),
                              {now.decoded - before.decoded, now.decodedHere - before.decodedHere,
                               now.uploaded - before.uploaded}});
            before = now;
        };
        run.start("Start");
        run.frames(2);
        for (const char* scene : {"Menu", "Start", "Menu"}) {
            frames.clear();
            Initiate::Fade(run.engine(), scene, kBlack, 6);
            textures.waitForDecoding();  // the worker's time: the frames of the closing cover
            run.run("wait 1.5");
            ASSERT_EQ(run.engine().sceneName(), scene);
            auto built = std::find_if(frames.begin(), frames.end(),
                                      [&](const auto& f) { return f.first == scene; });
            ASSERT_NE(built, frames.end());
            EXPECT_EQ(built->second.uploaded, 0u) << "the frame that built " << scene;
            for (const auto& f : frames) EXPECT_EQ(f.second.decodedHere, 0u) << scene;
        }
        EXPECT_EQ(textures.picturesDecoded(), 2u);  // bg and dot, once each
        EXPECT_EQ(textures.bytesUploaded(), (40u * 30u + 10u * 10u) * 4u);
        run.engine().resources().releaseAll();
    }
}

// A fade into a game names its first task's pictures and the round strip's, and each game names
// its next task's pictures as the old task ends (the next button here, the praise after a
// finished task): the worker decodes them, so building the task decodes nothing on the main
// thread. Tracing names the letter after the one being written as it appears. Balloons decode
// every letter a balloon may carry as the game starts. Practice draws its tasks by the record's
// weights, and the names ahead follow the same draws.
TEST(TextureCache, AGamesNextTaskIsDecodedAheadOfItsBuild) {
    ASSERT_TRUE(testing::contentGenerated());
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto video = SdlVideo::open({1280, 720, false, false});
    ASSERT_TRUE(video) << "no offscreen renderer";
    // "both": a word's first letter a capital, the rest small, each its own picture.
    for (auto [letters, practice] : {std::pair{"scene", 0}, {"both", 0}, {"scene", 1}})
        for (const char* game : {"Words", "Puzzle", "Balloons", "Tracing"}) {
            SCOPED_TRACE(std::string(game) + ", letters " + letters +
                         (practice ? ", practice" : ""));
            testing::SceneRun run("content");
            video->attach(run.engine());
            SdlTextures& textures = video->textures();
            run.engine().settings().setText("letterCase", letters);
            run.engine().settings().setInt(Progress::kPracticeKey, practice);
            run.start("enMainmenu");
            run.frames(2);
            std::size_t here = textures.picturesDecodedHere();
            Initiate::Fade(run.engine(), game, kBlack, 6);
            textures.waitForDecoding();  // the worker's time: the frames of the closing cover
            run.run("wait 1.5");
            ASSERT_EQ(run.engine().sceneName(), game);
            EXPECT_EQ(textures.picturesDecodedHere(), here) << "the fade into the game";
            // The worker's time: the frames the first task is shown (tracing names the next
            // letter as the first appears).
            textures.waitForDecoding();
            std::size_t ahead = textures.picturesDecoded() - here;
            bool tasks = std::string(game) != "Balloons";  // balloons: a minute of launches
            for (int task = 0; task < 6; ++task) {
                if (tasks) {
                    run.run("tap next");
                    run.frames(1);  // the old task ends and names the next one's pictures
                }
                textures.waitForDecoding();
                run.run(tasks ? "wait 3" : "wait 10");
                EXPECT_EQ(textures.picturesDecodedHere(), here) << "task " << task + 2;
            }
            if (tasks) {
                EXPECT_GT(textures.picturesDecoded() - here, ahead)
                    << game << ": none decoded ahead";
            }
            run.engine().resources().releaseAll();
        }
}

// The board's tap names the letter page's pictures with the fade, and the page's own steps the
// next page's: none is decoded on the main thread when the page is built, and the covered
// frames upload them a budget at a time.
TEST(TextureCache, ALetterPageIsDecodedAheadOfItsBuild) {
    ASSERT_TRUE(testing::contentGenerated());
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto video = SdlVideo::open({1280, 720, false, false});
    ASSERT_TRUE(video) << "no offscreen renderer";
    testing::SceneRun run("content");
    video->attach(run.engine());
    SdlTextures& textures = video->textures();
    run.start("enAlphabet");
    run.frames(2);
    std::size_t here = textures.picturesDecodedHere();
    // The page's background and pictures together are more than a frame may upload.
    std::size_t before = textures.bytesUploaded(), mostInAFrame = 0;
    run.runner().afterFrame = [&] {
        mostInAFrame = std::max(mostInAFrame, textures.bytesUploaded() - before);
        before = textures.bytesUploaded();
    };
    // The card fades at once; a page's button pulses for 24 frames first.
    for (auto [tap, untilFade] :
         {std::pair{"card_3", 1}, {"next", 26}, {"next", 26}, {"prev", 26}}) {
        run.run(std::string("tap ") + tap);
        run.frames(untilFade);
        textures.waitForDecoding();  // the worker's time: the frames of the closing cover
        run.run("wait 2");
        ASSERT_EQ(run.engine().sceneName(), "enLetter");
        EXPECT_EQ(textures.picturesDecodedHere(), here) << "after " << tap;
    }
    EXPECT_GT(mostInAFrame, 0u);
    EXPECT_LE(mostInAFrame, Engine::kUploadBudget);
    run.engine().resources().releaseAll();
}

}  // namespace
}  // namespace abc
#endif
