// The armory's guns: a fresh game, selecting, buying, upgrading, the super gun and leaving.

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Singleton.h"
#include "tests/frontend/ArmoryFixture.h"

#include <cstdlib>

namespace armory_test {
namespace {

TEST_F(ArmoryTest, FreshGameShowsGunOneOwnedTheOthersLockedAndTheIntroduction) {
    EqutLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(CanvasIndex, 10);
    EqutLayer::View v = layer->view();
    EXPECT_TRUE(v.introShown);
    EXPECT_EQ(v.selectedGun, 1);
    EXPECT_EQ(v.level, 1);
    EXPECT_EQ(v.magazine, 10);
    EXPECT_TRUE(v.upgradeShown);
    EXPECT_FALSE(v.buyShown);
    EXPECT_TRUE(v.priceShown);
    EXPECT_EQ(v.price, 50);
    EXPECT_EQ(v.gunBadgePercent, 0);
    EXPECT_FALSE(v.gunLock[1]);
    for (int n = 2; n <= 8; ++n) {
        EXPECT_TRUE(v.gunLock[n]) << "gun " << n;
    }
    EXPECT_TRUE(v.unlockShown);
    EXPECT_EQ(v.piecesShown, 0);
    EXPECT_EQ(v.balance, 1000);

    // The introduction takes the first tap, wherever it lands, and nothing else happens.
    tap(kUpgrade);
    step(2);
    v = layer->view();
    EXPECT_FALSE(v.introShown);
    EXPECT_EQ(g_GameMoney, 1000);

    // It comes back on the next visit while the super gun is still locked.
    EXPECT_TRUE(open()->view().introShown);
}

TEST_F(ArmoryTest, UpgradesFollowThePriceRowAndStopAtLevelTen) {
    constexpr int kGunOneUpgrades[9] = {50, 100, 150, 250, 400, 650, 1050, 1700, 2750};
    g_GameMoney = 20000;
    EqutLayer* layer = openPastIntroduction();
    int money = g_GameMoney;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(layer->view().upgradeShown);
        EXPECT_EQ(layer->view().price, kGunOneUpgrades[i]);
        tap(kUpgrade);
        step();
        money -= kGunOneUpgrades[i];
        EXPECT_EQ(g_GameMoney, money);
        EXPECT_EQ(stored("qiang_type1_level"), i + 2);
        EXPECT_EQ(Game_Qiang_Type_Level[0].level, i + 2);
        EXPECT_EQ(layer->view().level, i + 2);
    }
    const EqutLayer::View top = layer->view();
    EXPECT_FALSE(top.upgradeShown);
    EXPECT_FALSE(top.priceShown);
    tap(kUpgrade);
    step();
    EXPECT_EQ(g_GameMoney, money);

    // Kept with the balance across a kill right after the last upgrade.
    killAndRestart();
    EXPECT_EQ(g_GameMoney, money);
    layer = openPastIntroduction();
    EXPECT_EQ(Game_Qiang_Type_Level[0].level, 10);
    EXPECT_FALSE(layer->view().upgradeShown);
}

TEST_F(ArmoryTest, EachGunsUpgradesCostItsOwnPriceRow) {
    struct Case {
        int gun;
        int prices[9];
    };
    const Case cases[] = {
        {2, {100, 200, 300, 500, 800, 1300, 2100, 3400, 5500}},
        {3, {200, 300, 500, 800, 1300, 2100, 3400, 5500, 8900}},
        {4, {250, 400, 650, 1050, 1700, 2750, 4450, 7200, 11650}},
        {5, {300, 500, 800, 1300, 2100, 3400, 5500, 8900, 14400}},
        {6, {350, 600, 950, 1550, 2500, 4050, 6550, 10600, 17150}},
        {7, {400, 700, 1100, 1800, 2900, 4700, 7600, 12300, 19900}},
        {8, {450, 800, 1250, 2050, 3300, 5350, 8650, 14000, 22650}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gun);
        freshGame();
        Game_Qiang_Type_Level[c.gun - 1].locked = 0;
        Game_Qiang_Type_Level[c.gun - 1].level = 1;
        g_GameMoney = 1000000;
        EqutLayer* layer = openPastIntroduction();
        selectGun(c.gun);
        for (int i = 0; i < 9; ++i) {
            ASSERT_TRUE(layer->view().upgradeShown);
            EXPECT_EQ(layer->view().price, c.prices[i]) << "upgrade to level " << i + 2;
            tap(kUpgrade);
            step();
        }
        EXPECT_EQ(Game_Qiang_Type_Level[c.gun - 1].level, 10);
        int spent = 0;
        for (int price : c.prices) {
            spent += price;
        }
        EXPECT_EQ(g_GameMoney, 1000000 - spent);
    }
}

TEST_F(ArmoryTest, AnUpgradeWithoutTheCoinsChangesNothing) {
    g_GameMoney = 49;
    EqutLayer* layer = openPastIntroduction();
    tap(kUpgrade);
    step();
    EXPECT_EQ(g_GameMoney, 49);
    EXPECT_EQ(stored("qiang_type1_level"), 0);
    EXPECT_EQ(layer->view().level, 1);
}

TEST_F(ArmoryTest, TappingTheSelectedLockedGunBuysItAndTappingAnotherOnlySelects) {
    g_GameMoney = 30000;
    EqutLayer* layer = openPastIntroduction();
    tap(kNextFrame); // gun 2: selected only
    step(20);
    EXPECT_EQ(layer->view().selectedGun, 2);
    EXPECT_EQ(g_GameMoney, 30000);
    EXPECT_EQ(Game_Qiang_Type_Level[1].locked, 1);
    EXPECT_TRUE(layer->view().buyShown);
    EXPECT_EQ(layer->view().magazine, 15);

    tap(kSelectedFrame); // the selected, locked gun 2: bought at today's 15 % off
    step();
    EXPECT_EQ(g_GameMoney, 30000 - 8500);
    EXPECT_EQ(Game_Qiang_Type_Level[1].locked, 0);
    EXPECT_EQ(Game_Qiang_Type_Level[1].level, 1);
    EXPECT_EQ(stored("qiang_type2_level"), 1);
    EXPECT_EQ(stored("qiang_type1_level_KQ"), 1);
    const EqutLayer::View v = layer->view();
    EXPECT_FALSE(v.buyShown);
    EXPECT_TRUE(v.upgradeShown);
    EXPECT_EQ(v.price, 100);
    EXPECT_FALSE(v.gunLock[2]);
    EXPECT_EQ(v.gunBadgePercent, 0);

    // Tapping the selected, now owned gun again buys nothing.
    tap(kSelectedFrame);
    step();
    EXPECT_EQ(g_GameMoney, 30000 - 8500);

    killAndRestart();
    EXPECT_EQ(g_GameMoney, 30000 - 8500);
    EXPECT_EQ(Game_Qiang_Type_Level[1].locked, 0);
}

TEST_F(ArmoryTest, ABuyTakesExactlyTheDiscountedPriceShownOrNothing) {
    struct Case {
        int money;
        bool buys;
    };
    for (const Case c : {Case{8500, true}, Case{8499, false}}) {
        SCOPED_TRACE(c.money);
        freshGame();
        g_GameMoney = c.money;
        EqutLayer* layer = openPastIntroduction();
        selectGun(2);
        ASSERT_EQ(layer->view().currentPrice, 8500);
        tap(kBuy);
        step();
        EXPECT_EQ(g_GameMoney, c.buys ? 0 : c.money);
        EXPECT_EQ(Game_Qiang_Type_Level[1].locked, c.buys ? 0 : 1);
        EXPECT_EQ(stored("qiang_type1_level_KQ"), c.buys ? 1 : 0);
        EXPECT_EQ(stored("g_GameMoney"), c.buys ? 0 : 1000);
    }
}

TEST_F(ArmoryTest, MagazineFigureCountsTheExtraMagazinesOnlyForOwnedGuns) {
    eng::UserDefault::getInstance()->setInteger("ChaoJiDanJia", 2);
    EqutLayer* layer = openPastIntroduction();
    EXPECT_EQ(layer->view().magazine, 10 + 2);
    selectGun(2);
    EXPECT_EQ(layer->view().magazine, 15);
}

TEST_F(ArmoryTest, SwipesWorkOnlyInTheCarouselStripAndStopAtTheEnds) {
    EqutLayer* layer = openPastIntroduction();
    headless_->drag(eng::Vec2(300, 424), eng::Vec2(360, 424), 6); // right on gun 1
    step(20);
    EXPECT_EQ(layer->view().selectedGun, 1);
    headless_->drag(eng::Vec2(600, 300), eng::Vec2(400, 300), 6); // below the strip
    step(20);
    EXPECT_EQ(layer->view().selectedGun, 1);
    headless_->drag(eng::Vec2(600, 424), eng::Vec2(560, 424), 4); // left in the strip
    step(20);
    EXPECT_EQ(layer->view().selectedGun, 2);
    EXPECT_EQ(Game_Qiang_Type_Level[1].locked, 1); // a swipe never buys
    for (int n = 3; n <= 8; ++n) {
        headless_->drag(eng::Vec2(600, 424), eng::Vec2(560, 424), 4);
        step(20);
    }
    EXPECT_EQ(layer->view().selectedGun, 8);
    headless_->drag(eng::Vec2(600, 424), eng::Vec2(560, 424), 4); // left on gun 8
    step(20);
    EXPECT_EQ(layer->view().selectedGun, 8);
}

TEST_F(ArmoryTest, TenPiecesGiveTheSuperGunWithoutCoinsNineDoNot) {
    for (const int pieces : {9, 10}) {
        SCOPED_TRACE(pieces);
        freshGame();
        for (int i = 0; i < pieces; ++i) {
            NbQiang_sui[i] = 1;
        }
        const EqutLayer::View v = open()->view();
        const bool complete = pieces == 10;
        EXPECT_EQ(Game_Qiang_Type_Level[8].locked, complete ? 0 : 1);
        EXPECT_EQ(v.unlockShown, !complete);
        EXPECT_EQ(v.introShown, !complete);
        EXPECT_EQ(v.piecesShown, pieces);
        EXPECT_EQ(g_GameMoney, 1000);
    }
}

// Loading the game takes any stored mark other than 0 as bought; the armory then offers none
// of these again.
TEST_F(ArmoryTest, AnyStoredPurchaseMarkShowsTheGoodsOwnedWithNothingLeftToPay) {
    const struct {
        const char* key;
        int mark;
        int item; // 0: the super gun
    } cases[] = {
        {"NB_QIANG_SUO", 1, 0}, {"NB_QIANG_SUO", 7, 0},  {"DUNPAI_SUO", 1, 3},
        {"DUNPAI_SUO", -1, 3},  {"FANGDANYI_SUO", 5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.mark);
        freshGame();
        eng::UserDefault::getInstance()->setInteger(c.key, c.mark);
        eng::UserDefault::getInstance()->flush();
        killAndRestart();
        g_GameMoney = 100000;
        EqutLayer* layer = openPastIntroduction();
        if (c.item == 0) {
            ASSERT_EQ(Game_Qiang_Type_Level[8].locked, 0);
            const EqutLayer::View v = layer->view();
            EXPECT_FALSE(v.unlockShown);
            EXPECT_FALSE(v.introShown);
            EXPECT_EQ(v.piecesShown, 10);
            continue;
        }
        chooseItem(c.item);
        const EqutLayer::View v = layer->view();
        EXPECT_FALSE(v.itemLock[c.item]);
        EXPECT_FALSE(v.buyShown);
        EXPECT_FALSE(v.priceShown);
        chooseItem(c.item); // a second tap only chooses it again
        EXPECT_EQ(g_GameMoney, 100000);
    }
}

TEST_F(ArmoryTest, EarlyUnlockOfTheSuperGunThroughTheBoxIsKeptAfterAKill) {
    struct Case {
        int money;
        bool unlocks;
    };
    for (const Case c : {Case{80000, true}, Case{79999, false}}) {
        SCOPED_TRACE(c.money);
        freshGame();
        g_GameMoney = c.money;
        EqutLayer* layer = openPastIntroduction();
        tap(kUnlock);
        step(20);
        ASSERT_EQ(g_creatTostData, 1);
        EXPECT_EQ(g_nTostID, 23);
        EXPECT_EQ(g_sTostStr, "Cost 80000 coins to buy this weapon?");
        tap(eng::Vec2(311, 180)); // yes
        step(2);
        EXPECT_EQ(g_creatTostData, 0);
        EXPECT_EQ(g_GameMoney, c.unlocks ? 0 : c.money);
        EXPECT_EQ(layer->view().unlockShown, !c.unlocks);
        EXPECT_EQ(layer->view().piecesShown, c.unlocks ? 10 : 0);
        killAndRestart();
        EXPECT_EQ(Game_Qiang_Type_Level[8].locked, c.unlocks ? 0 : 1);
        EXPECT_EQ(g_GameMoney, c.unlocks ? 0 : 1000);
    }
}

TEST_F(ArmoryTest, StartButtonOpensTheFirstStoryOnceThenTheBattle) {
    openPastIntroduction();
    tap(kStart);
    step(2);
    EXPECT_EQ(armory(), nullptr);
    EXPECT_EQ(JuQing_type, 1);
    EXPECT_EQ(stored("CG_SAVE"), 1);

    JuQing_type = 0;
    openPastIntroduction();
    tap(kStart);
    step(2);
    EXPECT_EQ(armory(), nullptr);
    EXPECT_EQ(JuQing_type, 0); // no story this time
}

TEST_F(ArmoryTest, Tour) {
    const auto shot = [this](const char* name) {
        // Saved for review when $ARMORY_SHOTS names a folder.
        if (const char* dir = std::getenv("ARMORY_SHOTS")) {
            EXPECT_TRUE(savePng(std::string(dir) + "/" + name + ".png"));
        }
    };
    open();
    step(30);
    shot("intro");
    tap(eng::Vec2(400, 240));
    step(60);
    shot("fresh");
    g_GameMoney = 100000;
    tap(kNextFrame);
    step(30);
    shot("offer");
    tap(kBuy);
    step(24);
    shot("bought");
    chooseItem(3);
    step(30);
    shot("items");
    g_GameMoney = 10;
    tap(kBuy);
    step(24);
    shot("no-money");
    tap(kUnlock);
    step(20);
    shot("unlock-box");
}

} // namespace
} // namespace armory_test
