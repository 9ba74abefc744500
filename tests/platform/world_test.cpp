/*
 * Checks the object tree: handles and their lifetime, sibling order, parenting, coordinate
 * conversion, lookup by name and script teardown. Objects are created in a World and reached
 * through ObjectRef handles, which get() turns into pointers, or null once the object is gone.
 * Destruction has two stages: a request leaves everything usable, and flushDestroyed() then
 * removes the object with all its descendants. Tests that destroy something therefore look at the
 * state on both sides of the flush or after it.
 */
#include "platform/world.h"

#include <gtest/gtest.h>

#include "platform/script.h"

namespace abc {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(World, HandlesGoEmptyWhenTheFrameEndsNotWhenDestructionIsAsked) {
    World w;
    ObjectRef parent = w.create("parent");
    ObjectRef child = w.create("child", parent);
    ObjectRef grandchild = w.create("grandchild", child);
    w.requestDestroy(parent);
    w.requestDestroy(parent);  // asking twice is one destruction
    EXPECT_TRUE(w.alive(parent));
    EXPECT_TRUE(w.alive(grandchild));
    w.flushDestroyed();
    EXPECT_FALSE(w.alive(parent));
    EXPECT_FALSE(w.alive(child));
    EXPECT_FALSE(w.alive(grandchild));
    EXPECT_EQ(w.liveCount(), 0u);
    EXPECT_TRUE(w.roots().empty());
}

TEST(World, AReusedSlotNeverRevivesAnOldHandle) {
    World w;
    ObjectRef old = w.create("old");
    w.requestDestroy(old);
    w.flushDestroyed();
    ObjectRef fresh = w.create("fresh");
    // The new object takes over the index, so the index alone cannot tell the two handles apart.
    // The old one must still resolve to null.
    EXPECT_EQ(fresh.index, old.index);
    EXPECT_EQ(w.get(old), nullptr);
    EXPECT_EQ(w.get(fresh)->name, "fresh");
    EXPECT_EQ(w.get(ObjectRef{}), nullptr);
    // An index far beyond the objects created is answered with null as well, not with a read past
    // the end.
    EXPECT_EQ(w.get(ObjectRef{9999, 1}), nullptr);
}

TEST(World, SiblingIndexPastTheEndMeansLast) {
    World w;
    ObjectRef p = w.create("p");
    ObjectRef a = w.create("a", p), b = w.create("b", p), c = w.create("c", p);
    w.setSiblingIndex(a, 1000);
    EXPECT_EQ(w.get(p)->children, (std::vector<ObjectRef>{b, c, a}));
    EXPECT_EQ(w.siblingIndex(a), 2);
    w.setSiblingIndex(a, 0);
    EXPECT_EQ(w.get(p)->children, (std::vector<ObjectRef>{a, b, c}));
    // The index is the place the child has after the move: c goes from last to 1 and pushes b to
    // the end. Values outside the list are clamped, so -5 means 0.
    w.setSiblingIndex(c, 1);
    EXPECT_EQ(w.get(p)->children, (std::vector<ObjectRef>{a, c, b}));
    w.setSiblingIndex(b, -5);
    EXPECT_EQ(w.siblingIndex(b), 0);
}

TEST(World, SetParentKeepingWorldPlacementKeepsWhereTheObjectIs) {
    World w;
    ObjectRef from = w.create("from");
    w.get(from)->localPos = {3, -2, 0};
    w.get(from)->localRot = 30;
    // Scales are equal in x and y throughout, so the rotated parents add no shear and a plain
    // rotation and scale can reproduce the placement.
    w.get(from)->localScale = {2, 2, 1};
    ObjectRef to = w.create("to");
    w.get(to)->localPos = {-5, 4, 0};
    w.get(to)->localRot = -60;
    w.get(to)->localScale = {0.5f, 0.5f, 1};
    ObjectRef obj = w.create("obj", from);
    w.get(obj)->localPos = {1, 1, 0};
    w.get(obj)->localRot = 15;
    w.get(obj)->localScale = {1.5f, 1.5f, 1};

    Affine before = w.worldMatrix(obj);
    w.setParent(obj, to, true);
    Affine after = w.worldMatrix(obj);
    EXPECT_EQ(w.get(obj)->parent, to);
    EXPECT_NEAR(after.tx, before.tx, 1e-4);
    EXPECT_NEAR(after.ty, before.ty, 1e-4);
    EXPECT_NEAR(after.rotationDeg(), before.rotationDeg(), 1e-3);
    EXPECT_NEAR(after.scale().x, before.scale().x, 1e-4);
    // The world angle is 30 + 15 = 45, and under a parent at -60 that takes a local 105. Likewise
    // the world scale of 3 needs a local 6 under a parent scaled by 0.5.
    EXPECT_NEAR(w.get(obj)->localRot, 15 + 30 + 60, 1e-3);
    EXPECT_NEAR(w.get(obj)->localScale.x, 1.5f * 2 / 0.5f, 1e-4);

    w.setParent(obj, {}, true);  // to the top level: local is world
    expectNear(w.get(obj)->localPos, {before.tx, before.ty, 0});
}

TEST(World, SetParentWithoutKeepingWorldKeepsTheLocalValues) {
    World w;
    ObjectRef p = w.create("p");
    w.get(p)->localPos = {10, 10, 0};
    ObjectRef obj = w.create("obj");
    w.get(obj)->localPos = {1, 2, 0};
    w.setParent(obj, p, false);
    expectNear(w.get(obj)->localPos, {1, 2, 0});
    expectNear(w.worldPosition(obj), {11, 12, 0});
    EXPECT_EQ(w.get(p)->children.back(), obj);  // joins as the last child
    // The object was at the top level before, so it has to leave the root list when it gains a
    // parent.
    EXPECT_TRUE(w.roots() == std::vector<ObjectRef>{p});
}

TEST(World, SetParentRefusesToMakeACycle) {
    World w;
    ObjectRef a = w.create("a");
    ObjectRef b = w.create("b", a);
    // b is a's child, so this would close a loop. The call changes nothing, and the same goes for
    // making an object its own parent.
    w.setParent(a, b, true);
    w.setParent(a, a, true);
    EXPECT_TRUE(w.get(a)->parent.empty());
    EXPECT_EQ(w.get(b)->parent, a);
}

TEST(World, SetWorldPositionAnswersInTheParentsUnits) {
    World w;
    ObjectRef p = w.create("p");
    w.get(p)->localPos = {2, 0, 0};
    w.get(p)->localRot = 90;
    w.get(p)->localScale = {2, 2, 1};
    ObjectRef c = w.create("c", p);
    // The target lies (0, 4) from the parent. Undoing the 90 degree turn gives (4, 0), and
    // dividing by the scale of 2 gives (2, 0).
    w.setWorldPosition(c, {2, 4, 0});
    expectNear(w.get(c)->localPos, {2, 0, 0});
    expectNear(w.worldPosition(c), {2, 4, 0});
}

TEST(World, FindsByNameOrPathAmongActiveObjectsInSceneOrder) {
    World w;
    ObjectRef canvas = w.create("Canvas");
    ObjectRef off = w.create("panel", canvas);
    // Only the panel is switched off. The card below it is skipped too, so a search among active
    // objects has to respect inactive ancestors.
    w.get(off)->active = false;
    ObjectRef hiddenCard = w.create("card", off);
    ObjectRef panel = w.create("panel", canvas);
    ObjectRef card = w.create("card", panel);
    ObjectRef topCard = w.create("card");

    EXPECT_EQ(w.find("card"), card);  // the first active one in depth-first order
    EXPECT_EQ(w.find("card", false), hiddenCard);
    EXPECT_EQ(w.find("panel/card"), card);
    EXPECT_EQ(w.find("Canvas/panel/card"), card);
    // The card's direct parent is the panel, so a path may start at any depth but may not leave
    // out a level in between.
    EXPECT_TRUE(w.find("Canvas/card").empty());  // a path names the nearest ancestors
    EXPECT_TRUE(w.find("nobody").empty());
    EXPECT_EQ(w.pathOf(card), "Canvas/panel/card");
    EXPECT_EQ(w.pathOf(topCard), "card");
}

TEST(World, DestroyChildrenAtTheFrameEndAndDetachChildrenToTheTopLevel) {
    World w;
    ObjectRef p = w.create("p");
    w.get(p)->localPos = {5, 5, 0};
    ObjectRef a = w.create("a", p), b = w.create("b", p);
    w.get(a)->localPos = {1, 0, 0};
    w.detachChildren(p);
    EXPECT_TRUE(w.get(p)->children.empty());
    EXPECT_TRUE(w.get(a)->parent.empty());
    // Detaching keeps the local values: a stays at (1, 0) and moves in the world, where it had
    // been at (6, 5).
    expectNear(w.get(a)->localPos, {1, 0, 0});
    w.setParent(a, p, false);
    w.setParent(b, p, false);
    w.destroyChildren(p);
    EXPECT_TRUE(w.alive(a));
    w.flushDestroyed();
    EXPECT_FALSE(w.alive(a));
    EXPECT_FALSE(w.alive(b));
    EXPECT_TRUE(w.alive(p));
    EXPECT_TRUE(w.get(p)->children.empty());
}

// Records whether another object still resolved when onDestroy() ran. The answer goes to a bool
// owned by the test, which can read it after the script is gone.
class Watcher : public Script {
  public:
    Watcher(World& w, ObjectRef other, bool& sawOther) : w_(w), other_(other), saw_(sawOther) {}
    void onDestroy() override { saw_ = w_.alive(other_); }

  private:
    World& w_;
    ObjectRef other_;
    bool& saw_;
};

TEST(World, ScriptsDieFirstWhileEveryObjectTheyTouchStillResolves) {
    World w;
    ObjectRef parent = w.create("parent");
    ObjectRef child = w.create("child", parent);
    ObjectRef leaf = w.create("leaf", child);
    bool sawLeaf = false;
    // The watched leaf lies below the script's own object and dies in the same flush. If objects
    // were removed one at a time, children first, it would already be gone here.
    w.addScript(child, std::make_unique<Watcher>(w, leaf, sawLeaf));
    w.requestDestroy(parent);
    w.flushDestroyed();
    EXPECT_TRUE(sawLeaf);
    EXPECT_FALSE(w.alive(leaf));
    EXPECT_TRUE(w.scripts().empty());
}

TEST(World, ListsTheLiveScriptsInTheOrderTheyCameAsObjectsComeAndGo) {
    World w;
    ObjectRef a = w.create("a");
    ObjectRef b = w.create("b");
    ObjectRef c = w.create("c", b);
    bool unused = false;
    Script* sa = w.addScript(a, std::make_unique<Watcher>(w, a, unused));
    Script* sc = w.addScript(c, std::make_unique<Watcher>(w, a, unused));
    Script* sb = w.addScript(b, std::make_unique<Watcher>(w, a, unused));
    // The order is that of the addScript() calls, not of the tree: c's script comes before that of
    // its parent b.
    EXPECT_EQ(w.scripts(), (std::vector<Script*>{sa, sc, sb}));
    w.requestDestroy(b);
    EXPECT_EQ(w.scripts().size(), 3u);  // until the end of the frame
    w.flushDestroyed();
    EXPECT_EQ(w.scripts(), std::vector<Script*>{sa});
    // A dead object takes no script: the result is null and the list stays as it was.
    EXPECT_EQ(w.addScript(b, std::make_unique<Watcher>(w, a, unused)), nullptr);
    EXPECT_EQ(w.scripts(), std::vector<Script*>{sa});
}

}  // namespace
}  // namespace abc
