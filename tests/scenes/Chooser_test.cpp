// Who plays, on the real content: the chooser after the splash only where children share the
// device, chosen by a tap, on the command line, or again from the menus' badge; and the parent
// area's rows that add, show, rename, start afresh and remove a child.
#include <cmath>

#include "framework/profiles.h"
#include "framework/progress.h"
#include "scenes/Report.h"
#include "tests/scenes/nav_support.h"
#include "tests/support/scratch.h"

namespace abc::testing {
namespace {

bool exists(SceneRun& run, const std::string& name) {
    return !run.engine().world().find(name, false).empty();
}

std::string badgePicture(SceneRun& run) {
    return run.dump("profile_badge_picture")["image"].str();
}

TEST(Chooser, ComesAfterTheSplashOnlyWithTwoChildrenOrMoreUnlessWhoPlaysWasGiven) {
    ASSERT_TRUE(contentGenerated());
    struct Case {
        int children;
        int profileOption;  // --profile, 0 for none
        const char* after;  // the scene after the splash
    };
    for (Case c : {Case{1, 0, "enMainmenu"}, Case{2, 0, "Chooser"}, Case{3, 0, "Chooser"},
                   Case{2, 1, "enMainmenu"}, Case{1, 2, "enMainmenu"}}) {
        SCOPED_TRACE(std::to_string(c.children) + " children, --profile " +
                     std::to_string(c.profileOption));
        RunOptions o = onTestDay();
        o.profile = c.profileOption;
        SceneRun run("content", o);
        Profiles& profiles = Profiles::of(run.engine());
        while (profiles.count() < c.children) profiles.add("");
        run.engine().settings().setText("lang", "en");
        run.start("Splash");
        run.run("wait 2.5");
        ASSERT_EQ(sceneNames(run).back(), c.after);
        if (std::string(c.after) == "Chooser") {
            for (int n = 1; n <= Profiles::kMost; ++n)
                EXPECT_EQ(exists(run, "profile_" + std::to_string(n)), n <= c.children) << n;
            run.run("tap profile_2\nwait 1");
            EXPECT_EQ(sceneNames(run).back(), "enMainmenu");
            EXPECT_EQ(profiles.active(), 2);
        }
        int children = std::max(c.children, c.profileOption);
        EXPECT_EQ(profiles.count(), children);
        if (children == 1) {
            EXPECT_FALSE(exists(run, "profile_badge")) << "one child: the menu as it always was";
            for (const Json& w : run.of("setting"))
                EXPECT_FALSE(w["key"].str().starts_with("profile")) << w.dump();
        } else {
            ProfileArt art =
                ProfileArt::read(Json::parse(*run.engine().resources().text("JSON/Profiles")));
            EXPECT_EQ(badgePicture(run), art.pictureFile(profiles, profiles.active()));
        }
    }
}

TEST(Chooser, TheBadgeAsksAgainAndTheBackKeyGoesOnAsTheChildWhoPlayed) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content", onTestDay());
    Profiles& profiles = Profiles::of(run.engine());
    profiles.add("lion");
    profiles.add("owl");
    profiles.choose(3);
    run.engine().settings().setText("lang", "en");
    run.start("enMainmenu");
    run.run("wait 1");
    EXPECT_EQ(badgePicture(run), "Pictures/Stickers/owl");
    run.run("tap profile_badge\nwait 1");
    ASSERT_EQ(sceneNames(run).back(), "Chooser");
    run.run("key back\nwait 1");
    EXPECT_EQ(sceneNames(run).back(), "enMainmenu");
    EXPECT_EQ(profiles.active(), 3);
    run.run("tap profile_badge\nwait 1\ntap profile_2\nwait 1");
    EXPECT_EQ(badgePicture(run), "Pictures/Stickers/lion");
}

// On a phone eight cards fit the screen side by side, each far larger than a fingertip, and the
// menu's badge is as large as a fingertip wants.
TEST(Chooser, OnAPhoneEveryCardAndTheBadgeAreLargeEnoughAndOnTheScreen) {
    ASSERT_TRUE(contentGenerated());
    SceneRun run("content", onTestDay());
    Engine& e = run.engine();
    e.view().screen = {844, 390};
    e.view().pixelsPerPoint = 1;
    while (Profiles::of(e).count() < Profiles::kMost) Profiles::of(e).add("");
    e.settings().setText("lang", "en");
    struct Box {
        float x0, y0, x1, y1;
    };
    auto boxOf = [&](const std::string& name) {
        Object* o = e.get(e.world().find(name, false));
        Affine m = e.world().worldMatrix(o->self);
        float k = e.view().pixelsPerWorldUnit();
        float w = o->image->size.x * std::hypot(m.a, m.b) * k,
              h = o->image->size.y * std::hypot(m.c, m.d) * k;
        Vec2 c = e.view().worldToScreen(e.world().worldPosition(o->self));
        return Box{c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
    };
    auto fits = [](const Box& b, float least) {
        return b.x1 - b.x0 >= least && b.y1 - b.y0 >= least && b.x0 >= 0 && b.y0 >= 0 &&
               b.x1 <= 844 && b.y1 <= 390;
    };
    run.start("Chooser");
    run.run("wait 1");
    std::vector<Box> cards;
    for (int n = 1; n <= Profiles::kMost; ++n) {
        cards.push_back(boxOf("profile_" + std::to_string(n)));
        EXPECT_TRUE(fits(cards.back(), 88)) << "card " << n;
    }
    for (std::size_t i = 0; i < cards.size(); ++i)
        for (std::size_t j = i + 1; j < cards.size(); ++j)
            EXPECT_FALSE(cards[i].x0 < cards[j].x1 && cards[j].x0 < cards[i].x1 &&
                         cards[i].y0 < cards[j].y1 && cards[j].y0 < cards[i].y1)
                << i + 1 << " overlaps " << j + 1;
    run.run("tap profile_8\nwait 1");
    EXPECT_TRUE(fits(boxOf("profile_badge"), 44));
}

// The tile colours of a report, by letter.
std::map<std::string, int> reportedLetters(SceneRun& run) {
    std::map<std::string, int> out;
    Report* r = run.script<Report>();
    for (const Report::Letter& l : r->letters()) {
        Color c = run.engine().get(run.engine().find("tile_" + l.text))->image->color;
        for (int m = 0; m < 4; ++m) {
            Color want = masteryColour(m);
            if (c.r == want.r && c.g == want.g && c.b == want.b) out[l.text] = m;
        }
    }
    return out;
}

TEST(ParentArea, AddsShowsRenamesStartsAfreshAndRemovesAChildTheLastTwoBehindASecondQuestion) {
    ASSERT_TRUE(contentGenerated());
    std::filesystem::path dir = scratchDir();
    SceneRun run("content", onTestDay((dir / "progress.json").string()));
    Engine& e = run.engine();
    Profiles& profiles = Profiles::of(e);
    e.settings().setText("lang", "en");
    Progress::of(e).heard("en", "A");
    run.start("Parents");
    run.run("wait 1");
    EXPECT_FALSE(run.dump("profile_remove")["active"].b()) << "the first child stays";
    EXPECT_FALSE(exists(run, "profile_shown"));

    run.run("tap profile_add\nframes 2");
    ASSERT_EQ(profiles.numbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(profiles.active(), 2) << "the rows now show the new child's";
    EXPECT_TRUE(run.dump("profile_2")["active"].b());
    EXPECT_TRUE(run.dump("profile_remove")["active"].b());
    std::string first = run.dump("profile_1_picture")["image"].str();
    std::string picture = run.dump("profile_2_picture")["image"].str();
    EXPECT_NE(picture, first);
    EXPECT_EQ(run.dump("profile_shown_picture")["image"].str(), picture);
    run.run("tap profile_picture\nframes 2");
    EXPECT_NE(run.dump("profile_2_picture")["image"].str(), picture);
    EXPECT_NE(run.dump("profile_2_picture")["image"].str(), first);

    // The report shows the chosen child's letters.
    Progress::of(e).heard("en", "B");
    run.run("tap report\nwait 1");
    ASSERT_EQ(sceneNames(run).back(), "Report");
    auto two = reportedLetters(run);
    EXPECT_EQ(two["A"], static_cast<int>(Mastery::NotMet));
    EXPECT_EQ(two["B"], static_cast<int>(Mastery::Met));
    run.run("tap back\nwait 1\ntap profile_1\nframes 2\ntap report\nwait 1");
    auto one = reportedLetters(run);
    EXPECT_EQ(one["A"], static_cast<int>(Mastery::Met));
    EXPECT_EQ(one["B"], static_cast<int>(Mastery::NotMet));
    run.run("tap back\nwait 1\ntap profile_2\nframes 2");

    run.run("tap profile_reset\nframes 1");
    EXPECT_TRUE(run.dump("confirm")["active"].b());
    EXPECT_EQ(run.dump("confirm_text")["text"].str(), "Start this child's progress again?");
    run.run("tap confirm_no\nframes 1");
    EXPECT_EQ(Progress::of(e).letter("en", "B").heard, 1);
    run.run("tap profile_reset\ntap confirm_yes\nframes 1");
    EXPECT_EQ(Progress::of(e).letter("en", "B").heard, 0);
    EXPECT_TRUE(profiles.exists(2));

    run.run("tap profile_remove\nframes 1");
    EXPECT_EQ(run.dump("confirm_text")["text"].str(), "Remove this child and their progress?");
    run.run("tap confirm_no\nframes 1");
    EXPECT_TRUE(profiles.exists(2));
    run.run("tap profile_remove\ntap confirm_yes\nframes 2");
    EXPECT_EQ(profiles.numbers(), std::vector<int>{1});
    EXPECT_FALSE(exists(run, "profile_2"));
    EXPECT_EQ(Progress::of(e).letter("en", "A").heard, 1) << "the first child's record stays";
    // The area's own reset still asks its own question.
    run.run("tap reset\nframes 1");
    EXPECT_EQ(run.dump("confirm_text")["text"].str(), "Reset every choice in the area?");
}

}  // namespace
}  // namespace abc::testing
