/*
 * Exercises the node tree on a live scene: entering and leaving the stage, pausing, draw order,
 * transforms and opacity. The fixture starts a headless run with an empty scene before each test,
 * so nodes added to it are on stage at once, and stepping then moves time on by a sixtieth of a
 * second per step. Results are read from node state and counters or, for drawing, from pixels at
 * design coordinates. Several tests give a node a move of 60 units in one second, so that its
 * position equals the number of steps it has lived through.
 */
#include "engine/Node.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/actions/Interval.h"
#include "tests/support/Headless.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <functional>

using namespace eng;
using namespace bulwark::test;

namespace {

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        h.run(scene);
    }
    // Takes a new frame at every call, so step the scene after a change and before probing.
    Color4B at(float x, float y) { return h.frame().pixelAtDesign(x, y); }
    Headless h;
    Scene* scene = nullptr;
};

// 20x20: top left red, top right green, bottom left blue, bottom right white (as an image,
// row 0 at the top).
Texture2D* quadrants() {
    return makeTexture(20, 20, [](int x, int y) {
        // Image rows count downwards while design y grows upwards, so this upper half shows at the
        // larger y: red appears at (95, 105) for a sprite centred on (100, 100).
        if (y < 10) {
            return x < 10 ? kRed : kGreen;
        }
        return x < 10 ? kBlue : kWhite;
    });
}

TEST_F(NodeTest, RemovalWithCleanupStopsTheChildsActions) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* grandchild = Node::create();
    b->addChild(grandchild);
    scene->addChild(a);
    scene->addChild(b);
    for (Node* n : {a, b, grandchild}) {
        n->runAction(MoveBy::create(1.0f, {60, 0}));
    }
    // The scene gives up its references on removal; these keep both nodes readable, and b in turn
    // keeps its grandchild.
    Ref<Node> keepA(a), keepB(b);
    h.step(30);
    scene->removeChild(a, true);
    // Without cleanup the action stays attached and merely stops advancing, for the grandchild
    // too.
    scene->removeChild(b, false);
    EXPECT_EQ(a->numberOfRunningActions(), 0u);
    EXPECT_EQ(b->numberOfRunningActions(), 1u);
    EXPECT_EQ(grandchild->numberOfRunningActions(), 1u);
    // Long enough to finish the move had it gone on; b must still be at 30, where it was removed.
    h.step(60);
    EXPECT_FALSE(b->isRunning());
    EXPECT_NEAR(b->getPositionX(), 30.0f, 0.01f) << "paused while off the scene";
    scene->addChild(b);
    // The remaining half second takes both from 30 to exactly 60, so no time was lost or gained
    // off the scene.
    h.step(30);
    EXPECT_FLOAT_EQ(b->getPositionX(), 60.0f);
    EXPECT_FLOAT_EQ(grandchild->getPositionX(), 60.0f);
}

// What a node records of its own timers, update and actions.
class Busy : public Node {
public:
    // May be called before the node is on the stage: timers and action are registered at once and
    // advance after it enters.
    void start() {
        scheduleUpdate();
        // A quarter of a second is 15 steps, so 60 steps give four ticks.
        schedule(
            "tick", [this](float) { ++ticks; }, 0.25f);
        runAction(MoveBy::create(1.0f, {60, 0}));
    }
    void update(float) override { ++updates; }
    int updates = 0;
    int ticks = 0;
};

// A pause the owner asked for holds until the owner lifts it, whenever the node enters or
// leaves the stage.
TEST_F(NodeTest, PauseHoldsAcrossEnteringAndLeavingTheStage) {
    struct Case {
        const char* name;
        std::function<void(Busy*)> pauseAndPlace; // ends with the node on the stage, paused
    } cases[] = {
        {"paused before it enters",
         [this](Busy* n) {
             n->pauseSchedulerAndActions();
             scene->addChild(n);
         }},
        {"paused, then off the stage and back",
         [this](Busy* n) {
             scene->addChild(n);
             n->pauseSchedulerAndActions();
             // Removal drops the scene's reference, and the node has to survive until it is added
             // again.
             Ref<Busy> keep(n);
             scene->removeChild(n, false);
             scene->addChild(n);
         }},
        {"paused inside a parent that enters",
         [this](Busy* n) {
             Node* parent = Node::create();
             parent->addChild(n);
             n->pauseSchedulerAndActions();
             scene->addChild(parent);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* n = createAutoreleased<Busy>();
        n->start();
        c.pauseAndPlace(n);
        // Running means being on the stage and is independent of the pause, so it holds although
        // nothing advances.
        ASSERT_TRUE(n->isRunning());
        h.step(60);
        EXPECT_EQ(n->updates, 0);
        EXPECT_EQ(n->ticks, 0);
        EXPECT_EQ(n->getPositionX(), 0.0f);
        n->resumeSchedulerAndActions();
        h.step(60);
        // The counts start from zero at the resume: 60 updates, four ticks and the full 60 units,
        // with nothing made up for the paused second.
        EXPECT_EQ(n->updates, 60);
        EXPECT_EQ(n->ticks, 4);
        EXPECT_EQ(n->getPositionX(), 60.0f);
        // Clears the stage so that the next case's node is alone on it.
        scene->removeAllChildren();
    }
}

// Freezing a subtree freezes every descendant's timers, updates and actions (the enemies'
// child sprites in a frozen battle) and leaves the rest of the scene running; resuming goes
// on exactly where each one stopped.
TEST_F(NodeTest, PausingASubtreeFreezesEveryDescendantUntilResumed) {
    auto* root = createAutoreleased<Busy>();
    auto* child = createAutoreleased<Busy>();
    auto* grandchild = createAutoreleased<Busy>();
    // A sibling of the frozen root, there to show that the pause does not spread beyond the
    // subtree.
    auto* outside = createAutoreleased<Busy>();
    root->addChild(child);
    child->addChild(grandchild);
    scene->addChild(root);
    scene->addChild(outside);
    Busy* subtree[] = {root, child, grandchild};
    for (Busy* n : {root, child, grandchild, outside}) {
        n->start();
    }
    // After 20 steps each node has 20 updates, one tick (at step 15) and stands at x 20. These are
    // the values that must still hold after the pause.
    h.step(20);
    root->pauseSchedulerAndActionsRecursive();
    h.step(100);
    for (Busy* n : subtree) {
        EXPECT_EQ(n->updates, 20);
        EXPECT_EQ(n->ticks, 1);
        EXPECT_FLOAT_EQ(n->getPositionX(), 20.0f);
        EXPECT_TRUE(n->isSchedulerAndActionsPaused());
    }
    // 20 steps before the pause and 100 during it.
    EXPECT_EQ(outside->updates, 120) << "the rest of the scene runs on";
    EXPECT_EQ(outside->getPositionX(), 60.0f);
    root->resumeSchedulerAndActionsRecursive();
    // Brings the subtree to 59 steps of its own time: just short of 60 units, with ticks at 15, 30
    // and 45. The single step that follows completes the move and brings the fourth tick.
    h.step(39);
    for (Busy* n : subtree) {
        EXPECT_LT(n->getPositionX(), 60.0f) << "arrived early: time ran while frozen";
        EXPECT_EQ(n->ticks, 3);
    }
    h.step(1);
    for (Busy* n : subtree) {
        EXPECT_EQ(n->updates, 60);
        EXPECT_EQ(n->ticks, 4) << "timers keep their elapsed time";
        EXPECT_EQ(n->getPositionX(), 60.0f) << "actions keep their elapsed time";
    }
}

TEST_F(NodeTest, ChildrenByTagAndRunningFlag) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child, 3, 42);
    // Having a parent is not enough: the flag is set when the topmost ancestor is on the stage,
    // and adding the parent to the scene passes it down.
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(parent->getChildByTag(42), child);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, DrawOrderFollowsZThenArrival) {
    Texture2D* red = solidTexture(40, 40, kRed);
    Texture2D* green = solidTexture(40, 40, kGreen);
    Texture2D* blue = solidTexture(40, 40, kBlue);
    // Sprites at one spot have the same size and cover each other entirely, so the pixel at the
    // centre shows which was drawn last.
    auto place = [&](Texture2D* t, float x, int z) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(x, 100);
        scene->addChild(s, z);
        return s;
    };
    // Spot 1: higher z drawn later even when added first.
    place(green, 100, 2);
    place(red, 100, 1);
    // Spot 2: equal z, the later arrival on top.
    place(red, 300, 0);
    place(blue, 300, 0);
    // Spot 3: reordering counts as a new arrival.
    Sprite* under = place(green, 500, 0);
    place(red, 500, 0);
    h.step(1);
    EXPECT_TRUE(near(at(100, 100), kGreen));
    EXPECT_TRUE(near(at(300, 100), kBlue));
    EXPECT_TRUE(near(at(500, 100), kRed));
    // The z order is unchanged, yet the call moves the sprite behind its equals in arrival order
    // and so on top of red.
    scene->reorderChild(under, 0);
    h.step(1);
    EXPECT_TRUE(near(at(500, 100), kGreen));
}

TEST_F(NodeTest, NegativeZChildrenDrawBeneathTheirParent) {
    Sprite* parent = Sprite::createWithTexture(solidTexture(40, 40, kRed));
    parent->setPosition(200, 200);
    Sprite* below = Sprite::createWithTexture(solidTexture(40, 40, kBlue));
    // Child positions count from the parent's lower left corner, here (180, 180). This child is
    // therefore centred on (210, 200) and spans x 190 to 230, while the parent spans 180 to 220.
    below->setPosition(30, 20); // overlaps the parent's right half
    parent->addChild(below, -1);
    Sprite* above = Sprite::createWithTexture(solidTexture(40, 40, kGreen));
    above->setPosition(10, 20); // overlaps the left half
    parent->addChild(above, 1);
    scene->addChild(parent);
    h.step(1);
    // At x 215 parent and blue child overlap and the parent wins; x 225 is beyond the parent's
    // edge; at x 185 the green child, spanning 170 to 210, covers the parent.
    EXPECT_TRUE(near(at(215, 200), kRed)) << "z -1 child is under the parent";
    EXPECT_TRUE(near(at(225, 200), kBlue)) << "where the parent does not cover it";
    EXPECT_TRUE(near(at(185, 200), kGreen)) << "z 1 child is over the parent";
}

// Where each quadrant of the texture lands: the pixel at each design point, for a sprite
// centred at (100, 100) of 20x20 after the node's changes.
TEST_F(NodeTest, TransformsReadBackFromPixels) {
    struct Case {
        const char* name;
        void (*set)(Sprite*);
        // In the order top left, top right, bottom left, bottom right, as the expected colours
        // are. For an unscaled sprite these are the quadrant centres, 5 from its middle each way.
        Vec2 probe[4]; // design points
        Color4B expect[4];
    } cases[] = {
        {"plain",
         [](Sprite*) {},
         {{95, 105}, {105, 105}, {95, 95}, {105, 95}},
         {kRed, kGreen, kBlue, kWhite}},
        {"flip x",
         [](Sprite* s) { s->setFlipX(true); },
         {{95, 105}, {105, 105}, {95, 95}, {105, 95}},
         {kGreen, kRed, kWhite, kBlue}},
        {"flip y",
         [](Sprite* s) { s->setFlipY(true); },
         {{95, 105}, {105, 105}, {95, 95}, {105, 95}},
         {kBlue, kWhite, kRed, kGreen}},
        {"rotate 90 clockwise",
         [](Sprite* s) { s->setRotation(90); },
         {{95, 105}, {105, 105}, {95, 95}, {105, 95}},
         {kBlue, kRed, kWhite, kGreen}},
        {"rotate 270 clockwise",
         [](Sprite* s) { s->setRotation(270); },
         {{95, 105}, {105, 105}, {95, 95}, {105, 95}},
         {kGreen, kWhite, kRed, kBlue}},
        {"rotate 90 and flip x",
         [](Sprite* s) {
             // The flip acts on the picture and the rotation turns the flipped result, whichever
             // is set first. Flipped, the top row is green, red and the bottom row white, blue; a
             // clockwise quarter turn then brings white to the top left and green to the top
             // right. The other order would put red at the top left.
             s->setRotation(90);
             s->setFlipX(true);
         },
         {{95, 105}, {105, 105}, {95, 95}, {105, 95}},
         {kWhite, kGreen, kBlue, kRed}},
        {"rotate 180",
         [](Sprite* s) { s->setRotation(180); },
         {{95, 105}, {105, 105}, {95, 95}, {105, 95}},
         {kWhite, kBlue, kGreen, kRed}},
        {"anchor bottom left, scale 2",
         [](Sprite* s) {
             // The sprite now grows from (100, 100) up and to the right to 140, which moves the
             // quadrant centres to 110 and 130.
             s->setAnchorPoint({0, 0});
             s->setScale(2);
         },
         {{110, 130}, {130, 130}, {110, 110}, {130, 110}},
         {kRed, kGreen, kBlue, kWhite}},
        {"scale x -1 mirrors",
         [](Sprite* s) { s->setScaleX(-1); },
         {{95, 105}, {105, 105}, {95, 95}, {105, 95}},
         {kGreen, kRed, kWhite, kBlue}},
    };
    Ref<Texture2D> tex(quadrants()); // outlives the sprites removed between cases
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Done first, so the previous case's sprite cannot show through at the same spot.
        scene->removeAllChildren();
        Sprite* s = Sprite::createWithTexture(tex.get());
        s->setPosition(100, 100);
        c.set(s);
        scene->addChild(s);
        h.step(1);
        Image frame = h.frame();
        for (int i = 0; i < 4; ++i) {
            Color4B got = frame.pixelAtDesign(c.probe[i].x, c.probe[i].y);
            EXPECT_TRUE(near(got, c.expect[i])) << "probe " << i << " got " << got;
        }
    }
}

TEST_F(NodeTest, NestedParentsCompose) {
    Node* parent = Node::create();
    parent->setPosition(400, 240);
    parent->setRotation(90); // (50, 0) in the parent goes to (0, -50)
    parent->setScale(2);     // ... and twice as far
    Sprite* child = Sprite::createWithTexture(quadrants());
    child->setPosition(50, 0);
    child->setRotation(-90); // upright again on screen
    parent->addChild(child);
    scene->addChild(parent);
    h.step(1);
    // Child centre at (400, 140), 40x40 on screen.
    EXPECT_TRUE(near(at(390, 150), kRed));
    EXPECT_TRUE(near(at(410, 150), kGreen));
    EXPECT_TRUE(near(at(390, 130), kBlue));
    EXPECT_TRUE(near(at(410, 130), kWhite));
    // The origin of the child's space is its lower left corner: 20 left of and 20 below the centre
    // (400, 140), as its 20 units are doubled on screen.
    Vec2 world = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(world.x, 380, 1e-3);
    EXPECT_NEAR(world.y, 120, 1e-3);
    // The way back divides by the scale: (410, 130) is 30 and 10 from that corner, which makes 15
    // and 5 in the child's units.
    Vec2 local = child->convertToNodeSpace({410, 130});
    EXPECT_NEAR(local.x, 15, 1e-3);
    EXPECT_NEAR(local.y, 5, 1e-3);
}

TEST_F(NodeTest, BoundingBoxIsInTheParentsSpace) {
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 50);
    n->setScale(2, 3);
    // 40 x 20 scaled by 2 and 3 is 80 x 60, and centred on (100, 50) it starts at (60, 20).
    EXPECT_EQ(n->boundingBox(), Rect(60, 20, 80, 60));
    // A quarter turn swaps the sides to 60 x 80, so the left edge moves to 100 - 30 = 70. The
    // comparisons allow a small error because the rotation is computed in floating point.
    n->setRotation(90);
    Rect r = n->boundingBox();
    EXPECT_NEAR(r.origin.x, 70, 1e-3);
    EXPECT_NEAR(r.size.width, 60, 1e-3);
    EXPECT_NEAR(r.size.height, 80, 1e-3);
}

TEST_F(NodeTest, LayerIgnoresAnchorAndCascadeOpacityReachesChildren) {
    LayerColor* layer = LayerColor::create({0, 0, 255, 255}, 100, 100);
    layer->setPosition(50, 50);
    scene->addChild(layer);
    Sprite* s = Sprite::createWithTexture(solidTexture(20, 20, kWhite));
    s->setPosition(300, 300);
    Node* group = Node::create();
    group->setCascadeOpacityEnabled(true);
    group->addChild(s);
    scene->addChild(group);
    // The group draws nothing itself; its 0 reaches the sprite, which leaves the background
    // visible there.
    group->setOpacity(0);
    h.step(1);
    EXPECT_TRUE(near(at(55, 55), kBlue)) << "bottom left corner at the position";
    EXPECT_TRUE(near(at(300, 300), kBlack)) << "parent opacity 0 hides the child";
    // The displayed value combines the sprite's own opacity with the parent's. Its own 255 is
    // kept, and so can return when the cascade is switched off.
    EXPECT_EQ(s->getDisplayedOpacity(), 0);
    group->setCascadeOpacityEnabled(false);
    EXPECT_EQ(s->getDisplayedOpacity(), 255) << "turning cascade off gives the child its own";
}

// An overlay that takes itself off the scene as it leaves (its onExit asks for the removal
// again) must leave once, not recurse.
TEST_F(NodeTest, RemovalAskedAgainFromOnExitHappensOnce) {
    class Overlay : public Node {
    public:
        void onExit() override {
            ++exits;
            // Asked before the base class has handled the exit, so the second request arrives
            // while the first removal is still under way.
            removeFromParentAndCleanup(true);
            Node::onExit();
        }
        int exits = 0;
    };
    auto* overlay = createAutoreleased<Overlay>();
    // The counters and flags are read after the removal, when the scene no longer holds the node.
    Ref<Overlay> keep(overlay);
    overlay->runAction(MoveBy::create(1.0f, {10, 0}));
    scene->addChild(overlay);
    scene->removeChild(overlay, true);
    EXPECT_EQ(overlay->exits, 1);
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The cleanup asked for has still taken place, although the removal was requested twice.
    EXPECT_EQ(overlay->numberOfRunningActions(), 0u);
}

} // namespace
