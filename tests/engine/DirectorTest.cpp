/*
 * Drives the director one frame at a time through the headless harness and checks when scenes
 * change, when the loop stops or pauses, how simulated time advances and when a frame is really
 * drawn. Scenes and nodes append their enter, exit and destruction to one shared event list, and
 * the tests compare that list with the exact order expected. Scene changes and the end of the loop
 * are only requested by a call; the following step carries them out, so the checks sit on both
 * sides of a step.
 */
#include "engine/Director.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;
using bulwark::test::Headless;

namespace {

// Outlives the tests and the objects that write to it, so even a destructor can log here. A test
// that reads it clears it first, or it would see events of earlier tests.
std::vector<std::string> g_events;

class LoggingScene : public Scene {
public:
    bool init(std::string name) {
        name_ = std::move(name);
        return Scene::init();
    }
    // Entering is logged after the base class has run and leaving before it, so the entries
    // bracket the time the scene is fully entered.
    void onEnter() override {
        Scene::onEnter();
        g_events.push_back(name_ + " enter");
    }
    void onExit() override {
        g_events.push_back(name_ + " exit");
        Scene::onExit();
    }
    ~LoggingScene() override { g_events.push_back(name_ + " gone"); }

private:
    std::string name_;
};

// The scene is autoreleased and the test keeps no reference, so "gone" shows when the engine lets
// go of it.
LoggingScene* scene(const char* name) {
    return createAutoreleased<LoggingScene>(name);
}

TEST(DirectorTest, ReplaceTakesEffectAtTheStartOfTheNextFrame) {
    Headless h;
    g_events.clear();
    Director* d = Director::getInstance();
    d->runWithScene(scene("a"));
    EXPECT_EQ(d->getRunningScene(), nullptr);
    h.step(1);
    ASSERT_EQ(g_events, (std::vector<std::string>{"a enter"}));

    d->replaceScene(scene("b"));
    EXPECT_EQ(g_events.size(), 1u) << "nothing happens before the next frame";
    h.step(1);
    // The old scene leaves before the new one enters; it is released after.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a enter", "a exit", "b enter", "a gone"}));
}

TEST(DirectorTest, EndExitsTheSceneAndStopsTheLoop) {
    Headless h;
    g_events.clear();
    Director* d = Director::getInstance();
    h.run(scene("a"));
    d->end();
    // The request alone ends nothing; the next step exits and releases the scene and sets the
    // flag.
    EXPECT_FALSE(d->hasEnded());
    h.step(1);
    EXPECT_TRUE(d->hasEnded());
    EXPECT_EQ(g_events, (std::vector<std::string>{"a enter", "a exit", "a gone"}));
    unsigned frames = d->getTotalFrames();
    h.step(3);
    EXPECT_EQ(d->getTotalFrames(), frames);
}

class CountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->runWithScene(Scene::create());
        // The comma operator counts the launch and then returns true.
        return ++launched, true;
    }
    int launched = 0;
};

TEST(DirectorTest, BackgroundStopsTheAnimationAndForegroundStartsIt) {
    CountingApp app;
    Headless h(&app);
    EXPECT_EQ(app.launched, 1);
    Director* d = Director::getInstance();
    h.step(5);
    EXPECT_EQ(d->getTotalFrames(), 5u);
    h.enterBackground();
    EXPECT_FALSE(d->isAnimating());
    h.step(5);
    EXPECT_EQ(d->getTotalFrames(), 5u);
    h.enterForeground();
    h.step(5);
    EXPECT_EQ(d->getTotalFrames(), 10u);
}

TEST(DirectorTest, TheFrameObserverSeesEachSteppedFrameAfterItsUpdates) {
    CountingApp app;
    Headless h(&app);
    Director* d = Director::getInstance();
    std::vector<unsigned> seen;
    // The observer captures a local by reference, so it is cleared below before that vector is
    // destroyed, which happens ahead of the harness.
    d->setFrameObserver([&] { seen.push_back(d->getTotalFrames()); });
    h.step(2);
    h.enterBackground(); // no frame is stepped while the animation stops
    h.step(3);
    h.enterForeground();
    h.step(1);
    d->end(); // the frame that ends the loop steps nothing
    h.step(2);
    d->setFrameObserver({});
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 3}));
}

TEST(DirectorTest, SimulatedClockAdvancesExactlyOneSixtiethPerFrame) {
    Headless h;
    h.run(Scene::create());
    uint32_t start = Clock::wallMillis();
    h.step(3);
    // Three frames of 1000/60 ms make exactly 50 ms. Rounding per frame would show: 16 ms steps
    // give 48, 17 ms steps give 51.
    EXPECT_EQ(Clock::wallMillis() - start, 50u);
    h.step(57);
    EXPECT_EQ(Clock::wallMillis() - start, 1000u);
    EXPECT_FLOAT_EQ(Director::getInstance()->getDeltaTime(), 1.0f / 60.0f);
}

// Paints the whole design surface red, counts its draws and logs when it leaves.
class Mark : public Node {
public:
    bool init(std::string name) {
        name_ = std::move(name);
        return Node::init();
    }
    void draw(Renderer& r) override {
        ++draws;
        r.drawSolidRect({0, 0, 800, 480}, {255, 0, 0, 255});
    }
    void onExit() override {
        g_events.push_back(name_ + " exit");
        Node::onExit();
    }
    int draws = 0;

private:
    std::string name_;
};

TEST(DirectorTest, FramesDrawnOnRequestAreDrawnWhenTheirPixelsAreRead) {
    Headless h; // draws on request
    Scene* s = Scene::create();
    auto* mark = createAutoreleased<Mark>("m");
    s->addChild(mark);
    h.run(s);
    h.step(10);
    EXPECT_EQ(mark->draws, 0) << "nobody looked at these frames";
    EXPECT_EQ(h.frame().pixelAtDesign(400, 240).r, 255) << "reading the frame draws it";
    h.frame();
    EXPECT_EQ(mark->draws, 1) << "a frame drawn once is read again as it is";
    Director::getInstance()->getRenderer()->requestFrame();
    h.step(2);
    EXPECT_EQ(mark->draws, 2) << "the frame asked for, and only that one";
    // The second of those two steps was not drawn, so this read has to draw it: the count goes
    // from 2 to 3.
    h.frame();
    EXPECT_EQ(mark->draws, 3);

    // Pixels read past the director after a skipped frame show no frame, not an older one.
    h.step(1);
    // Reading from the device directly bypasses the draw on request that the harness's read
    // triggers.
    Image stale;
    ASSERT_TRUE(Director::getInstance()->getRenderer()->device()->readPixels(stale));
    EXPECT_EQ(stale.pixelAtDesign(400, 240).r, 0);

    // The loop ends after skipped frames: the frame it ended on stays on the target.
    h.step(5);
    Director::getInstance()->end();
    h.step(1);
    EXPECT_EQ(h.frame().pixelAtDesign(400, 240).r, 255);
}

TEST(DirectorTest, AFrameNotDrawnLeavesTheTreeAsADrawnOne) {
    // Children added out of drawing order leave in the order a drawn frame put them in.
    std::vector<std::string> drawn;
    // The drawn run must come first, since it fills the list the undrawn run is compared with.
    for (bool everyFrame : {true, false}) {
        Headless h;
        if (everyFrame) {
            h.drawEveryFrame();
        }
        g_events.clear();
        h.run(Scene::create());
        Node* parent = Node::create();
        Director::getInstance()->getRunningScene()->addChild(parent);
        // Added first but with the higher order, so without sorting "front" would leave first.
        parent->addChild(createAutoreleased<Mark>("front"), 2);
        parent->addChild(createAutoreleased<Mark>("back"), 1);
        h.step(1);
        parent->removeFromParentAndCleanup(true);
        if (everyFrame) {
            drawn = g_events;
            EXPECT_EQ(drawn, (std::vector<std::string>{"back exit", "front exit"}));
        } else {
            EXPECT_EQ(g_events, drawn);
        }
    }
}

TEST(DirectorTest, WinSizeIsTheDesignSize) {
    // The window's 1000 x 300 differs from the design size in both directions, so a mix-up of the
    // two cannot pass.
    Headless h(nullptr, 1000, 300);
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(800, 480));
}

} // namespace
