// From the armory into a battle: a gun bought there is in the HUD's gun list and fires.

#include "app/DeviceDate.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemToggle.h"
#include "engine/Sprite.h"
#include "frontend/EqutLayer.h"
#include "tests/battle/BattleFixture.h"

namespace bulwark::test {
namespace {

EqutLayer* runningArmory() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    for (eng::Node* child : scene != nullptr ? scene->getChildren() : std::vector<eng::Node*>{}) {
        if (auto* layer = dynamic_cast<EqutLayer*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

/// The design-space centre of a node's content.
eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size& s = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

TEST_F(BattleTest, GunAndItemsBoughtInTheArmoryAreUsableInTheBattle) {
    setDeviceDateOverride(DeviceDate{2026, 5, 10});
    g_GameMoney = 8500 + 50000 + 20000; // gun 2 on today's offer, shield, body armour
    g_GameLevel = 1;                    // past the first scene's tutorial and opening story
    g_GameSmlLevel = 2;
    JuQing_type = 0;

    headless.run(createArmoryScene());
    ASSERT_NE(runningArmory(), nullptr);
    headless.tap(400, 240); // closes the super-gun introduction
    headless.tap(560, 424); // gun 2
    headless.step(20);
    headless.tap(431, 118); // buy
    headless.step();
    ASSERT_EQ(Game_Qiang_Type_Level[1].locked, 0);
    for (const int item : {3, 4}) { // shield, body armour: choose, then buy
        headless.tap(runningArmory()->itemButtonCentre(item));
        headless.step(20);
        headless.tap(431, 118);
        headless.step();
    }
    EXPECT_EQ(g_GameMoney, 0);
    g_GameDef = 0; // what the last battle may have left; the HUD refills bought armour

    headless.tap(703, 42); // start the battle
    ASSERT_TRUE(headless.runUntil([this] { return layer() != nullptr && hud() != nullptr; }, 10));
    EXPECT_EQ(g_GameDef, 1.0f);
    closeOverlays();
    headless.step(30);

    // The gun list shows gun 2 without a lock; choosing it makes it the current gun.
    headless.tap(centreOf(hud()->gunIcon));
    headless.step(20);
    ASSERT_TRUE(hud()->isGunListOpen());
    headless.tap(centreOf(hud()->gunButtons[1]));
    headless.step(20);
    EXPECT_FALSE(hud()->isGunListOpen());
    ASSERT_EQ(layer()->currentGun, 1);
    EXPECT_EQ(g_bIsUiBuyWq, 0); // taken, not offered for sale

    const int rounds = layer()->loadedRounds[1];
    EXPECT_EQ(rounds, 15);
    headless.step(20);
    headless.tap(400, 300);
    headless.step(5);
    EXPECT_EQ(layer()->loadedRounds[1], rounds - 1);

    EXPECT_GT(g_GameDef, 0.0f); // the armour takes the hits first
    EXPECT_TRUE(hud()->armourBg->isVisible());
    ASSERT_NE(hud()->dunToggle, nullptr);
    headless.tap(centreOf(hud()->dunToggle));
    headless.step(2);
    EXPECT_EQ(GameonDun, 1); // raised, not offered for sale
    clearDeviceDateOverride();
}

} // namespace
} // namespace bulwark::test
