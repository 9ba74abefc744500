#ifdef ALPHABET_HAVE_SDL
// Textures of SDL's renderer (offscreen driver) across fades: the next scene's pictures are
// decoded on the worker and uploaded while the cover is shut, so the frame that builds the scene
// neither decodes nor uploads; art two scenes share is decoded once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "framework/initiate.h"
#include "platform/sdl/video.h"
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

}  // namespace
}  // namespace abc
#endif
