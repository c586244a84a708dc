// Host input in target pixels reaches the touch and key handlers through the input router.
#include "engine/InputRouter.h"

#include "engine/Director.h"
#include "engine/TouchDispatcher.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::InputEvent;
using T = eng::InputEvent::Type;

// Records each call as "phase id@x,y id@x,y" with design coordinates.
struct Recorder : eng::StandardTouchDelegate, eng::KeypadDelegate {
    // One entry per call, so the number of entries also shows how moves were grouped into sets.
    std::vector<std::string> calls;
    void record(const char* phase, const eng::TouchSet& set) {
        // One append at a time: GCC 12 warns -Wrestrict on chains of + at -O3.
        std::string line = phase;
        // Touches are written in the set's own order; the expected strings rely on finger 1 coming
        // before 2, and 4 before 5.
        for (eng::Touch* t : set) {
            line.append(" ").append(std::to_string(t->getId())).append("@");
            // The cast cuts off fractions, so the tests use pixels that map to whole design units.
            line.append(std::to_string(static_cast<int>(t->getLocation().x))).append(",");
            line.append(std::to_string(static_cast<int>(t->getLocation().y)));
        }
        calls.push_back(line);
    }
    void touchesBegan(const eng::TouchSet& s) override { record("began", s); }
    void touchesMoved(const eng::TouchSet& s) override { record("moved", s); }
    void touchesEnded(const eng::TouchSet& s) override { record("ended", s); }
    void touchesCancelled(const eng::TouchSet& s) override { record("cancelled", s); }
    void keyBackClicked() override { calls.push_back("back"); }
    void keyMenuClicked() override { calls.push_back("menu"); }
};

class InputRouterTest : public testing::Test {
protected:
    // The headless_ member is constructed before this runs, so the director is ready to take the
    // delegates.
    void SetUp() override {
        eng::Director* d = eng::Director::getInstance();
        d->getTouchDispatcher()->addStandardDelegate(&recorder_, 0);
        d->getKeypadDispatcher()->addDelegate(&recorder_);
    }
    void TearDown() override {
        eng::Director* d = eng::Director::getInstance();
        // Recorder has two delegate bases, and the cast says which one is meant. Both
        // registrations have to be undone here, because the dispatchers hold the recorder's
        // address and it is destroyed with the fixture.
        d->getTouchDispatcher()->removeDelegate(
            static_cast<eng::StandardTouchDelegate*>(&recorder_));
        d->getKeypadDispatcher()->removeDelegate(&recorder_);
    }

    // A target twice the design size: pixel (x, y) is design (x / 2, 240 - y / 2).
    bulwark::test::Headless headless_{nullptr, 1600, 960};
    Recorder recorder_;
};

TEST_F(InputRouterTest, PixelsOfTheTargetBecomeDesignPoints) {
    // Halving and flipping y over the design height of 480 gives (200 / 2, 480 - 860 / 2) = (100,
    // 50). The pixel corner (1600, 0) becomes (800, 480), the top right of the design.
    eng::InputRouter::touchBegan({3, 200, 860});
    eng::InputRouter::touchesMoved({{3, 1600, 0}});
    eng::InputRouter::touchEnded({3, 800, 480});
    EXPECT_EQ(recorder_.calls,
              (std::vector<std::string>{"began 3@100,50", "moved 3@800,480", "ended 3@400,240"}));
}

TEST_F(InputRouterTest, OnePollMovesFingersAsSetsAndPassesWindowEventsOn) {
    // The fields are type, finger id and pixel position. Consecutive moves of different fingers
    // are gathered into one set; a finger that moves again, or an event of another type, closes
    // the set first. Here the second move of finger 1 starts a new set, and Resized sends that set
    // out before being passed on itself.
    const std::vector<InputEvent> poll = {
        {T::TouchBegan, 1, 0, 960},    {T::TouchBegan, 2, 1600, 960},
        {T::TouchMoved, 1, 20, 960},   {T::TouchMoved, 2, 1580, 960},
        {T::TouchMoved, 1, 40, 960},   {T::Resized, 0, 0, 0},
        {T::TouchMoved, 2, 1560, 960}, {T::TouchCancelled, 2, 1560, 960},
        {T::TouchEnded, 1, 40, 960},   {T::KeyBack, 0, 0, 0},
        {T::KeyMenu, 0, 0, 0},         {T::Quit, 0, 0, 0},
    };
    std::vector<T> others;
    // The callback receives the events the router does not handle. It also writes to the
    // recorder's list, so their order relative to the touches is checked and not just their
    // number.
    eng::InputRouter::route(poll, [&](const InputEvent& e) {
        others.push_back(e.type);
        recorder_.calls.push_back("other");
    });
    EXPECT_EQ(recorder_.calls, (std::vector<std::string>{
                                   "began 1@0,0",
                                   "began 2@800,0",
                                   "moved 1@10,0 2@790,0", // two fingers, one set
                                   "moved 1@20,0",         // finger 1 again: the next set
                                   "other",
                                   "moved 2@780,0",
                                   "cancelled 2@780,0",
                                   "ended 1@20,0",
                                   "back",
                                   "menu",
                                   "other",
                               }));
    // Keys and touches must not show up here; they went to the delegates.
    EXPECT_EQ(others, (std::vector<T>{T::Resized, T::Quit}));
}

// The fixture's methods take design points, and the recorder has to get the same points back
// although the target is twice that size.
TEST_F(InputRouterTest, HeadlessFixtureInputGoesThroughTheMapping) {
    headless_.touchDown({100, 50}, 4);
    headless_.touchMove({120, 60}, 4);
    headless_.touchDown({300, 200}, 5);
    headless_.touchesMove({{4, {130, 70}}, {5, {310, 210}}});
    // Finger 5 was last moved to (310, 210), yet the end is reported at (300, 200): the position
    // comes from the closing event and not from the last move. The same holds for finger 4 below.
    headless_.touchUp({300, 200}, 5);
    headless_.touchUp({120, 60}, 4);
    headless_.key(bulwark::test::Key::Back);
    EXPECT_EQ(recorder_.calls,
              (std::vector<std::string>{"began 4@100,50", "moved 4@120,60", "began 5@300,200",
                                        "moved 4@130,70 5@310,210", "ended 5@300,200",
                                        "ended 4@120,60", "back"}));
}

} // namespace
