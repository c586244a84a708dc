#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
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

// Frames (counted from markFrom()) at which mark() call-backs ran.
std::vector<int> g_marks;
unsigned g_markBase = 0;

void markFrom() {
    g_marks.clear();
    g_markBase = Director::getInstance()->getTotalFrames();
}

CallFunc* mark() {
    return CallFunc::create([] {
        g_marks.push_back(static_cast<int>(Director::getInstance()->getTotalFrames() - g_markBase) +
                          1);
    });
}

// One frame of dt seconds, stepped as the director steps a frame (a long frame after a stall).
void longFrame(float dt) {
    Director* d = Director::getInstance();
    d->getScheduler()->beginFrame();
    d->getActionManager()->update(dt);
    d->getScheduler()->update(dt);
}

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
    std::vector<int> marks = {};      // frames of the mark() call-backs inside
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
        {"a delay in a sequence ends on its frame and the next step starts then",
         [] {
             return Sequence::create(
                 {DelayTime::create(1.0f), mark(), MoveBy::create(0.5f, {30, 0}), mark()});
         },
         90,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(30, 0)); },
         {60, 90}},
        {"steps of a sequence follow each other frame by frame",
         [] {
             return Sequence::create({ScaleTo::create(0.1f, 2.0f), mark(),
                                      MoveBy::create(0.2f, {12, 0}), mark(),
                                      DelayTime::create(0.3f), mark()});
         },
         36,
         [](Node* n) {
             expectNear(n->getPosition(), {12, 0});
         },
         {6, 18, 36}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        node->setOpacity(255);
        markFrom();
        node->runAction(c.make());
        h.step(c.frames - 1);
        EXPECT_EQ(node->numberOfRunningActions(), 1u) << "finished a frame early";
        h.step(1);
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << "not finished on time";
        c.check(node);
        EXPECT_EQ(g_marks, c.marks);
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

// Each round ends on the frame its time is reached, and the time past the end of a round
// goes into the next: a period that is not a whole number of frames loses nothing.
TEST_F(ActionTest, RepeatForeverKeepsItsPeriod) {
    struct Case {
        float period;
        int frames;
        std::vector<int> marks;
    } cases[] = {
        {0.25f, 120, {15, 30, 45, 60, 75, 90, 105, 120}},
        {0.11f, 66, {7, 14, 20, 27, 33, 40, 47, 53, 60, 66}}, // 10 rounds in 66 frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        node->stopAllActions();
        markFrom();
        node->runAction(
            RepeatForever::create(Sequence::create({DelayTime::create(c.period), mark()})));
        h.step(c.frames);
        EXPECT_EQ(g_marks, c.marks);
        EXPECT_EQ(node->numberOfRunningActions(), 1u);
    }
}

// After one long frame (a stall) actions stand where the time says, and go on from there
// frame by frame: no round is played late, one per frame, to catch up.
TEST_F(ActionTest, ALongFrameJumpsToWhereTheTimeSays) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        float xAfter; // after 10 frames, a 0.5 s frame and one frame more (0.68333 s)
        float xLater; // 6 frames later (0.78333 s)
    } cases[] = {
        {"move",
         [] {
             return MoveBy::create(1.0f, {60, 0});
         },
         41, 47},
        {"delay then move",
         [] {
             return Sequence::create({DelayTime::create(0.2f), MoveBy::create(0.5f, {50, 0})});
         },
         48.333f, 50},
        {"repeat of a move, 100 per second",
         [] {
             return Repeat::create(MoveBy::create(0.11f, {11, 0}), 10);
         },
         68.333f, 78.333f},
        {"repeated move, 100 per second",
         [] {
             return RepeatForever::create(MoveBy::create(0.11f, {11, 0}));
         },
         68.333f, 78.333f},
        {"repeated move in a sequence",
         [] {
             return RepeatForever::create(
                 Sequence::create({MoveBy::create(0.05f, {5, 0}), MoveBy::create(0.06f, {6, 0})}));
         },
         68.333f, 78.333f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->setPosition(0, 0);
        node->runAction(c.make());
        h.step(10);
        longFrame(0.5f);
        h.step(1);
        EXPECT_NEAR(node->getPositionX(), c.xAfter, 1e-2f);
        h.step(6);
        EXPECT_NEAR(node->getPositionX(), c.xLater, 1e-2f);
    }
    // Rounds of a loop that end within the long frame all end in it.
    node->stopAllActions();
    markFrom();
    node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.11f), mark()})));
    h.step(10);
    longFrame(0.5f);
    h.step(1);
    // Round 1 on frame 7; the five that end within the long frame (the 11th) all end in it.
    EXPECT_EQ(g_marks, (std::vector<int>{7, 11, 11, 11, 11, 11}));
    h.step(6);
    EXPECT_EQ(g_marks.size(), 7u); // the 7th at 0.77 s
}

// Pausing a node from inside one of its actions stops its actions that would still run in
// that step, and its timers of that frame; after the resume nothing was lost or gained.
TEST_F(ActionTest, PausingFromInsideAnActionStopsTheLaterActionsOfThatStep) {
    struct Case {
        const char* name;
        std::function<void(Node* self, Node* parent)> pause;
        std::function<void(Node* self, Node* parent)> resume;
        float parentX; // after 5 frames
    } cases[] = {
        {"the node pauses itself", [](Node* self, Node*) { self->pauseSchedulerAndActions(); },
         [](Node* self, Node*) { self->resumeSchedulerAndActions(); }, 5},
        {"the node pauses its parent's subtree",
         [](Node*, Node* parent) { parent->pauseSchedulerAndActionsRecursive(); },
         [](Node*, Node* parent) { parent->resumeSchedulerAndActionsRecursive(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Node* parent = Node::create();
        Node* self = Node::create();
        parent->addChild(self);
        scene->addChild(parent);
        int timerCalls = 0;
        self->runAction(CallFunc::create([&] { c.pause(self, parent); }));
        self->runAction(MoveBy::create(1.0f, {60, 0}));
        parent->runAction(MoveBy::create(1.0f, {60, 0})); // later in the same step
        self->schedule(
            "count", [&](float) { ++timerCalls; }, 0);
        h.step(5);
        EXPECT_EQ(self->getPositionX(), 0.0f);
        EXPECT_NEAR(parent->getPositionX(), c.parentX, 1e-3f);
        EXPECT_EQ(timerCalls, 0);
        c.resume(self, parent);
        h.step(59);
        EXPECT_LT(self->getPositionX(), 60.0f);
        h.step(1);
        EXPECT_EQ(self->getPositionX(), 60.0f);
        EXPECT_EQ(timerCalls, 60);
    }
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
