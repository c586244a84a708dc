// The shot the first tutorial page fires for the player is one tap: it leaves no trigger held.

#include "battle/InHelpLayer.h"
#include "tests/battle/BattleFixture.h"

namespace {

using bulwark::test::BattleTest;

TEST_F(BattleTest, TheTutorialsShotIsOneTapAndThePlayersNextTapFires) {
    for (int gun : {0, 4}) { // single shot, automatic
        SCOPED_TRACE(gun);
        GameOpenInit();
        Game_Qiang_Type_Level[gun] = {0, 1, 0};
        open(0, 0);
        layer()->currentGun = gun;
        const int full = layer()->loadedRounds[gun];
        ASSERT_TRUE(headless.runUntil([] { return g_nHelpID == 0 && CanvasIndex == 20; }, 10));
        headless.step(30); // the first page opens
        headless.tap(InHelpLayer::spotOf(0));
        headless.step(60);
        EXPECT_EQ(layer()->loadedRounds[gun], full - 1) << "one shot for the player";
        EXPECT_EQ(layer()->firing, 0);
        headless.tap(300, 380); // the player's own first tap, away from the soldiers
        headless.step(3);
        EXPECT_EQ(layer()->loadedRounds[gun], full - 2);
    }
}

} // namespace
