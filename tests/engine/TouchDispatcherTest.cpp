/*
 * Checks who receives a touch or a back key, in which order, and how target pixels map to design
 * coordinates. Most touch tests register small recording delegates with the Director's dispatcher,
 * feed it fingers through the headless harness or directly, and compare the shared log with the
 * expected lines. Delegates that live on the stack are registered by address, so those tests end
 * by removing them while they still exist. The mapping tests use the Director's conversions
 * instead, against a target of another shape and against one that changes size between frames.
 */
#include "engine/TouchDispatcher.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace eng;
using bulwark::test::Headless;
using bulwark::test::Key;

namespace {

// One log for all handlers, so that the order of calls across different handlers can be compared,
// not just the calls each one got. The fixture empties it before each test.
std::vector<std::string> g_log;

// Logs each callback under its own name. The claim flag becomes the answer of touchBegan, and that
// answer decides whether the later moves and the end of the same finger come here.
class Handler : public TargetedTouchDelegate {
public:
    Handler(std::string name, bool claim) : name_(std::move(name)), claim_(claim) {}
    bool touchBegan(Touch* t) override {
        g_log.push_back(name_ + " began " + std::to_string(t->getId()));
        return claim_;
    }
    void touchMoved(Touch*) override { g_log.push_back(name_ + " moved"); }
    void touchEnded(Touch*) override { g_log.push_back(name_ + " ended"); }
    void touchCancelled(Touch*) override { g_log.push_back(name_ + " cancelled"); }

private:
    std::string name_;
    bool claim_;
};

// Records how many touches came in one call rather than one line per finger, so a split or merged
// set changes the log. Moves list the ids as well.
class Multi : public StandardTouchDelegate {
public:
    explicit Multi(std::string name) : name_(std::move(name)) {}
    void touchesBegan(const TouchSet& s) override {
        g_log.push_back(name_ + " began x" + std::to_string(s.size()));
    }
    void touchesMoved(const TouchSet& s) override {
        std::string ids;
        for (const Touch* t : s) {
            ids.append(" ").append(std::to_string(t->getId())); // not " " + …: -Wrestrict at -O3
        }
        g_log.push_back(name_ + " moved" + ids);
    }
    void touchesEnded(const TouchSet& s) override {
        g_log.push_back(name_ + " ended x" + std::to_string(s.size()));
    }

private:
    std::string name_;
};

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        // The harness member is constructed before SetUp runs, so the Director is asked for its
        // dispatcher only once the harness exists.
        d = Director::getInstance()->getTouchDispatcher();
    }
    Headless h;
    TouchDispatcher* d = nullptr;
};

TEST_F(TouchTest, PriorityOrderLaterRegistrationFirstAndSwallowing) {
    Handler menu("menu", false), early("early", true), late("late", true), last("last", true);
    Multi multi("multi");
    d->addStandardDelegate(&multi, -1000); // standard handlers come after all targeted ones
    d->addTargetedDelegate(&early, 0, false);
    d->addTargetedDelegate(&late, 0, false);   // same priority, registered later: served first
    d->addTargetedDelegate(&last, 5, true);    // claims and swallows
    d->addTargetedDelegate(&menu, -128, true); // first, but does not claim
    // Lower numbers are served first: menu at -128, then late and early at 0, then last at 5. Menu
    // declines and so gets no end. Last swallows the finger, which is why multi has no line at
    // all.
    h.tap(10, 10);
    EXPECT_EQ(g_log, (std::vector<std::string>{"menu began 0", "late began 0", "early began 0",
                                               "last began 0", "late ended", "early ended",
                                               "last ended"}));
    // Late and early still claim the finger but were registered without swallowing, so it now
    // travels on to the standard handler.
    d->removeDelegate(&last);
    g_log.clear();
    h.tap(10, 10);
    EXPECT_EQ(g_log.back(), "multi ended x1") << "nothing swallows now";
    // The handlers are locals and go out of scope before the harness does, so the dispatcher must
    // forget them first.
    d->removeAllDelegates();
}

TEST_F(TouchTest, OnlyTheClaimerSeesMovesAndTheEnd) {
    Handler taker("taker", true), passer("passer", false);
    d->addTargetedDelegate(&passer, 1, false);
    d->addTargetedDelegate(&taker, 2, false);
    // Passer is asked first because 1 comes before 2, but declining costs it the rest of the
    // gesture. The two steps of the drag give taker its two moves.
    h.drag({0, 0}, {50, 50}, 2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"passer began 0", "taker began 0", "taker moved",
                                               "taker moved", "taker ended"}));
    g_log.clear();
    // This finger is left down on purpose: cancelling needs a touch that has begun and not ended.
    h.touchDown({1, 1}, 3);
    Director::getInstance()->getTouchDispatcher()->cancelAllTouches();
    EXPECT_EQ(g_log.back(), "taker cancelled");
    d->removeAllDelegates();
}

// Fingers moving in one input event reach standard handlers as one set, as a phone delivers
// them; a targeted handler gets the finger it swallows alone; down and up stay per finger.
TEST_F(TouchTest, MovesOfOneEventArriveAsOneSet) {
    // Claims by finger id rather than by a fixed answer, so one gesture holds both a swallowed
    // finger and free ones.
    struct TakesFinger2 : TargetedTouchDelegate {
        bool touchBegan(Touch* t) override { return t->getId() == 2; }
        void touchMoved(Touch* t) override {
            g_log.push_back("taker moved " + std::to_string(t->getId()));
        }
    } taker;
    Multi multi("multi");
    d->addStandardDelegate(&multi, 0);
    d->addTargetedDelegate(&taker, 0, true);
    // Fingers 1, 2 and 3 stay down through all the cases below. Taker swallows 2, which leaves 1
    // and 3 to multi; ids 8 and 9 never go down, so moves for them must produce nothing.
    for (int id : {1, 2, 3}) {
        d->touchBegan(id, {10.0f * id, 10});
    }
    struct Case {
        const char* name;
        std::vector<std::pair<int, Vec2>> moves; // one input event
        std::vector<std::string> log;
    } cases[] = {
        {"three fingers, one swallowed, one unknown",
         {{1, {11, 20}}, {2, {21, 20}}, {3, {31, 20}}, {9, {0, 0}}},
         {"taker moved 2", "multi moved 1 3"}},
        {"one finger given twice moves once, to its last place",
         {{1, {12, 30}}, {1, {13, 40}}},
         {"multi moved 1"}},
        {"only the swallowed finger", {{2, {22, 20}}}, {"taker moved 2"}},
        {"nothing known", {{8, {0, 0}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the lines of the three touch downs in the first round and those of the previous
        // case afterwards.
        g_log.clear();
        d->touchesMoved(c.moves);
        EXPECT_EQ(g_log, c.log);
    }
    g_log.clear();
    d->touchMoved(3, {33, 20}); // the one-finger form still works
    d->touchEnded(1, {13, 40});
    d->touchEnded(3, {33, 20});
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"multi moved 3", "multi ended x1", "multi ended x1"}));
    // Finger 2 has not been lifted yet, so it is ended here while its handler is still registered.
    d->cancelAllTouches();
    d->removeAllDelegates();
}

// The location and previous location after a batched move.
TEST_F(TouchTest, BatchedMoveKeepsThePreviousLocation) {
    struct Keeper : StandardTouchDelegate {
        void touchesMoved(const TouchSet& s) override {
            for (const Touch* t : s) {
                seen.emplace_back(t->getPreviousLocation(), t->getLocation());
            }
        }
        std::vector<std::pair<Vec2, Vec2>> seen;
    } keeper;
    d->addStandardDelegate(&keeper, 0);
    d->touchBegan(4, {1, 1});
    // Both entries belong to one event, so the previous location must be where the finger was
    // before it, (1, 1), and not the intermediate (5, 5).
    d->touchesMoved({{4, {5, 5}}, {4, {9, 9}}});
    ASSERT_EQ(keeper.seen.size(), 1u);
    EXPECT_EQ(keeper.seen[0].first, Vec2(1, 1));
    EXPECT_EQ(keeper.seen[0].second, Vec2(9, 9));
    d->cancelAllTouches();
    d->removeAllDelegates();
}

TEST_F(TouchTest, AHandlerRemovedDuringDispatchIsNotCalledAgain) {
    // Takes another delegate off the list while the dispatcher is still walking it. Declining the
    // touch matters: if it claimed and swallowed the finger, victim would stay silent for that
    // reason and the test would prove nothing.
    struct Remover : TargetedTouchDelegate {
        TouchDispatcher* d;
        TargetedTouchDelegate* victim;
        bool touchBegan(Touch*) override {
            d->removeDelegate(victim);
            return false;
        }
    };
    Handler victim("victim", true);
    Remover remover;
    remover.d = d;
    remover.victim = &victim;
    // Victim has the higher number, so its turn comes after remover's. Its name would be in the
    // log if the dispatcher still called it from the list it started with.
    d->addTargetedDelegate(&victim, 1, true);
    d->addTargetedDelegate(&remover, 0, true);
    h.tap(5, 5);
    EXPECT_TRUE(g_log.empty());
    d->removeAllDelegates();
}

// A layer that leaves the scene from inside its own touch handler (a dialog closing itself)
// must survive the rest of the call.
TEST_F(TouchTest, LayerMayRemoveItselfInsideItsHandler) {
    class Closing : public Layer {
    public:
        // Claiming the finger is what brings touchEnded to this layer when the tap is released.
        bool touchBegan(Touch*) override { return true; }
        void touchEnded(Touch*) override {
            removeFromParentAndCleanup(true);
            closed = true; // touches this object after its last owner let go
        }
        bool closed = false;
    };
    Scene* scene = Scene::create();
    auto* layer = createAutoreleased<Closing>();
    layer->setTouchMode(Layer::TouchMode::OneByOne);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    h.run(scene);
    h.tap(100, 100);
    // An empty scene proves that the handler did run and detach the layer.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST(TouchMappingTest, TargetPixelsMapToDesignSpaceThroughTheInverseProjection) {
    // A 1600x600 target: x by 2, y by 1.25 and flipped (pixel rows go down).
    Headless h(nullptr, 1600, 600);
    Director* dir = Director::getInstance();
    // Corners, centre and one uneven point. For pixel (100, 500): x is 100 / 2 = 50 and y is (600
    // - 500) / 1.25 = 80.
    struct Probe {
        Vec2 pixel, design;
    } probes[] = {{{0, 600}, {0, 0}},
                  {{1600, 0}, {800, 480}},
                  {{800, 300}, {400, 240}},
                  {{100, 500}, {50, 80}}};
    for (const Probe& p : probes) {
        Vec2 d = dir->convertToGL(p.pixel);
        EXPECT_NEAR(d.x, p.design.x, 1e-3) << p.pixel.x << "," << p.pixel.y;
        EXPECT_NEAR(d.y, p.design.y, 1e-3) << p.pixel.x << "," << p.pixel.y;
        // The way back is checked from the design point, not from the result above, so an error in
        // one direction cannot cancel out in the other.
        Vec2 back = dir->convertToUI(p.design);
        EXPECT_NEAR(back.x, p.pixel.x, 1e-3);
        EXPECT_NEAR(back.y, p.pixel.y, 1e-3);
    }
    // Drawing uses the same mapping: a design rectangle lands on the mapped pixels.
    class Box : public Node {
    public:
        // In pixels this covers x 100 to 120 and y 487.5 to 500, because the design rows 80 to 90
        // are scaled by 1.25 and counted down from 600.
        void draw(Renderer& r) override { r.drawSolidRect({50, 80, 10, 10}, {255, 0, 0, 255}); }
    };
    Scene* scene = Scene::create();
    scene->addChild(createAutoreleased<Box>());
    h.run(scene);
    Image frame = h.frame();
    EXPECT_EQ(frame.width, 1600);
    EXPECT_EQ(frame.pixel(105, 495).r, 255); // inside (50..60, 80..90)
    EXPECT_EQ(frame.pixel(95, 495).r, 0);    // left of it
    EXPECT_EQ(frame.pixel(105, 505).r, 0);   // below it
}

// A window resized between two frames: input that comes before the next frame is mapped by
// the new size.
TEST(TouchMappingTest, MappingFollowsTheTargetSizeBeforeTheNextFrame) {
    // Draws nothing and reports whatever size the test puts in w and h, which is how a window
    // resize is imitated.
    class ResizableTarget : public RenderDevice {
    public:
        DeviceTexture* createTexture(const uint8_t*, int, int, bool) override { return nullptr; }
        DeviceTexture* loadTexture(const std::string&, int&, int&, bool) override {
            return nullptr;
        }
        bool updateTexture(DeviceTexture*, const uint8_t*) override { return false; }
        void setTextureFilter(DeviceTexture*, bool) override {}
        void destroyTexture(DeviceTexture*) override {}
        void clear(Color4B) override {}
        void drawGeometry(DeviceTexture*, const Vertex*, int, const int*, int, BlendMode) override {
        }
        void present() override {}
        int outputWidth() const override { return w; }
        int outputHeight() const override { return h; }
        bool readPixels(Image&) override { return false; }
        int w = 800, h = 480;
    };
    Headless h;
    Director* dir = Director::getInstance();
    auto owned = std::make_unique<ResizableTarget>();
    // The Director takes ownership in the next step; this plain pointer is kept to change the size
    // afterwards and is valid only as long as the Director holds the device.
    ResizableTarget* target = owned.get();
    dir->setRenderDevice(std::move(owned));
    // One frame at 800 x 480 comes first, so that a mapping remembered from that frame would be
    // out of date below.
    h.step(1);
    target->w = 1600;
    target->h = 960;
    // No frame is run after the resize. At twice the size, pixel x 1600 is design x 800; the old
    // size would give 1600.
    Vec2 d = dir->convertToGL({1600, 0});
    EXPECT_NEAR(d.x, 800, 1e-3);
    EXPECT_NEAR(d.y, 480, 1e-3);
    // Here y is 960 - 240 * 2 = 480, while the old size would give 240.
    Vec2 p = dir->convertToUI({400, 240});
    EXPECT_NEAR(p.x, 800, 1e-3);
    EXPECT_NEAR(p.y, 480, 1e-3);
}

TEST_F(TouchTest, BackKeyReachesEveryEnabledLayerInRegistrationOrder) {
    class Back : public Layer {
    public:
        // Stores the name before the base class is set up; the argument comes from
        // createAutoreleased.
        bool init(std::string n) {
            name = std::move(n);
            return Layer::init();
        }
        void keyBackClicked() override { g_log.push_back(name); }
        std::string name;
    };
    Scene* scene = Scene::create();
    auto* a = createAutoreleased<Back>("a");
    auto* b = createAutoreleased<Back>("b");
    auto* off = createAutoreleased<Back>("off");
    scene->addChild(b, 5);
    scene->addChild(a, 1);
    scene->addChild(off);
    b->setKeypadEnabled(true); // registers while running: first
    h.run(scene);
    // The scene is already running, so this layer registers at once and lands behind b, which
    // registered when the scene started. The third layer never enables its keypad and must stay
    // out of the log.
    a->setKeypadEnabled(true);
    h.key(Key::Back);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b", "a"}));
    // Leaving the scene must also end the key registration, without a call to
    // setKeypadEnabled(false).
    b->removeFromParent();
    g_log.clear();
    h.key(Key::Back);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a"}));
}

} // namespace
