// The first three levels of the first scene guide a new player, page by page, from the first
// shot to the super gun: the battle opens each page at its moment, a tap on the page's spot
// performs the step.

#include "battle/GunTables.h"
#include "battle/InHelpLayer.h"
#include "tests/battle/BattleFixture.h"

namespace {

using bulwark::test::BattleTest;

class TutorialTest : public BattleTest {
protected:
    InHelpLayer* page() const {
        for (eng::Node* child : scene()->getChildren()) {
            if (auto* p = dynamic_cast<InHelpLayer*>(child)) {
                return p;
            }
        }
        return nullptr;
    }
    /// Runs the battle (closing stories, keeping the player alive) until page p shows.
    bool waitForPage(int p, int frameLimit) {
        for (int i = 0; i < frameLimit; ++i) {
            if (page() != nullptr && g_nHelpID == p) {
                return true;
            }
            if (page() == nullptr && overlayShown()) {
                headless.tap(400, 240); // a story: tap it along
                continue;
            }
            g_GameRoleHP = std::max(g_GameRoleHP, 0.5f);
            headless.step();
        }
        return false;
    }
};

TEST_F(TutorialTest, FirstLevelShotThenReload) {
    open(0, 0);
    ASSERT_TRUE(waitForPage(0, 60));
    headless.tap(InHelpLayer::spotOf(0));
    EXPECT_EQ(page(), nullptr);
    headless.step(2);
    EXPECT_EQ(layer()->loadedRounds[0], 9);
    // Single shots away from the soldiers until two rounds are left.
    for (int shot = 0; shot < 20 && layer()->loadedRounds[0] > 2 && page() == nullptr; ++shot) {
        headless.tap(300, 380);
        headless.step(12);
    }
    ASSERT_TRUE(waitForPage(1, 30));
    headless.tap(400, 240); // off the spot
    EXPECT_NE(page(), nullptr);
    headless.tap(InHelpLayer::spotOf(1));
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(blockData, 1);
}

TEST_F(TutorialTest, SecondLevelShieldThenAirSupport) {
    g_GameDunOpen = 0;
    open(0, 1);
    EXPECT_EQ(g_nHelpID, 5);
    ASSERT_TRUE(waitForPage(6, 4000));
    headless.tap(InHelpLayer::spotOf(6));
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(GameonDun, 1); // tried without buying on this level
    headless.tap(600, 47);   // lower it again, so the soldiers' hits count
    EXPECT_EQ(GameonDun, 0);

    ASSERT_TRUE(waitForPage(7, 3000));
    const int32_t calls = g_CJ_KxPack;
    headless.tap(InHelpLayer::spotOf(7));
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(g_CJ_KxPack, calls + 1);
}

TEST_F(TutorialTest, ThirdLevelLeadsToTheSuperGun) {
    open(0, 2);
    EXPECT_EQ(g_nHelpID, 7);
    // The first hit brings page 8: open the gun list.
    ASSERT_TRUE(waitForPage(8, 4000));
    headless.tap(InHelpLayer::spotOf(8));
    headless.step(15);
    EXPECT_TRUE(hud()->isGunListOpen());
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(g_nHelpID, 9);
    headless.tap(InHelpLayer::spotOf(9));
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(layer()->currentGun, kSuperGun);
    headless.step(15);
    EXPECT_FALSE(hud()->isGunListOpen());
}

} // namespace
