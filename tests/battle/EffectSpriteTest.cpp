// Battle effects in a real battle: every kind runs to its end, and the kinds that carry game
// logic (reload, first aid, items, paratroopers, combo, coins, air support) change the game
// as they should.

#include "battle/EffectSprite.h"
#include "battle/GunTables.h"
#include "engine/AudioRecorder.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelBMFont.h"
#include "engine/SpriteFrameCache.h"
#include "tests/battle/BattleFixture.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace {

using bulwark::test::BattleTest;

// Fixture for tests that put single effects on the layer of a running battle and read the game's
// globals before and after.
class EffectSpriteTest : public BattleTest {
protected:
    /// Opens an ordinary level without a story or tutorial and lets it settle.
    void openQuiet() {
        open(1, 1);
        headless.step();
    }
    // The meaning of value depends on the kind; for coins (29) it is multiplied by 10 to give the
    // reward. What an effect does at its start has happened by the time this returns. The effect
    // can take itself off the layer later, so a test that looks at it after its end holds its own
    // Ref.
    EffectSprite* add(int kind, eng::Vec2 p = {400, 240}, float scale = 1.0f, int value = 0) {
        EffectSprite* e = EffectSprite::creatEffectSprite(kind, p, scale, value);
        if (e != nullptr) {
            layer()->addChild(e, 1000);
        }
        return e;
    }
    // Looks at direct children of the layer only. Tests take a count beforehand and compare
    // differences, since effects of the same kind may still be running from an earlier step.
    int countOnLayer(int kind) const {
        int n = 0;
        for (eng::Node* child : layer()->getChildren()) {
            if (auto* e = dynamic_cast<EffectSprite*>(child); e != nullptr && e->kind == kind) {
                ++n;
            }
        }
        return n;
    }
};

TEST_F(EffectSpriteTest, EveryKindStartsAndTheShortLivedOnesGo) {
    openQuiet();
    // Frames within which each kind removes itself; 0 = it stays.
    struct Case {
        int kind;
        int gone;
    };
    // The frame counts are upper bounds with some slack, at 60 frames a second. Kind 3, for
    // example, shows 8 pictures of 0.04 s, which is 19.2 frames, and is given 30.
    const Case cases[] = {
        {0, 70},   {1, 45},   {2, 60},  {3, 30},  {4, 40},   {6, 70},   {10, 600}, {11, 0},
        {12, 200}, {13, 200}, {14, 0},  {19, 30}, {20, 40},  {22, 40},  {23, 0},   {24, 70},
        {26, 45},  {28, 100}, {29, 70}, {30, 70}, {31, 320}, {32, 130}, {33, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The Ref keeps the effect readable after it has removed itself from the layer; its parent
        // is then null, which is what the check below relies on.
        eng::Ref<EffectSprite> e(add(c.kind, {400, 240}, 1.0f, 2));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_EQ(Singleton<Global>::instance()->effectSprite, e.get());
        // A kind that is meant to stay is watched for 400 frames before it counts as staying.
        headless.step(c.gone == 0 ? 400 : c.gone);
        EXPECT_EQ(e->getParent() == nullptr, c.gone != 0);
        // The kinds that stay are taken off by hand so that they do not pile up under the cases
        // that follow.
        if (e->getParent() != nullptr) {
            e->removeFromParent();
        }
    }
}

TEST_F(EffectSpriteTest, AMissingPictureIsLoggedAndTheEffectGoesOn) {
    openQuiet();
    // The capture has to exist before the effect is created, or the message about the picture
    // would not be recorded.
    bulwark::test::LogCapture log;
    const int32_t grenades = g_GameLeiPack;
    eng::Ref<EffectSprite> e(
        EffectSprite::creatEffectSprite(15, "no_such_item_%d.png", 11, {400, 240}, 0, 0));
    ASSERT_TRUE(e);
    layer()->addChild(e.get());
    // The pick-up counts even though there is nothing to show for it: the grenade is credited as
    // with a valid picture.
    EXPECT_EQ(g_GameLeiPack, grenades + 1);
    EXPECT_NE(log.all().find("no_such_item_11.png"), std::string::npos);
    // 150 frames are 2.5 s, enough for the 1.5 s flight of an item to its button, so the effect
    // must also end normally without its picture.
    headless.step(150);
    EXPECT_EQ(e->getParent(), nullptr);
}

TEST_F(EffectSpriteTest, ReloadTimeByLevelThenTheGunIsRefilled) {
    openQuiet();
    // The slowest and the fastest case: level 1 gives 7 × 0.28 s × 60, rounded to 118 frames, and
    // level 10 gives 7 × 0.1 s × 60 = 42.
    for (int level : {1, 10}) {
        SCOPED_TRACE(level);
        Game_Qiang_Type_Level[0].level = level;
        layer()->loadedRounds[0] = 0;
        // A reserve of 50 covers a whole magazine, so the refill moves 10 rounds from here into
        // the gun and leaves 40.
        g_GunZD[0] = 50;
        add(5);
        EXPECT_EQ(blockData, 1);
        // Seven frames of 0.3 − 0.02 × level seconds.
        const int frames =
            static_cast<int>(7 * (0.3f - 0.02f * static_cast<float>(level)) * 60 + 0.5f);
        // The end is bracketed by three frames on either side: at level 1 nothing has changed
        // after 115 frames and the gun is full after 121. blockData is 1 for as long as the reload
        // runs.
        headless.step(frames - 3);
        EXPECT_EQ(blockData, 1);
        EXPECT_EQ(layer()->loadedRounds[0], 0);
        headless.step(6);
        EXPECT_EQ(blockData, 0);
        EXPECT_EQ(layer()->loadedRounds[0], 10);
        EXPECT_EQ(g_GunZD[0], 40);
    }
}

TEST_F(EffectSpriteTest, AReloadEndingWithGrenadesArmedRefillsTheGunInHand) {
    struct Case {
        int current, saved, refilled;
    };
    // With grenades armed the saved gun is the one in hand; otherwise the current one is, the
    // first gun too, whatever gun was saved before.
    for (const Case& c : {Case{kGrenadeGun, 4, 4}, Case{0, 4, 0}, Case{3, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << " saved " << c.saved);
        openQuiet();
        // The gun that must stay untouched is whichever of the two was not refilled. For {0, 4, 0}
        // that is 4, and for {3, 0, 3} it is 0.
        const int other = c.refilled == c.saved ? c.current : c.saved;
        for (int gun : {c.refilled, other}) {
            // With grenades armed, the other index is kGrenadeGun; the bound keeps an index above
            // kSuperGun from being used on the arrays of rounds.
            if (gun <= kSuperGun) {
                layer()->loadedRounds[gun] = 0;
                g_GunZD[gun] = 50;
            }
        }
        // The reload starts before the guns are switched below. The refill must therefore choose
        // its gun when the reload ends, not remember the one in hand at the start.
        add(5);
        layer()->savedGun = c.saved;
        layer()->currentGun = c.current;
        // Longer than the slowest reload: the delay formula gives 118 frames at level 1, and even
        // level 0 would give 126.
        headless.step(130);
        EXPECT_EQ(blockData, 0);
        EXPECT_EQ(layer()->loadedRounds[c.refilled], layer()->getDanJiaSum(c.refilled));
        EXPECT_EQ(g_GunZD[c.refilled], 50 - layer()->getDanJiaSum(c.refilled));
        if (other <= kSuperGun) {
            EXPECT_EQ(layer()->loadedRounds[other], 0) << "the other gun is left as it was";
        }
    }
}

TEST_F(EffectSpriteTest, FirstAidHealsOnlyWithAPack) {
    openQuiet();
    g_GameRoleHP = 0.3f;
    g_GameHpPack = 0;
    const int32_t used = g_CJ_HpPack;
    // Without a pack the effect takes itself off within two frames and leaves both the health and
    // the count of used packs alone. The Ref is needed to see that it has gone.
    eng::Ref<EffectSprite> none(add(20));
    headless.step(2);
    EXPECT_EQ(none->getParent(), nullptr);
    EXPECT_FLOAT_EQ(g_GameRoleHP, 0.3f);
    EXPECT_EQ(g_CJ_HpPack, used);

    g_GameHpPack = 1;
    add(20);
    // With a pack the health goes straight from 0.3 to the full 1.0 on creation, with no frame
    // stepped in between, and the pack is booked as used.
    EXPECT_FLOAT_EQ(g_GameRoleHP, 1.0f);
    EXPECT_EQ(g_GameHpPack, 0);
    EXPECT_EQ(g_CJ_HpPack, used + 1);
}

TEST_F(EffectSpriteTest, ItemsAreCollectedAtOnce) {
    openQuiet();
    const int32_t grenades = g_GameLeiPack;
    // The variant selects the item as well as its picture: 0 to 9 are super-gun pieces, 11 is a
    // grenade and 12 a magazine.
    layer()->addChild(EffectSprite::creatEffectSprite(15, "dj_gun_%d.png", 11, {300, 200}, 0, 0));
    EXPECT_EQ(g_GameLeiPack, grenades + 1);

    // A magazine fills the gun in hand at pick-up time: the saved gun while grenades are armed.
    layer()->currentGun = kGrenadeGun;
    layer()->savedGun = 4;
    // The reserve starts at 7 rather than 0 to show that a magazine is added to what is there and
    // does not replace it.
    g_GunZD[4] = 7;
    layer()->addChild(EffectSprite::creatEffectSprite(15, "dj_gun_%d.png", 12, {300, 200}, 0, 0));
    EXPECT_EQ(g_GunZD[4], 7 + layer()->getDanJiaSum(4));
    // Grenades are put away again so that the rest of the test runs with an ordinary gun in hand.
    layer()->currentGun = 0;

    for (int piece : {0, 4, 9}) { // the first, a middle and the last super-gun piece
        // Starting from zero makes the expected count 1, both in memory and under the stored key,
        // which is the array's name followed by the piece number.
        NbQiang_sui[piece] = 0;
        layer()->addChild(
            EffectSprite::creatEffectSprite(15, "dj_gun_%d.png", piece, {300, 200}, 0, 0));
        EXPECT_EQ(NbQiang_sui[piece], 1) << "piece " << piece;
        EXPECT_EQ(eng::UserDefault::getInstance()->getInteger(
                      ("NbQiang_sui" + std::to_string(piece)).c_str()),
                  1);
    }
}

TEST_F(EffectSpriteTest, ParatroopersNeverExceedTheSoldiersStillToSend) {
    openQuiet();
    // One case below and one above the five of a full drop. With 3 to send, the count goes to −2
    // while they fall and comes back to 0 when only three land; with 8 it goes to 3 and stays
    // there.
    for (int toSend : {3, 8}) {
        SCOPED_TRACE(toSend);
        GameSumNpc = toSend;
        const int32_t onField = GameSceneNpc;
        const std::size_t before = soldiers().size();
        const int smokeBefore = countOnLayer(26);
        add(25, {400, 500});
        EXPECT_EQ(GameSumNpc, toSend - 5); // reserved while falling
        // The field count is raised by five at once and corrected on landing, so between the two
        // it can be higher than the number of soldiers really there.
        EXPECT_EQ(GameSceneNpc, onField + 5);
        headless.step(14);
        const int landed = std::min(toSend, 5);
        EXPECT_EQ(soldiers().size(), before + static_cast<std::size_t>(landed));
        EXPECT_EQ(GameSumNpc, toSend - landed);
        EXPECT_EQ(GameSceneNpc, onField + landed);
        // The smoke does not depend on how many soldiers land: there are five puffs even when only
        // three do.
        EXPECT_EQ(countOnLayer(26) - smokeBefore, 5);
    }
}

TEST_F(EffectSpriteTest, ComboPaysAtEveryTenth) {
    openQuiet();
    g_GameCarom = 0;
    const int32_t money = g_GameMoney;
    eng::AudioRecorder* audio = eng::AudioRecorder::shared();
    ASSERT_NE(audio, nullptr);
    for (int i = 1; i <= 20; ++i) {
        // The recorder is emptied before each hit, so the sounds counted below belong to this hit
        // alone.
        audio->clearCalls();
        add(28, {580, 390});
        int hitSounds = 0;
        for (const eng::AudioCall& call : audio->calls()) {
            // The sound number runs one behind the combo count: hit 1 plays hit_0.mp3 and hit 5
            // plays hit_4.mp3. From the sixth hit on, the name looked for must not turn up.
            hitSounds +=
                call.op == eng::AudioCall::Op::PlayEffect &&
                call.file.find("hit_" + std::to_string(i - 1) + ".mp3") != std::string::npos;
        }
        EXPECT_EQ(hitSounds, i <= 5 ? 1 : 0) << "the combo's own sound for the first five";
        EXPECT_EQ(g_GameCarom, i);
        EXPECT_EQ(g_GameCaromSleep, 0);
        // Integer division gives the number of rewards so far: 0 up to hit 9, 1 from hit 10, 2 at
        // hit 20.
        EXPECT_EQ(g_GameMoney, money + 100 * (i / 10)) << i;
        headless.step();
    }
    // This holds the amount of a single reward, not the sum of 200 paid over the twenty hits.
    EXPECT_EQ(g_tsMoney, 100);
    for (eng::Node* child : layer()->getChildren()) {
        if (auto* banner = dynamic_cast<EffectSprite*>(child); banner && banner->kind == 30) {
            auto* label = dynamic_cast<eng::LabelBMFont*>(banner->getChildByTag(110));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), "100");
            EXPECT_EQ(label->getPosition(), eng::Vec2(295, 5));
        }
    }
    EXPECT_EQ(countOnLayer(30), 2); // both banners are up for a second
    headless.step(60);
    EXPECT_EQ(countOnLayer(30), 0);
}

TEST_F(EffectSpriteTest, EveryComboHitShowsTheCountAtFullStrengthAgain) {
    openQuiet();
    g_GameCarom = 0;
    eng::LabelAtlas* label = hud()->comboLabel;
    // The second round matters most: the first leaves the label at opacity 0, so the next hit has
    // to restore it and not just start the scaling again.
    for (int hit = 1; hit <= 2; ++hit) {
        SCOPED_TRACE(hit);
        add(28, {580, 390});
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->getOpacity(), 255);
        EXPECT_FLOAT_EQ(label->getScale(), 3);
        headless.step(5); // 0.07 s
        EXPECT_FLOAT_EQ(label->getScale(), 1);
        // The whole sequence takes 0.07 + 0.7 + 0.5 = 1.27 s, about 77 frames, and 85 have passed
        // by the end of this step.
        headless.step(80); // held 0.7 s, then faded out in 0.5 s
        EXPECT_EQ(label->getOpacity(), 0);
    }
}

TEST_F(EffectSpriteTest, CoinRewardsByClass) {
    openQuiet();
    for (int cls = 1; cls <= 4; ++cls) {
        const int32_t money = g_GameMoney;
        // The value passed is one more than the class, so classes 1 to 4 pay 20, 30, 40 and 50.
        EffectSprite* e = add(29, {300, 300}, 0.7f, cls + 1);
        EXPECT_EQ(g_GameMoney, money + 10 * (cls + 1));
        auto* label = dynamic_cast<eng::LabelBMFont*>(e->getChildByTag(107));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "+" + std::to_string(10 * (cls + 1)));
        EXPECT_EQ(label->getPosition(), eng::Vec2(20, 0));
        EXPECT_FLOAT_EQ(label->getScale(), 0.6f);
        EXPECT_EQ(e->getChildren().front()->getPosition(), eng::Vec2(0, 18)) << "the coin";
    }
}

TEST_F(EffectSpriteTest, AirSupportUsesAPackAndDropsBombs) {
    openQuiet();
    g_GameKxPack = 1;
    const int32_t calls = g_CJ_KxPack;
    eng::Ref<EffectSprite> plane(add(13, {1000, 420}, 0.6f));
    EXPECT_EQ(g_GameKxPack, 0);
    EXPECT_EQ(g_CJ_KxPack, calls + 1);
    int bombs = 0;
    // The plane covers the 1200 units from x 1000 to −200 in 3 s, which is 180 frames; the five
    // extra let it leave the layer.
    for (int f = 0; f < 185; ++f) {
        // A copy of the child list, since the step changes the live one. A bomb is counted in the
        // one frame in which it is first found, however long it then falls.
        const std::vector<eng::Node*> before = layer()->getChildren();
        headless.step();
        for (eng::Node* child : layer()->getChildren()) {
            auto* bomb = dynamic_cast<Enemy*>(child);
            if (bomb != nullptr && std::find(before.begin(), before.end(), child) == before.end()) {
                EXPECT_EQ(bomb->kind, 301) << "an air-support bomb";
                EXPECT_NEAR(bomb->getSpritePosition().y, 420 - 150, 10) << "below the plane";
                ++bombs;
            }
        }
    }
    EXPECT_GE(bombs, 8);
    EXPECT_EQ(plane->getParent(), nullptr);
}

TEST_F(EffectSpriteTest, DebrisBouncesFiveTimesThenRests) {
    openQuiet();
    eng::Ref<EffectSprite> piece(
        EffectSprite::creatEffectSprite(10, "npc_tong_%d.png", 0, {400, 300}, 1.0f, 100));
    layer()->addChild(piece.get(), 1000);
    for (int bounce = 1; bounce <= 5; ++bounce) {
        ASSERT_TRUE(headless.runUntil([&] { return piece->bounces == bounce; }, 2000));
        // The upward speed after a bounce is 5 minus its number: 4, 3, 2, 1 and finally 0, where
        // the piece comes to rest.
        EXPECT_FLOAT_EQ(piece->vy, static_cast<float>(5 - bounce)) << "each bounce is lower";
    }
    EXPECT_NE(piece->getParent(), nullptr);
    // The piece lies for 20 frames and goes on the one after, hence 21 steps and a rest count of
    // 20.
    headless.step(21);
    EXPECT_EQ(piece->getParent(), nullptr);
    EXPECT_EQ(piece->restFrames, 20);
}

TEST_F(EffectSpriteTest, WhatThePlayerEarnsIsStoredAtOnce) {
    openQuiet();
    // Nine hits are already counted, so the single combo effect below is the tenth and pays 100.
    g_GameCarom = 9;
    NbQiang_sui[6] = 0;
    const int32_t money = g_GameMoney;
    const int32_t grenades = g_GameLeiPack;
    struct Case {
        const char* earned;
        std::function<void()> earn;
        const char* key;
        int stored;
    };
    // The cases build on one another and must run in this order: the coins add 3 × 10 to a purse
    // that already holds the 100 from the combo.
    const Case cases[] = {
        {"the tenth combo",
         [this] {
             add(28, {580, 390});
         },
         "g_GameMoney", money + 100},
        {"a soldier's coins",
         [this] {
             add(29, {300, 300}, 0.7f, 3);
         },
         "g_GameMoney", money + 100 + 30},
        {"a grenade",
         [this] {
             layer()->addChild(
                 EffectSprite::creatEffectSprite(15, "dj_gun_%d.png", 11, {300, 200}, 0, 0));
         },
         "g_GameLeiPack", grenades + 1},
        {"a super-gun piece",
         [this] {
             layer()->addChild(
                 EffectSprite::creatEffectSprite(15, "dj_gun_%d.png", 6, {300, 200}, 0, 0));
         },
         "NbQiang_sui6", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earned);
        c.earn();
        // A new start of the game reads only what was flushed.
        eng::UserDefault::getInstance()->waitForWriter();
        // Dropping the instance forces the next getInstance to load the stored values again, so a
        // value held only in memory would fail the check. The writer is waited for first, so that
        // the reload cannot overtake it.
        eng::UserDefault::destroyInstance();
        EXPECT_EQ(eng::UserDefault::getInstance()->getInteger(c.key), c.stored);
    }
}

TEST_F(EffectSpriteTest, TheTutorialsExplosionAsksForTheGunListPageWhenItEnds) {
    for (int page : {3, 2}) {
        SCOPED_TRACE(page);
        open(0, 0);
        // Cleared after the level has opened, so that a pending page seen later can only have been
        // asked for by the explosion.
        layer()->helpPending = 0;
        g_nHelpID = page;
        eng::Ref<EffectSprite> boom(add(6, {400, 200}));
        ASSERT_TRUE(headless.runUntil([&] { return boom->getParent() == nullptr; }, 200));
        // Only page 3 makes the explosion ask for help and advance to page 4; on page 2 nothing is
        // pending and the page number stays.
        EXPECT_EQ(layer()->helpPending != 0, page == 3);
        EXPECT_EQ(g_nHelpID, page == 3 ? 4 : 2);
    }
}

TEST_F(EffectSpriteTest, ACasingFallsOutOfSightAndGoesTheSuperGunsHitsFlash) {
    openQuiet();
    eng::Ref<EffectSprite> casing(add(2, {300, 100}));
    // After n frames the casing is at y = 100 + 10n − 0.4n(n + 1). That is 28 at frame 30 and −36
    // at frame 34, so it must vanish within the next ten frames.
    headless.step(30);
    EXPECT_NE(casing->getParent(), nullptr);
    EXPECT_GE(casing->getPositionY(), -30);
    ASSERT_TRUE(headless.runUntil([&] { return casing->getParent() == nullptr; }, 10))
        << "gone once below y -30";
    // The hit effect looks at the gun in hand when it is added: with the super gun it brings a
    // kind 19 effect along, with gun 4 it does not.
    for (int gun : {kSuperGun, 4}) {
        SCOPED_TRACE(gun);
        layer()->currentGun = gun;
        const int flashes = countOnLayer(19);
        add(4, {300, 200}, 0.9f);
        EXPECT_EQ(countOnLayer(19) - flashes, gun == kSuperGun ? 1 : 0) << "lightning";
    }
    layer()->currentGun = 0;
}

TEST_F(EffectSpriteTest, ParatroopersLandNearTheirBoxOnTheGround) {
    openQuiet();
    for (int drop = 0; drop < 6; ++drop) {
        // Refilled for each drop, because the five soldiers of the last one were taken off the
        // count and a short count would let fewer land.
        GameSumNpc = 10;
        std::vector<Enemy*> before = soldiers();
        add(25, {400, 500});
        headless.step(14);
        for (Enemy* s : soldiers()) {
            // Soldiers from earlier drops have had time to walk away from where they landed, so
            // only the new ones are measured.
            if (std::find(before.begin(), before.end(), s) != before.end()) {
                continue;
            }
            const eng::Vec2 p = s->getSpritePosition();
            // The box lands at 130 … 180; its soldiers stand 1 … 70 below it, 180 to each side.
            EXPECT_GE(p.y, 130 - 70 - 1);
            EXPECT_LT(p.y, 181);
            EXPECT_GE(p.x, 400 - 180 - 3);
            EXPECT_LE(p.x, 400 + 181 + 3);
        }
    }
}

TEST_F(EffectSpriteTest, DebrisFliesBothWays) {
    openQuiet();
    std::set<int> directions;
    // The side is drawn at creation, so forty pieces are made to have both values turn up; i % 5
    // merely goes through the five pictures.
    for (int i = 0; i < 40; ++i) {
        EffectSprite* piece =
            EffectSprite::creatEffectSprite(10, "npc_tong_%d.png", i % 5, {400, 300}, 1.0f, 100);
        layer()->addChild(piece, 1000);
        directions.insert(piece->direction);
    }
    EXPECT_EQ(directions, (std::set<int>{-1, 1}));
}

TEST_F(EffectSpriteTest, EveryKindShowsItsPictureAndFramesAndPlaysItsSound) {
    openQuiet();
    g_GameCarom = 0;
    // First aid and air support each use up a pack, and first aid without one ends at once, so
    // both packs are provided before the table is run.
    g_GameHpPack = 1;
    g_GameKxPack = 1;
    layer()->currentGun = 0;
    // Read from the opened battle, because the reload's delay and sound follow the level and fire
    // mode of the gun in hand.
    const float reloadDelay = 0.3f - 0.02f * static_cast<float>(Game_Qiang_Type_Level[0].level);
    const std::string reloadSound = "shangdan_" + std::to_string(fireModeOf(0)) + ".mp3";
    struct Case {
        int kind;
        const char* picture;
        eng::Vec2 anchor;
        std::string sound;  // empty: silent
        const char* frames; // prefix of the frames that follow the picture; null: none
        int count;
        float delay;
    };
    const eng::Vec2 centre(0.5f, 0.5f);
    const eng::Vec2 feet(0.5f, 0.15f);
    const Case cases[] = {
        {0, "kong.png", centre, "hitbox_0.mp3", nullptr, 0, 0},
        {1, "tx_t_0.png", feet, "", "tx_t_", 21, 0.03f},
        {2, "tx_dk_0.png", centre, "", nullptr, 0, 0},
        {3, "bao_0.png", centre, "", "bao_", 8, 0.04f},
        {4, "tx_xue_1_0.png", centre, "", "tx_xue_1_", 8, 0.07f},
        {5, "end_up_0.png", centre, reloadSound, "end_up_", 7, reloadDelay},
        {6, "tx_ball_0_0.png", feet, "baozha_0.mp3", "tx_ball_0_", 12, 0.08f},
        {10, "npc_tong_0.png", centre, "", nullptr, 0, 0},
        {12, "npc_xue_0.png", centre, "", nullptr, 0, 0},
        {13, "kx_0.png", centre, "zhishengji1.mp3", nullptr, 0, 0},
        {14, "game_dun_0.png", {0.5f, 1}, "", nullptr, 0, 0},
        {19, "dian_0.png", centre, "", "dian_", 6, 0.07f},
        {20, "addhp_arm.png", centre, "addhp_0.mp3", nullptr, 0, 0},
        {22, "addhp_arm.png", centre, "", nullptr, 0, 0},
        {23, "ui_god_0.png", centre, "", nullptr, 0, 0},
        {24, "tx_boohead.png", centre, "", nullptr, 0, 0},
        {25, "dj_box.png", centre, "", nullptr, 0, 0},
        {26, "tx_boxyan_0.png", centre, "", "tx_boxyan_", 8, 0.08f},
        {28, "ball_0.png", centre, "hit_0.mp3", nullptr, 0, 0},
        {30, "ts_money.png", centre, "", nullptr, 0, 0},
        {31, "rw_go.png", centre, "", nullptr, 0, 0},
        {32, "yuebuzu.png", centre, "", nullptr, 0, 0},
        {33, "allPass0.png", centre, "", "allPass", 6, 0.8f},
    };
    eng::AudioRecorder* audio = eng::AudioRecorder::shared();
    ASSERT_NE(audio, nullptr);
    auto frame = [](const std::string& name) {
        return eng::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        audio->clearCalls();
        // The paratrooper case takes soldiers from this count, so it is set again for every case.
        GameSumNpc = 10;
        eng::Ref<EffectSprite> e(add(c.kind, {400, 300}));
        ASSERT_TRUE(e);
        ASSERT_TRUE(frame(c.picture).valid());
        EXPECT_TRUE(e->isFrameDisplayed(frame(c.picture)));
        EXPECT_EQ(e->getAnchorPoint(), c.anchor);
        std::vector<std::string> sounds;
        for (const eng::AudioCall& call : audio->calls()) {
            if (call.op == eng::AudioCall::Op::PlayEffect) {
                // Keeps the bare file name. Without a slash rfind returns npos, and npos + 1 wraps
                // to 0, which leaves the name whole.
                sounds.push_back(call.file.substr(call.file.rfind('/') + 1));
            }
        }
        // The whole list is compared, so an extra sound fails the case just as a wrong or absent
        // one does.
        EXPECT_EQ(sounds,
                  c.sound.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sound});
        if (c.frames != nullptr) {
            // Half way through the middle frame, then the last frame, then gone.
            const float perFrame = c.delay * 60;
            const int middle = c.count / 2;
            headless.step(static_cast<int>((static_cast<float>(middle) + 0.5f) * perFrame));
            EXPECT_TRUE(e->isFrameDisplayed(frame(c.frames + std::to_string(middle) + ".png")));
            // The difference of two rounded totals, so that rounding does not add up. For kind 6,
            // with 4.8 frames a picture, the steps are 31 and 24: 55 in all, inside the last
            // picture, which runs from 52.8 to 57.6.
            headless.step(static_cast<int>((static_cast<float>(c.count) - 0.5f) * perFrame) -
                          static_cast<int>((static_cast<float>(middle) + 0.5f) * perFrame));
            EXPECT_TRUE(
                e->isFrameDisplayed(frame(c.frames + std::to_string(c.count - 1) + ".png")));
            EXPECT_NE(e->getParent(), nullptr);
            headless.step(static_cast<int>(perFrame) + 2);
            EXPECT_EQ(e->getParent(), nullptr) << "gone after its last frame";
        }
        if (e->getParent() != nullptr) {
            e->removeFromParent();
        }
    }
}

TEST_F(EffectSpriteTest, MovingKindsTakeTheirWay) {
    openQuiet();
    g_GameKxPack = 1;
    struct Case {
        int kind;
        eng::Vec2 from;
        int frames;
        eng::Vec2 at;
        int variant = -1; // an item's variant
    };
    const Case cases[] = {
        {2, {300, 100}, 10, {340, 156}},      // a casing: 4 across, 10 up, 0.8 less each frame
        {15, {300, 200}, 45, {525, 125}, 11}, // a grenade to its button in 1.5 s
        {15, {300, 200}, 45, {175, 125}, 12}, // a magazine to the gun's
        {13, {1000, 420}, 90, {400, 420}},    // to x −200 in 3 s
        {24, {400, 240}, 30, {400, 280}},     // up 80 in 1 s
        {29, {300, 300}, 30, {300, 325}},     // up 50 in 1 s
        {31, {1200, 300}, 30, {800, 300}},    // in to the centre in 1 s,
        {31, {1200, 300}, 150, {400, 300}},   // there for 3 s,
        {31, {1200, 300}, 270, {-200, 300}},  // out to x −800 in 1 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Items need the factory that takes a variant, and it does not put the effect on the
        // layer; add does. The parent check below evens out the two.
        eng::Ref<EffectSprite> e(c.variant < 0
                                     ? add(c.kind, c.from, 1.0f, 2)
                                     : EffectSprite::creatEffectSprite(c.kind, "dj_gun_%d.png",
                                                                       c.variant, c.from, 1.0f, 0));
        if (e->getParent() == nullptr) {
            layer()->addChild(e.get(), 1000);
        }
        headless.step(c.frames);
        EXPECT_NEAR(e->getPositionX(), c.at.x, 2.5f) << "after " << c.frames;
        EXPECT_NEAR(e->getPositionY(), c.at.y, 2.5f) << "after " << c.frames;
        if (c.kind == 2) {
            // The casing turns 16 degrees a frame, so it stands at 160 after the ten frames of its
            // case.
            EXPECT_FLOAT_EQ(e->getRotation(), 16.0f * static_cast<float>(c.frames));
        }
        if (e->getParent() != nullptr) {
            e->removeFromParent();
        }
    }
}

} // namespace
