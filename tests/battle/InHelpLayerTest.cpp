// Tutorial pages over a real battle: a tap away from the marked spot does nothing, a tap on it
// closes the page and performs the step.

#include "battle/InHelpLayer.h"
#include "app/CToastLayer.h"
#include "battle/EffectSprite.h"
#include "battle/GunTables.h"
#include "engine/LabelTTF.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tests/battle/BattleFixture.h"

#include <functional>

namespace {

using bulwark::test::BattleTest;

// Finds the help page, if one is up, among the scene's direct children and lets the tests drive it
// with taps on fixed spots. A test opens a battle, lets a page appear or adds one with show(),
// taps, and then reads the outcome from the battle layer, the HUD and global counters. Those
// globals outlive a single test, so the tests set the ones they depend on or compare against a
// value saved earlier.
class InHelpLayerTest : public BattleTest {
protected:
    // Searches afresh on each call, because a tap can close the page or put another in its place;
    // a kept pointer could dangle. Null means that no page is up, which the tests use as the sign
    // of a closed page.
    InHelpLayer* page() const {
        for (eng::Node* child : scene()->getChildren()) {
            if (auto* p = dynamic_cast<InHelpLayer*>(child)) {
                return p;
            }
        }
        return nullptr;
    }
    bool battlePaused() const {
        return eng::Director::getInstance()->getScheduler()->isTargetPaused(layer());
    }
    void show(int p) {
        scene()->addChild(createInBattleHelp(p));
        headless.step();
    }
    /// The guide's sprite and whether the page has a text.
    static const eng::Sprite* guideOf(const InHelpLayer* p, bool* hasText) {
        const eng::Sprite* guide = nullptr;
        *hasText = false;
        // Labels are tested first so that a text is never taken for the guide, and effect sprites
        // are skipped because the marker is one. If several plain sprites were present, the last
        // would be returned, so a page should hold just one.
        for (eng::Node* child : p->getChildren()) {
            if (dynamic_cast<eng::LabelTTF*>(child) != nullptr) {
                *hasText = true;
            } else if (auto* s = dynamic_cast<eng::Sprite*>(child);
                       s != nullptr && dynamic_cast<EffectSprite*>(child) == nullptr) {
                guide = s;
            }
        }
        return guide;
    }
};

TEST_F(InHelpLayerTest, FirstLevelPageZeroShootsOnlyFromItsSpot) {
    open(0, 0);
    ASSERT_TRUE(headless.runUntil([&] { return page() != nullptr; }, 60));
    EXPECT_EQ(g_nHelpID, 0);
    headless.step();
    EXPECT_TRUE(battlePaused());
    const int rounds = layer()->loadedRounds[0];

    // Both taps miss the spot at (400, 250), so the page must stay, the battle must stay paused
    // and no round may be spent.
    headless.tap(100, 300);
    headless.tap(400, 400);
    EXPECT_NE(page(), nullptr);
    EXPECT_EQ(layer()->loadedRounds[0], rounds);
    EXPECT_TRUE(battlePaused());

    headless.tap(InHelpLayer::spotOf(0));
    EXPECT_EQ(page(), nullptr);
    EXPECT_FALSE(battlePaused());
    // The shot is fired by the running battle, not by the tap itself, so the round count is read
    // only after a few steps.
    headless.step(2);
    EXPECT_EQ(layer()->loadedRounds[0], rounds - 1);
}

TEST_F(InHelpLayerTest, EachPageLooksRightAndPerformsItsStep) {
    struct Case {
        int page;
        std::function<bool(GameLayer*)> done;
    };
    // Each predicate must be false before the tap on the spot and true after it, so a step already
    // done when its page opens would fail the test.
    const Case cases[] = {
        {1, [](GameLayer*) { return blockData == 1; }},
        {5,
         [](GameLayer*) { return g_GameRoleHP > 0.9f && g_CJ_HpPack == 1 && g_GameHpPack == 0; }},
        {6, [](GameLayer*) { return GameonDun == 1; }},
        {7, [](GameLayer*) { return g_CJ_KxPack == 1 && g_GameKxPack == 0; }},
        {4, [this](GameLayer*) { return hud()->isGunListOpen(); }},
        {9, [](GameLayer* l) { return l->currentGun == kSuperGun; }},
    };
    g_GameDunOpen = 1;
    // Starting the use counters at zero lets a value of 1 prove exactly one use.
    g_CJ_HpPack = 0;
    g_CJ_KxPack = 0;
    open(1, 1);
    headless.step();
    g_GameHpPack = 0; // the first-aid and air-support pages give the pack they use
    g_GameKxPack = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        layer()->loadedRounds[0] = 3;
        // Half health keeps the first-aid check (above 0.9) false until its page has done its
        // work.
        g_GameRoleHP = 0.5f;
        show(c.page);
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(g_nHelpID, c.page);
        EXPECT_TRUE(battlePaused());
        bool hasText = false;
        const eng::Sprite* guide = guideOf(page(), &hasText);
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(hasText);
        // Pages 4, 8 and 9 have their spots near the left edge (x of 75 to 100), so the guide
        // stands at the right, anchored by its right edge and not mirrored.
        const bool right = c.page == 4 || c.page == 8 || c.page == 9;
        EXPECT_EQ(guide->isFlipX(), !right);
        EXPECT_EQ(guide->getAnchorPoint().x, right ? 1.0f : 0.0f);

        // The marker pulses on the spot.
        headless.step(31);
        bool marker = false;
        for (eng::Node* child : page()->getChildren()) {
            auto* e = dynamic_cast<EffectSprite*>(child);
            marker |=
                e != nullptr && e->kind == 22 && e->getPosition() == InHelpLayer::spotOf(c.page);
        }
        EXPECT_TRUE(marker);

        headless.tap(400, 420);
        EXPECT_NE(page(), nullptr);
        EXPECT_FALSE(c.done(layer()));
        headless.tap(InHelpLayer::spotOf(c.page));
        EXPECT_EQ(page(), nullptr);
        EXPECT_TRUE(c.done(layer()));
        // Back to a plain battle for the next page.
        headless.step(20);
        // Page 4 leaves the gun list open and page 6 leaves GameonDun set; either would carry over
        // into the next case.
        if (hud()->isGunListOpen()) {
            hud()->onExitGunBG(nullptr);
        }
        GameonDun = 0;
        headless.step(20);
    }
}

// One tap on page 2 both arms the grenade and brings up page 3, with the battle still paused. The
// pack goes from 0 to 1 on the first tap and back to 0 on the throw.
TEST_F(InHelpLayerTest, GrenadePageArmsOneAndTheNextPageThrowsIt) {
    open(1, 1);
    headless.step();
    g_GameLeiPack = 0;
    const int32_t thrown = g_CJ_LeiPack;
    show(2);
    headless.tap(InHelpLayer::spotOf(2));
    EXPECT_EQ(GameLeiFire, 1);
    EXPECT_EQ(g_GameLeiPack, 1);
    EXPECT_EQ(layer()->currentGun, kGrenadeGun);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(g_nHelpID, 3);
    EXPECT_TRUE(battlePaused());
    headless.tap(InHelpLayer::spotOf(3));
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(g_CJ_LeiPack, thrown + 1);
    EXPECT_EQ(g_GameLeiPack, 0);
}

TEST_F(InHelpLayerTest, FifthLevelGiftLeadsToTheBuyPromptForGunFive) {
    g_IsNoInFive = 0; // as on a new installation (an earlier test may have given the gift)
    // The stored value is cleared along with the global, so the gift is still due whichever of the
    // two is read.
    eng::UserDefault::getInstance()->setInteger("g_IsNoInFive", 0);
    // Saved before the battle opens, so the final comparison covers the whole gift: anything it
    // adds and the price of the gun must cancel out.
    const int32_t money = g_GameMoney;
    Game_Qiang_Type_Level[5].locked = 1;
    open(1, 4);
    headless.step();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(g_nHelpID, 10);
    bool hasText = true;
    guideOf(page(), &hasText);
    EXPECT_FALSE(hasText);

    headless.tap(InHelpLayer::spotOf(10));
    headless.step(15);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(g_nHelpID, 11);
    EXPECT_TRUE(hud()->isGunListOpen());
    EXPECT_TRUE(battlePaused());
    guideOf(page(), &hasText);
    EXPECT_FALSE(hasText);

    headless.tap(InHelpLayer::spotOf(11));
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(g_nTostID, 5);
    EXPECT_EQ(g_bIsUiBuyWq, 1);
    // The page is gone, but the buy prompt now holds the pause until it is answered.
    EXPECT_TRUE(battlePaused());
    headless.step(15);
    headless.tap(311, 180); // yes
    EXPECT_EQ(g_GameMoney, money);
    EXPECT_EQ(Game_Qiang_Type_Level[5].locked, 0);
    EXPECT_EQ(layer()->currentGun, 5);
    EXPECT_FALSE(battlePaused());
}

// With gun 5 already owned, the gift's last page hands it over instead of selling it again.
TEST_F(InHelpLayerTest, FifthLevelGiftNeverSellsAGunAlreadyOwned) {
    g_IsNoInFive = 0;
    eng::UserDefault::getInstance()->setInteger("g_IsNoInFive", 0);
    Game_Qiang_Type_Level[5].locked = 0;
    open(1, 4);
    headless.step();
    ASSERT_NE(page(), nullptr);
    headless.tap(InHelpLayer::spotOf(10));
    headless.step(15);
    ASSERT_EQ(g_nHelpID, 11);
    // Taken after the first gift page is done, so the comparison below measures the last page
    // alone.
    const int32_t money = g_GameMoney;
    headless.tap(InHelpLayer::spotOf(11));
    headless.step(15);
    for (eng::Node* child : scene()->getChildren()) {
        EXPECT_EQ(dynamic_cast<CToastLayer*>(child), nullptr) << "no buy prompt";
    }
    EXPECT_EQ(g_bIsUiBuyWq, 0);
    EXPECT_EQ(g_GameMoney, money);
    EXPECT_EQ(layer()->currentGun, 5);
    EXPECT_TRUE(hud()->gunIcon->isFrameDisplayed(
        eng::SpriteFrameCache::getInstance()->spriteFrameByName("ui_gun_5.png")))
        << "the gun button shows the gun in hand";
    EXPECT_FALSE(hud()->isGunListOpen());
    EXPECT_FALSE(battlePaused());
}

TEST_F(InHelpLayerTest, TheGuideNeverCoversTheSpotToTap) {
    open(1, 1);
    headless.step();
    for (int p = 0; p < kHelpPages; ++p) {
        SCOPED_TRACE(p);
        eng::Layer* shown = createInBattleHelp(p);
        scene()->addChild(shown);
        headless.step();
        bool hasText = false;
        const eng::Sprite* guide = guideOf(page(), &hasText);
        ASSERT_NE(guide, nullptr);
        EXPECT_FALSE(guide->getBoundingBox().containsPoint(InHelpLayer::spotOf(p)));
        EXPECT_EQ(guide->isFlipX(), guide->getAnchorPoint().x == 0.0f); // mirrored on the left
        // Removing the page without a tap skips its step and also the resume that goes with
        // closing it, so the battle is resumed by hand before the next page.
        shown->removeFromParent();
        resumeGameLayer();
    }
}

TEST_F(InHelpLayerTest, EachPageHasItsSpotAndTheShotPagesShootThere) {
    // Written out rather than derived, so moving a spot means changing this table too. Pages 8 and
    // 10 share (75, 110).
    const eng::Vec2 spots[12] = {{400, 250}, {750, 135}, {750, 45}, {400, 210},
                                 {75, 50},   {640, 450}, {600, 45}, {750, 240},
                                 {75, 110},  {100, 380}, {75, 110}, {210, 245}};
    for (int page = 0; page < 12; ++page) {
        EXPECT_EQ(InHelpLayer::spotOf(page), spots[page]) << "page " << page;
    }
    open(0, 0);
    for (int page : {0, 3}) {
        SCOPED_TRACE(page);
        // Reset on each pass so that the shot for page 3 does not inherit the state left by page
        // 0.
        layer()->firing = 0;
        layer()->charge = 11;
        // InEndHelp() takes no argument, so the page number is set by hand here in place of a page
        // being shown and tapped.
        g_nHelpID = page;
        layer()->InEndHelp();
        EXPECT_EQ(layer()->aimPoint, spots[page]) << "the shot for the player lands on the spot";
    }
}

} // namespace
