/*
 * Builds a small sprite file in memory, reads it back and checks how SPX_Sprite plays it. Each
 * test picks an action on the fixture's sprite, feeds Update with chosen millisecond times and
 * compares the item, the play-end flag and the content size. Later tests step by hand and check
 * collide rectangles and transforms. The expected items, times and sizes come from makeData, so
 * changing its frames or delays breaks them.
 */
#include "engine/Object.h"
#include "spx/SPX_Data.h"
#include "spx/SPX_Result.h"
#include "spx/SPX_Sprite.h"
#include "spx/SPX_Writer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Three frames of different sizes; actions:
//   0 "walk": frames 0, 1 with delays 100, 200
//   1 "run":  frames 2, 0, 1 without delays
//   2 "die":  frames 0, 1, 2 with delays 10 each
SPX_Data* makeData() {
    SPX_Writer w;
    w.AddBitmap(0);
    int set = w.AddTileSet(0);
    w.AddTile(set, 0, 0, 4, 4);
    const int sizes[3][2] = {{10, 20}, {30, 40}, {50, 60}};
    for (const auto& s : sizes) {
        // The edges are left, top, right, bottom with y down: size 10 x 20 gives -5, -20, 5, 0,
        // hence the content size of 10 x 20 expected for frame 0.
        int f = w.AddFrame(-s[0] / 2, -s[1], s[0] / 2, 0);
        w.AddElement(f, set, 0, 0, 0, 0);
    }
    // Frame 1 carries two collide rectangles.
    w.AddCollide(1, 10, 20, 30, 50);
    w.AddCollide(1, -5, -40, 5, 0);
    int walk = w.AddAction("walk", true);
    w.AddItem(walk, 0, 100);
    w.AddItem(walk, 1, 200);
    int run = w.AddAction("run", false);
    w.AddItem(run, 2);
    w.AddItem(run, 0);
    w.AddItem(run, 1);
    int die = w.AddAction("die", true);
    for (int f = 0; f < 3; ++f) {
        w.AddItem(die, f, 10);
    }
    auto bytes = w.Build();
    // The caller owns this reference and must release it, as SetUp does once the sprite holds its
    // own.
    auto* data = new SPX_Data();
    EXPECT_EQ(data->ReadFromMemory(bytes.data(), static_cast<int>(bytes.size())), SPX_OK);
    return data;
}

// A sprite on fresh data; the sprite holds the only reference to the data.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        SPX_Data* data = makeData();
        sprite_ = new SPX_Sprite();
        ASSERT_TRUE(sprite_->InitSprite(data));
        data->release();
    }
    void TearDown() override {
        sprite_->release();
        eng::AutoreleasePool::instance().drain();
    }

    SPX_Sprite* sprite_ = nullptr;
};

} // namespace

TEST_F(SpriteTest, InitStartsTheFirstAction) {
    EXPECT_EQ(sprite_->GetActionIndex(), 0);
    EXPECT_EQ(sprite_->GetSequenceIndex(), 0);
    EXPECT_EQ(sprite_->GetActionCount(), 3);
    EXPECT_EQ(sprite_->getContentSize(), eng::Size(10, 20));
    EXPECT_EQ(sprite_->GetData()->retainCount(), 1);
    EXPECT_FALSE(SPX_Sprite().InitSprite(nullptr));
}

TEST_F(SpriteTest, TimingSequence) {
    struct Step {
        unsigned now;
        int item;
        bool playEnd;
    };
    // Walk's delays are 100 and 200: the update at 0 starts the clock, 100 moves to item 1, and
    // 300 (100 + 200) wraps to item 0 and raises the play-end flag. The flag stays up while item 0
    // shows and drops at the next advance, at 400.
    const Step steps[] = {{0, 0, false},  {50, 0, false}, {100, 1, false}, {250, 1, false},
                          {300, 0, true}, {399, 0, true}, {400, 1, false}};
    for (const Step& s : steps) {
        sprite_->Update(s.now);
        EXPECT_EQ(sprite_->GetSequenceIndex(), s.item) << "at " << s.now;
        EXPECT_EQ(sprite_->IsPlayEnd(), s.playEnd) << "at " << s.now;
    }
}

TEST_F(SpriteTest, LateUpdatesAdvanceOneItemAndCountFromTheAdvance) {
    sprite_->Update(1000);
    sprite_->Update(5000); // far later: one step only
    EXPECT_EQ(sprite_->GetSequenceIndex(), 1);
    // This is 199 ms after the advance at 5000, one short of item 1's delay of 200. A clock that
    // kept to the schedule begun at 1000 would be overdue and advance here.
    sprite_->Update(5199);
    EXPECT_EQ(sprite_->GetSequenceIndex(), 1);
    sprite_->Update(5200);
    EXPECT_EQ(sprite_->GetSequenceIndex(), 0);
}

TEST_F(SpriteTest, ExtraDelayAddsToEveryItem) {
    sprite_->SetDelay(50);
    EXPECT_EQ(sprite_->GetSequenceFrameDelay(), 150u);
    sprite_->Update(0);
    sprite_->Update(149);
    EXPECT_EQ(sprite_->GetSequenceIndex(), 0);
    sprite_->Update(150);
    EXPECT_EQ(sprite_->GetSequenceIndex(), 1);
    EXPECT_EQ(sprite_->GetSequenceFrameDelay(), 250u);
}

TEST_F(SpriteTest, ClockWrap) {
    const unsigned start = 0xFFFFFFFAu; // 2^32 - 6
    sprite_->SetAction(2);
    sprite_->Update(start);
    // Unsigned subtraction carries the elapsed time over the wrap: 3 - (2^32 - 6) is 9 modulo
    // 2^32, one short of the delay of 10.
    sprite_->Update(3); // 9 ms later
    EXPECT_EQ(sprite_->GetSequenceIndex(), 0);
    sprite_->Update(4); // 10 ms later
    EXPECT_EQ(sprite_->GetSequenceIndex(), 1);
}

TEST_F(SpriteTest, ZeroDelayAdvancesOnEveryUpdateIncludingTheFirst) {
    sprite_->SetAction("run");
    EXPECT_EQ(sprite_->getContentSize(), eng::Size(50, 60));
    const int expected[] = {1, 2, 0, 1};
    for (int item : expected) {
        // The time is the same in each call, so the elapsed time is 0, which already meets a delay
        // of 0. That is why the first update leads to item 1.
        sprite_->Update(7);
        EXPECT_EQ(sprite_->GetSequenceIndex(), item);
    }
}

TEST_F(SpriteTest, PlayOnceStopsOnTheLastItemAndRestartRules) {
    sprite_->SetAction(2);
    sprite_->setOnlyPlay();
    // The update at 0 starts the clock, and 10 and 20 lead to items 1 and 2. The ones from 30 on
    // would wrap in a looping action but must leave item 2 in place.
    for (unsigned t = 0; t <= 100; t += 10) {
        sprite_->Update(t);
    }
    EXPECT_EQ(sprite_->GetSequenceIndex(), 2);
    EXPECT_TRUE(sprite_->IsPlayEnd());
    sprite_->Update(1000);
    EXPECT_EQ(sprite_->GetSequenceIndex(), 2);
    EXPECT_TRUE(sprite_->IsPlayEnd());

    // Asking again for the playing action keeps it stopped (play once stays on).
    sprite_->SetAction(2);
    sprite_->Update(2000);
    EXPECT_EQ(sprite_->GetSequenceIndex(), 2);
    EXPECT_TRUE(sprite_->IsPlayEnd());
    EXPECT_EQ(sprite_->getContentSize(), eng::Size(50, 60));

    // A forced restart plays it from the start, looping again.
    sprite_->SetAction(2, true);
    EXPECT_EQ(sprite_->GetSequenceIndex(), 0);
    EXPECT_FALSE(sprite_->IsPlayEnd());
    EXPECT_EQ(sprite_->getContentSize(), eng::Size(10, 20));
    // The restart must forget the update at 2000: 3000 then only starts the clock, 3010 and 3020
    // advance, and 3030 wraps to item 0. With the old time kept, 3000 would advance at once and
    // 3030 would end on item 1.
    for (unsigned t = 3000; t <= 3030; t += 10) {
        sprite_->Update(t);
    }
    EXPECT_EQ(sprite_->GetSequenceIndex(), 0);
    EXPECT_TRUE(sprite_->IsPlayEnd());
}

TEST_F(SpriteTest, OutOfRangeActionsChangeNothing) {
    sprite_->SetAction(1);
    sprite_->Update(0);
    ASSERT_EQ(sprite_->GetSequenceIndex(), 1);
    // No frame has this size, so an action change that went through would show by overwriting it.
    sprite_->setContentSize(eng::Size(1, 1));
    for (int index : {-1, 3, 100}) {
        sprite_->SetAction(index, true);
        EXPECT_EQ(sprite_->GetActionIndex(), 1);
        EXPECT_EQ(sprite_->GetSequenceIndex(), 1);
        EXPECT_EQ(sprite_->getContentSize(), eng::Size(1, 1));
    }
    sprite_->SetAction("nope");
    sprite_->SetAction("run"); // the current action by name: nothing either
    EXPECT_EQ(sprite_->GetSequenceIndex(), 1);
    EXPECT_EQ(sprite_->getContentSize(), eng::Size(1, 1));
    sprite_->SetAction("walk");
    EXPECT_EQ(sprite_->GetActionIndex(), 0);
    EXPECT_EQ(sprite_->GetSequenceIndex(), 0);

    EXPECT_STREQ(sprite_->GetActionName(2), "die");
    EXPECT_EQ(sprite_->GetActionName(3), nullptr);
    EXPECT_EQ(sprite_->GetActionName(-1), nullptr);
}

TEST_F(SpriteTest, SequenceStepping) {
    sprite_->SetAction(2);
    // Stepping back from item 0 wraps to the last item without raising the play-end flag, unlike
    // the forward wrap at the end of this test.
    sprite_->PrevFrame();
    EXPECT_EQ(sprite_->GetSequenceIndex(), 2);
    EXPECT_FALSE(sprite_->IsPlayEnd());
    EXPECT_EQ(sprite_->GetSequenceFrameIndex(), 2);
    sprite_->SetSequenceIndex(1);
    EXPECT_EQ(sprite_->GetSequenceIndex(), 1);
    // Indexes outside 0 to 2 are ignored, not clamped: clamping would end on item 0 here instead
    // of staying on 1.
    sprite_->SetSequenceIndex(3);
    sprite_->SetSequenceIndex(-1);
    EXPECT_EQ(sprite_->GetSequenceIndex(), 1);
    EXPECT_EQ(sprite_->GetSequenceCount(), 3);
    sprite_->NextFrame();
    sprite_->NextFrame();
    EXPECT_EQ(sprite_->GetSequenceIndex(), 0);
    EXPECT_TRUE(sprite_->IsPlayEnd());
}

TEST_F(SpriteTest, CollideRectanglesInParentSpace) {
    sprite_->SetAction(0);
    sprite_->SetSequenceIndex(1); // frame 1
    ASSERT_EQ(sprite_->GetFrameCollideCount(), 2);
    struct Case {
        float px, py, sx, sy;
        int transform;
        eng::Rect expected;
    };
    // The file rectangle 10, 20, 30, 50 is stored as (10, 50, 20, 30).
    const Case cases[] = {
        {0, 0, 1, 1, 0, {10, -50, 20, 30}},
        {100, 50, 1, 1, 0, {110, 0, 20, 30}},
        {100, 50, -1, 1, 0, {90, 0, -20, 30}},
        {100, 50, 2, 0.5f, 0, {120, 25, 40, 15}},
        // Mirrored sprite: the rectangle flips about the node's x.
        {100, 50, 1, 1, 2, {70, 0, 20, 30}},
        {100, 50, 2, 1, 2, {40, 0, 40, 30}},
        // Vertical mirror: y1 = -y1.
        {100, 50, 1, 1, 1, {110, 100, 20, 30}},
    };
    // For transform 0 the origin is px + 10 * sx, py - 50 * sy and the size 20 * sx, 30 * sy:
    // position 100, 50 with scale 2, 0.5 gives 120, 25, 40, 15. A negative scale keeps its
    // negative width. Transform 2 measures from the far edge, 10 + 20 = 30: 100 - 30 * 2 = 40.
    for (const Case& c : cases) {
        sprite_->setPosition(c.px, c.py);
        sprite_->setScale(c.sx, c.sy);
        sprite_->SetTransform(c.transform);
        eng::Rect r = sprite_->GetFrameCollideFromIndex(0);
        EXPECT_FLOAT_EQ(r.origin.x, c.expected.origin.x) << c.transform << " " << c.sx;
        EXPECT_FLOAT_EQ(r.origin.y, c.expected.origin.y) << c.transform << " " << c.sx;
        EXPECT_FLOAT_EQ(r.size.width, c.expected.size.width);
        EXPECT_FLOAT_EQ(r.size.height, c.expected.size.height);
    }
    // Anchor point and rotation are not applied.
    sprite_->SetTransform(0);
    sprite_->setScale(1);
    sprite_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    sprite_->setRotation(90);
    // The position is still 100, 50, so the file rectangle -5, -40, 5, 0 gives x = 100 - 5, y = 50
    // - 0, width 10 and height 40.
    EXPECT_EQ(sprite_->GetFrameCollideFromIndex(1), eng::Rect(95, 50, 10, 40));
    EXPECT_EQ(sprite_->GetFrameCollideFromIndex(-1), eng::Rect(0, 0, 0, 0));
    EXPECT_EQ(sprite_->GetFrameCollideFromIndex(2), eng::Rect(0, 0, 0, 0));
    sprite_->SetSequenceIndex(0); // frame 0 has none
    EXPECT_EQ(sprite_->GetFrameCollideCount(), 0);
    EXPECT_EQ(sprite_->GetFrameCollideFromIndex(0), eng::Rect(0, 0, 0, 0));
}

TEST_F(SpriteTest, SpriteLevelTransformOperations) {
    sprite_->SetTransform(9);
    EXPECT_EQ(sprite_->GetTransform(), 0);
    sprite_->Rotate90Clockwise();
    EXPECT_EQ(sprite_->GetTransform(), 5);
    sprite_->Rotate90Anticlockwise();
    EXPECT_EQ(sprite_->GetTransform(), 0);
    sprite_->MirrorHorizontal();
    EXPECT_EQ(sprite_->GetTransform(), 2);
    // This works on the transform already set, so 2 becomes 3, both mirrors at once.
    sprite_->MirrorVertical();
    EXPECT_EQ(sprite_->GetTransform(), 3);
    sprite_->SetTransform(7);
    EXPECT_EQ(sprite_->GetTransform(), 7);

    struct Listener : SPX_ISpriteEvent {};
    Listener listener;
    sprite_->SetEventProc(&listener);
    EXPECT_EQ(sprite_->GetEventProc(), &listener);
}
