// A gun bought inside a battle fights at level 1, as the armory counts it.

#include "app/CToastLayer.h"
#include "app/UiTables.h"
#include "battle/GunTables.h"
#include "tests/battle/BattleFixture.h"

namespace {

using bulwark::test::BattleTest;

constexpr eng::Vec2 kToastYes(311, 180);

TEST_F(BattleTest, AGunBoughtInBattleFightsAtLevelOne) {
    open(1, 1);
    headless.step();
    ASSERT_EQ(Game_Qiang_Type_Level[4].locked, 1);
    ASSERT_EQ(Game_Qiang_Type_Level[4].level, 0);
    // The purse holds exactly the price of the gun, so the purchase has to go through with nothing
    // to spare.
    g_GameMoney = kInBattleGunPrice[4];
    creatToast(scene(), kBuyPromptText[4], 4);
    headless.step(15);
    headless.tap(kToastYes);
    ASSERT_EQ(Game_Qiang_Type_Level[4].locked, 0);
    EXPECT_EQ(Game_Qiang_Type_Level[4].level, 1);
    ASSERT_EQ(layer()->currentGun, 4);

    // A body hit takes D × 1.1.
    pauseGameLayer();
    Enemy* target = Enemy::createEnemy(2, {400, 150}, 0.8f, 0);
    layer()->addEnemy(target);
    clearFieldExcept({target});
    // Health is set to 1000 so that the damage of the one shot is simply 1000 minus what is left.
    // The field was cleared first so that no other enemy can take the bullet.
    target->hp = target->maxHp = 1000;
    eng::Vec2 body;
    ASSERT_TRUE(reachablePoint(target, 1, body));
    layer()->gunFire(body);
    EXPECT_FLOAT_EQ(1000 - target->hp, kGunTable[4].damage * 1.1f);
}

} // namespace
