// The armory's offer of the day (tiers by the stored first-visit date) and the item tab.

#include "tests/frontend/ArmoryFixture.h"

namespace armory_test {
namespace {

// Marks a case with no stored first visit. It equals what storedFirstVisit returns when the date
// keys are absent, since each of them then reads as 0.
constexpr DeviceDate kNone{0, 0, 0};

// Writes the state an earlier visit would have left: the first-visit date and the tier then in
// force. Call it after freshGame, which deletes the settings file, and before the armory is
// opened.
void storeFirstVisit(const DeviceDate& d, int tier) {
    eng::UserDefault* s = eng::UserDefault::getInstance();
    s->setInteger("year1", d.year);
    s->setInteger("month1", d.month);
    s->setInteger("day1", d.day);
    s->setInteger("ZheKou", tier);
    // destroyInstance drops unflushed values, so the flush lets the date and tier survive a
    // simulated restart.
    s->flush();
}

DeviceDate storedFirstVisit() {
    eng::UserDefault* s = eng::UserDefault::getInstance();
    return DeviceDate{s->getInteger("year1", 0), s->getInteger("month1", 0),
                      s->getInteger("day1", 0)};
}

// Each case starts a new game, plants an earlier visit unless it is the first, opens the armory on
// the given day, then checks what was stored and what three guns show. The carousel is driven by
// real taps through selectGun.
TEST_F(ArmoryTest, TierFollowsTheDaysSinceTheFirstVisitWithThePricesItGives) {
    struct Case {
        const char* what;
        DeviceDate first;
        int storedTier;
        DeviceDate today;
        // percent is the share of the full price still to pay, not the reduction: gun 2 costs
        // 10000, so 70 gives 7000.
        int tier, percent;
        int gunA, priceA, gunB, priceB; // the two guns on offer and their prices today
        int offGun, offPrice;           // a locked gun not on offer, at its full price
    };
    // The tier is not a plain day count. Days +1 to +4 give tiers 1 to 4, +28 still gives 4 and
    // +29 goes back to 0. Across a month or year end a single day gives tier 3 (31 May to 1 June)
    // or 2 (31 December to 1 January). With the clock set back, the stored tier is kept; a stored
    // tier of 5 or 9 falls back to 0.
    const Case cases[] = {
        {"first visit", kNone, 0, {2026, 5, 10}, 0, 85, 2, 8500, 3, 17000, 4, 30000},
        {"first-visit day again",
         {2026, 5, 10},
         0,
         {2026, 5, 10},
         0,
         85,
         2,
         8500,
         3,
         17000,
         4,
         30000},
        {"+1 day", {2026, 5, 10}, 0, {2026, 5, 11}, 1, 70, 2, 7000, 3, 14000, 4, 30000},
        {"+2 days", {2026, 5, 10}, 1, {2026, 5, 12}, 2, 75, 3, 15000, 4, 22500, 2, 10000},
        {"+3 days", {2026, 5, 10}, 2, {2026, 5, 13}, 3, 80, 5, 32000, 6, 40000, 2, 10000},
        {"+4 days", {2026, 5, 10}, 3, {2026, 5, 14}, 4, 85, 7, 51000, 8, 59500, 2, 10000},
        {"+28 days", {2026, 5, 1}, 0, {2026, 5, 29}, 4, 85, 7, 51000, 8, 59500, 2, 10000},
        {"+29 days", {2026, 5, 1}, 4, {2026, 5, 30}, 0, 85, 2, 8500, 3, 17000, 4, 30000},
        {"31st to the 1st", {2026, 5, 31}, 0, {2026, 6, 1}, 3, 80, 5, 32000, 6, 40000, 2, 10000},
        {"31 Dec to 1 Jan", {2026, 12, 31}, 0, {2027, 1, 1}, 2, 75, 3, 15000, 4, 22500, 2, 10000},
        {"a later month of a later year",
         {2026, 3, 5},
         2,
         {2027, 4, 1},
         3,
         80,
         5,
         32000,
         6,
         40000,
         2,
         10000},
        {"clock set back in the month",
         {2026, 5, 10},
         1,
         {2026, 5, 8},
         1,
         70,
         2,
         7000,
         3,
         14000,
         4,
         30000},
        {"clock set back a year",
         {2027, 1, 15},
         4,
         {2026, 6, 1},
         4,
         85,
         7,
         51000,
         8,
         59500,
         2,
         10000},
        {"damaged stored tier, just past the last",
         {2026, 5, 10},
         5,
         {2026, 5, 10},
         0,
         85,
         2,
         8500,
         3,
         17000,
         4,
         30000},
        {"damaged stored tier",
         {2026, 5, 10},
         9,
         {2026, 5, 10},
         0,
         85,
         2,
         8500,
         3,
         17000,
         4,
         30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        // With no date stored, the armory has to treat this opening as the first visit.
        if (!(c.first == kNone)) {
            storeFirstVisit(c.first, c.storedTier);
        }
        // The date has to be in place before the armory opens, because the offer is expected to be
        // ready in the first view read below.
        setDeviceDateOverride(c.today);
        EqutLayer* layer = openPastIntroduction();
        EXPECT_EQ(layer->view().gunBadgePercent, 0); // gun 1 is owned
        // A first visit stores today. A later one must leave the old date alone, even with the
        // clock set back, or the day count would start over.
        const DeviceDate first = c.first == kNone ? c.today : c.first;
        eng::UserDefault::destroyInstance(); // what a new process reads: the flushed values
        EXPECT_EQ(storedFirstVisit(), first);
        // Checked where the armory had to write a tier itself, so a damaged 9 must have been
        // replaced by 0 in the file.
        if (c.tier != c.storedTier || c.first == kNone) {
            EXPECT_EQ(stored("ZheKou"), c.tier);
        }
        // The offer frames depend on the tier and not on the selection, so they are read before
        // the carousel moves.
        EXPECT_TRUE(layer->view().gunOfferFrame[c.gunA]);
        EXPECT_TRUE(layer->view().gunOfferFrame[c.gunB]);
        EXPECT_FALSE(layer->view().gunOfferFrame[c.offGun]);
        // The badge and prices describe the selected gun, so each gun on offer is brought to the
        // front before its view is read.
        for (const auto& [gun, price] :
             {std::pair{c.gunA, c.priceA}, std::pair{c.gunB, c.priceB}}) {
            SCOPED_TRACE(gun);
            selectGun(gun);
            const EqutLayer::View v = layer->view();
            EXPECT_EQ(v.gunBadgePercent, c.percent);
            // A gun on offer uses the offer labels and currentPrice; a gun at full price uses the
            // single label and price. The two sets are never shown together.
            EXPECT_TRUE(v.offerPricesShown);
            EXPECT_FALSE(v.priceShown);
            EXPECT_EQ(v.currentPrice, price);
        }
        // This gun can lie on either side of the last one. At tier 2 selectGun goes back from gun
        // 4 to gun 2 in two taps.
        selectGun(c.offGun);
        const EqutLayer::View off = layer->view();
        EXPECT_EQ(off.gunBadgePercent, 0);
        EXPECT_FALSE(off.offerPricesShown);
        EXPECT_TRUE(off.priceShown);
        EXPECT_EQ(off.price, c.offPrice);
    }
}

// Offers apply to buying a gun, not to upgrading it: once gun 2 is owned it loses its frame and
// badge, while gun 3, still locked, keeps its frame at the same tier.
TEST_F(ArmoryTest, AnOwnedGunOnOfferShowsNoBadgeAndItsUpgradeIsNotDiscounted) {
    storeFirstVisit({2026, 5, 10}, 0);
    setDeviceDateOverride({2026, 5, 11}); // tier 1: guns 2 and 3 at 70 %
    // The records count from 0, so index 1 is gun 2.
    Game_Qiang_Type_Level[1].locked = 0;  // gun 2 bought in a battle: level never stored
    g_GameMoney = 5000;
    EqutLayer* layer = openPastIntroduction();
    selectGun(2);
    EqutLayer::View v = layer->view();
    EXPECT_FALSE(v.gunOfferFrame[2]);
    EXPECT_TRUE(v.gunOfferFrame[3]);
    EXPECT_EQ(v.gunBadgePercent, 0);
    EXPECT_FALSE(v.offerPricesShown);
    // With no level stored, an owned gun still counts as level 1, so the first upgrade leads to
    // level 2.
    EXPECT_EQ(v.level, 1);
    EXPECT_TRUE(v.upgradeShown);
    // The full upgrade price. At 70 % it would be 70 and the balance after the tap 4930 instead of
    // 4900.
    EXPECT_EQ(v.price, 100);
    tap(kUpgrade);
    step();
    EXPECT_EQ(g_GameMoney, 4900);
    EXPECT_EQ(Game_Qiang_Type_Level[1].level, 2);
    EXPECT_EQ(stored("qiang_type2_level"), 2);
}

// Covers the shield (item 3, full price 50000) and the body armour (item 4, full price 20000),
// with an exact balance, one coin too few, and with and without an offer.
TEST_F(ArmoryTest, ShieldAndBodyArmourAreBoughtOnceAtTheirShownPrice) {
    struct Case {
        const char* what;
        DeviceDate today; // first visit on 10 May 2026
        int item, money;
        int badgePercent, cost; // 0: no offer on it, the single price label shows the cost
    };
    const Case cases[] = {
        {"shield at tier 2", {2026, 5, 12}, 3, 37500, 75, 37500},
        {"shield at tier 2, a coin short", {2026, 5, 12}, 3, 37499, 75, 37500},
        {"body armour at tier 2", {2026, 5, 12}, 4, 20000, 0, 20000},
        {"body armour at tier 3", {2026, 5, 13}, 4, 16000, 80, 16000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        storeFirstVisit({2026, 5, 10}, 0);
        setDeviceDateOverride(c.today);
        // Set after freshGame, which puts the balance back to 1000.
        g_GameMoney = c.money;
        EqutLayer* layer = openPastIntroduction();
        chooseItem(c.item);
        EqutLayer::View v = layer->view();
        ASSERT_EQ(v.selectedItem, c.item);
        EXPECT_EQ(v.selectedGun, 0);
        EXPECT_FALSE(v.levelShown);
        EXPECT_FALSE(v.quantityShown); // bought once, not by number
        EXPECT_TRUE(v.itemLock[c.item]);
        EXPECT_TRUE(v.buyShown);
        EXPECT_EQ(v.itemBadgePercent, c.badgePercent);
        EXPECT_EQ(v.itemOfferFrame[c.item], c.badgePercent != 0);
        // The cost is read from the label in use: 37500 is 75 % of 50000 in currentPrice, while
        // armour without an offer shows 20000 in price.
        EXPECT_EQ(c.badgePercent != 0 ? v.currentPrice : v.price, c.cost);

        // A balance equal to the cost is enough; 37499 against 37500 must change neither the money
        // nor the stored lock.
        const bool buys = c.money >= c.cost;
        tap(kBuy);
        step();
        EXPECT_EQ(g_GameMoney, buys ? c.money - c.cost : c.money);
        const char* key = c.item == 3 ? "DUNPAI_SUO" : "FANGDANYI_SUO";
        EXPECT_EQ(stored(key), buys ? 1 : 0);
        if (c.item == 4) {
            EXPECT_EQ(g_GameDef, buys ? 1.0f : 0.0f) << "bought armour is whole";
        }
        if (!buys) {
            continue;
        }
        // The view held in v is a copy from before the purchase, so it is read again.
        v = layer->view();
        EXPECT_FALSE(v.itemLock[c.item]);
        EXPECT_FALSE(v.itemOfferFrame[c.item]);
        EXPECT_FALSE(v.priceShown);
        EXPECT_FALSE(v.offerPricesShown);
        EXPECT_FALSE(v.buyShown);
        EXPECT_EQ(v.itemBadgePercent, 0);

        // A second tap on the chosen, bought item only chooses it again.
        chooseItem(c.item);
        EXPECT_EQ(g_GameMoney, c.money - c.cost);
        EXPECT_EQ(layer->view().selectedItem, c.item);

        killAndRestart();
        // resetGlobals sets the money to 1000, so the expected 0 can only come from the stored
        // balance.
        EXPECT_EQ(g_GameMoney, c.money - c.cost);
        if (c.item == 3) {
            EXPECT_EQ(DUNPAI_SUO, 1);
            // Also cleared by resetGlobals, so GameOpenInit must set it again for an owned shield.
            EXPECT_EQ(g_GameDunOpen, 1);
        } else {
            EXPECT_EQ(FANGDANYI_SUO, 1);
            EXPECT_EQ(g_GameDef, 1.0f);
        }
    }
}

// First aid and magazines (their buttons lie off the screen; reached through their call-backs)
// are bought again and again: each buy at the price shown, each counted in the quantity label.
TEST_F(ArmoryTest, FirstAidAndMagazinesShowTheirCountAndTheirOfferPriceAndBuyOnASecondTap) {
    struct Case {
        const char* what;
        DeviceDate today; // first visit on 10 May 2026
        int item, badgePercent, cost;
        bool shieldAndArmourOwned; // bought once, they stop nothing else
    };
    const Case cases[] = {
        {"first aid at tier 0", {2026, 5, 10}, 2, 85, 68000, false},
        {"first aid at tier 3", {2026, 5, 13}, 2, 0, 80000, true},
        {"magazine at tier 4", {2026, 5, 14}, 5, 85, 8500, true},
        {"magazine at tier 1", {2026, 5, 11}, 5, 0, 10000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        storeFirstVisit({2026, 5, 10}, 0);
        // GameOpenInit has already run in freshGame, so ownership is set in the globals as well as
        // in the store.
        if (c.shieldAndArmourOwned) {
            eng::UserDefault::getInstance()->setInteger("DUNPAI_SUO", 1);
            eng::UserDefault::getInstance()->setInteger("FANGDANYI_SUO", 1);
            DUNPAI_SUO = FANGDANYI_SUO = 1;
        }
        setDeviceDateOverride(c.today);
        // For a magazine at 8500 this is 16999: one buy leaves 8499, one coin short of the next.
        g_GameMoney = 2 * c.cost - 1; // enough for one
        EqutLayer* layer = openPastIntroduction();
        const bool firstAid = c.item == 2;
        const auto choose = [&] {
            firstAid ? layer->OnZhuangBei2(nullptr) : layer->OnZhuangBei5(nullptr);
            step(20);
        };
        const auto count = [&] { return firstAid ? g_GameHpPack : ChaoJiDanJia; };
        // The starting count is read, not taken as 0, because a new game may already hold packs.
        const int before = count();
        choose();
        EqutLayer::View v = layer->view();
        ASSERT_EQ(v.selectedItem, c.item);
        EXPECT_TRUE(v.quantityShown);
        EXPECT_EQ(v.quantity, before);
        EXPECT_TRUE(v.buyShown);
        EXPECT_EQ(v.itemBadgePercent, c.badgePercent);
        EXPECT_EQ(c.badgePercent != 0 ? v.currentPrice : v.price, c.cost);

        // Unlike the shield and armour, choosing a selected consumable again buys it, without the
        // buy button.
        choose(); // the chosen item again: bought
        // First aid comes in fives, magazines singly.
        const int after = before + (firstAid ? 5 : 1);
        EXPECT_EQ(g_GameMoney, c.cost - 1);
        EXPECT_EQ(count(), after);
        v = layer->view();
        EXPECT_EQ(v.quantity, after);
        EXPECT_TRUE(v.buyShown);
        tap(kBuy); // a coin short for the next one
        step();
        EXPECT_EQ(g_GameMoney, c.cost - 1);
        EXPECT_EQ(count(), after);

        killAndRestart();
        if (firstAid) {
            // resetGlobals leaves 0 packs, so these 3 are handed out by GameOpenInit and the five
            // bought ones are gone.
            EXPECT_EQ(g_GameHpPack, 3); // first-aid packs are never stored
        } else {
            EXPECT_EQ(stored("ChaoJiDanJia"), after);
            EXPECT_EQ(g_GameMoney, c.cost - 1);
        }
    }
}

TEST_F(ArmoryTest, TheShieldAndBodyArmourButtonsStandOnTheScreenBelowTheSuperGunPieces) {
    const eng::Rect screen(0, 0, 800, 480);
    // The lower edge of a slot centred at y 167, 52 high and drawn at 0.8: 167 - 20.8 = 146.2. y
    // grows upwards, so the buttons must end below this.
    constexpr float kLowestPieceSlot = 167 - 52 * 0.8f / 2; // the second row of slots
    EqutLayer* layer = openPastIntroduction();
    for (const int item : {3, 4}) {
        // The plain size is measured first, then the enlarged one, which reaches further towards
        // the screen edges and the slots.
        for (const bool chosen : {false, true}) {
            SCOPED_TRACE(testing::Message() << "item " << item << (chosen ? " chosen" : ""));
            if (chosen) {
                chooseItem(item); // grows to 1.2
            }
            const eng::Rect box = layer->itemButtonBox(item);
            EXPECT_GE(box.getMinX(), screen.getMinX());
            EXPECT_LE(box.getMaxX(), screen.getMaxX());
            EXPECT_GE(box.getMinY(), screen.getMinY());
            EXPECT_LT(box.getMaxY(), kLowestPieceSlot);
            // A button covering this point would compete with the buy button for the same tap.
            EXPECT_FALSE(box.containsPoint(kBuy));
        }
    }
}

// The chosen item's button grows to 1.2; choosing another puts it back.
TEST_F(ArmoryTest, OnlyTheChosenItemButtonStandsOut) {
    EqutLayer* layer = openPastIntroduction();
    // Both widths are taken before anything is chosen, as the base for the 1.2 comparison.
    const float shieldWidth = layer->itemButtonBox(3).size.width;
    const float armourWidth = layer->itemButtonBox(4).size.width;
    chooseItem(3);
    EXPECT_NEAR(layer->itemButtonBox(3).size.width, shieldWidth * 1.2f, 0.01f);
    chooseItem(4);
    EXPECT_NEAR(layer->itemButtonBox(3).size.width, shieldWidth, 0.01f);
    EXPECT_NEAR(layer->itemButtonBox(4).size.width, armourWidth * 1.2f, 0.01f);
}

// Items and guns exclude each other: a selected item leaves selectedGun at 0, and a carousel tap
// clears the item. The fixture's date makes this a first visit, so gun 2 arrives with the tier 0
// badge of 85.
TEST_F(ArmoryTest, ATapOnTheCarouselLeavesTheItemTab) {
    EqutLayer* layer = openPastIntroduction();
    chooseItem(4);
    ASSERT_EQ(layer->view().selectedItem, 4);
    tap(kNextFrame);
    step(20);
    const EqutLayer::View v = layer->view();
    EXPECT_EQ(v.selectedItem, 0);
    EXPECT_EQ(v.selectedGun, 2);
    EXPECT_TRUE(v.levelShown);
    EXPECT_EQ(v.gunBadgePercent, 85);
}

TEST_F(ArmoryTest, FirstAidAndMagazinesAreBoughtAgainAndAgainAndKeptAcrossARestart) {
    storeFirstVisit({2026, 5, 10}, 0);
    setDeviceDateOverride({2026, 5, 12}); // tier 2: neither is on offer
    // Exactly two magazines at 10000 and one first-aid purchase at 80000, so the balance ends at
    // 0.
    g_GameMoney = 100000;
    openPastIntroduction();
    chooseItem(5); // the magazine, 10000
    for (int i = 1; i <= 2; ++i) {
        // The item stays selected after a purchase, so the buy button works again without choosing
        // it anew.
        tap(kBuy);
        step();
        EXPECT_EQ(ChaoJiDanJia, i);
        EXPECT_EQ(g_GameMoney, 100000 - 10000 * i);
    }
    chooseItem(2); // first aid, 80000: five packs
    const int32_t packs = g_GameHpPack;
    tap(kBuy);
    step();
    EXPECT_EQ(g_GameHpPack, packs + 5);
    EXPECT_EQ(g_GameMoney, 0);
    killAndRestart();
    EXPECT_EQ(stored("ChaoJiDanJia"), 2);
    EXPECT_EQ(g_GameMoney, 0) << "the balance was stored with each buy";
}

} // namespace
} // namespace armory_test
