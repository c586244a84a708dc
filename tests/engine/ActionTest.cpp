#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace eng;
using bulwark::test::Headless;

namespace {

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        h.run(scene);
    }
    Headless h;
    Scene* scene = nullptr;
    Node* node = nullptr; // a child of the running scene
};

void expectNear(const Vec2& a, const Vec2& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

TEST_F(ActionTest, OneSecondMoveToArrivesExactlyOnFrameSixty) {
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(1.0f, {120, 60}));
    h.step(59);
    EXPECT_LT(node->getPositionX(), 120.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    h.step(1);
    EXPECT_EQ(node->getPosition(), Vec2(120, 60)); // exact, not nearly
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, HalfWayAfterThirtyFrames) {
    node->runAction(MoveBy::create(1.0f, {100, 0}));
    h.step(30);
    EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3f);
}

// End states of composite and interval actions, each run to completion.
struct EndCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    int frames;                       // frames until done
    std::function<void(Node*)> check; // end state
};

TEST_F(ActionTest, EndStates) {
    const EndCase cases[] = {
        {"sequence of moves",
         [] {
             return Sequence::create(
                 {MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {0, 20})});
         },
         60,
         [](Node* n) {
             expectNear(n->getPosition(), {10, 20});
         }},
        {"spawn lasts as long as its longest",
         [] {
             return Spawn::create({MoveTo::create(0.25f, {40, 0}), ScaleTo::create(1.0f, 3.0f)});
         },
         60,
         [](Node* n) {
             expectNear(n->getPosition(), {40, 0});
             EXPECT_FLOAT_EQ(n->getScaleX(), 3.0f);
         }},
        {"repeat three times",
         [] {
             return Repeat::create(MoveBy::create(0.25f, {10, 0}), 3);
         },
         45,
         [](Node* n) {
             expectNear(n->getPosition(), {30, 0});
         }},
        {"ease out ends at the target",
         [] {
             return EaseOut::create(MoveTo::create(0.5f, {70, 30}), 3.0f);
         },
         30, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(70, 30)); }},
        {"bezier by ends at start plus end point",
         [] {
             return BezierBy::create(1.0f, {{0, 100}, {50, 100}, {50, 0}});
         },
         60,
         [](Node* n) {
             expectNear(n->getPosition(), {50, 0});
         }},
        {"bezier to ends at the absolute point",
         [] {
             return BezierTo::create(0.5f, {{0, 100}, {50, 100}, {-20, 5}});
         },
         30,
         [](Node* n) {
             expectNear(n->getPosition(), {-20, 5});
         }},
        {"rotate to the short way", [] { return RotateTo::create(0.5f, 350.0f); }, 30,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), -10.0f); }},
        {"rotate to beyond a turn: one correction by 360",
         [] { return RotateTo::create(0.9f, 1350.0f); }, 54,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 990.0f); }},
        {"rotate to beyond a turn backwards", [] { return RotateTo::create(0.9f, -1350.0f); }, 54,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), -990.0f); }},
        {"fade out", [] { return FadeOut::create(0.5f); }, 30,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"scale by multiplies", [] { return ScaleBy::create(0.5f, 2.0f, 0.5f); }, 30,
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->getScaleX(), 2.0f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 0.5f);
         }},
        {"hide then show",
         [] {
             return Sequence::create({Hide::create(), DelayTime::create(0.1f), Show::create()});
         },
         6, [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        node->setOpacity(255);
        node->runAction(c.make());
        h.step(c.frames - 1);
        EXPECT_EQ(node->numberOfRunningActions(), 1u) << "finished a frame early";
        h.step(1);
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << "not finished on time";
        c.check(node);
    }
}

// FadeIn and FadeOut run their whole range whatever the opacity they find: a FadeIn on a
// new (opaque) sprite must start from transparent.
TEST_F(ActionTest, FadeInAndOutRunTheWholeRangeFromAnyOpacity) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        uint8_t before;  // the node's opacity when the action is run
        uint8_t atStart; // right after runAction, before any frame
        uint8_t end;
    } cases[] = {
        {"fade in on an opaque node", [] { return FadeIn::create(1.0f); }, 255, 0, 255},
        {"fade in from half", [] { return FadeIn::create(1.0f); }, 100, 0, 255},
        {"fade out on a transparent node", [] { return FadeOut::create(1.0f); }, 0, 255, 0},
        {"fade out from half", [] { return FadeOut::create(1.0f); }, 100, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->setOpacity(c.before);
        node->runAction(c.make());
        EXPECT_EQ(node->getOpacity(), c.atStart) << "no frame at the old opacity";
        h.step(30);
        EXPECT_NEAR(node->getOpacity(), 128, 1) << "half way";
        h.step(30);
        EXPECT_EQ(node->getOpacity(), c.end);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, BezierPassesThroughTheCurveMidpoint) {
    // Cubic with P0 = 0, P1 = (0,100), P2 = (100,100), P3 = (100,0): at t = 0.5, (50, 75).
    node->runAction(BezierBy::create(1.0f, {{0, 100}, {100, 100}, {100, 0}}));
    h.step(30);
    expectNear(node->getPosition(), {50, 75}, 0.01f);
}

TEST_F(ActionTest, EaseOutIsAheadOfLinearHalfWay) {
    node->runAction(EaseOut::create(MoveBy::create(1.0f, {100, 0}), 2.0f));
    h.step(30);
    EXPECT_NEAR(node->getPositionX(), 100.0f * std::sqrt(0.5f), 0.01f);
}

TEST_F(ActionTest, CallFuncRunsOnceWithTheTargetAsSender) {
    int calls = 0;
    Node* sender = nullptr;
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&](Node* n) {
                                          ++calls;
                                          sender = n;
                                      }),
                                      DelayTime::create(0.5f)}));
    h.step(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, node);
}

TEST_F(ActionTest, ZeroLengthActionsInsideRepeatAndSpawnRunOncePerRound) {
    int calls = 0;
    auto count = [&] { ++calls; };
    node->runAction(
        Repeat::create(Sequence::create({CallFunc::create(count), DelayTime::create(0.1f)}), 4));
    node->runAction(Spawn::create({CallFunc::create(count), DelayTime::create(0.2f)}));
    h.step(60);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionTest, RepeatForeverKeepsItsPeriod) {
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })})));
    h.step(60);
    EXPECT_EQ(calls, 4); // frames 15, 30, 45, 60
    h.step(60);
    EXPECT_EQ(calls, 8);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RemoveSelfInsideASequenceEndsItSafely) {
    bool after = false;
    Ref<Node> keep(node);
    node->runAction(Sequence::create(
        {DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; })}));
    h.step(10);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_FALSE(after) << "clean-up stops the rest of the sequence";
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// An action started by another action's call-back takes its first step at the next frame,
// whether the node it runs on comes before or after the caller in the action manager.
TEST_F(ActionTest, ActionStartedByACallbackArrivesOnTime) {
    for (bool calleeFirst : {true, false}) {
        SCOPED_TRACE(calleeFirst ? "callee has actions first" : "caller has actions first");
        Node* caller = Node::create();
        Node* callee = Node::create();
        scene->addChild(caller);
        scene->addChild(callee);
        Node* order[2] = {calleeFirst ? callee : caller, calleeFirst ? caller : callee};
        for (Node* n : order) {
            n->runAction(DelayTime::create(10)); // gives each node its place in the manager
        }
        caller->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([callee] {
                                                callee->runAction(MoveTo::create(1.0f, {60, 0}));
                                            })}));
        h.step(30); // the call-back runs on frame 30
        h.step(59);
        EXPECT_LT(callee->getPositionX(), 60.0f) << "arrived a frame early";
        h.step(1);
        EXPECT_EQ(callee->getPositionX(), 60.0f);
        scene->removeAllChildren();
    }
}

TEST_F(ActionTest, ActionOnANodeOffTheSceneWaitsUntilItEnters) {
    Node* loose = Node::create();
    loose->runAction(MoveBy::create(0.5f, {10, 0}));
    h.step(60);
    EXPECT_EQ(loose->getPositionX(), 0.0f);
    scene->addChild(loose);
    h.step(30);
    EXPECT_EQ(loose->getPositionX(), 10.0f);
}

TEST_F(ActionTest, StopActionByTag) {
    Action* a = node->runAction(MoveBy::create(1.0f, {100, 0}));
    a->setTag(7);
    node->runAction(ScaleTo::create(1.0f, 2.0f));
    h.step(30);
    EXPECT_EQ(node->getActionByTag(7), a);
    node->stopActionByTag(7);
    float x = node->getPositionX();
    h.step(30);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
}

} // namespace
