/*
 * Runs timers, per-frame updates and actions one frame at a time and checks the exact frame on
 * which each call-back fires. The fixture's frameNo goes up before a frame runs, and each Ticker
 * given a pointer to it records that number in tick(), so expected results are lists of frame
 * numbers. A normal step lasts 1/60 s, which makes 0.5 s equal 30 frames; longFrame() stands in
 * for a stall. The later tests pause, remove and reschedule nodes, often from inside a call-back,
 * and check that the other nodes carry on undisturbed.
 */
#include "engine/Scheduler.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace eng;
using bulwark::test::Headless;

namespace {

class Ticker : public Node {
public:
    void update(float dt) override {
        ++updates;
        seconds += dt;
    }
    // Records 0 when no frame counter is attached; real frames start at 1, so the two cannot be
    // confused.
    void tick(float) { ticks.push_back(frame ? *frame : 0); }
    int updates = 0;
    float seconds = 0;
    std::vector<int> ticks; // frame numbers of tick() calls
    // Borrowed from the fixture and read at each tick, so the counter has to outlive the timers
    // that use it.
    const int* frame = nullptr;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        ticker = createAutoreleased<Ticker>();
        ticker->frame = &frameNo;
        scene->addChild(ticker);
        h.run(scene);
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the frame runs, so that a call-back firing in the first frame records
            // 1.
            ++frameNo;
            h.step(1);
        }
    }
    // One frame of dt seconds, stepped as the director steps a frame (a long one, a stall).
    void longFrame(float dt) {
        ++frameNo;
        Director* d = Director::getInstance();
        // The order matters: actions run before timers, so a timer scheduled by an action already
        // exists when the scheduler updates in the same frame.
        d->getScheduler()->beginFrame();
        d->getActionManager()->update(dt);
        d->getScheduler()->update(dt);
    }
    Headless h;
    Scene* scene = nullptr;
    Ticker* ticker = nullptr;
    int frameNo = 0;
};

TEST_F(SchedulerTest, UpdateRunsEveryFrameWithTheFrameDelta) {
    ticker->scheduleUpdate();
    step(60);
    EXPECT_EQ(ticker->updates, 60);
    // Sixty deltas of 1/60 s add up to 1 s, give or take float rounding.
    EXPECT_NEAR(ticker->seconds, 1.0f, 1e-4f);
    ticker->unscheduleUpdate();
    step(5);
    EXPECT_EQ(ticker->updates, 60);
}

TEST_F(SchedulerTest, IntervalTimersFireOnTheirFrames) {
    struct Case {
        float interval;
        // Counts the calls after the first, so 2 means three calls and 0 means one.
        unsigned repeat;
        float delay;
        std::vector<int> frames;
        // Worked for interval 0.25 with frame 40 long: the timer last fired on 30, and 9/60 + 0.5
        // = 0.65 s have passed by the end of frame 40. That covers two intervals but gives one
        // call, and counting restarts there, so the next comes on 55.
        int longFrame = 0; // this frame lasts 0.5 s (a stall): no catch-up burst after it
    } cases[] = {
        {0.5f, kRepeatForever, 0, {30, 60, 90}},
        {0.0f, 2, 0, {1, 2, 3}},    // every frame, three times in all
        {0.25f, 1, 0.5f, {30, 45}}, // first after the delay, then each interval
        {0.0f, 0, 1.0f, {60}},      // scheduleOnce
        {0.25f, kRepeatForever, 0, {15, 30, 40, 55, 70, 85}, 40}, // once in the long frame
        {0.1f, 3, 0, {6, 10, 16, 22}, 10},
        {0.1f, 3, 0.5f, {20, 26, 32, 38}, 20}, // the delay ends in the long frame
    };
    for (const Case& c : cases) {
        ticker->ticks.clear();
        frameNo = 0;
        ticker->schedule(&Ticker::tick, c.interval, c.repeat, c.delay);
        while (frameNo < 90) {
            // frameNo + 1 is the number the coming frame will get. The default longFrame of 0
            // never matches it, so those cases run normal frames only.
            frameNo + 1 == c.longFrame ? longFrame(0.5f) : step(1);
        }

        EXPECT_EQ(ticker->ticks, c.frames) << "interval " << c.interval << " delay " << c.delay;
        // The timers that repeat for ever would otherwise still be scheduled when the next case
        // begins.
        ticker->unschedule(&Ticker::tick);
    }
}

// Timers count from the frame they are scheduled in, whether an update or an action's
// call-back schedules them.
TEST_F(SchedulerTest, TimersScheduledByAnActionCountFromThatFrame) {
    Ticker* byAction = createAutoreleased<Ticker>();
    byAction->frame = &frameNo;
    scene->addChild(byAction);
    auto start = [](Ticker* t) {
        t->schedule(&Ticker::tick, 0.5f, 1); // frames +30 and +60
        // With interval 0 and repeat 0 this fires once, in the next frame. The negative number
        // tells its entry apart from those of tick() in the same list: scheduled on frame 10, it
        // leaves -11.
        t->schedule(
            "every frame", [t](float) { t->ticks.push_back(-*t->frame); }, 0, 0);
    };
    // The same start() is reached by two routes on frame 10, here through an action and below
    // through a timer with a delay of 10 frames. Both must produce the same list.
    byAction->runAction(Sequence::create(
        {DelayTime::create(10 / 60.0f), CallFunc::create([&] { start(byAction); })}));
    ticker->schedule(
        "starter", [&](float) { start(ticker); }, 0, 0, 10 / 60.0f);
    step(80);
    const std::vector<int> expected{-11, 40, 70}; // scheduled on frame 10
    EXPECT_EQ(ticker->ticks, expected) << "from an update";
    EXPECT_EQ(byAction->ticks, expected) << "from an action's call-back";
}

// A node removed with clean-up, put back and given new timers and actions within one frame
// runs the new ones from the next frame on (and none of the old ones), wherever in the frame
// that happens.
TEST_F(SchedulerTest, NodeRestartedWithinAFrameRunsItsNewTimersFromTheNextFrame) {
    struct Case {
        const char* name;
        // Makes restart() run on frame 10 (none: it runs after frame 10, between frames).
        std::function<void(Ticker* self, Node* other, std::function<void()> restart)> arm;
    } cases[] = {
        {"between frames", {}},
        {"from another node's timer",
         [](Ticker*, Node* other, std::function<void()> restart) {
             other->schedule(
                 "restart", [restart](float) { restart(); }, 0, 0, 10 / 60.0f);
         }},
        {"from another node's action",
         [](Ticker*, Node* other, std::function<void()> restart) {
             other->runAction(
                 Sequence::create({DelayTime::create(10 / 60.0f), CallFunc::create(restart)}));
         }},
        {"from its own timer",
         [](Ticker* self, Node*, std::function<void()> restart) {
             // The clean-up inside restart() also drops the timer whose call-back is running, so
             // the scheduler has to cope with losing the entry it is in the middle of calling.
             self->schedule(
                 "restart", [restart](float) { restart(); }, 0, 0, 10 / 60.0f);
         }},
        {"from its own action",
         [](Ticker* self, Node*, std::function<void()> restart) {
             self->runAction(
                 Sequence::create({DelayTime::create(10 / 60.0f), CallFunc::create(restart)}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This removes the fixture's ticker as well, so each case works with its own self and
        // other.
        scene->removeAllChildren();
        frameNo = 0;
        auto* self = createAutoreleased<Ticker>();
        self->frame = &frameNo;
        Node* other = Node::create();
        scene->addChild(self);
        scene->addChild(other);
        int oldCalls = 0;
        self->schedule(
            "old", [&](float) { ++oldCalls; }, 0);
        // At 100 units a second this would carry the node away from the new action's target if it
        // survived the clean-up.
        self->runAction(MoveBy::create(10, {1000, 0}));
        auto restart = [this, self] {
            // Removing the node may drop the last reference to it; keep holds it alive until it is
            // back in the scene.
            Ref<Ticker> keep(self);
            scene->removeChild(self, true);
            scene->addChild(self);
            self->schedule(&Ticker::tick, 0.5f, 1);
            self->runAction(MoveTo::create(1.0f, {60, 0}));
        };
        if (c.arm) {
            c.arm(self, other, restart);
        }
        step(10);
        if (!c.arm) {
            restart();
        }
        // Read after the restart in every case, so any later increase can come only from the old
        // timer.
        int oldSoFar = oldCalls;
        // Frame 69 is one short of the new action's 60 frames. Had the action also counted the
        // frame it was started in, it would have arrived by now.
        step(59);
        EXPECT_EQ(oldCalls, oldSoFar) << "the old timer ran after the clean-up";
        EXPECT_LT(self->getPositionX(), 60.0f) << "the new action ran a frame early";
        step(1);
        EXPECT_EQ(self->getPositionX(), 60.0f);
        // Goes well past frame 70 to show that no third tick follows: repeat 1 allows two, on 10 +
        // 30 and 10 + 60.
        step(20);
        EXPECT_EQ(self->ticks, (std::vector<int>{40, 70}));
    }
}

TEST_F(SchedulerTest, PausedTargetFreezesAndResumesWhereItWas) {
    ticker->scheduleUpdate();
    ticker->schedule(&Ticker::tick, 0.5f);
    ticker->runAction(MoveBy::create(1.0f, {60, 0}));
    step(20);
    ticker->pauseSchedulerAndActions();
    float x = ticker->getPositionX();
    // frameNo keeps counting while the node is paused, so the timer's 30th running frame, 20
    // before the pause and 10 after it, is number 130.
    step(100);
    EXPECT_EQ(ticker->updates, 20);
    EXPECT_TRUE(ticker->ticks.empty());
    EXPECT_EQ(ticker->getPositionX(), x);
    ticker->resumeSchedulerAndActions();
    step(10); // 30 frames of timer time: the timer fires now
    EXPECT_EQ(ticker->ticks, std::vector<int>{130});
    step(30); // 60 frames of action time in all
    EXPECT_EQ(ticker->getPositionX(), 60.0f);
    EXPECT_EQ(ticker->updates, 60);
}

TEST_F(SchedulerTest, CallbackMayRemoveAndReleaseItsOwnNode) {
    class Suicidal : public Node {
    public:
        // The node may lose its last reference here, while its own update is still on the stack.
        void update(float) override { removeFromParentAndCleanup(true); }
    };
    Ticker* other = createAutoreleased<Ticker>();
    scene->addChild(other);
    auto* s = createAutoreleased<Suicidal>();
    scene->addChild(s);
    s->scheduleUpdate();
    other->scheduleUpdate();
    step(3);
    EXPECT_EQ(scene->getChildrenCount(), 2u); // ticker and other remain
    // Three updates in three frames show that a target disappearing during a frame costs the
    // others none of theirs.
    EXPECT_EQ(other->updates, 3);
}

TEST_F(SchedulerTest, UnscheduleInsideTheCallbackStopsIt) {
    int calls = 0;
    ticker->schedule("once-by-hand", [&](float) {
        ++calls;
        // Removes the entry whose call-back is executing; the remaining frames would show any
        // further call.
        ticker->unschedule("once-by-hand");
    });
    step(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ticker->isScheduled("once-by-hand"));
}

TEST_F(SchedulerTest, DirectorPauseFreezesTimeButNotInputOrDrawing) {
    class Pad : public Layer {
    public:
        // The comma counts the touch and then returns true, which claims it.
        bool touchBegan(Touch*) override { return ++touches, true; }
        void draw(Renderer&) override { ++draws; }
        int touches = 0;
        int draws = 0;
    };
    h.drawEveryFrame(); // the draws of each frame are counted
    auto* pad = createAutoreleased<Pad>();
    pad->setTouchMode(Layer::TouchMode::OneByOne);
    pad->setTouchEnabled(true);
    scene->addChild(pad);
    ticker->scheduleUpdate();
    ticker->schedule(&Ticker::tick, 0.1f);
    ticker->runAction(MoveBy::create(1.0f, {60, 0}));
    // One frame runs before the pause, so the action has 59 of its 60 frames left and the 0.1 s
    // timer has not reached its sixth.
    step(1);
    Director* d = Director::getInstance();
    d->pause();
    int draws = pad->draws;
    float x = ticker->getPositionX();
    h.tap(100, 100);
    step(60);
    EXPECT_EQ(pad->touches, 1);
    // The 60 steps alone would give exactly 60 more draws; the tap has to account for at least one
    // beyond them.
    EXPECT_GT(pad->draws, draws + 60);
    EXPECT_EQ(ticker->updates, 1);
    EXPECT_TRUE(ticker->ticks.empty());
    EXPECT_EQ(ticker->getPositionX(), x);
    d->resume();
    step(59);
    EXPECT_EQ(ticker->getPositionX(), 60.0f);
}

// Unscheduled out of a frame, a callback goes at once with what it holds, however it was
// unscheduled.
TEST_F(SchedulerTest, UnscheduledCallbacksReleaseWhatTheyHoldAtOnce) {
    Scheduler* sch = Director::getInstance()->getScheduler();
    const std::vector<std::pair<const char*, std::function<void(Node*)>>> ways = {
        {"unschedule", [](Node* n) { n->unschedule("held"); }},
        {"unscheduleUpdate", [](Node* n) { n->unscheduleUpdate(); }},
        {"unscheduleAllSelectors", [](Node* n) { n->unscheduleAllSelectors(); }},
        {"cleanup", [](Node* n) { n->cleanup(); }},
    };
    for (const auto& [name, unscheduleIt] : ways) {
        // The reference count shows who holds the token: 2 while the call-back keeps its copy, 1
        // once only this local is left.
        auto token = std::make_shared<int>(0);
        Node* n = Node::create();
        scene->addChild(n);
        if (std::string(name) == "unscheduleUpdate") {
            // Goes to the scheduler directly because an update needs a call-back that captures the
            // token, which the node's own scheduleUpdate() does not take.
            sch->scheduleUpdate(n, 0, false, [token](float) {});
        } else {
            n->schedule(
                "held", [token](float) {}, 0.1f);
        }
        step(1);
        EXPECT_EQ(token.use_count(), 2) << name;
        unscheduleIt(n);
        // No frame is stepped in between, so the call-back must be destroyed by the unscheduling
        // itself and not by a later sweep.
        EXPECT_EQ(token.use_count(), 1) << name;
        n->removeFromParentAndCleanup(true);
    }
}

// A battle's worth of nodes torn down at once, between frames and inside one, goes at once
// and leaves the others' timers, updates and actions exactly as they were.
TEST_F(SchedulerTest, MassTeardownLeavesTheOthersRunning) {
    // Adds one to the shared counter in init() and takes one off in the destructor, so the counter
    // reaches zero only when the nodes are really destroyed, not merely detached.
    class Counted : public Node {
    public:
        bool init(int* alive) {
            alive_ = alive;
            ++*alive_;
            return Node::init();
        }
        ~Counted() override { --*alive_; }

    private:
        int* alive_ = nullptr;
    };
    ticker->scheduleUpdate();
    ticker->schedule(&Ticker::tick, 0.5f);
    ticker->runAction(MoveBy::create(1.0f, {60, 0}));
    int fired = 0, alive = 0;
    auto crowd = [&](int n) {
        Layer* layer = Layer::create();
        for (int i = 0; i < n; ++i) {
            Node* c = createAutoreleased<Counted>(&alive);
            c->schedule(
                "t", [&fired](float) { ++fired; }, 0.25f);
            // Mixes the crowd: a third also get updates, a third an endless action, and the rest
            // have the timer alone, so a teardown touches every kind of entry.
            if (i % 3 == 0) {
                c->scheduleUpdate();
            } else if (i % 3 == 1) {
                c->runAction(RepeatForever::create(MoveBy::create(0.5f, {5, 0})));
            }
            layer->addChild(c);
        }
        scene->addChild(layer);
        return layer;
    };
    Layer* first = crowd(500);
    // Ten frames are fewer than the 15 the crowd's timers need, so the first crowd never adds to
    // fired.
    step(10);
    first->removeFromParentAndCleanup(true); // between frames
    EXPECT_EQ(alive, 0) << "nothing holds the removed nodes";
    Layer* second = crowd(500);
    step(15); // the crowd's timers fire once, at 0.25 s
    EXPECT_EQ(fired, 500);
    Node* remover = Node::create();
    scene->addChild(remover);
    remover->schedule(
        "remove",
        [&](float) {
            second->removeFromParentAndCleanup(true); // inside a frame
            // Without this the timer would run again in the next frame and use second after the
            // layer is gone.
            remover->unschedule("remove");
        },
        0.0f);
    step(60);
    EXPECT_EQ(alive, 0);
    // The second crowd fired on frame 25 and goes on frame 26, long before its next call on frame
    // 40.
    EXPECT_EQ(fired, 500);
    // 10 + 15 + 60 frames. The ticker's timer therefore fires on 30 and 60, and its next call, on
    // 90, is out of reach.
    EXPECT_EQ(ticker->updates, 85);
    EXPECT_EQ((std::vector<int>{30, 60}), ticker->ticks);
    EXPECT_EQ(ticker->getPositionX(), 60.0f);
}

// Dropped and scheduled again within one frame, a target keeps what it was given last.
TEST_F(SchedulerTest, TargetUnscheduledAndScheduledAgainInAFrameKeepsTheNewTimer) {
    Ticker* other = createAutoreleased<Ticker>();
    other->frame = &frameNo;
    scene->addChild(other);
    other->schedule(
        "old", [](float) {}, 0.1f);
    ticker->schedule(
        "swap",
        [&](float) {
            other->unscheduleAllSelectors();
            other->schedule(&Ticker::tick, 0.0f);
            // Left in place, the swap would run on every frame and replace the new timer each
            // time.
            ticker->unschedule("swap");
        },
        0.0f);
    step(3);
    EXPECT_FALSE(other->isScheduled("old"));
    // The swap happens on frame 1, and even with interval 0 the new timer waits for the next
    // frame.
    EXPECT_EQ((std::vector<int>{2, 3}), other->ticks) << "from the frame after the swap";
}

} // namespace
