// The armory's guns: a fresh game, selecting, buying, upgrading, the super gun and leaving.

#include "app/CFontNumber.h"
#include "app/GameData.h"
#include "app/Global.h"
#include "app/Singleton.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "frontend/JuQingLayer.h"
#include "frontend/LevelLayer.h"
#include "tests/frontend/ArmoryFixture.h"

#include <array>
#include <cstdlib>
#include <string>

namespace armory_test {
namespace {

// The whole first screen is read from one view() snapshot taken before any input. The view's
// gunLock is indexed by gun number, 1 to 8, while Game_Qiang_Type_Level is indexed from 0, so gun
// n is entry n - 1 there.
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
    // The cost of going from level 1 to 2, which is kPrices[0][1], because gun 1 is owned from the
    // start and has no price of its own to show.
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
    // The tap landed on the upgrade button, where an accepted upgrade would have cost 50 coins, so
    // the full balance shows that the introduction swallowed it.
    EXPECT_EQ(g_GameMoney, 1000);

    // It comes back on the next visit while the super gun is still locked.
    EXPECT_TRUE(open()->view().introShown);
}

TEST_F(ArmoryTest, UpgradesFollowThePriceRowAndStopAtLevelTen) {
    // Entry i is the step from level i + 1 to i + 2. The nine steps add up to 7100, so the 20000
    // coins below cover them all and 12900 remain for the tap at level ten.
    constexpr int kGunOneUpgrades[9] = {50, 100, 150, 250, 400, 650, 1050, 1700, 2750};
    g_GameMoney = 20000;
    EqutLayer* layer = openPastIntroduction();
    // Kept by hand alongside the game's own balance, so that a wrong charge shows at the upgrade
    // where it happens and not just in the final sum.
    int money = g_GameMoney;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(layer->view().upgradeShown);
        EXPECT_EQ(layer->view().price, kGunOneUpgrades[i]);
        tap(kUpgrade);
        step();
        money -= kGunOneUpgrades[i];
        EXPECT_EQ(g_GameMoney, money);
        // The pass with i = 0 goes from level 1 to 2, hence i + 2. The new level has to agree in
        // three places: the stored value, the table in memory and the screen.
        EXPECT_EQ(stored("qiang_type1_level"), i + 2);
        EXPECT_EQ(Game_Qiang_Type_Level[0].level, i + 2);
        EXPECT_EQ(layer->view().level, i + 2);
    }
    const EqutLayer::View top = layer->view();
    EXPECT_FALSE(top.upgradeShown);
    EXPECT_FALSE(top.priceShown);
    // The button is gone but its place is tapped anyway. There are still enough coins for another
    // step, so only the level limit can stop the charge.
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

// Every gun's price and every upgrade cost, read as the screen shows them: row n − 1 is gun n,
// column 0 its price, column S the upgrade from level S to S + 1.
constexpr int kPrices[8][10] = {
    {0, 50, 100, 150, 250, 400, 650, 1050, 1700, 2750},
    {10000, 100, 200, 300, 500, 800, 1300, 2100, 3400, 5500},
    {20000, 200, 300, 500, 800, 1300, 2100, 3400, 5500, 8900},
    {30000, 250, 400, 650, 1050, 1700, 2750, 4450, 7200, 11650},
    {40000, 300, 500, 800, 1300, 2100, 3400, 5500, 8900, 14400},
    {50000, 350, 600, 950, 1550, 2500, 4050, 6550, 10600, 17150},
    {60000, 400, 700, 1100, 1800, 2900, 4700, 7600, 12300, 19900},
    {70000, 450, 800, 1250, 2050, 3300, 5350, 8650, 14000, 22650},
};

// The attribute bars' targets A, B, C: row n − 1 is gun n, column its level index 0 … 9.
struct Bars {
    // Targets in the bars' own units, before scaling to the screen. A reaches 260 while B and C
    // stay below 100, which is why grownWidths() shrinks A by a further factor.
    int a, b, c;
};
// Within a row B and C rise by a constant amount, for gun 8 by 1 and 5, while A rises by steps
// that never shrink: 52, 62, 74 and on to 260. A row has no price column, so level L is at index L
// - 1, unlike in kPrices.
constexpr Bars kBarRows[8][10] = {
    {{10, 15, 60},
     {12, 17, 62},
     {14, 19, 64},
     {16, 21, 66},
     {19, 23, 68},
     {22, 25, 70},
     {26, 27, 72},
     {31, 29, 74},
     {37, 31, 76},
     {44, 33, 78}},
    {{14, 20, 65},
     {16, 22, 67},
     {19, 24, 69},
     {22, 26, 71},
     {26, 28, 73},
     {31, 30, 75},
     {37, 32, 77},
     {44, 34, 79},
     {52, 36, 81},
     {62, 38, 83}},
    {{8, 10, 15},
     {9, 12, 17},
     {10, 14, 19},
     {11, 16, 21},
     {12, 18, 23},
     {13, 20, 25},
     {15, 22, 27},
     {17, 24, 29},
     {19, 26, 31},
     {22, 28, 33}},
    {{10, 10, 15},
     {12, 11, 17},
     {14, 12, 19},
     {16, 13, 21},
     {19, 14, 23},
     {22, 15, 25},
     {26, 16, 27},
     {31, 17, 29},
     {37, 18, 31},
     {44, 19, 33}},
    {{19, 60, 60},
     {22, 61, 62},
     {26, 62, 64},
     {31, 63, 66},
     {37, 64, 68},
     {44, 65, 70},
     {52, 66, 72},
     {62, 67, 74},
     {74, 68, 76},
     {88, 69, 78}},
    {{26, 65, 65},
     {31, 67, 66},
     {37, 69, 67},
     {44, 71, 68},
     {52, 73, 69},
     {62, 75, 70},
     {74, 77, 71},
     {88, 79, 72},
     {105, 81, 73},
     {126, 83, 74}},
    {{37, 80, 30},
     {44, 81, 35},
     {52, 82, 40},
     {62, 83, 45},
     {74, 84, 50},
     {88, 85, 55},
     {105, 86, 60},
     {126, 87, 65},
     {151, 88, 70},
     {181, 89, 75}},
    {{52, 85, 35},
     {62, 86, 40},
     {74, 87, 45},
     {88, 88, 50},
     {105, 89, 55},
     {126, 90, 60},
     {151, 91, 65},
     {181, 92, 70},
     {217, 93, 75},
     {260, 94, 80}},
};

/// The widths the three bars are cut to now (A, B, C from the top).
std::array<float, 3> barWidths(EqutLayer* layer) {
    // The bars are recognised by position and anchor alone. If the layout moves a bar, its place
    // has to change here too, or it is no longer found.
    const eng::Vec2 places[3] = {{88, 177.5f}, {88, 153}, {88, 127}};
    // A bar that is not found stays at -1, which cannot be mistaken for an empty bar of width 0.
    // When two readings are subtracted it gives a growth of 0, which fails as well.
    std::array<float, 3> widths{-1, -1, -1};
    for (eng::Node* child : layer->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        for (int i = 0; sprite != nullptr && i < 3; ++i) {
            if (sprite->getPosition() == places[i] && sprite->getAnchorPoint() == eng::Vec2(0, 0)) {
                // A bar grows by showing a wider cut of its texture, so the width comes from the
                // texture rectangle and not from the scale.
                widths[i] = sprite->getTextureRect().size.width;
            }
        }
    }
    return widths;
}

/// The bar widths of targets A, B, C fully grown.
std::array<float, 3> grownWidths(const Bars& t) {
    // The two factors for A multiply to about 0.45, so gun 1 at level 1 gives 10 * 0.45 = 4.5,
    // with B at 15 * 1.17 = 17.55 and C at 60 * 1.17 = 70.2. The largest A, 260, comes out at 117,
    // the width of a B or C target of 100.
    return {t.a * 1.17f * 0.3846154f, t.b * 1.17f, t.c * 1.17f};
}

/// The child of the layer showing the sprite frame `name`, or null.
const eng::Sprite* frameSprite(EqutLayer* layer, const std::string& name) {
    const eng::SpriteFrame frame = eng::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    // Only direct children are searched. This keeps a gun's large picture apart from the small
    // carousel icon with the same frame name, which lies one level deeper and is found by
    // carouselFrame().
    for (eng::Node* child : layer->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite != nullptr && sprite->isFrameDisplayed(frame)) {
            return sprite;
        }
    }
    return nullptr;
}

/// The carousel frame of gun n: the child of the layer that holds gun n's small icon.
const eng::Node* carouselFrame(EqutLayer* layer, int n) {
    const eng::SpriteFrame icon = eng::SpriteFrameCache::getInstance()->spriteFrameByName(
        "qiang" + std::to_string(n) + ".png");
    for (eng::Node* child : layer->getChildren()) {
        // The icon is matched among the grandchildren, but its parent is returned, because
        // position, scale and the blink belong to the carousel frame.
        for (eng::Node* inner : child->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(inner);
            if (sprite != nullptr && sprite->isFrameDisplayed(icon)) {
                return child;
            }
        }
    }
    return nullptr;
}

/// The number the digit node inside the layer's label `frame` shows, read off its visible digit
/// sprites (-1 when there is none).
int shownDigits(EqutLayer* layer, const std::string& frame) {
    const eng::Sprite* label = frameSprite(layer, frame);
    // A missing label gives an empty list, so the loop does not run and the result is -1. The list
    // is a temporary that the range-based loop keeps alive until it ends.
    for (eng::Node* child : label != nullptr ? label->getChildren() : std::vector<eng::Node*>{}) {
        if (auto* digits = dynamic_cast<CFontNumber*>(child)) {
            int n = 0;
            // Sprite 0 is the last digit, so counting down reads the number from its highest
            // digit. Hidden sprites are skipped: a shown 250 builds up as 2, 25, 250.
            for (int k = CFontNumber::kDigitSprites - 1; k >= 0; --k) {
                const eng::Sprite* d = digits->digitSprite(k);
                if (d != nullptr && d->isVisible()) {
                    // The digits lie side by side in one texture, so the left edge of the cut
                    // divided by the digit width is the digit itself. With a width of 20, an edge
                    // at 60 would be a 3.
                    n = n * 10 +
                        static_cast<int>(d->getTextureRect().origin.x) / digits->digitWidth;
                }
            }
            return n;
        }
    }
    return -1;
}

TEST_F(ArmoryTest, EveryLevelShowsItsUpgradeCostAndBarsAndEveryLockedGunItsPrice) {
    EqutLayer* layer = openPastIntroduction();
    for (int n = 2; n <= 8; ++n) {
        selectGun(n);
        const EqutLayer::View v = layer->view();
        // A discounted gun carries its undiscounted price in fullPrice, so the table value is
        // compared with whichever field holds it. Gun 2 has to give 10000 here although it sells
        // for 8500.
        EXPECT_EQ(v.priceShown ? v.price : v.fullPrice, kPrices[n - 1][0]) << "gun " << n;
    }
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        freshGame();
        for (int n = 1; n <= 8; ++n) {
            // Ownership is set in memory and the level in the store, both before the screen opens,
            // since opening is what brings the stored level onto the screen.
            Game_Qiang_Type_Level[n - 1].locked = 0;
            eng::UserDefault::getInstance()->setInteger(
                ("qiang_type" + std::to_string(n) + "_level").c_str(), level);
        }
        layer = openPastIntroduction();
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(testing::Message() << "gun " << n);
            selectGun(n);
            step(40); // the bars grow to their targets
            const EqutLayer::View v = layer->view();
            for (int m = 1; m <= 8; ++m) { // only the selected gun's picture and frame blink
                const eng::Sprite* picture =
                    frameSprite(layer, "qiang" + std::to_string(m) + ".png");
                ASSERT_NE(picture, nullptr);
                EXPECT_EQ(picture->isVisible(), m == n) << "picture " << m;
                const eng::Node* frame = carouselFrame(layer, m);
                ASSERT_NE(frame, nullptr);
                // Exactly one action on the selected frame and none on the others: this catches a
                // blink started twice as well as one left running on the gun selected before.
                EXPECT_EQ(frame->numberOfRunningActions(), m == n ? 1u : 0u) << "frame " << m;
            }
            EXPECT_EQ(v.level, level);
            EXPECT_EQ(v.upgradeShown, level < 10);
            EXPECT_EQ(v.priceShown, level < 10);
            if (level < 10) {
                EXPECT_EQ(v.price, kPrices[n - 1][level]);
                // The view reports the number the layer holds, while shownDigits() reads the
                // sprites, so this catches a digit node that was not refreshed.
                EXPECT_EQ(shownDigits(layer, "jiage.png"), v.price) << "the digits on the screen";
            }
            EXPECT_EQ(shownDigits(layer, "dengji.png"), level);
            // The two tables are offset by one. For gun 2 at level 1 the cost is kPrices[1][1] =
            // 100, but the bar targets are kBarRows[1][0] = {14, 20, 65}.
            const std::array<float, 3> expected = grownWidths(kBarRows[n - 1][level - 1]);
            const std::array<float, 3> shown = barWidths(layer);
            for (int bar = 0; bar < 3; ++bar) {
                EXPECT_NEAR(shown[bar], expected[bar], 0.01f) << "bar " << bar;
            }
        }
    }
}

// Bar A grows faster for larger targets: 2 a frame up to 64, 4 up to 129, 6 up to 194, 8
// above; B and C by 2. Targets on both sides of each step: 62 | 74, 126 | 151, 181 | 217.
TEST_F(ArmoryTest, BarsGrowByTheStepOfTheirTarget) {
    struct Case {
        int gun, level, stepA;
    };
    // Gun 7 is needed at level 9 and at level 10, and a gun has one stored level at a time, so the
    // cases are split over two openings. Entries with gun 0 only fill up the second row.
    const Case opens[][4] = {
        {{2, 10, 2}, {5, 9, 4}, {6, 10, 4}, {7, 9, 6}},
        {{7, 10, 6}, {8, 9, 8}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& cases : opens) {
        freshGame();
        for (const Case& c : cases) {
            if (c.gun != 0) {
                Game_Qiang_Type_Level[c.gun - 1].locked = 0;
                eng::UserDefault::getInstance()->setInteger(
                    ("qiang_type" + std::to_string(c.gun) + "_level").c_str(), c.level);
            }
        }
        EqutLayer* layer = openPastIntroduction();
        for (const Case& c : cases) {
            if (c.gun == 0) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "gun " << c.gun << " level " << c.level);
            // Stops one gun short, so that the tap on the next frame makes the final selection and
            // the bars can be measured in their first frames, before they reach their targets.
            selectGun(c.gun - 1);
            tap(kNextFrame); // the bars start again from 0
            const std::array<float, 3> before = barWidths(layer);
            // A single frame, so the difference between the two readings is the step itself. Gun 5
            // at level 9 has an A target of 74, which means 4 a frame, or 4 * 0.45 = 1.8 in width;
            // B and C grow by 2.34.
            step();
            const std::array<float, 3> after = barWidths(layer);
            EXPECT_NEAR(after[0] - before[0], c.stepA * 1.17f * 0.3846154f, 0.01f);
            EXPECT_NEAR(after[1] - before[1], 2 * 1.17f, 0.01f);
            EXPECT_NEAR(after[2] - before[2], 2 * 1.17f, 0.01f);
            ASSERT_EQ(layer->view().selectedGun, c.gun);
            step(20); // the carousel settles
        }
    }
}

TEST_F(ArmoryTest, AnUpgradeWithoutTheCoinsChangesNothing) {
    // One coin short of the 50 the first upgrade costs.
    g_GameMoney = 49;
    EqutLayer* layer = openPastIntroduction();
    tap(kUpgrade);
    step();
    EXPECT_EQ(g_GameMoney, 49);
    // The store still gives 0 although the screen shows level 1: a level is written only once an
    // upgrade has gone through.
    EXPECT_EQ(stored("qiang_type1_level"), 0);
    EXPECT_EQ(layer->view().level, 1);
}

TEST_F(ArmoryTest, TappingTheSelectedLockedGunBuysItAndTappingAnotherOnlySelects) {
    // Enough for gun 2 with 21500 left over, so the later tap on the owned gun could still pay if
    // it were wrongly taken as another purchase.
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
    // Gun 2's table price is 10000, and 15 % off leaves 8500.
    EXPECT_EQ(g_GameMoney, 30000 - 8500);
    EXPECT_EQ(Game_Qiang_Type_Level[1].locked, 0);
    EXPECT_EQ(Game_Qiang_Type_Level[1].level, 1);
    EXPECT_EQ(stored("qiang_type2_level"), 1);
    // The number in this key is one lower than the gun's: buying gun 2 marks type1, while its
    // level is stored under type2.
    EXPECT_EQ(stored("qiang_type1_level_KQ"), 1);
    const EqutLayer::View v = layer->view();
    EXPECT_FALSE(v.buyShown);
    EXPECT_TRUE(v.upgradeShown);
    // Once the gun is owned, the price row changes from the purchase to the first upgrade,
    // kPrices[1][1].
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
    // The exact price and one coin less. The first has to leave a balance of 0, the second has to
    // leave everything untouched.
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
        // Setting g_GameMoney changes memory only, and the purchase is what writes the balance.
        // After a refused purchase the store therefore still holds the fresh game's 1000 and not
        // 8499.
        EXPECT_EQ(stored("g_GameMoney"), c.buys ? 0 : 1000);
    }
}

TEST_F(ArmoryTest, MagazineFigureCountsTheExtraMagazinesOnlyForOwnedGuns) {
    eng::UserDefault::getInstance()->setInteger("ChaoJiDanJia", 2);
    EqutLayer* layer = openPastIntroduction();
    // Gun 1 is owned, so its 10 rises by the two stored extras. Gun 2 is still locked and shows
    // its plain 15 below.
    EXPECT_EQ(layer->view().magazine, 10 + 2);
    selectGun(2);
    EXPECT_EQ(layer->view().magazine, 15);
}

TEST_F(ArmoryTest, SwipesWorkOnlyInTheCarouselStripAndStopAtTheEnds) {
    EqutLayer* layer = openPastIntroduction();
    // Which arrow shows: "R" the one at (660, 424), "L" the mirrored one at (128, 424).
    const auto arrows = [layer] {
        std::string shown;
        // The arrows have no names to ask for, so each is told by its exact position. The result
        // would be "RL" if both were visible and empty if neither was.
        for (const eng::Vec2 at : {eng::Vec2(660, 424), eng::Vec2(128, 424)}) {
            for (eng::Node* child : layer->getChildren()) {
                if (dynamic_cast<eng::Sprite*>(child) != nullptr && child->getPosition() == at &&
                    child->isVisible()) {
                    shown += at.x == 660 ? "R" : "L";
                }
            }
        }
        return shown;
    };
    EXPECT_EQ(arrows(), "L");
    headless_->drag(eng::Vec2(300, 424), eng::Vec2(360, 424), 6); // right on gun 1
    step(20);
    EXPECT_EQ(layer->view().selectedGun, 1);
    // At 200 units this drag is far longer than the 40 that change the gun further down, so it can
    // only be refused for its height.
    headless_->drag(eng::Vec2(600, 300), eng::Vec2(400, 300), 6); // below the strip
    step(20);
    EXPECT_EQ(layer->view().selectedGun, 1);
    headless_->drag(eng::Vec2(600, 424), eng::Vec2(560, 424), 4); // left in the strip
    step(20);
    EXPECT_EQ(layer->view().selectedGun, 2);
    EXPECT_EQ(Game_Qiang_Type_Level[1].locked, 1); // a swipe never buys
    for (int n = 3; n <= 8; ++n) {
        SCOPED_TRACE(testing::Message() << "gun " << n);
        headless_->drag(eng::Vec2(600, 424), eng::Vec2(560, 424), 4);
        step(20);
        // The arrow at x = 128 shows up to gun 7, and at gun 8 the one at x = 660 takes its place.
        EXPECT_EQ(arrows(), n < 8 ? "L" : "R");
        // The chosen gun in the middle, its neighbours small beside it, the others hidden.
        for (int m = 1; m <= 8; ++m) {
            const eng::Node* frame = carouselFrame(layer, m);
            ASSERT_NE(frame, nullptr);
            // With gun 3 chosen, gun 3 stands at 390, gun 2 at 220 and gun 4 at 560, while gun 1
            // waits at 100 and guns 5 to 8 at 680, scaled down to nothing.
            const float x = m == n ? 390 : m == n - 1 ? 220 : m == n + 1 ? 560 : m < n ? 100 : 680;
            const float scale = m == n ? 1.1f : std::abs(m - n) == 1 ? 0.7f : 0.0f;
            EXPECT_EQ(frame->getPosition(), eng::Vec2(x, 424)) << "frame " << m;
            // The tolerance leaves room for the blink of the chosen frame, yet it is narrow enough
            // to keep the scales 1.1, 0.7 and 0 apart.
            EXPECT_NEAR(frame->getScale(), scale, 0.15f) << "frame " << m; // the chosen blinks
        }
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
        // Opened without dismissing the introduction, because whether it shows is part of the
        // check. The pieces are already set, and opening with all ten is enough to unlock the gun.
        const EqutLayer::View v = open()->view();
        const bool complete = pieces == 10;
        EXPECT_EQ(Game_Qiang_Type_Level[8].locked, complete ? 0 : 1);
        EXPECT_EQ(v.unlockShown, !complete);
        EXPECT_EQ(v.introShown, !complete);
        EXPECT_EQ(v.piecesShown, pieces);
        EXPECT_EQ(g_GameMoney, 1000);
        // Piece k's icon stands in its slot, its gun part p(k) in its place on the silhouette.
        constexpr eng::Vec2 kSlot[10] = {{570, 304}, {617, 304}, {664, 304}, {711, 304},
                                         {758, 304}, {570, 167}, {617, 167}, {664, 167},
                                         {711, 167}, {758, 167}};
        // Piece k and its gun part have different numbers, and kPartPlace is indexed by part.
        // Piece 1 shows part 2, which stands at kPartPlace[1] = (607, 220).
        constexpr int kPart[10] = {2, 4, 6, 7, 10, 1, 3, 5, 9, 8};
        constexpr eng::Vec2 kPartPlace[10] = {{577, 215}, {607, 220}, {632, 226}, {673, 233},
                                              {697, 242}, {709, 265}, {714, 251}, {728, 229},
                                              {730, 245}, {758, 252}};
        for (int k = 1; k <= 10; ++k) {
            SCOPED_TRACE(testing::Message() << "piece " << k);
            const eng::Sprite* icon = frameSprite(armory(), "sui" + std::to_string(k) + ".png");
            const eng::Sprite* part =
                frameSprite(armory(), "qiangsui" + std::to_string(kPart[k - 1]) + ".png");
            ASSERT_NE(icon, nullptr);
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(icon->getPosition(), kSlot[k - 1]);
            EXPECT_EQ(part->getPosition(), kPartPlace[kPart[k - 1] - 1]);
            EXPECT_EQ(icon->isVisible(), k <= pieces);
            EXPECT_EQ(part->isVisible(), k <= pieces);
            // A collected part blinks, with one blink that is started once.
            EXPECT_EQ(part->numberOfRunningActions(), k <= pieces ? 1u : 0u);
        }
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
        // The mark has to be written out before the kill, since the restarted game learns of the
        // purchase only from the store.
        eng::UserDefault::getInstance()->flush();
        killAndRestart();
        // Set after the restart, which loads the stored balance. With this many coins, an
        // unchanged balance cannot be put down to a lack of money.
        g_GameMoney = 100000;
        EqutLayer* layer = openPastIntroduction();
        if (c.item == 0) {
            ASSERT_EQ(Game_Qiang_Type_Level[8].locked, 0);
            const EqutLayer::View v = layer->view();
            EXPECT_FALSE(v.unlockShown);
            EXPECT_FALSE(v.introShown);
            // All ten pieces show although none was collected: an owned super gun counts as
            // complete.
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
    // The exact price and one coin less. The box opens in both cases, so the balance is only
    // checked once yes is tapped.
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
        // The box closes after yes even when the coins do not suffice.
        EXPECT_EQ(g_creatTostData, 0);
        EXPECT_EQ(g_GameMoney, c.unlocks ? 0 : c.money);
        EXPECT_EQ(layer->view().unlockShown, !c.unlocks);
        EXPECT_EQ(layer->view().piecesShown, c.unlocks ? 10 : 0);
        killAndRestart();
        EXPECT_EQ(Game_Qiang_Type_Level[8].locked, c.unlocks ? 0 : 1);
        // The unlock stores the new balance of 0, while the refused one leaves the fresh game's
        // 1000 in the store, so the 79999 held in memory is lost with the kill.
        EXPECT_EQ(g_GameMoney, c.unlocks ? 0 : 1000);
    }
}

/// Whether the running scene is the story dialogue of its own.
bool storyShown() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    for (eng::Node* child : scene->getChildren()) {
        if (dynamic_cast<JuQingLayer*>(child) != nullptr) {
            return true;
        }
    }
    return false;
}

TEST_F(ArmoryTest, StartButtonOpensTheFirstStoryOnceThenTheBattle) {
    // Only the very first level has the opening story before it.
    for (const auto& [scene, level] : {std::pair{0, 1}, std::pair{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "scene " << scene << " level " << level);
        JuQing_type = 0;
        openPastIntroduction();
        g_GameLevel = scene;
        g_GameSmlLevel = level;
        tap(kStart);
        step(2);
        EXPECT_EQ(armory(), nullptr);
        EXPECT_FALSE(storyShown()) << "the battle at once";
        EXPECT_EQ(stored("CG_SAVE"), 0);
    }
    // Back to the very first level, the only one with the opening story.
    g_GameLevel = g_GameSmlLevel = 0;

    openPastIntroduction();
    tap(kStart);
    step(2);
    EXPECT_EQ(armory(), nullptr);
    EXPECT_TRUE(storyShown());
    EXPECT_EQ(JuQing_type, 1);
    // Drops the settings held in memory, so the next read has to come from what was saved.
    eng::UserDefault::destroyInstance(); // kept by a new process
    EXPECT_EQ(stored("CG_SAVE"), 1);

    // Cleared so that the stored mark alone can be what holds the story back on the second start.
    JuQing_type = 0;
    openPastIntroduction();
    tap(kStart);
    step(2);
    EXPECT_EQ(armory(), nullptr);
    EXPECT_FALSE(storyShown()) << "no story this time";
}

TEST_F(ArmoryTest, BackButtonLeadsToLevelSelect) {
    openPastIntroduction();
    tap(kBack);
    step(2);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    // Calling front() on an empty list is undefined, so the test stops here if the scene has no
    // children.
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(dynamic_cast<LevelLayer*>(scene->getChildren().front()), nullptr);
}

// Walks through the screen's main states in one session, each building on the one before. Apart
// from saving the pictures it checks nothing itself.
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
    // Too little for the item chosen above, so the tap on the buy button leads to the refusal. The
    // unlock box further down still opens with these 10 coins, since it asks before it looks at
    // the balance.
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
