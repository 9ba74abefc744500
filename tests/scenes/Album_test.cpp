// The sticker album on the real content: reached from both main menus, an earned sticker answers
// a tap, one still to earn does not, and home or the back key lead back to the menu.
#include "scenes/Album.h"

#include "framework/progress.h"
#include "tests/scenes/nav_support.h"

namespace abc::testing {
namespace {

TEST(Album, OpensFromBothMainMenusAndLeadsBackByHomeOrTheBackKey) {
    ASSERT_TRUE(contentGenerated());
    for (const char* lang : {"en", "ru"})
        for (const char* leave : {"tap home", "key back"}) {
            SCOPED_TRACE(std::string(lang) + ", " + leave);
            SceneRun run("content", onTestDay());
            run.engine().settings().setText("lang", lang);
            run.start(std::string(lang) + "Mainmenu");
            run.run("wait 1\ntap album\nwait 1.5\n");
            ASSERT_EQ(run.engine().sceneName(), "Album");
            run.run(std::string(leave) + "\nwait 1.5\n");
            EXPECT_EQ(run.engine().sceneName(), std::string(lang) + "Mainmenu");
        }
}

TEST(Album, AnEarnedStickerWigglesAtATapAndOneStillToEarnTakesNone) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content", onTestDay());
    for (int k = 0; k < 5; ++k) Progress::of(run.engine()).taskDone(Game{"words"}, {"owl"});
    ASSERT_TRUE(Progress::of(run.engine()).earned("owl"));
    run.start("Album");
    run.seconds(2);  // the new sticker has bounced in
    Object* owl = run.engine().get(run.engine().find("sticker_owl"));
    Object* fox = run.engine().get(run.engine().find("sticker_fox"));
    ASSERT_TRUE(owl && fox);
    EXPECT_FALSE(fox->image->takesHits);
    EXPECT_EQ(fox->image->source, "Pictures/Stickers/fox_outline");
    run.clearEvents();
    run.run("tap sticker_owl\nwait 0.15\n");
    EXPECT_NE(owl->localRot, 0) << "it wiggles";
    EXPECT_EQ(run.sounds(), std::vector<std::string>{"correct"});
    run.seconds(1);
    EXPECT_EQ(owl->localRot, 0);
}

}  // namespace
}  // namespace abc::testing
