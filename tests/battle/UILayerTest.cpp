// The battle HUD in a real battle: the coin gift, the shield, grenades, the gun list and its
// buys, the counters and bars.

#include "app/CToastLayer.h"
#include "app/UiTables.h"
#include "battle/EffectSprite.h"
#include "battle/LevelTables.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelBMFont.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/MenuItemToggle.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tests/battle/BattleFixture.h"

#include <climits>
#include <functional>

namespace {

using bulwark::test::BattleTest;

// Centres of the HUD's buttons.
constexpr eng::Vec2 kGunButton(75, 118);
constexpr eng::Vec2 kGrenade(748, 47);
constexpr eng::Vec2 kShield(600, 47);
constexpr eng::Vec2 kGift(400, 420);
constexpr eng::Vec2 kAirSupport(750, 240);
// The confirmation box's buttons once grown in.
constexpr eng::Vec2 kToastYes(311, 180);
constexpr eng::Vec2 kToastNo(489, 180);

/// Centre of gun i's button in the open gun list.
eng::Vec2 gunInList(int i) {
    // Adds the list's origin (30, 90), the step per column and row, and half a button. Gun 5 is in
    // column 1, row 2: x = 30 + 120 + 57 = 207, y = 90 + 130 + 31 = 251.
    return eng::Vec2(30 + static_cast<float>(i % 2) * 120 + 57,
                     90 + static_cast<float>(i / 2) * 65 + 31);
}

// The helpers search the live scene on each call instead of keeping pointers, because prompts and
// pop-ups come and go during a test and a purchase can replace the whole HUD.
class UILayerTest : public BattleTest {
protected:
    std::string numberText(eng::Node* parent, int tag) const {
        auto* label = dynamic_cast<eng::LabelBMFont*>(parent->getChildByTag(tag));
        return label != nullptr ? label->getString() : "<none>";
    }
    // Asks the scheduler about the battle layer alone. This is separate from the director's own
    // pause, so a battle stopped by the gun list or a prompt is seen here while the HUD keeps
    // running.
    bool battlePaused() const {
        return eng::Director::getInstance()->getScheduler()->isTargetPaused(layer());
    }
    // Gives the first box found, or null when none is open. The scene owns the box, so the pointer
    // should not be kept past the tap that answers it.
    CToastLayer* toast() const {
        for (eng::Node* child : scene()->getChildren()) {
            if (auto* box = dynamic_cast<CToastLayer*>(child)) {
                return box;
            }
        }
        return nullptr;
    }
    /// As on a new installation (earlier tests in this process may have given it).
    static void fifthLevelGiftNotGivenYet() {
        // The flag lives both in memory and in the stored settings. Both are cleared, so neither
        // copy can make the gift look already given.
        g_IsNoInFive = 0;
        eng::UserDefault::getInstance()->setInteger("g_IsNoInFive", 0);
    }
    /// A stored integer as a new start of the game would read it (values not flushed are lost).
    static int storedAfterRestart(const char* key) {
        // The order matters: pending writes finish first, then the instance with its values in
        // memory is dropped, and the next getInstance builds a new one from storage. Pointers to
        // the old instance are dead after this call.
        eng::UserDefault::getInstance()->waitForWriter();
        eng::UserDefault::destroyInstance();
        return eng::UserDefault::getInstance()->getInteger(key);
    }
    /// The not-enough-coins pop-up on the battle scene.
    bool popupShown() const {
        // Takes a direct child of the scene that is a sprite but not a layer for the pop-up. It
        // therefore works only while no other sprite hangs directly on the scene.
        for (eng::Node* child : scene()->getChildren()) {
            if (dynamic_cast<eng::Layer*>(child) == nullptr &&
                dynamic_cast<eng::Sprite*>(child) != nullptr) {
                return true;
            }
        }
        return false;
    }
};

TEST(GiftTables, FirstEntriesAndSafeCap) {
    const int32_t amounts[] = {100, 600, 1500, 2200, 4300, 8000, 14500, 26800, 49300};
    const int32_t waits[] = {70, 150, 400, 620, 1170, 2190, 3980, 7340, 13510};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(giftAmount(i), amounts[i]) << i;
        EXPECT_EQ(giftWait(i), waits[i]) << i;
    }
    // Past the 32-bit range the tables hold their cap instead of wrapping around.
    for (int i = 1; i < kGiftTableSize; ++i) {
        ASSERT_GE(giftAmount(i), giftAmount(i - 1)) << i;
        ASSERT_GE(giftWait(i), giftWait(i - 1)) << i;
        ASSERT_LE(static_cast<int64_t>(giftWait(i)) * 60, INT32_MAX) << i;
    }
    // Entry 25 is the last amount below the cap and entry 26 the first at it. Indexes outside the
    // table are answered too: 5000 gives the cap and -3 gives the first entry.
    EXPECT_EQ(giftAmount(25), 1554725000);
    EXPECT_EQ(giftAmount(26), INT32_MAX);
    EXPECT_EQ(giftAmount(999), INT32_MAX);
    EXPECT_EQ(giftAmount(5000), INT32_MAX);
    EXPECT_EQ(giftAmount(-3), 100);
    // The largest wait is INT32_MAX / 60 = 35791394 seconds, and 60 times that is 2147483640
    // frames, just inside the 32-bit range.
    EXPECT_EQ(giftWait(21), INT32_MAX / 60);
}

TEST_F(UILayerTest, TimedGiftIsReadyAtOnceThenAfterItsWait) {
    // g_GameTimeGet is the countdown in frames, and zero means a gift is ready. g_GameTimeSum
    // counts the gifts taken and so picks the table entry: 0 gives 100 coins and then a wait of 70
    // seconds.
    g_GameTimeGet = 0;
    g_GameTimeSum = 0;
    open(1, 1);
    headless.step();
    EXPECT_EQ(hud()->giftToggle->getSelectedIndex(), 1u);
    EXPECT_FALSE(hud()->countdownNode->isVisible());

    const int32_t money = g_GameMoney;
    headless.tap(kGift);
    EXPECT_EQ(g_GameMoney, money + 100);
    EXPECT_EQ(g_tsMoney, 100);
    EXPECT_EQ(g_GameTimeSum, 1);
    EXPECT_TRUE(hud()->countdownNode->isVisible());
    EXPECT_EQ(hud()->giftToggle->getSelectedIndex(), 0u);
    // 70 s of HUD frames; the tap's own frame has counted one already.
    EXPECT_EQ(g_GameTimeGet, 70 * 60 - 1);

    // A tap while waiting gives nothing.
    headless.tap(kGift);
    EXPECT_EQ(g_GameMoney, money + 100);
    EXPECT_EQ(hud()->giftToggle->getSelectedIndex(), 0u);

    // Two frames take the countdown from 3 to 1, which still counts as waiting. The third brings
    // it to 0 and turns the toggle to its ready face.
    g_GameTimeGet = 3;
    headless.step(2);
    EXPECT_EQ(hud()->giftToggle->getSelectedIndex(), 0u);
    headless.step();
    EXPECT_EQ(hud()->giftToggle->getSelectedIndex(), 1u);
    headless.tap(kGift);
    // The second gift uses entry 1: 600 coins, then 150 seconds, which is 9000 frames less the one
    // that the tap has already run.
    EXPECT_EQ(g_GameMoney, money + 100 + 600);
    EXPECT_EQ(g_GameTimeGet, 150 * 60 - 1);
}

TEST_F(UILayerTest, CountdownLabelsJustAfterTheFirstGift) {
    g_GameTimeGet = 0;
    g_GameTimeSum = 0;
    open(1, 1);
    headless.step();
    // Called directly rather than by a tap, so no frame runs and the countdown is still the full
    // 70 * 60 = 4200. That splits into 1 minute (3600 frames), 10 seconds (600 frames) and 0
    // sixtieths.
    hud()->onTimeGet(nullptr);
    EXPECT_EQ(numberText(hud()->countdownNode, 216), "1");
    EXPECT_EQ(numberText(hud()->countdownNode, 217), "10");
    EXPECT_EQ(numberText(hud()->countdownNode, 218), "0");
}

TEST_F(UILayerTest, ShieldRulesByLevelAndOwnership) {
    struct Case {
        int scene, level;
        int owned;
        bool hasToggle;
        bool raises; // else the buy prompt opens
    };
    const Case cases[] = {
        {0, 0, 1, false, false}, // no shield on the first level
        {0, 1, 0, true, true},   // tried for free on the second
        {1, 1, 0, true, false},
        {1, 1, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << "-" << c.level << " owned " << c.owned);
        // Ownership and the raised state are globals that outlast a battle, so each case sets them
        // before opening its level.
        g_GameDunOpen = c.owned;
        GameonDun = 0;
        open(c.scene, c.level);
        headless.step();
        // Must be fatal: the lines below use dunToggle without a null check.
        ASSERT_EQ(hud()->dunToggle != nullptr, c.hasToggle);
        if (!c.hasToggle) {
            continue;
        }
        headless.tap(kShield);
        if (c.raises) {
            EXPECT_EQ(GameonDun, 1);
            EXPECT_EQ(hud()->dunToggle->getSelectedIndex(), 1u);
            EXPECT_EQ(toast(), nullptr);
            // The rise takes 0.7 s, or 42 frames, so 45 lets it finish. The height is only checked
            // to be above 300 because hits move the shield about.
            headless.step(45);
            EXPECT_GT(layer()->shield->getPositionY(), 300); // up (it shakes when hit)
            // The gun button only lowers a raised shield; the second tap opens the list.
            headless.tap(kGunButton);
            EXPECT_EQ(GameonDun, 0);
            EXPECT_EQ(hud()->dunToggle->getSelectedIndex(), 0u);
            headless.step(15);
            EXPECT_FALSE(hud()->isGunListOpen());
            headless.tap(kGunButton);
            headless.step(15);
            EXPECT_TRUE(hud()->isGunListOpen());
            EXPECT_TRUE(battlePaused());
        } else {
            // Without ownership the tap must leave the shield down and its toggle on face 0. The
            // prompt that opens holds the battle until it is answered.
            EXPECT_EQ(GameonDun, 0);
            EXPECT_EQ(hud()->dunToggle->getSelectedIndex(), 0u);
            ASSERT_NE(toast(), nullptr);
            EXPECT_EQ(g_nTostID, kShieldToast);
            EXPECT_TRUE(battlePaused());
            // The box grows in, and its buttons reach the tapped centres only when that is done.
            // The other prompts in this file are given the same 15 frames before an answer.
            headless.step(15);
            headless.tap(kToastNo);
            EXPECT_EQ(toast(), nullptr);
            EXPECT_FALSE(battlePaused());
        }
    }
}

TEST_F(UILayerTest, ShieldBoughtInBattleOrRefusedWithTheNotice) {
    g_GameDunOpen = 0;
    DUNPAI_SUO = 0;
    open(1, 1);
    headless.step();
    // One coin short. A refused purchase costs nothing, closes the prompt and lets the battle run
    // on, leaving just the notice, an effect of kind 32 on the scene.
    g_GameMoney = kShieldPrice - 1;
    headless.tap(kShield);
    headless.step(15);
    headless.tap(kToastYes);
    EXPECT_EQ(g_GameMoney, kShieldPrice - 1);
    EXPECT_EQ(g_GameDunOpen, 0);
    EXPECT_FALSE(battlePaused());
    bool notice = false;
    for (eng::Node* child : scene()->getChildren()) {
        auto* e = dynamic_cast<EffectSprite*>(child);
        notice |= e != nullptr && e->kind == 32;
    }
    EXPECT_TRUE(notice);

    // Exactly the price must be enough, and it leaves the player with 0 coins.
    g_GameMoney = kShieldPrice;
    headless.tap(kShield);
    headless.step(15);
    headless.tap(kToastYes);
    EXPECT_EQ(g_GameMoney, 0);
    EXPECT_EQ(g_GameDunOpen, 1);
    EXPECT_EQ(GameonDun, 0); // bought, not raised: the next tap raises it
    headless.tap(kShield);
    EXPECT_EQ(GameonDun, 1);
}

TEST_F(UILayerTest, AGunRefusedInBattleShowsTheNotEnoughCoinsPopUpOnItsWay) {
    open(1, 1);
    headless.step();
    g_GameMoney = 0;
    hud()->onOpenUIGun(nullptr);
    headless.step(15);
    hud()->onUiGun(hud()->gunButtons[6]);
    headless.step(15);
    // A copy of the child list, taken before the answer. The pop-up is then the sprite that is on
    // the scene afterwards but not in this list.
    const std::vector<eng::Node*> before = scene()->getChildren();
    headless.tap(kToastYes);
    EXPECT_EQ(g_GameMoney, 0);
    eng::Node* popUp = nullptr;
    for (eng::Node* child : scene()->getChildren()) {
        if (std::find(before.begin(), before.end(), child) == before.end() &&
            dynamic_cast<eng::Sprite*>(child) != nullptr) {
            popUp = child;
        }
    }
    ASSERT_NE(popUp, nullptr);
    // Holds a reference of its own, because the pop-up takes itself off the scene at the end.
    // Without it the last check would read a destroyed node.
    eng::Ref<eng::Node> held(popUp);
    // Grows in 0.4 s at the centre, dips 20, rises 20 above, comes back, swells and goes.
    struct Step {
        int frames;
        eng::Vec2 at;
        float scale;
    };
    // (the tap's own second frame is the pop-up's first)
    const Step steps[] = {{23, {400, 240}, 1.0f},
                          {6, {400, 220}, 1.0f},
                          {6, {400, 260}, 1.0f},
                          {6, {400, 240}, 1.0f},
                          {18, {400, 240}, 1.5f}};
    // The steps follow on from each other, so each check depends on the frames before it. Growing
    // takes 24 frames, of which the tap used one; with 6 + 6 + 6 + 18 more the swell ends one
    // second after the start. The last 8 frames cover the shrinking.
    for (const Step& s : steps) {
        headless.step(s.frames);
        EXPECT_NEAR(popUp->getPositionX(), s.at.x, 0.01f);
        EXPECT_NEAR(popUp->getPositionY(), s.at.y, 0.01f);
        EXPECT_NEAR(popUp->getScale(), s.scale, 0.01f);
    }
    headless.step(8);
    EXPECT_EQ(popUp->getParent(), nullptr) << "gone after shrinking away";
}

TEST_F(UILayerTest, GrenadesArmOnlyWithGrenadesAndTheGunButtonDisarms) {
    open(1, 1);
    headless.step();
    // With no grenades the tap must leave everything as it was, including the toggle, which has to
    // end on face 0.
    g_GameLeiPack = 0;
    headless.tap(kGrenade);
    EXPECT_EQ(GameLeiFire, 0);
    EXPECT_EQ(hud()->leiToggle->getSelectedIndex(), 0u);
    EXPECT_EQ(layer()->currentGun, 0);

    // Arming puts 9 into currentGun, in place of a gun from the list, and keeps the old gun in
    // savedGun so that disarming can bring it back.
    g_GameLeiPack = 2;
    headless.tap(kGrenade);
    EXPECT_EQ(GameLeiFire, 1);
    EXPECT_EQ(layer()->currentGun, 9);
    EXPECT_EQ(layer()->savedGun, 0);
    EXPECT_EQ(hud()->leiToggle->getSelectedIndex(), 1u);
    // While armed the ammunition numbers keep the gun's values.
    EXPECT_EQ(numberText(hud(), 66), std::to_string(layer()->loadedRounds[0]));
    headless.tap(kGrenade); // again: nothing changes
    EXPECT_EQ(GameLeiFire, 1);
    EXPECT_EQ(hud()->leiToggle->getSelectedIndex(), 1u);

    // While grenades are armed the gun button does one thing only: it disarms. The 15 frames after
    // it would be enough for the list to open, so finding it closed shows that the same tap did
    // not open it as well.
    headless.tap(kGunButton);
    EXPECT_EQ(GameLeiFire, 0);
    EXPECT_EQ(layer()->currentGun, 0);
    EXPECT_EQ(hud()->leiToggle->getSelectedIndex(), 0u);
    headless.step(15);
    EXPECT_FALSE(hud()->isGunListOpen());
}

TEST_F(UILayerTest, GunListTakesOwnedGunsAndOffersLockedOnes) {
    Game_Qiang_Type_Level[3].locked = 0;
    open(1, 1);
    headless.step();
    headless.tap(kGunButton);
    headless.step(15);
    ASSERT_TRUE(hud()->isGunListOpen());
    EXPECT_TRUE(battlePaused());

    // Taking an owned gun does three things with one tap: it changes the gun, resumes the battle
    // and starts closing the list. The closing takes some frames, hence the wait before
    // isGunListOpen is checked.
    headless.tap(gunInList(3));
    EXPECT_FALSE(battlePaused());
    EXPECT_EQ(layer()->currentGun, 3);
    headless.step(15);
    EXPECT_FALSE(hud()->isGunListOpen());

    // A locked gun: the prompt opens, the list stays open and the battle paused.
    headless.tap(kGunButton);
    headless.step(15);
    g_GameMoney = kInBattleGunPrice[5] - 1;
    headless.tap(gunInList(5));
    ASSERT_NE(toast(), nullptr);
    EXPECT_EQ(g_nTostID, 5);
    // Set to 1 while a gun prompt opened from the list waits for its answer, and back to 0 once
    // the player says no.
    EXPECT_EQ(g_bIsUiBuyWq, 1);
    // While the prompt is open the list ignores its catcher.
    hud()->onExitGunBG(nullptr);
    EXPECT_TRUE(hud()->isGunListOpen());
    headless.step(15);
    headless.tap(kToastYes);
    EXPECT_EQ(g_GameMoney, kInBattleGunPrice[5] - 1);
    EXPECT_TRUE(popupShown());
    // Unlike a refused shield, a refused gun keeps the battle stopped, because the list it was
    // offered from is still open.
    EXPECT_TRUE(battlePaused());
    EXPECT_TRUE(hud()->isGunListOpen());
    EXPECT_EQ(layer()->currentGun, 3);
    // The pop-up needs about 68 frames from start to end, so 90 are enough for it to be gone.
    headless.step(90);
    EXPECT_FALSE(popupShown()); // the pop-up removes itself

    // No keeps the list open and the battle paused; then the exact price buys.
    headless.tap(gunInList(5));
    headless.step(15);
    headless.tap(kToastNo);
    EXPECT_EQ(g_bIsUiBuyWq, 0);
    EXPECT_TRUE(battlePaused());
    g_GameMoney = kInBattleGunPrice[5];
    headless.tap(gunInList(5));
    headless.step(15);
    // Kept for comparison only. The purchase replaces the HUD, so this pointer must not be
    // followed after the tap, and hud() has to be asked again.
    UILayer* before = hud();
    headless.tap(kToastYes);
    EXPECT_EQ(g_GameMoney, 0);
    EXPECT_EQ(Game_Qiang_Type_Level[5].locked, 0);
    EXPECT_EQ(layer()->currentGun, 5);
    EXPECT_FALSE(battlePaused());
    ASSERT_NE(hud(), nullptr);
    EXPECT_NE(hud(), before); // a fresh HUD, list closed
    EXPECT_FALSE(hud()->isGunListOpen());
    EXPECT_EQ(eng::UserDefault::getInstance()->getInteger("qiang_type5_level_KQ"), 1);
}

TEST_F(UILayerTest, ABossBarOnTheHudSurvivesTheHudBeingReplaced) {
    open(1, 1);
    headless.step();
    // A bare sprite stands in for a boss's health bar. The HUD holds it from the next line on, and
    // buying a gun replaces that HUD, so the bar has to be handed over to live on.
    eng::Sprite* bar = eng::Sprite::create();
    hud()->addChild(bar, 1000);
    UILayer* before = hud();
    g_GameMoney = kInBattleGunPrice[2];
    // Opens the prompt for gun 2 directly, without the gun list, with exactly its price in hand,
    // so that a yes leads to the purchase and to a new HUD.
    creatToast(scene(), kBuyPromptText[2], 2);
    headless.step(15);
    headless.tap(kToastYes);
    // Fatal because the parent check would prove nothing if the HUD had not been replaced.
    ASSERT_NE(hud(), before);
    EXPECT_EQ(bar->getParent(), hud());
    headless.step();
}

TEST_F(UILayerTest, CountersAndBarsNeverShowNegativeValues) {
    g_GameDef = 0;
    open(1, 1);
    headless.step();
    EXPECT_FALSE(hud()->armourBg->isVisible()) << "no armour, no armour bar";
    g_GameDef = 0.5f;
    headless.step();
    EXPECT_TRUE(hud()->armourBg->isVisible());
    // The fill is cut to the value's share of the full width: 0.5 of 111 is 55.5. For health, 0.5
    // gives 68, so the full bar is 136 wide.
    EXPECT_FLOAT_EQ(hud()->armourFill->getTextureRect().size.width, 0.5f * 111);

    g_GameKxPack = 3;
    g_GameLeiPack = 7;
    headless.step();
    EXPECT_EQ(numberText(hud(), 119), "3") << "air supports";
    EXPECT_EQ(numberText(hud(), 118), "7") << "grenades";

    // Values below zero, as after a hit larger than what was left. Both bars must be cut to width
    // 0 and not to a negative one, and the air support number must read 0.
    g_GameRoleHP = -0.3f;
    g_GameDef = -0.004f;
    g_GameKxPack = -1;
    g_GameLeiPack = -2;
    headless.step();
    EXPECT_EQ(hud()->hpFill->getTextureRect().size.width, 0);
    EXPECT_EQ(hud()->armourFill->getTextureRect().size.width, 0);
    EXPECT_EQ(numberText(hud(), 119), "0");
    EXPECT_NE(numberText(hud(), 118), "-2");

    g_GameRoleHP = 0.5f;
    headless.step();
    EXPECT_FLOAT_EQ(hud()->hpFill->getTextureRect().size.width, 68);
}

TEST_F(UILayerTest, ComboLabelAndAirSupportPulse) {
    open(1, 1);
    headless.step();
    EXPECT_FALSE(hud()->comboLabel->isVisible());
    g_GameCarom = 1;
    headless.step();
    EXPECT_TRUE(hud()->comboLabel->isVisible());
    EXPECT_EQ(hud()->comboLabel->getString(), "1");

    // The pulse depends on how many soldiers are on the field: four are too few and five start it.
    GameSceneNpc = 4;
    headless.step(50);
    EXPECT_FALSE(hud()->pulsing) << "four on the field";
    GameSceneNpc = 5;
    headless.step();
    EXPECT_TRUE(hud()->pulsing);
    // With the frame before, 84 frames have run, or 1.4 s. That is the end of the second 0.7 s,
    // where the button is at its smallest, about 0.95.
    headless.step(83);
    EXPECT_NEAR(hud()->kxButton->getScale(), 0.95f, 0.005f) << "shrinks in its second 0.7 s";
    // Back at four the pulse has to end and leave the button at full size, not at whatever scale
    // it had reached.
    GameSceneNpc = 4;
    headless.step(50);
    EXPECT_FALSE(hud()->pulsing);
    EXPECT_FLOAT_EQ(hud()->kxButton->getScale(), 1.0f);

    // No packs left: the button does nothing.
    g_GameKxPack = 0;
    const std::size_t children = layer()->getChildrenCount();
    headless.tap(kAirSupport);
    EXPECT_EQ(layer()->getChildrenCount(), children);
}

TEST_F(UILayerTest, FirstPlayOfAFifthLevelGivesCoinsOnce) {
    fifthLevelGiftNotGivenYet();
    const int32_t money = g_GameMoney;
    open(1, 4);
    headless.step();
    EXPECT_EQ(g_GameMoney, money + 50000);
    EXPECT_EQ(g_IsNoInFive, 1);
    EXPECT_EQ(eng::UserDefault::getInstance()->getInteger("g_IsNoInFive"), 1);
    EXPECT_EQ(g_nHelpID, 10);
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(battlePaused());

    // The fifth level of another scene. The gift is given once in all and not once per scene, so
    // the coins stay the same and no page opens.
    open(2, 4);
    headless.step(5);
    EXPECT_EQ(g_GameMoney, money + 50000);
    EXPECT_FALSE(overlayShown());
}

TEST_F(UILayerTest, HudButtonsDoNothingWhileTheShieldPromptIsOpen) {
    g_GameDunOpen = 0;
    // Everything the buttons need is provided: a gift is due, and grenades, air supports and a
    // part-empty magazine are there. A button that does nothing is then held back by the prompt
    // and not by a lack of supplies.
    g_GameTimeGet = 0;
    g_GameLeiPack = 3;
    g_GameKxPack = 2;
    open(1, 1);
    headless.step();
    layer()->loadedRounds[0] = 2;
    headless.tap(kShield);
    ASSERT_NE(toast(), nullptr);
    headless.step(15);
    const int32_t money = g_GameMoney;
    struct Case {
        const char* button;
        eng::Vec2 at;
        std::function<bool()> unchanged;
    };
    const Case cases[] = {
        {"gun", kGunButton, [this] { return !hud()->isGunListOpen(); }},
        {"reload", eng::Vec2(750, 135), [] { return blockData == 0; }},
        {"grenade", kGrenade,
         [this] { return GameLeiFire == 0 && hud()->leiToggle->getSelectedIndex() == 0; }},
        {"gift", kGift,
         [this, money] {
             return g_GameMoney == money && hud()->giftToggle->getSelectedIndex() == 1;
         }},
        {"air support", kAirSupport, [] { return g_GameKxPack == 2; }},
        {"pause", eng::Vec2(760, 445), [] { return CanvasIndex == 20; }},
        {"shield", kShield, [] { return GameonDun == 0 && g_nTostID == kShieldToast; }},
    };
    // The taps share one open prompt, so after each of them the box must still be there and the
    // battle still stopped, or the next case would test nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        headless.tap(c.at);
        headless.step(15);
        EXPECT_TRUE(c.unchanged());
        EXPECT_NE(toast(), nullptr);
        EXPECT_TRUE(battlePaused());
    }
    // Once answered the buttons work again.
    headless.tap(kToastNo);
    EXPECT_EQ(toast(), nullptr);
    headless.tap(kAirSupport);
    EXPECT_EQ(g_GameKxPack, 1);
    headless.tap(kGift);
    EXPECT_EQ(g_GameMoney, money + 100);
}

TEST_F(UILayerTest, GiftsAreStoredTheMomentTheyAreGiven) {
    g_GameTimeGet = 0;
    g_GameTimeSum = 0;
    fifthLevelGiftNotGivenYet();
    const int32_t money = g_GameMoney;
    open(1, 4); // the first fifth level: its gift comes with the first frame
    // Read back through a simulated restart: the coins and the flag must both have reached storage
    // by now, without the test asking for a save.
    EXPECT_EQ(storedAfterRestart("g_GameMoney"), money + 50000);
    EXPECT_EQ(storedAfterRestart("g_IsNoInFive"), 1);

    // Through the gift's pages to the offer of gun 5, which the player declines.
    headless.tap(75, 110);
    headless.step(15);
    // Falls on gun 5's button in the open list, whose centre is (207, 251).
    headless.tap(210, 245);
    headless.step(15);
    headless.tap(kToastNo);
    // Declining leaves the list open and the battle stopped. Closing the list resumes it before
    // the timed gift is tapped.
    hud()->onExitGunBG(nullptr);
    headless.step(15);
    headless.tap(kGift);
    EXPECT_EQ(g_GameMoney, money + 50000 + 100);
    EXPECT_EQ(storedAfterRestart("g_GameMoney"), money + 50000 + 100);
}

TEST_F(UILayerTest, AGunPromptLeftForTheMainMenuDoesNotLockTheNextGunList) {
    Game_Qiang_Type_Level[3].locked = 0;
    Game_Qiang_Type_Level[5].locked = 1;
    open(1, 1);
    headless.step();
    headless.tap(kGunButton);
    headless.step(15);
    // From here the list counts as waiting for an answer and ignores its catcher. The box then
    // disappears with the battle, unanswered, and that state must not reach the next battle.
    headless.tap(gunInList(5));
    ASSERT_NE(toast(), nullptr);
    // The back key's pause screen, then the main menu: the box goes without an answer.
    scene()->addChild(createPauseScreen(), 2000, 2000);
    headless.step(2);
    headless.tap(650, 170);
    headless.step(2);

    open(1, 1);
    headless.step();
    headless.tap(kGunButton);
    headless.step(15);
    ASSERT_TRUE(hud()->isGunListOpen());
    headless.tap(700, 300); // the catcher beside the list closes it
    EXPECT_FALSE(battlePaused());
    headless.step(15);
    EXPECT_FALSE(hud()->isGunListOpen());
    headless.tap(kGunButton);
    headless.step(15);
    // The second half of the check: a gun can still be chosen from the list, and doing so resumes
    // the battle.
    headless.tap(gunInList(3));
    EXPECT_EQ(layer()->currentGun, 3);
    EXPECT_FALSE(battlePaused());
}

TEST_F(UILayerTest, ArmingGrenadesKeepsTheGunInHandForWhenTheyAreDisarmed) {
    open(1, 1);
    headless.step();
    Game_Qiang_Type_Level[4] = {0, 1, 0};
    // A gun other than 0, so that a savedGun left at 0 could not pass for the right answer.
    layer()->currentGun = 4;
    g_GameLeiPack = 3;
    hud()->onLei(nullptr);
    EXPECT_EQ(GameLeiFire, 1);
    EXPECT_EQ(layer()->currentGun, 9);
    EXPECT_EQ(layer()->savedGun, 4);
    hud()->onOpenUIGun(nullptr); // the gun button disarms
    EXPECT_EQ(GameLeiFire, 0);
    EXPECT_EQ(layer()->currentGun, 4);
}

TEST_F(UILayerTest, TheShieldRisesInFrontOfThePlayerAndGoesBackDown) {
    g_GameDunOpen = 1;
    open(1, 1);
    headless.step();
    // Loops over a copy, because removeEnemy changes the layer's own list, which would upset a
    // loop running over it.
    for (const eng::Ref<Enemy>& e : GameLayer::EnemyList(layer()->getArrayForEnemy())) {
        layer()->removeEnemy(e.get()); // no attack shakes the shield meanwhile
    }
    // With nobody left to send, no new soldiers arrive to hit the shield while its path is
    // measured.
    GameSumNpc = 0;
    hud()->onDun(nullptr);
    EXPECT_EQ(GameonDun, 1);
    // 21 of the 42 frames. The gun goes from 100 to -150, so half way is -25; it moves about 6 a
    // frame, and the tolerance of 6 allows for one frame either way.
    headless.step(21);
    // From its place at 100 to −150 behind the shield: half way in 0.35 s.
    EXPECT_NEAR(layer()->weapon->getSpritePosition().y, -25, 6);
    headless.step(24);
    EXPECT_EQ(layer()->shield->getPosition(), eng::Vec2(400, 390));
    EXPECT_EQ(layer()->weapon->getSpritePosition().y, -150) << "the gun goes down behind it";
    hud()->onDun(nullptr);
    EXPECT_EQ(GameonDun, 0);
    headless.step(21);
    // Going down, the shield travels from 390 to 0 and is at 195 half way. The gun comes up from
    // -150 to 0, not to the 100 it started from, so its middle is -75.
    EXPECT_NEAR(layer()->shield->getPositionY(), 195, 10) << "half way down in 0.35 s";
    EXPECT_NEAR(layer()->weapon->getSpritePosition().y, -75, 6);
    headless.step(24);
    EXPECT_EQ(layer()->shield->getPosition(), eng::Vec2(400, 0));
    EXPECT_EQ(layer()->weapon->getSpritePosition().y, 0);
}

TEST_F(UILayerTest, EveryHudElementInItsPlaceShowingItsValue) {
    int targetRow = 0;
    // Takes the first target level from the table instead of naming one, since the target counter
    // is among the things checked. The search relies on the table holding at least one such row.
    while (kLevelClasses[targetRow].kind != kTargetLevel) {
        ++targetRow;
    }
    open(targetRow / 8, targetRow % 8);
    g_GameLeiPack = 3;
    g_GameKxPack = 2;
    g_GameMoney = 1234;
    g_GameDef = 0.5f;
    layer()->currentGun = 0;
    layer()->loadedRounds[0] = 9;
    g_GunZD[0] = 41;
    g_GameNpcTem = 1;
    // 7512 frames. Two are stepped before the labels are read, leaving 7510: 2 minutes of 3600
    // frames, 5 seconds of 60, and 10 sixtieths.
    g_GameTimeGet = 2 * 3600 + 5 * 60 + 12;
    headless.step();
    g_GameCarom = 6;
    headless.step();

    struct Number {
        const char* what;
        eng::Node* parent;
        int tag;
        eng::Vec2 at;
        float scale;
        std::string shows;
    };
    const Number numbers[] = {
        {"gun level", hud(), 133, {50, 156}, 0.35f, std::to_string(Game_Qiang_Type_Level[0].level)},
        {"grenades", hud(), 118, {688, 55}, 0.38f, "3"},
        {"air supports", hud(), 119, {695, 249}, 0.38f, "2"},
        {"magazine", hud(), 66, {20, 97}, 0.3f, "9"},
        {"spare rounds", hud(), 666, {80, 97}, 0.3f, "41"},
        {"coins", hud(), 188, {110, 478}, 0.3f, "1234"},
        {"gift minutes", hud()->countdownNode, 216, {366, 395}, 0.47f, "2"},
        {"gift seconds", hud()->countdownNode, 217, {390, 395}, 0.47f, "5"},
        {"gift sixtieths", hud()->countdownNode, 218, {414, 395}, 0.47f, "10"},
    };
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.what);
        eng::Node* label = n.parent->getChildByTag(n.tag);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getPosition(), n.at);
        // These labels hang from their top left corner, so the positions in the table are that
        // corner and not the middle of the text.
        EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0, 1));
        EXPECT_FLOAT_EQ(label->getScale(), n.scale);
        EXPECT_EQ(numberText(n.parent, n.tag), n.shows);
    }

    struct Element {
        const char* what;
        eng::Node* node;
        eng::Vec2 at;
        eng::Vec2 anchor;
    };
    const Element elements[] = {
        {"health bar", hud()->hpFill->getParent(), {80, 433}, {0, 0}},
        {"armour bar", hud()->armourBg, {80, 407}, {0, 0}},
        {"gun button", hud()->gunIcon->getParent(), {0, 70}, {0, 0}},
        {"gun icon", hud()->gunIcon, {65, 47}, {0.5f, 0.5f}},
        {"grenade toggle", hud()->leiToggle, {790, 5}, {1, 0}},
        {"air support", hud()->kxButton, {800, 240}, {1, 0.5f}},
        {"shield toggle", hud()->dunToggle, {600, 5}, {0.5f, 0}},
        {"gift toggle", hud()->giftToggle, {400, 420}, {0.5f, 0.5f}},
        {"gun list", hud()->gunMenu, {30, 90}, {0.5f, 0.5f}},
        {"combo", hud()->comboLabel, {650, 350}, {0, 0}},
        {"targets left", hud()->killLabel, {390, 340}, {0, 0}},
    };
    for (const Element& e : elements) {
        SCOPED_TRACE(e.what);
        ASSERT_NE(e.node, nullptr);
        // Positions are relative to each node's own parent: the gun icon's (65, 47) is inside its
        // button, while the button's (0, 70) is inside the menu.
        EXPECT_EQ(e.node->getPosition(), e.at);
        EXPECT_EQ(e.node->getAnchorPoint(), e.anchor);
    }
    EXPECT_FLOAT_EQ(hud()->gunIcon->getScale(), 0.7f);
    EXPECT_TRUE(hud()->armourBg->isVisible());
    EXPECT_EQ(hud()->comboLabel->getString(), "6");
    EXPECT_EQ(hud()->killLabel->getString(), std::to_string(kLevelBehaviour[targetRow].count - 1));
    // Both counters draw each digit from its own cell of their strip: '0' first, '9' last.
    EXPECT_EQ(hud()->comboLabel->cellFor('0'), eng::Rect(0, 0, 32, 48));
    EXPECT_EQ(hud()->comboLabel->cellFor('9'), eng::Rect(9 * 32, 0, 32, 48));
    EXPECT_EQ(hud()->killLabel->cellFor('0'), eng::Rect(0, 0, 18, 26));
    EXPECT_EQ(hud()->killLabel->cellFor('9'), eng::Rect(9 * 18, 0, 18, 26));
    for (int i : {0, 5, 8}) { // the list's first, a middle and its last gun
        SCOPED_TRACE(i);
        // Relative to the list's menu, which stands at (30, 90). Gun 5 is at (120, 130) and gun 8,
        // alone in the last row, at (0, 260).
        EXPECT_EQ(hud()->gunButtons[i]->getPosition(),
                  eng::Vec2(static_cast<float>((i % 2) * 120), static_cast<float>((i / 2) * 65)));
        EXPECT_FLOAT_EQ(hud()->gunButtons[i]->getScale(), 0.82f);
    }
    // A lock on every locked gun of the list, none on the others.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        bool lock = false;
        // The lock has no pointer or tag to go by here, so it is known by its place on the button.
        // Another child put at (70, 30) would be taken for a lock.
        for (eng::Node* child : hud()->gunButtons[i]->getChildren()) {
            lock = lock || child->getPosition() == eng::Vec2(70, 30);
        }
        EXPECT_EQ(lock, Game_Qiang_Type_Level[i].locked == 1);
    }
    // The target counter's head, slash and total.
    auto shows = [](eng::Node* n, const char* name) {
        // Compares the picture on display with the named frame. Null, or a node that is not a
        // sprite, simply gives false, so any child can be passed in.
        auto* sprite = dynamic_cast<eng::Sprite*>(n);
        return sprite != nullptr &&
               sprite->isFrameDisplayed(
                   eng::SpriteFrameCache::getInstance()->spriteFrameByName(name));
    };
    int counterParts = 0;
    for (eng::Node* child : hud()->getChildren()) {
        if (shows(child, "ui_head.png")) {
            EXPECT_EQ(child->getPosition(), eng::Vec2(260, 327));
            EXPECT_FLOAT_EQ(child->getScale(), 0.7f);
            ++counterParts;
        } else if (shows(child, "xie.png")) {
            EXPECT_EQ(child->getPosition(), eng::Vec2(435, 340));
            ++counterParts;
        } else if (auto* total = dynamic_cast<eng::LabelAtlas*>(child);
                   total != nullptr && total != hud()->killLabel && total != hud()->comboLabel) {
            EXPECT_EQ(total->getPosition(), eng::Vec2(455, 340));
            EXPECT_EQ(total->getString(), std::to_string(kLevelBehaviour[targetRow].count));
            ++counterParts;
        }
    }
    // Head, slash and total, one each. Without this count a missing part would go unnoticed, as
    // the checks above run only for parts that are found.
    EXPECT_EQ(counterParts, 3);
    // The buttons and pictures the HUD keeps no pointer to, found by their pictures.
    auto picture = [&](eng::Node* n) -> eng::Node* {
        // A button shows its picture through a separate image node, so that node is used to
        // recognise it. The position is still read from the button itself.
        auto* item = dynamic_cast<eng::MenuItemSprite*>(n);
        return item != nullptr ? item->getNormalImage() : n;
    };
    struct Placed {
        const char* name;
        eng::Node* parent;
        eng::Vec2 at;
    };
    const Placed placed[] = {
        {"ui_block.png", hud()->gunIcon->getParent()->getParent(), {750, 135}},
        {"uip_pause.png", hud()->gunIcon->getParent()->getParent(), {790, 475}},
        {"ui_htf_bg.png", hud(), {5, 475}},
        {"ui_fy.png", hud()->armourBg, {-45, 10}},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name);
        int found = 0;
        for (eng::Node* child : p.parent->getChildren()) {
            if (shows(picture(child), p.name)) {
                EXPECT_EQ(child->getPosition(), p.at);
                ++found;
            }
        }
        // Exactly one match is wanted: none means the element is missing, and two would mean it
        // was added twice.
        EXPECT_EQ(found, 1);
    }
    int dims = 0;
    for (eng::Node* child : hud()->gunListPanel->getChildren()) {
        if (dynamic_cast<eng::LayerColor*>(child) != nullptr) {
            EXPECT_EQ(child->getPosition(), eng::Vec2(-400, 0)) << "the gun list's dim backdrop";
            ++dims;
        }
    }
    EXPECT_EQ(dims, 1);
    // The coin beside the balance.
    bool coin = false;
    for (eng::Node* child : hud()->getChildren()) {
        if (auto* e = dynamic_cast<EffectSprite*>(child); e != nullptr && e->kind == 23) {
            // The scale can be compared exactly because 0.5 has an exact float value. If there
            // were several effects of kind 23 on the HUD, the last one would decide.
            coin = e->getPosition() == eng::Vec2(90, 469) && e->getScale() == 0.5f;
        }
    }
    EXPECT_TRUE(coin);
}

} // namespace
