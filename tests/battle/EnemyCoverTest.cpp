// Cover objects, item drops and area damage headless with the real content.

#include "battle/EffectSprite.h"
#include "engine/SpriteBatchNode.h"
#include "tests/battle/BattleFixture.h"

#include <cmath>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using bulwark::test::BattleTest;

// Takes every listed object off the field, so that a test's own objects are alone.
void emptyField(GameLayer* layer) {
    // The loop walks a copy of the list, because removeEnemy takes entries out of the list that
    // getArrayForEnemy returns while the loop is still running.
    for (const eng::Ref<Enemy>& e : GameLayer::EnemyList(layer->getArrayForEnemy())) {
        layer->removeEnemy(e.get());
    }
}

// Kind 100 is a cover object and `action` picks which one: 0 is a barrel, 14 the sandbags, and 3,
// 6 and 9 are intact cars. The caller gets a plain pointer, so a test that looks at the object
// after it has left the field must retain it first.
Enemy* addCover(GameLayer* layer, int action, const eng::Vec2& p, float scale = 0.9f) {
    Enemy* e = Enemy::createEnemy(100, p, scale, action);
    layer->addEnemy(e);
    return e;
}

// Counts the effects of kind 10 that hang directly in the effect batch. The batch can hold debris
// from earlier events, so callers compare a count taken before with one taken after.
int debrisPieces(GameLayer* layer) {
    int n = 0;
    for (eng::Node* child : layer->effectBatch->getChildren()) {
        auto* e = dynamic_cast<EffectSprite*>(child);
        n += (e != nullptr && e->kind == 10) ? 1 : 0;
    }
    return n;
}

TEST_F(BattleTest, OnlyCoverNamedBaozhaTakesDamage) {
    open(1, 1);
    emptyField(layer());
    pauseGameLayer();
    Enemy* sandbags = addCover(layer(), 14, {200, 150}, 0.6f);
    Enemy* barrel = addCover(layer(), 0, {600, 150}, 0.8f);
    EXPECT_EQ(sandbags->hp, 10);
    EXPECT_EQ(barrel->hp, 1);
    eng::Vec2 p;
    // Either zone will do. The second call runs only if the first finds nothing, so p ends up as
    // the point in the first zone that can be hit.
    ASSERT_TRUE(reachablePoint(sandbags, 1, p) || reachablePoint(sandbags, 0, p));
    auto effectsOfKind = [this](int kind) {
        int n = 0;
        for (eng::Node* child : layer()->effectBatch->getChildren()) {
            auto* e = dynamic_cast<EffectSprite*>(child);
            n += e != nullptr && e->kind == kind ? 1 : 0;
        }
        return n;
    };
    // Counts from before the shots; the checks below use only the difference, so effects already
    // in the batch do not matter.
    const int dust = effectsOfKind(0), sparks = effectsOfKind(3), misses = effectsOfKind(1);
    // Twenty shots against 10 hp: if each cost even half a point, the sandbags would be at 0 by
    // the end.
    for (int i = 0; i < 20; ++i) {
        layer()->gunFire(p);
        EXPECT_TRUE(layer()->hitSomething) << "the sandbags stop the shot";
    }
    EXPECT_EQ(effectsOfKind(0) - dust, 20) << "a dust puff a shot";
    EXPECT_EQ(effectsOfKind(3) - sparks, 20) << "and a small hit";
    EXPECT_EQ(effectsOfKind(1) - misses, 0) << "no miss mark";
    EXPECT_EQ(sandbags->hp, 10);
    // The explosion is put right on top of the sandbags and its hit is called by hand, so an
    // unchanged hp cannot be put down to distance or timing.
    Enemy* blast = Enemy::createEnemy(300, {200, 150}, 1.0f, 0);
    layer()->addUnlisted(blast, 1000);
    blast->sprite->stopAllActions();
    blast->sprite->setPosition(200, 150);
    blast->getHitBall(0);
    EXPECT_EQ(sandbags->hp, 10) << "nor do explosions";
    // The blast was added unlisted, so it leaves through its parent and not through removeEnemy.
    blast->removeFromParent();
    // p is found anew for the barrel. Its hp is 1, so a single shot takes it from 1 to 0, where
    // twenty left the sandbags at 10.
    ASSERT_TRUE(reachablePoint(barrel, 0, p) || reachablePoint(barrel, 1, p));
    layer()->gunFire(p);
    EXPECT_EQ(barrel->hp, 0) << "one shot sets the barrel off";
}

TEST_F(BattleTest, ACarPassesItsDamageStagesAndItsWreckLeavesItsDebris) {
    struct Case {
        int action;
        const char* debris;
    };
    // Each car owns three actions in a row: intact, dented and burnt out. The first case runs
    // through 3, 4 and 5, the second through 6, 7 and 8. The debris name only labels a failure.
    const Case cases[] = {{3, "baicar"}, {6, "huangcar"}, {9, "hongcar"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debris);
        open(1, 1);
        emptyField(layer());
        Enemy* car = addCover(layer(), c.action, {400, 120});
        ASSERT_EQ(car->hp, 10);
        // The stages change at these shares of maxHp; with a maxHp of 10 they lie at about 6.67
        // and 3.33.
        const float twoThirds = 2 * car->maxHp / 3, oneThird = car->maxHp / 3;
        // nextafter gives the smallest float above the threshold. Together with the check at
        // exactly two thirds it proves that the threshold itself already belongs to the dented
        // stage.
        car->hp = std::nextafter(twoThirds, 10.0f);
        headless.step();
        EXPECT_EQ(car->sprite->GetActionIndex(), c.action) << "above two thirds: intact";
        car->hp = twoThirds;
        headless.step();
        EXPECT_EQ(car->sprite->GetActionIndex(), c.action + 1) << "dented";
        // The smoke hangs on the car's own sprite, not in the effect batch. Exactly one is
        // expected, so entering the stage must not add a second.
        int smoke = 0;
        for (eng::Node* child : car->sprite->getChildren()) {
            auto* e = dynamic_cast<EffectSprite*>(child);
            smoke += (e != nullptr && e->kind == 11) ? 1 : 0;
        }
        EXPECT_EQ(smoke, 1) << "and smoking";
        car->hp = std::nextafter(oneThird, 10.0f);
        headless.step();
        EXPECT_EQ(car->sprite->GetActionIndex(), c.action + 1) << "above a third: dented";
        car->hp = oneThird;
        headless.step();
        EXPECT_EQ(car->sprite->GetActionIndex(), c.action + 2) << "burnt out";
        // At hp 0 the car leaves the layer. This extra reference keeps the object alive for the
        // getParent check and is given back by the release below.
        car->retain();
        // Earlier events may have left pieces in the batch, so the five are counted from here.
        const int before = debrisPieces(layer());
        car->hp = 0;
        headless.step();
        EXPECT_EQ(debrisPieces(layer()) - before, 5);
        EXPECT_EQ(car->getParent(), nullptr) << "the wreck goes";
        car->release();
    }
}

TEST_F(BattleTest, ADestroyedCoverObjectSetsOffTheNextInAChain) {
    open(1, 1);
    emptyField(layer());
    pauseGameLayer();
    // Three barrels in a row, each within the blast of its neighbour, and a car far away.
    Enemy* first = addCover(layer(), 0, {300, 150}, 0.8f);
    Enemy* second = addCover(layer(), 0, {360, 150}, 0.8f);
    Enemy* third = addCover(layer(), 0, {420, 150}, 0.8f);
    Enemy* far = addCover(layer(), 3, {750, 100}, 0.9f);
    // The chain rests on this: the first barrel's zone 4, its blast, must overlap zone 0 or 1 of
    // the second. If it does not, the test stops here instead of failing later for an unclear
    // reason.
    ASSERT_TRUE(first->isHitRect(first->getZone(4), second->getZone(0)) ||
                first->isHitRect(first->getZone(4), second->getZone(1)));
    // Three of the four are expected to leave the field, and their parents are read afterwards, so
    // each is held until the end of the test.
    for (Enemy* e : {first, second, third, far}) {
        e->retain();
    }
    resumeGameLayer();
    // Only the first barrel is destroyed by hand; the other two must fall to the blast of a
    // neighbour within the five frames that follow.
    first->hp = 0;
    headless.step(5);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr) << "set off by the first";
    EXPECT_EQ(third->getParent(), nullptr) << "set off by the second";
    // The car 330 units beyond the last barrel keeps its place and its full hp, which shows that a
    // blast reaches only what is near.
    EXPECT_NE(far->getParent(), nullptr);
    EXPECT_EQ(far->hp, 10);
    for (Enemy* e : {first, second, third, far}) {
        e->release();
    }
}

TEST_F(BattleTest, KilledSoldiersDropItemsWithTheirProbabilities) {
    open(1, 1);
    emptyField(layer());
    pauseGameLayer();
    // The soldier is never really killed. Its drop roll is called directly, so one soldier serves
    // for every roll.
    Enemy* dead = Enemy::createEnemy(1, {400, 150}, 0.8f, 0);
    layer()->addEnemy(dead);
    // A fixed seed makes the counts the same on each run.
    srand48(2024);
    // 10100 is 100 times 101, so each of the rolls 0 to 100 is expected a hundred times.
    constexpr int kKills = 10100;
    std::map<int, int> drops; // variant → count
    for (int i = 0; i < kKills; ++i) {
        dead->creatDJRand();
        int created = 0;
        // The children are copied first because the loop removes the items it finds. Removing them
        // also keeps each item from being counted again after the next roll.
        for (eng::Node* child : std::vector<eng::Node*>(layer()->getChildren())) {
            auto* item = dynamic_cast<EffectSprite*>(child);
            if (item != nullptr && item->kind == 15) {
                drops[item->variant] += 1;
                item->removeFromParent();
                ++created;
            }
        }
        ASSERT_LE(created, 1) << "one roll, at most one item";
    }
    int pieces = 0;
    // Reading drops[v] adds a zero entry for a piece that never came. That does no harm to the
    // last loop, which accepts variants 0 to 9.
    for (int v = 0; v <= 9; ++v) {
        pieces += drops[v];
    }
    // Expected 4/101, 5/101 and 1/101 of the kills: 400, 500 and 100.
    EXPECT_NEAR(drops[11], 400, 80) << "grenades";
    // The tolerances are about four standard deviations wide: for 500 expected magazines the
    // deviation is about 22, and four times that is close to 90.
    EXPECT_NEAR(drops[12], 500, 90) << "magazines";
    EXPECT_NEAR(pieces, 100, 40) << "super-gun pieces";
    for (const auto& [variant, count] : drops) {
        EXPECT_TRUE((variant >= 0 && variant <= 9) || variant == 11 || variant == 12) << variant;
    }
}

TEST_F(BattleTest, AWalkingSoldierStopsAtCoverAndAttacksFromThere) {
    open(1, 1);
    pauseGameLayer();
    emptyField(layer());
    // The same soldier at the same spot, once with a barrel and once without. The second round
    // shows that it is the barrel that ends the walk.
    for (bool cover : {true, false}) {
        SCOPED_TRACE(cover ? "at cover" : "in the open");
        Enemy* barrel = cover ? addCover(layer(), 0, {400, 150}) : nullptr;
        Enemy* s = Enemy::createEnemy(1, {400, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        s->state = 3; // walking
        // A long timer, so that the walk cannot run out by itself in the single call below.
        s->timer = 100;
        s->enemyAI();
        EXPECT_EQ(s->state, cover ? 4 : 3);
        if (cover) {
            EXPECT_EQ(s->sprite->GetActionIndex(), 4);
            EXPECT_GE(s->timer, 30);
            EXPECT_LE(s->timer, 100);
            // The barrel must go before the next round, or the soldier in the open would meet
            // cover too.
            layer()->removeEnemy(barrel);
        }
        layer()->removeEnemy(s);
    }
}

TEST_F(BattleTest, AKillDropsByTheRowOfItsRollAndEverySuperGunPieceCanCome) {
    open(1, 1);
    pauseGameLayer();
    emptyField(layer());
    Enemy* s = Enemy::createEnemy(1, {400, 150}, 0.8f, 0);
    layer()->addEnemy(s);
    std::set<int> pieces, rolls;
    // Stops as soon as all ten pieces have come, usually after about 3000 rolls; 40000 is only the
    // limit for a run that never completes the set.
    for (int i = 0; i < 40000 && pieces.size() < 10; ++i) {
        // Peeks at the draw that creatDJRand is about to make. Nothing may draw a random number
        // between the two, or n would no longer be the roll that decides the drop.
        const int n = static_cast<int>(peekRandFloat(0, 100));
        rolls.insert(n);
        s->creatDJRand();
        // -1 stands for no item, since 0 is a valid variant, the first super-gun piece.
        int dropped = -1;
        for (eng::Node* child : std::vector<eng::Node*>(layer()->getChildren())) {
            auto* e = dynamic_cast<EffectSprite*>(child);
            if (e != nullptr && e->kind == 15) {
                dropped = e->variant;
                e->removeFromParentAndCleanup(true);
            }
        }
        // 0 … 90 nothing, 91 … 94 a grenade, 95 … 99 a magazine, 100 a super-gun piece.
        if (n <= 90) {
            ASSERT_EQ(dropped, -1) << "roll " << n;
        } else if (n <= 94) {
            ASSERT_EQ(dropped, 11) << "roll " << n;
        } else if (n <= 99) {
            ASSERT_EQ(dropped, 12) << "roll " << n;
        } else {
            ASSERT_GE(dropped, 0) << "roll " << n;
            ASSERT_LE(dropped, 9) << "roll " << n;
            pieces.insert(dropped);
        }
    }
    // Thousands of rolls must have shown every whole number from 0 to 100. Were 100 never reached,
    // no super-gun piece could drop.
    EXPECT_EQ(rolls.size(), 101u);
    EXPECT_EQ(pieces, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

} // namespace
