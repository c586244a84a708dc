// The battle layer headless with the real content: waves, winning and losing, fire modes,
// damage, the freeze and the shake.

#include "battle/EffectSprite.h"
#include "battle/GunTables.h"
#include "engine/AudioRecorder.h"
#include "engine/Log.h"
#include "engine/MenuItemToggle.h"
#include "engine/SpriteBatchNode.h"
#include "tests/battle/BattleFixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

using bulwark::test::BattleTest;

// Matches by substring, so "shangdan_0" finds a recorded file whatever path or extension surrounds
// it. The count covers the whole recording, so callers take a number before the action and compare
// the difference. With no recorder it is 0 both times, and a test that expects a sound fails on
// its own numbers.
int soundsPlayed(const std::string& name) {
    eng::AudioRecorder* audio = eng::AudioRecorder::shared();
    if (audio == nullptr) {
        return 0;
    }
    return static_cast<int>(std::count_if(
        audio->calls().begin(), audio->calls().end(), [&name](const eng::AudioCall& c) {
            return c.op == eng::AudioCall::Op::PlayEffect && c.file.find(name) != std::string::npos;
        }));
}

// Puts a soldier on the field at the scale of 0.8 that the battle's own soldiers have. The
// returned pointer is for looking and adjusting only; a test stops using it once it has called
// removeEnemy.
Enemy* addSoldier(GameLayer* layer, int kind, const eng::Vec2& p) {
    Enemy* e = Enemy::createEnemy(kind, p, 0.8f, 0);
    layer->addEnemy(e);
    return e;
}

eng::Vec2 centreOf(const eng::Rect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

// Effects of `kind` now under `parent`.
int effectsOf(eng::Node* parent, int kind) {
    // Looks at the direct children only, so the caller must name the right parent: hits and misses
    // are counted under effectBatch, the reload effect under the layer itself.
    return static_cast<int>(std::count_if(parent->getChildren().begin(),
                                          parent->getChildren().end(), [kind](eng::Node* n) {
                                              // Children of other types give a null cast and are
                                              // skipped instead of being read as effects.
                                              auto* effect = dynamic_cast<EffectSprite*>(n);
                                              return effect != nullptr && effect->kind == kind;
                                          }));
}

TEST_F(BattleTest, FirstLevelSendsFiveRiflemenAndIsWonWhenTheFifthDies) {
    // Kills are compared as a difference from here, so whatever the counter holds from earlier
    // battles does not matter.
    const int killsBefore = g_CJ_KillNpc;
    open(0, 0);
    EXPECT_EQ(GameSceneNpc, 5);
    EXPECT_EQ(GameSumNpc, 0) << "all five come with the opening wave";
    ASSERT_EQ(soldiers().size(), 5u);
    const std::vector<Enemy*> wave = soldiers();
    EXPECT_EQ(std::count_if(wave.begin(), wave.end(),
                            [](Enemy* s) {
                                const eng::Vec2 p = s->getSpritePosition();
                                return p.y == 200 && std::abs(p.x - 400) <= 2; // one step walked
                            }),
              1)
        << "the fifth in the middle";

    int frames = 0;
    // The cap is 60 * 120 = 7200 frames, two minutes of battle at 60 frames a second. A level that
    // cannot be won then fails at the checks below instead of hanging the run.
    while (CanvasIndex != 50 && frames < 60 * 120) {
        closeOverlays();
        for (Enemy* s : soldiers()) {
            ASSERT_EQ(s->kind, 1);
        }
        ASSERT_EQ(GameSumNpc, 0) << "no soldier beyond the five";
        // Alive plus killed must stay 5 in every round of the loop: a soldier counted twice, lost
        // without a kill or sent in addition breaks the sum at once.
        ASSERT_EQ(GameSceneNpc + g_CJ_KillNpc - killsBefore, 5);
        eng::Vec2 p;
        bool tapped = false;
        for (Enemy* s : soldiers()) {
            // Aims at zone 0, the weak spot, of the first soldier that can be hit there. Only one
            // shot is made per round, because the gun has to charge again before the next.
            if (reachablePoint(s, 0, p)) {
                headless.tap(p);
                tapped = true;
                break;
            }
        }
        headless.step(tapped ? 12 : 1); // a single-shot gun needs 11 frames between shots
        // A tap takes two frames itself, so a round with a shot costs 2 + 12 = 14 frames and one
        // without costs 1.
        frames += tapped ? 14 : 1;
        // The win is checked from both sides: not before the last soldier is gone here, and
        // reached after the loop.
        if (GameSceneNpc > 0) {
            ASSERT_NE(CanvasIndex, 50) << "won with soldiers left";
        }
    }
    EXPECT_EQ(CanvasIndex, 50) << "the level is won";
    EXPECT_EQ(g_CJ_KillNpc - killsBefore, 5);
    EXPECT_EQ(GameSceneNpc, 0);
    EXPECT_TRUE(layer()->isBattleEnded());
}

TEST_F(BattleTest, ATargetLevelIsWonWhenItsTargetsAreKilledWhileSoldiersStillCome) {
    open(0, 6); // every soldier is a red beret; five to kill
    // g_GameNpcTem counts the targets still to kill, downwards from 5, while GameSumNpc counts the
    // soldiers still to send. This level is decided by the first and not the second.
    EXPECT_EQ(g_GameNpcTem, 5);
    EXPECT_GT(GameSumNpc, 1000) << "soldiers keep coming";
    // The second value is the upgrade level and the third the magazine bonus. Level 10 with the
    // super gun, which needs no reload, keeps the loop short and free of waiting.
    Game_Qiang_Type_Level[kSuperGun] = {0, 10, 0};
    layer()->currentGun = kSuperGun;
    int frames = 0;
    // CanvasIndex is 20 while the battle runs, 50 on the level-complete screen and 60 on the
    // game-over screen, so the loop ends on either result and the check after it tells them apart.
    while (CanvasIndex == 20 && frames < 60 * 120) {
        g_GameRoleHP = 1.0f; // the test aims; it does not dodge
        for (Enemy* s : soldiers()) {
            ASSERT_EQ(s->kind, 3);
        }
        eng::Vec2 p;
        bool tapped = false;
        for (Enemy* s : soldiers()) {
            if (reachablePoint(s, 0, p)) {
                headless.tap(p);
                tapped = true;
                break;
            }
        }
        headless.step(tapped ? 4 : 1);
        frames += tapped ? 6 : 1;
        if (g_GameNpcTem > 0) {
            ASSERT_EQ(CanvasIndex, 20) << "won with targets left";
        }
    }
    EXPECT_EQ(CanvasIndex, 50);
    EXPECT_LE(g_GameNpcTem, 0);
    EXPECT_GT(GameSumNpc, 0) << "won before the soldiers ran out";
}

TEST_F(BattleTest, ABattleIsLostByNeverShooting) {
    open(4, 0);
    closeOverlays();      // the scene's opening story
    g_GameRoleHP = 0.02f; // the last hits of a long battle
    // With no armour left each hit comes off the health, so 0.02 is used up by two hits of 0.01.
    g_GameDef = 0;
    ASSERT_TRUE(headless.runUntil([] { return CanvasIndex == 60; }, 60 * 120));
    EXPECT_LE(g_GameRoleHP, 0.0f);
    EXPECT_TRUE(layer()->isBattleEnded());
    // The battle is frozen behind the game-over screen.
    std::vector<eng::Vec2> before;
    for (Enemy* s : soldiers()) {
        before.push_back(s->getSpritePosition());
    }
    // A full second is stepped between the two position lists; a soldier still walking would make
    // them differ.
    headless.step(60);
    std::vector<eng::Vec2> after;
    for (Enemy* s : soldiers()) {
        after.push_back(s->getSpritePosition());
    }
    EXPECT_EQ(before, after);
}

TEST_F(BattleTest, ArmourTakesEveryHitBeforeHealth) {
    open(4, 0);
    // Paused, the soldiers of the wave do not attack on their own, and the direct npcHitRole calls
    // below are the sole source of damage.
    pauseGameLayer();
    Enemy* elite = addSoldier(layer(), 4, {400, 150}); // 10 per mille per hit
    g_GameRoleHP = 1.0f;
    g_GameDef = 0.003f; // smaller than one hit
    // One call need not take anything, so the loop repeats until the value has changed and then
    // stops after exactly one hit. The exact float comparison works because the variable holds
    // this same literal until it is written.
    while (g_GameDef == 0.003f) {
        elite->npcHitRole(4);
    }
    // The armour goes below zero, 0.003 - 0.01 = -0.007, and the missing 0.007 is not passed on to
    // the health. Only the next hit, which finds no armour left, reaches the health.
    EXPECT_FLOAT_EQ(g_GameDef, 0.003f - 0.01f) << "the whole hit goes to the armour";
    EXPECT_FLOAT_EQ(g_GameRoleHP, 1.0f);
    while (g_GameRoleHP == 1.0f) {
        elite->npcHitRole(4);
    }
    EXPECT_FLOAT_EQ(g_GameRoleHP, 0.99f);
    EXPECT_FLOAT_EQ(g_GameDef, 0.003f - 0.01f);
    EXPECT_EQ(layer()->hitFlash->getOpacity(), 100);

    // Behind the raised shield nothing is lost but the screen shakes.
    GameonDun = 1;
    // Fifty calls make it practically certain that at least one would have landed, so unchanged
    // health is due to the shield and not to luck.
    for (int i = 0; i < 50; ++i) {
        elite->npcHitRole(4);
    }
    EXPECT_FLOAT_EQ(g_GameRoleHP, 0.99f);
    // The shake time is set to its full 10 frames even though the hit costs nothing.
    EXPECT_EQ(dou_time, 10);
    GameonDun = 0;
}

TEST_F(BattleTest, AutomaticGunFiresTenShotsASecondUntilEmptyThenReloads) {
    open(1, 1);
    Game_Qiang_Type_Level[4] = {0, 1, 0};
    layer()->currentGun = 4;
    // Fills the magazine after the bonus has been set to 0, so the test starts from 30 rounds
    // whatever the battle loaded at its start.
    layer()->getLoaded(4);
    ASSERT_EQ(layer()->loadedRounds[4], 30);
    // Read after the load, because loading may itself take rounds from the spare ones.
    const int spare = g_GunZD[4];
    const eng::Vec2 sky(250, 460);

    headless.touchDown(sky);
    std::vector<int> shotFrames;
    int rounds = 30;
    // From the first of 30 shots to the last takes 29 * 6 = 174 frames. The remaining frames of
    // the 240 are there to show a 31st shot if the gun did not stop.
    for (int f = 0; f < 240; ++f) {
        headless.step();
        if (layer()->loadedRounds[4] != rounds) {
            // Each change must be a single round; two rounds leaving in one frame would otherwise
            // pass as one shot.
            EXPECT_EQ(layer()->loadedRounds[4], rounds - 1);
            rounds = layer()->loadedRounds[4];
            shotFrames.push_back(f);
        }
    }
    ASSERT_EQ(shotFrames.size(), 30u) << "the magazine empties and firing stops";
    for (std::size_t i = 1; i < shotFrames.size(); ++i) {
        EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], 6) << "every sixth frame";
    }
    EXPECT_FALSE(layer()->firing) << "an empty magazine stops firing until the next touch";
    EXPECT_EQ(blockData, 1) << "and starts a reload";
    // The finger stays down until here, so the stop checked above comes from the empty magazine
    // and not from a release.
    headless.touchUp(sky);
    ASSERT_TRUE(headless.runUntil([] { return blockData == 0; }, 60 * 3));
    // A reload cannot give more than is left: 20 spare rounds make a magazine of 20 and leave 0,
    // while 45 make 30 and leave 15.
    EXPECT_EQ(layer()->loadedRounds[4], std::min(30, spare));
    EXPECT_EQ(g_GunZD[4], std::max(0, spare - 30));
}

TEST_F(BattleTest, SingleShotGunTappedTwiceWithinTenFramesFiresOnce) {
    open(1, 1);
    const eng::Vec2 sky(250, 460);
    // The gun has to charge for more than ten frames before it can fire, and these 20 frames make
    // sure the first tap counts.
    headless.step(20);
    const int before = layer()->loadedRounds[0];
    headless.tap(sky);
    headless.step(4);
    headless.tap(sky); // 6 frames after the shot
    headless.step(4);
    // The second tap is dropped, not stored: four more frames pass without a late shot.
    EXPECT_EQ(layer()->loadedRounds[0], before - 1);
    headless.step(12);
    headless.tap(sky);
    headless.step(2);
    EXPECT_EQ(layer()->loadedRounds[0], before - 2) << "11 frames later it fires again";
}

TEST_F(BattleTest, APressReleasedWithinItsFrameFiresOnceByTheGunsRules) {
    // A quick click or phone tap: down and up reach the battle before the same frame's step.
    struct Case {
        int gun;
        int taps;
        // Frames stepped after each tap; 0 is raised to 1 below, since a press needs a step to be
        // carried out.
        int framesApart;
        int rounds; ///< rounds that leave the magazine
    };
    constexpr Case kCases[] = {
        {0, 1, 0, 1},  // single shot
        {0, 2, 4, 1},  // the second tap comes before the gun is ready again
        {0, 2, 12, 2}, // and after it
        {2, 1, 0, 1},  // shotgun: one round, twenty pellets
        {4, 1, 0, 1},  // automatic: one shot per tap
        {4, 3, 1, 3},
    };
    const eng::Vec2 sky(250, 460);
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "gun " << c.gun << ", " << c.taps << " taps");
        // Starts each case from fresh game data, so upgrades and rounds from the previous case do
        // not carry over. The gun's level is set after it and before open, which fills the
        // magazines by it.
        GameOpenInit();
        g_nHelpID = 100;
        Game_Qiang_Type_Level[c.gun] = {0, 1, 0};
        open(1, 1);
        layer()->currentGun = c.gun;
        headless.step(20); // the single-shot guns are ready
        const int full = layer()->loadedRounds[c.gun];
        for (int t = 0; t < c.taps; ++t) {
            // Both events arrive with no step between them. The press must be remembered until the
            // step, or a quick tap would fire nothing.
            headless.touchDown(sky);
            headless.touchUp(sky);
            headless.step(std::max(1, c.framesApart));
        }
        // A trigger left held would show here: an automatic gun would fire five more rounds in 30
        // frames.
        headless.step(30);
        EXPECT_EQ(full - layer()->loadedRounds[c.gun], c.rounds);
        EXPECT_EQ(layer()->firing, 0) << "no trigger is left held";
    }
}

TEST_F(BattleTest, APressReleasedAndPressedAgainWithinAFrameKeepsAnAutomaticGunFiring) {
    open(1, 1);
    Game_Qiang_Type_Level[4] = {0, 1, 0};
    layer()->currentGun = 4;
    const int full = layer()->loadedRounds[4];
    const eng::Vec2 sky(250, 460);
    headless.touchDown(sky);
    headless.touchUp(sky);
    // Down, up and down again reach the battle before one step. The release in the middle must not
    // cancel the later press, and the two presses must not add a shot of their own.
    headless.touchDown(sky);
    headless.step(30);
    // 30 frames at one shot in 6 are 5 rounds.
    EXPECT_EQ(full - layer()->loadedRounds[4], 5) << "held: a shot every sixth frame";
    headless.touchUp(sky);
    headless.step(30);
    EXPECT_EQ(full - layer()->loadedRounds[4], 5);
}

TEST_F(BattleTest, SuperGunNeverReloads) {
    open(1, 1);
    layer()->currentGun = kSuperGun;
    // The magazine does not change with this gun, so shots cannot be counted by rounds as in the
    // other tests; the firing sound is counted instead.
    const int magazine = layer()->loadedRounds[kSuperGun];
    const int spare = g_GunZD[kSuperGun];
    const int shotsBefore = soundsPlayed("sod_fire_8");
    headless.touchDown({250, 460});
    // 480 frames at one shot in 6 give the 80 shots expected below.
    headless.step(60 * 8);
    headless.touchUp({250, 460});
    headless.step();
    EXPECT_EQ(soundsPlayed("sod_fire_8") - shotsBefore, 80) << "10 a second for 8 s";
    EXPECT_EQ(layer()->loadedRounds[kSuperGun], magazine);
    EXPECT_EQ(g_GunZD[kSuperGun], spare);
    EXPECT_EQ(blockData, 0);
}

TEST_F(BattleTest, ShotDamageDependsOnZoneAndUpgradeLevel) {
    open(1, 1);
    pauseGameLayer();
    struct Case {
        int gun, level, zone;
        float damage;
    };
    // The figures follow from one base value for each gun. Body zones 1 to 3 take base * (1 + 0.1
    // * level), zone 0 takes base * (1 + 0.2 * level). Gun 7 has base 33: at level 5 the body
    // takes 33 * 1.5 = 49.5 and zone 0 takes 33 * 2 = 66. For the shotguns the value is that of
    // one gunFire call, which is one pellet.
    const Case cases[] = {
        {0, 1, 1, 11}, {0, 1, 0, 12},   {0, 10, 2, 20},  {0, 10, 0, 30},  {7, 5, 3, 49.5},
        {7, 5, 0, 66}, {4, 1, 0, 24},   {1, 1, 1, 19.8}, {2, 1, 1, 5.5},  {3, 1, 1, 22},
        {4, 1, 1, 22}, {5, 1, 1, 26.4}, {6, 1, 1, 30.8}, {7, 1, 1, 36.3}, {8, 1, 1, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("gun " + std::to_string(c.gun) + " level " + std::to_string(c.level) +
                     " zone " + std::to_string(c.zone));
        Enemy* target = addSoldier(layer(), 2, {400, 200});
        // Far more health than any case takes away, so the target lives and the full damage can be
        // read off.
        target->hp = target->maxHp = 1000;
        // Cover or another soldier in front would stop the shot, so the field holds only the
        // target.
        clearFieldExcept({target});
        Game_Qiang_Type_Level[c.gun] = {0, c.level, 0};
        layer()->currentGun = c.gun;
        eng::Vec2 p;
        ASSERT_TRUE(reachablePoint(target, c.zone, p));
        // Calls the hit logic directly, past the trigger, the charge and the magazine; one call is
        // one shot at the point.
        layer()->gunFire(p);
        // Not an exact comparison: 1000 - 19.8 is rounded in float before it is subtracted again.
        EXPECT_NEAR(1000 - target->hp, c.damage, 1e-3);
        EXPECT_TRUE(layer()->hitSomething);
        layer()->removeEnemy(target);
    }
}

TEST_F(BattleTest, ArmouredBossTakesDamageOnlyOnItsWeakSpot) {
    open(1, 1);
    pauseGameLayer();
    Game_Qiang_Type_Level[0] = {0, 1, 0};
    layer()->currentGun = 0;
    struct Case {
        int kind;
        // An armoured boss loses nothing from hits in zones 1 to 3 but the normal 12 in zone 0,
        // like a boss without plates.
        bool armoured; // body hits stop on the plates
    };
    for (const Case& c : {Case{12, false}, Case{13, true}, Case{14, true}, Case{15, true}}) {
        SCOPED_TRACE("boss " + std::to_string(c.kind));
        Enemy* boss = Enemy::createEnemy(c.kind, {400, 200}, 0.7f, 0);
        layer()->addEnemy(boss);
        clearFieldExcept({boss});
        const float full = boss->hp;
        int bodyHits = 0;
        // A zone can be covered by another one and offer no point to hit, so the zones that were
        // really hit are counted and the expected damage is built from that count: 11 each for
        // kind 12, so three hits take 33.
        for (int k = 1; k < 4; ++k) {
            eng::Vec2 p;
            if (reachablePoint(boss, k, p)) {
                layer()->gunFire(p);
                EXPECT_TRUE(layer()->hitSomething);
                ++bodyHits;
            }
        }
        // Without this the armoured bosses would pass with no body shot made at all.
        ASSERT_GT(bodyHits, 0);
        EXPECT_FLOAT_EQ(full - boss->hp, c.armoured ? 0 : 11 * bodyHits);
        eng::Vec2 weak;
        ASSERT_TRUE(reachablePoint(boss, 0, weak));
        const float before = boss->hp;
        const int sparks = effectsOf(layer()->effectBatch, 4);
        layer()->gunFire(weak);
        EXPECT_FLOAT_EQ(before - boss->hp, 12);
        EXPECT_EQ(effectsOf(layer()->effectBatch, 4) - sparks, 1) << "a spark on the weak spot";
        layer()->removeEnemy(boss);
    }
}

TEST_F(BattleTest, GrenadeDamagesEverySoldierItOverlapsFiftyPerZone) {
    open(1, 1);
    pauseGameLayer();
    Enemy* near1 = addSoldier(layer(), 2, {400, 150});
    Enemy* near2 = addSoldier(layer(), 2, {430, 160});
    Enemy* far = addSoldier(layer(), 2, {100, 150});
    for (Enemy* e : {near1, near2, far}) {
        e->hp = e->maxHp = 1000;
    }
    clearFieldExcept({near1, near2, far});
    Enemy* grenade = Enemy::createEnemy(300, {415, 200}, 1.0f, 0);
    layer()->addEnemy(grenade, 1000);
    // Ends the flight and fixes scale and place by hand, so the blast area is the same in each run
    // and lies over the two near soldiers.
    grenade->sprite->stopAllActions();
    grenade->sprite->setScale(1.0f);
    grenade->sprite->setPosition(415, 200);
    const eng::Rect blast = grenade->getZone(0);
    // Works out the damage independently of the battle code: 50 for each of the four zones the
    // blast touches, so a soldier touched in three zones should lose 150.
    auto expected = [&blast](Enemy* e) {
        int overlaps = 0;
        for (int k = 0; k < 4; ++k) {
            overlaps += blast.intersectsRect(e->getZone(k)) ? 1 : 0;
        }
        return 50.0f * static_cast<float>(overlaps);
    };
    // Measured before the blast, while the soldiers still stand as they were placed.
    const float e1 = expected(near1), e2 = expected(near2), e3 = expected(far);
    // These three guard the setup: if the sprites' sizes changed so that the near soldiers were
    // missed or the far one touched, the comparisons below would prove nothing.
    ASSERT_GT(e1, 0);
    ASSERT_GT(e2, 0);
    ASSERT_EQ(e3, 0);
    // Runs the landing directly instead of waiting for the flight.
    grenade->animateOver();
    EXPECT_FLOAT_EQ(1000 - near1->hp, e1);
    EXPECT_FLOAT_EQ(1000 - near2->hp, e2);
    EXPECT_FLOAT_EQ(far->hp, 1000);
    // The pointer is only compared here and not followed, because the grenade may be gone once the
    // battle has dropped it.
    EXPECT_EQ(std::count_if(layer()->getArrayForEnemy().begin(), layer()->getArrayForEnemy().end(),
                            [grenade](const eng::Ref<Enemy>& e) { return e.get() == grenade; }),
              0)
        << "the grenade leaves the battle when it lands";
}

TEST_F(BattleTest, AThrownGrenadeCostsOneAndLandsWhereTapped) {
    open(1, 1);
    headless.step(2);
    Enemy* target = addSoldier(layer(), 2, {600, 150});
    target->hp = target->maxHp = 1000;
    pauseGameLayer();
    clearFieldExcept({target});
    // The battle must run again for the throw and the flight; the pause only covered the clearing
    // of the field.
    resumeGameLayer();
    GameLeiFire = 1;
    layer()->currentGun = kGrenadeGun;
    const int grenades = g_GameLeiPack;
    const eng::Vec2 p = centreOf(target->getZone(1));
    target->unscheduleUpdate(); // it stands still for the throw
    // Read before the tap, because a touch moves the weapon along with the finger.
    const float weaponX = layer()->weapon->getZone(0).origin.x;
    headless.tap(p);
    EXPECT_EQ(g_GameLeiPack, grenades - 1);
    Enemy* grenade = nullptr;
    for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
        grenade = e->kind == 300 ? e.get() : grenade;
    }
    ASSERT_NE(grenade, nullptr);
    // One frame after leaving the bottom of the screen below the gun (not under the finger).
    EXPECT_NEAR(grenade->getSpritePosition().x, weaponX, 15.0f);
    EXPECT_LT(grenade->getSpritePosition().y, 40.0f);
    // 1.5 s are 90 frames, so 100 include the landing and leave a small margin.
    headless.step(100); // a 1.5 s flight
    EXPECT_GT(1000 - target->hp, 0);
    // How many zones the blast touches depends on the pose, so only the step of 50 per zone is
    // checked, not a fixed total.
    EXPECT_EQ(static_cast<int>(1000 - target->hp) % 50, 0);
}

TEST_F(BattleTest, TheScreenShakeEndsOneFrameAfterItsTimeRunsOut) {
    open(1, 1);
    // The count goes down by one each frame: 9 steps leave 1 and the layer is still displaced; the
    // tenth brings it to 0 and the layer back to the origin.
    dou_time = 10;
    headless.step(9);
    EXPECT_EQ(dou_time, 1);
    EXPECT_NE(layer()->getPosition(), eng::Vec2(0, 0));
    headless.step();
    EXPECT_EQ(dou_time, 0);
    EXPECT_EQ(layer()->getPosition(), eng::Vec2(0, 0));
    // The position must also stay at the origin afterwards, since a leftover offset would shift
    // the whole battle for good.
    headless.step(5);
    EXPECT_EQ(layer()->getPosition(), eng::Vec2(0, 0));
}

TEST_F(BattleTest, AShakenBattleShowsItsBackgroundToTheScreensEdges) {
    // Points of the screen's edges that no HUD element covers (x, y from the top row).
    constexpr int kEdgePoints[][2] = {{0, 190}, {0, 260}, {799, 90},  {799, 170},
                                      {260, 0}, {340, 0}, {260, 479}, {330, 479}};
    for (int scene = 0; scene < 5; ++scene) {
        GameOpenInit();
        g_nHelpID = 100;
        open(scene, 1);
        pauseGameLayer(); // the layer stays where it is put
        // The layer is moved by 5 in both directions, once to each corner. The background has to
        // reach at least that far beyond the screen on each side, or a strip at the edge stays
        // black.
        for (const eng::Vec2 offset : {eng::Vec2(5, 5), eng::Vec2(-5, -5)}) {
            SCOPED_TRACE(::testing::Message() << "scene " << scene << " shaken by " << offset.x);
            layer()->setPosition(offset);
            headless.step();
            const eng::Image frame = headless.frame();
            for (const auto& [x, y] : kEdgePoints) {
                // The image is stored row by row with four bytes per pixel, so at a width of 800
                // the point (0, 190) starts at byte 190 * 800 * 4 = 608000. The cast to size_t
                // comes before the multiplication.
                const uint8_t* px = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
                // Alpha is left out of the sum, as an opaque black pixel would otherwise count as
                // drawn.
                EXPECT_GT(px[0] + px[1] + px[2], 0) << "black at (" << x << ", " << y << ")";
            }
        }
        resumeGameLayer();
    }
}

TEST_F(BattleTest, WhilePausedNothingMovesAndEverythingGoesOnWhereItStopped) {
    open(1, 1);
    headless.step(30);
    GameLeiFire = 1;
    layer()->currentGun = kGrenadeGun;
    headless.tap(500, 300); // a grenade starts its 1.5 s flight
    Enemy* grenade = nullptr;
    for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
        if (e->kind == 300) {
            grenade = e.get();
        }
    }
    ASSERT_NE(grenade, nullptr);
    // The battle drops the grenade when it lands, but its parent is read after that. The extra
    // reference keeps the object alive until the release at the end; between the two only EXPECT
    // checks are used, so a failed one does not skip the release.
    grenade->retain();
    headless.step(30);

    struct Snapshot {
        std::vector<eng::Vec2> positions;
        std::vector<int> timers, frames;
        // Compares the three lists by size and content, so an enemy that appears or disappears
        // during the pause is noticed as well.
        bool operator==(const Snapshot&) const = default;
    };
    auto snapshot = [this] {
        Snapshot s;
        for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
            s.positions.push_back(e->getSpritePosition());
            s.timers.push_back(e->timer);
            // An enemy may have no sprite; -1 stands for its frame so that the lists keep one
            // entry per enemy.
            s.frames.push_back(e->sprite ? e->sprite->GetSequenceIndex() : -1);
        }
        s.positions.push_back(layer()->weapon->getSpritePosition());
        return s;
    };
    pauseGameLayer();
    const Snapshot frozen = snapshot();
    const float grenadeRotation = grenade->sprite->getRotation();
    // More than twice the 90 frames of a whole flight, so a grenade still flying in the pause
    // would have landed.
    headless.step(200);
    EXPECT_EQ(snapshot(), frozen) << "nothing in the battle moves";
    EXPECT_EQ(grenade->sprite->getRotation(), grenadeRotation);
    resumeGameLayer();
    // About 30 frames were flown before the pause. With the tap and these 55 the grenade is at
    // about 87 of its 90 frames and still in the battle; the ten that follow take it past the end.
    headless.step(55);
    EXPECT_NE(grenade->getParent(), nullptr) << "the flight goes on where it stopped";
    headless.step(10);
    EXPECT_EQ(grenade->getParent(), nullptr) << "and ends 1.5 s of battle time after the throw";
    grenade->release();
}

TEST_F(BattleTest, SlotsAreClearedWhenTheBattleGoes) {
    open(1, 1);
    Global* global = Singleton<Global>::instance();
    EXPECT_NE(global->gameLayer, nullptr);
    EXPECT_NE(global->gameScene, nullptr);
    // Replaces the battle by an empty scene. The global slots are plain pointers for the rest of
    // the game, so they must be null once their objects are gone.
    headless.run(eng::Scene::create());
    headless.step(2);
    EXPECT_EQ(global->gameLayer, nullptr);
    EXPECT_EQ(global->gameScene, nullptr);
    EXPECT_EQ(GameLayer::shareScreenLayers(), nullptr);
}

TEST_F(BattleTest, AnEnemyWithoutItsAnimationIsLoggedOnceAndGoesOn) {
    open(1, 1);
    std::vector<std::string> lines;
    eng::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    const int alive = GameSceneNpc, toSend = GameSumNpc;
    // Two such enemies are created, because a single one could not show that the message is
    // limited to once.
    for (int i = 0; i < 2; ++i) {
        Enemy* ghost = Enemy::createEnemy(99, {300, 150}, 0.8f, 0);
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->sprite, nullptr);
        layer()->addEnemy(ghost);
        // The hit test must answer false without a sprite to measure, not reach through the null
        // pointer.
        EXPECT_FALSE(ghost->isHit(0, {300, 150}));
    }
    // Lets the battle update the two enemies for half a second, so the missing sprite is met in
    // the frame code too.
    headless.step(30);
    eng::setLogSink(nullptr);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("without its animation") != std::string::npos;
                            }),
              1);
    GameSceneNpc = alive;
    GameSumNpc = toSend;
}

TEST_F(BattleTest, AReloadTakesWhatTheMagazineNeedsFromTheSpareRounds) {
    open(1, 1);
    pauseGameLayer();
    struct Case {
        // The capacity is the gun's base magazine plus the bonus; gun 1 with a bonus of 5 holds 15
        // + 5 = 20.
        int gun, bonus, loaded, spare, loadedAfter, spareAfter;
    };
    // Gun 0 holds 10. With 3 loaded it needs 7: from 8 spare rounds it takes 7 and leaves 1, from
    // 5 it takes all and ends at 8. With no spare rounds at all the magazine is filled to 10 for
    // nothing, so the player is not left without a shot. Gun 8 is filled to 30 and its spare count
    // is not touched.
    const Case cases[] = {
        {0, 0, 0, 50, 10, 40}, {0, 0, 3, 8, 10, 1},  {0, 0, 3, 5, 8, 0},  {0, 0, 3, 1, 4, 0},
        {0, 0, 3, 0, 10, 0},   {1, 5, 19, 2, 20, 1}, {8, 0, 0, 0, 30, 0}, {8, 0, 12, 50, 30, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("gun " + std::to_string(c.gun) + " loaded " + std::to_string(c.loaded) +
                     " spare " + std::to_string(c.spare));
        Game_Qiang_Type_Level[c.gun] = {0, 1, c.bonus};
        layer()->loadedRounds[c.gun] = c.loaded;
        g_GunZD[c.gun] = c.spare;
        layer()->getLoaded(c.gun);
        EXPECT_EQ(layer()->loadedRounds[c.gun], c.loadedAfter);
        EXPECT_EQ(g_GunZD[c.gun], c.spareAfter);
    }
}

TEST_F(BattleTest, AReloadStartsOnlyWithRoomInTheMagazineAndAGunInHand) {
    open(1, 1);
    Game_Qiang_Type_Level[0] = {0, 1, 0};
    layer()->currentGun = 0;
    layer()->loadedRounds[0] = 10;
    layer()->creatBlock();
    // Effect 5 is the one a running reload shows; it hangs under the layer, not in effectBatch.
    EXPECT_EQ(effectsOf(layer(), 5), 0) << "a full magazine";
    EXPECT_EQ(blockData, 0);

    layer()->currentGun = kGrenadeGun;
    // Gun 0 is left empty on purpose: the refusal must come from the grenade in hand and not from
    // a full magazine.
    layer()->loadedRounds[0] = 0;
    layer()->creatBlock();
    EXPECT_EQ(effectsOf(layer(), 5), 0) << "grenades are not reloaded";

    layer()->currentGun = 0;
    layer()->loadedRounds[0] = 9;
    const int spare = g_GunZD[0];
    layer()->creatBlock();
    EXPECT_EQ(effectsOf(layer(), 5), 1) << "one round short";
    EXPECT_EQ(blockData, 1);
    // Asked a second time while blockData is still 1; a second effect would mean two reloads
    // sharing the same spare rounds.
    layer()->creatBlock();
    EXPECT_EQ(effectsOf(layer(), 5), 1) << "one reload at a time";
    ASSERT_TRUE(headless.runUntil([] { return blockData == 0; }, 60 * 3));
    EXPECT_EQ(layer()->loadedRounds[0], 10);
    // Nine rounds were loaded, so only one leaves the spare ones.
    EXPECT_EQ(g_GunZD[0], spare - 1);
    // The reload sounds by fire mode: gun 0 is single shot (1), gun 4 automatic (0).
    Game_Qiang_Type_Level[4] = {0, 1, 0};
    layer()->currentGun = 4;
    layer()->loadedRounds[4] = 0;
    const int automatic = soundsPlayed("shangdan_0"), single = soundsPlayed("shangdan_1");
    // The sound is expected from the call itself, as no frame is stepped before the counts are
    // compared.
    layer()->creatBlock();
    EXPECT_EQ(soundsPlayed("shangdan_0") - automatic, 1);
    EXPECT_EQ(soundsPlayed("shangdan_1") - single, 0);
}

TEST_F(BattleTest, TheReloadHintComesWhenAShotLeavesExactlyTwoRounds) {
    open(0, 0);
    layer()->helpPending = 0; // the first page waits; the test asks only for the hint
    // Four rounds put the limit within two shots: the first leaves 3 and asks for nothing, the
    // second leaves 2 and asks for page 1.
    layer()->loadedRounds[0] = 4;
    const eng::Vec2 sky(250, 460);
    // Charges the gun; without these frames the tap would not fire.
    headless.step(12);
    headless.tap(sky); // fires in its first frame
    ASSERT_EQ(layer()->loadedRounds[0], 3);
    EXPECT_FALSE(layer()->helpPending) << "three rounds left";
    EXPECT_EQ(g_nHelpID, 0);
    headless.step(12);
    headless.tap(sky);
    ASSERT_EQ(layer()->loadedRounds[0], 2);
    EXPECT_TRUE(layer()->helpPending);
    EXPECT_EQ(g_nHelpID, 1);
    EXPECT_EQ(layer()->helpDelay, 10 - 1) << "asked 10 frames ahead, one has passed";
}

TEST_F(BattleTest, AShotSoldierFlinchesForSixFramesAndAWeakSpotKillCounts) {
    open(1, 1);
    pauseGameLayer();
    Game_Qiang_Type_Level[0] = {0, 1, 0};
    layer()->currentGun = 0; // 11 on the body, 12 on the weak spot
    struct Case {
        int kind, zone;
        float hp;
        // flinches: state 5 with a timer of 6. combo: the weak-spot hit killed the target. mark:
        // the weak-spot hit left it alive, which shows effect 24. A body hit gives neither of the
        // last two.
        bool flinches, combo, mark;
    };
    // The health values sit right at the limit. A kind 2 soldier with 12 dies from the 12 of the
    // weak spot and raises the combo; a kind 3 with 12.5 keeps 0.5 and is marked instead. A body
    // shot of 11 that kills exactly raises no combo. Kind 4 does not flinch in either of its
    // cases.
    const Case cases[] = {
        {1, 1, 100, true, false, false},  {1, 0, 100, true, false, true},
        {2, 0, 12, true, true, false},    {2, 2, 11, true, false, false},
        {3, 0, 12.5f, true, false, true}, {4, 0, 100, false, false, true},
        {4, 0, 12, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " zone " + std::to_string(c.zone) + " hp " +
                     std::to_string(c.hp));
        Enemy* target = addSoldier(layer(), c.kind, {400, 200});
        target->hp = c.hp;
        target->state = 0;
        // A known state and timer to start from: a target that does not flinch must come out with
        // 0 and 40 unchanged.
        target->timer = 40;
        clearFieldExcept({target});
        eng::Vec2 p;
        ASSERT_TRUE(reachablePoint(target, c.zone, p));
        const int combo = g_GameCarom;
        const int marks = effectsOf(layer()->effectBatch, 24);
        const int sparks = effectsOf(layer()->effectBatch, 4);
        const int smallHits = effectsOf(layer()->effectBatch, 3);
        layer()->gunFire(p);
        // A mecha shows a small hit, the others a spark.
        EXPECT_EQ(effectsOf(layer()->effectBatch, 4) - sparks, c.kind == 4 ? 0 : 1);
        EXPECT_EQ(effectsOf(layer()->effectBatch, 3) - smallHits, c.kind == 4 ? 1 : 0);
        EXPECT_EQ(target->state, c.flinches ? 5 : 0);
        EXPECT_EQ(target->timer, c.flinches ? 6 : 40);
        EXPECT_EQ(g_GameCarom - combo, c.combo ? 1 : 0) << "a kill by the weak spot";
        EXPECT_EQ(effectsOf(layer()->effectBatch, 24) - marks, c.mark ? 1 : 0)
            << "a weak-spot hit that leaves the target alive is marked";
        layer()->removeEnemy(target);
    }
}

TEST_F(BattleTest, AShotMissileLosesFiveMoreAndDeadObjectsAreShotThrough) {
    open(1, 1);
    pauseGameLayer();
    Game_Qiang_Type_Level[0] = {0, 1, 0};
    layer()->currentGun = 0;
    for (int kind : {302, 303}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        g_DaoDanCreat = 0;
        Enemy* missile = Enemy::createEnemy(kind, {300, 300}, 0, 0);
        layer()->addEnemy(missile, 1000);
        // Stops the flight and sets size and angle by hand, so the missile holds still and its
        // zone can be found.
        missile->sprite->stopAllActions();
        missile->sprite->setScale(1.5f);
        missile->sprite->setRotation(0);
        missile->hp = 100;
        clearFieldExcept({missile});
        eng::Vec2 p;
        ASSERT_TRUE(reachablePoint(missile, 0, p));
        layer()->gunFire(p);
        // A missile loses a flat 5, although the same gun takes 12 from zone 0 of a soldier.
        EXPECT_FLOAT_EQ(missile->hp, 95);
        layer()->removeEnemy(missile);
    }
    // A soldier already at 0 health lets the shot through to the one behind it.
    Enemy* dead = addSoldier(layer(), 2, {400, 200});
    Enemy* behind = addSoldier(layer(), 2, {400, 200});
    clearFieldExcept({dead, behind});
    eng::Vec2 p;
    // The point is looked up while the front soldier still has health, so it is one where he would
    // have taken the shot. Only then is he set to 0.
    ASSERT_TRUE(reachablePoint(dead, 1, p));
    dead->hp = 0;
    behind->hp = 100;
    layer()->gunFire(p);
    EXPECT_FLOAT_EQ(dead->hp, 0);
    // The soldier behind takes the normal body damage of 11, with no loss for the one passed
    // through.
    EXPECT_FLOAT_EQ(behind->hp, 100 - 11);
}

TEST_F(BattleTest, EveryBattleStartsWithFiveGrenadesTwoAirSupportsAndItsTutorial) {
    struct Case {
        int scene, level, helpID;
    };
    for (const Case& c :
         {Case{0, 0, 0}, Case{0, 1, 5}, Case{0, 2, 7}, Case{0, 3, 100}, Case{2, 1, 100}}) {
        SCOPED_TRACE("level " + std::to_string(c.scene) + "-" + std::to_string(c.level));
        // The globals get values that differ from the expected ones, so the checks show that open
        // sets them and does not just leave them as they were.
        g_nHelpID = 100;
        g_GameLeiPack = 0;
        g_GameKxPack = 9;
        open(c.scene, c.level);
        EXPECT_EQ(g_nHelpID, c.helpID);
        EXPECT_EQ(g_GameLeiPack, 5);
        EXPECT_EQ(g_GameKxPack, 2);
        EXPECT_FLOAT_EQ(g_GameRoleHP, 1.0f);
        EXPECT_EQ(layer()->weapon->getZOrder(), 1100) << "the gun in front of everything";
        EXPECT_FLOAT_EQ(layer()->crosshair->getScale(), 0.5f);
        for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
            // The draw order comes from the height on the screen: an object at y = 150 gets 480 -
            // 150 = 330 and covers one at y = 200 with 280. Objects on the field stay well below
            // the weapon's 1100.
            EXPECT_EQ(e->getZOrder(), static_cast<int>(480 - e->getSpritePosition().y))
                << "lower objects drawn in front";
            if (e->kind >= 1 && e->kind <= 4) {
                EXPECT_FLOAT_EQ(e->sprite->getScale(), 0.8f) << "a soldier's size";
            }
        }
        constexpr int kMagazines[9] = {10, 15, 20, 20, 30, 30, 30, 30, 30};
        for (int g = 0; g < 9; ++g) {
            EXPECT_EQ(layer()->loadedRounds[g],
                      kMagazines[g] + Game_Qiang_Type_Level[g].magazineBonus)
                << "gun " << g;
            // The first magazine is taken out of 50 rounds: gun 0 without a bonus has 10 loaded
            // and 40 spare. The super gun keeps its 50.
            EXPECT_EQ(g_GunZD[g], g == kSuperGun ? 50 : 50 - layer()->loadedRounds[g]);
        }
    }
}

TEST_F(BattleTest, TutorialPagesAreAskedForOnlyOnTheirLevelsAndBelowTheirLastStep) {
    struct Case {
        int scene, level, step;
        bool asked;
    };
    // The cases stand on both sides of each limit. Level 0-0 takes steps below 5, level 0-1 below
    // 8 and level 0-2 below 10; levels 0-3 and 1-0 refuse even step 1.
    const Case cases[] = {
        {0, 0, 4, true}, {0, 0, 5, false},  {0, 1, 7, true},  {0, 1, 8, false},
        {0, 2, 9, true}, {0, 2, 10, false}, {0, 3, 1, false}, {1, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.scene) + "-" + std::to_string(c.level) + " step " +
                     std::to_string(c.step));
        open(c.scene, c.level);
        layer()->helpPending = 0;
        g_nHelpID = 100;
        layer()->InCreatHelp(c.step, 7);
        EXPECT_EQ(layer()->helpPending != 0, c.asked);
        EXPECT_EQ(g_nHelpID, c.asked ? c.step : 100);
        if (c.asked) {
            // A second request while one is waiting changes neither the page nor the delay of the
            // first.
            layer()->InCreatHelp(1, 3);
            EXPECT_EQ(g_nHelpID, c.step) << "one page waits at a time";
            EXPECT_EQ(layer()->helpDelay, 7);
        }
    }
}

TEST_F(BattleTest, TheComboEndsWhenMoreThanTwoHundredFramesPass) {
    open(1, 1);
    g_GameCarom = 3;
    g_GameCaromSleep = 0;
    // The limit is passed at 201, not 200: after 200 frames the combo still stands, and the next
    // frame clears both the combo and its timer.
    headless.step(200);
    EXPECT_EQ(g_GameCarom, 3);
    EXPECT_EQ(g_GameCaromSleep, 200);
    headless.step();
    EXPECT_EQ(g_GameCarom, 0);
    EXPECT_EQ(g_GameCaromSleep, 0);
}

TEST_F(BattleTest, PeriodicSpawnsComeEveryFiftyFirstFrameWhileAtMostSixAreAlive) {
    open(1, 1);
    const int realAlive = GameSceneNpc;
    struct Case {
        int alive;
        bool spawns;
    };
    for (const Case& c : {Case{6, true}, Case{7, false}, Case{realAlive, true}}) {
        SCOPED_TRACE("alive " + std::to_string(c.alive));
        // The count is overwritten without adding or removing soldiers, as the spawn rule looks
        // only at the number.
        GameSceneNpc = c.alive;
        // Switched on again for each case, because the case with seven alive turns it off.
        layer()->spawning = 1;
        layer()->spawnTimer = 0;
        const int toSend = GameSumNpc;
        // The timer starts at 0, so 50 frames bring no soldier and the next one does.
        headless.step(50);
        EXPECT_EQ(GameSumNpc, toSend) << "not yet";
        headless.step();
        EXPECT_EQ(GameSumNpc, toSend - (c.spawns ? 1 : 0));
        if (!c.spawns) {
            EXPECT_FALSE(layer()->spawning) << "more than six alive stops the spawns";
        }
        GameSceneNpc -= c.spawns ? 1 : 0;
    }
    GameSceneNpc = realAlive + 1;
}

TEST_F(BattleTest, TheWeaponFollowsTheFingerAndStaysBelowItsTop) {
    open(1, 1);
    pauseGameLayer();
    struct Case {
        eng::Vec2 finger, weapon;
    };
    // The weapon stands 100 to the right of the finger and no higher than 155: a finger at (300,
    // 400) gives (400, 155), while one at (200, 154) is below the limit and gives (300, 154).
    for (const Case& c : {Case{{300, 400}, {400, 155}}, Case{{200, 154}, {300, 154}},
                          Case{{100, 156}, {200, 155}}}) {
        layer()->setTouchDown(c.finger);
        EXPECT_EQ(layer()->weapon->getSpritePosition(), c.weapon);
        layer()->firing = 0;
    }
    headless.touchDown({500, 300});
    headless.touchMove({610, 420});
    EXPECT_EQ(layer()->weapon->getSpritePosition(), eng::Vec2(710, 155));
    // The aim stays exactly under the finger; only the weapon is shifted and limited.
    EXPECT_EQ(layer()->aimPoint, eng::Vec2(610, 420));
    headless.touchUp({610, 420});
}

TEST_F(BattleTest, ASingleShotGunFiresOnlyWhenMoreThanTenFramesHaveCharged) {
    open(1, 1);
    pauseGameLayer();
    struct Case {
        int gun, charge;
        bool fires;
    };
    // A charge of 10 is one too few and 11 is enough. The loop below adds each gun with a charge
    // of 0, where only the automatic ones may fire.
    std::vector<Case> cases = {{0, 10, false}, {0, 11, true}, {2, 10, false}, {2, 11, true}};
    for (int gun = 0; gun < 9; ++gun) {
        cases.push_back({gun, 0, gun >= 4}); // guns 4 … 8 are automatic
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("gun " + std::to_string(c.gun) + " charge " + std::to_string(c.charge));
        layer()->currentGun = c.gun;
        // Cleared each time, or the trigger of the previous case would pass for a shot of this
        // one.
        layer()->firing = 0;
        layer()->charge = c.charge;
        layer()->setTouchDown({250, 460});
        EXPECT_EQ(layer()->firing != 0, c.fires);
    }
}

TEST_F(BattleTest, StoriesOpenTheirLevelsAndCloseTheirLevels) {
    struct Case {
        int scene, level;
        int opening, closing; // JuQing_type; -1 none
    };
    const Case cases[] = {
        {0, 0, -1, -1}, {0, 2, -1, 3},  {0, 3, 4, -1},  {0, 7, -1, 6},  {1, 0, 7, -1},
        {1, 7, -1, 9},  {2, 0, 10, -1}, {2, 7, -1, 12}, {3, 0, 13, -1}, {3, 7, -1, 15},
        {4, 0, 16, -1}, {4, 6, -1, -1}, {4, 7, -1, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.scene) + "-" + std::to_string(c.level));
        // On these levels a boss's entrance has its own story, numbered one below the closing one:
        // level 0-2 shows 2 on entry and 3 after the win.
        const bool boss = c.level == 7 || (c.scene == 0 && c.level == 2);
        JuQing_type = -1;
        open(c.scene, c.level);
        if (!boss) {
            EXPECT_EQ(JuQing_type, c.opening);
            EXPECT_EQ(overlayShown(), c.opening >= 0);
        } else { // the boss's entrance tells the story just before the closing one
            EXPECT_EQ(JuQing_type, c.closing - 1);
            EXPECT_TRUE(overlayShown());
        }
        closeOverlays();
        JuQing_type = -1;
        // Ends the level directly. With a closing story CanvasIndex stays at 20 and the story
        // comes first; without one the next frame shows screen 50.
        layer()->gameSuccess();
        headless.step();
        EXPECT_EQ(JuQing_type, c.closing);
        EXPECT_EQ(CanvasIndex, c.closing >= 0 ? 20 : 50) << "a story, or the level-complete screen";
        closeOverlays();
    }
}

TEST_F(BattleTest, ATargetLevelIsWonInTheFrameItsLastTargetFalls) {
    open(0, 5);
    g_GameNpcTem = 1;
    headless.step(3);
    EXPECT_EQ(CanvasIndex, 20) << "one target left";
    // No soldier is shot here: the count reaching 0 is enough for the win, and it is noticed in
    // the very next frame.
    g_GameNpcTem = 0;
    headless.step();
    EXPECT_EQ(CanvasIndex, 50);
    EXPECT_TRUE(layer()->isBattleEnded());
}

TEST_F(BattleTest, ATutorialPageOpensExactlyItsDelayAfterTheRequest) {
    open(0, 1);
    layer()->helpPending = 0;
    // Page 6 with a delay of 7 frames: still closed after six steps, open after the seventh.
    layer()->InCreatHelp(6, 7);
    headless.step(6);
    EXPECT_FALSE(overlayShown()) << "six frames";
    EXPECT_TRUE(layer()->helpPending);
    headless.step();
    EXPECT_TRUE(overlayShown()) << "the seventh";
    EXPECT_FALSE(layer()->helpPending);
    EXPECT_EQ(g_nHelpID, 6);
}

TEST_F(BattleTest, WithNoGrenadeLeftATapThrowsNothingAndTheGunComesBack) {
    open(1, 1);
    headless.step();
    // The gun that is to return once the grenades are gone; the frame after the failed throw
    // copies it back to currentGun.
    layer()->savedGun = 0;
    layer()->currentGun = kGrenadeGun;
    GameLeiFire = 1;
    // Sets the button as if the player had armed a grenade, so that its return to 0 below is a
    // real change.
    hud()->leiToggle->setSelectedIndex(1); // armed
    g_GameLeiPack = 0;
    layer()->setTouchDown({500, 300});
    EXPECT_EQ(g_GameLeiPack, 0);
    for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
        EXPECT_NE(e->kind, 300) << "no grenade thrown";
    }
    layer()->firing = 0;
    headless.step();
    EXPECT_EQ(GameLeiFire, 0) << "disarmed";
    EXPECT_EQ(hud()->leiToggle->getSelectedIndex(), 0u) << "the grenade button shows it";
    EXPECT_EQ(layer()->currentGun, 0) << "the saved gun is back";
}

TEST_F(BattleTest, ASingleShotGunShowsItsIdleActionAgainFourFramesAfterTheShot) {
    open(1, 1);
    headless.step(12);
    layer()->currentGun = 1;
    headless.touchDown({250, 460}); // gun 1 fires on the next frame: action 3
    // The shot falls in this frame. Action 3 is still shown two frames later and gives way to the
    // idle action 2 in the one after, the fourth counting the shot's own.
    headless.step();
    ASSERT_EQ(layer()->loadedRounds[1], layer()->getDanJiaSum(1) - 1);
    EXPECT_EQ(layer()->weapon->sprite->GetActionIndex(), 3);
    headless.step(2);
    EXPECT_EQ(layer()->weapon->sprite->GetActionIndex(), 3) << "still firing";
    headless.step();
    EXPECT_EQ(layer()->weapon->sprite->GetActionIndex(), 2) << "idle while the finger stays";
    headless.touchUp({250, 460});
}

TEST_F(BattleTest, TheBackKeyDoesNothingInTheBattleOnceItHasEnded) {
    // Both endings are tried, since each sets its own screen, 50 or 60, and the key must leave
    // either one as it is.
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        open(1, 1);
        headless.step();
        if (won) {
            layer()->gameSuccess();
        } else {
            layer()->gameOver();
        }
        headless.step();
        ASSERT_EQ(CanvasIndex, won ? 50 : 60);
        headless.key(bulwark::test::Key::Back);
        EXPECT_EQ(Singleton<Global>::instance()->pauseLayer, nullptr) << "no pause screen";
        EXPECT_EQ(CanvasIndex, won ? 50 : 60);
    }
}

TEST_F(BattleTest, APeriodicSpawnNeedsASoldierStillToSendAndWithFiveAliveAsksForTheGrenadePage) {
    open(0, 1); // the level whose tutorial has the grenade page
    layer()->helpPending = 0;
    GameSumNpc = 0;
    const int alive = GameSceneNpc;
    // The soldiers still to send are checked before anything is created, so the count does not
    // fall below 0.
    layer()->createLevelEnem();
    EXPECT_EQ(GameSceneNpc, alive) << "nothing left to send";
    EXPECT_EQ(GameSumNpc, 0);
    struct Case {
        int aliveBefore;
        bool asks;
    };
    // The limit is tested on the number after the spawn: 3 become 4 and nothing is asked, 4 become
    // 5 and page 2 is requested.
    for (const Case& c : {Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE("alive " + std::to_string(c.aliveBefore));
        layer()->helpPending = 0;
        g_nHelpID = 1;
        GameSceneNpc = c.aliveBefore;
        GameSumNpc = 3;
        layer()->createLevelEnem();
        EXPECT_EQ(GameSceneNpc, c.aliveBefore + 1);
        EXPECT_EQ(GameSumNpc, 2);
        EXPECT_EQ(layer()->helpPending != 0, c.asks) << "more than four alive";
        EXPECT_EQ(g_nHelpID, c.asks ? 2 : 1);
    }
    // The two cases each added a real soldier, so the overwritten count is set to the true number
    // again.
    GameSceneNpc = alive + 2;
}

TEST_F(BattleTest, TheFirstLevelsFirstPageOpensTwentyFramesIntoTheBattle) {
    open(0, 0); // its first frame has run
    // Starts at 1 for the frame that open has already run, so that the result counts from the
    // beginning of the battle.
    int frames = 1;
    while (!overlayShown() && frames < 100) {
        headless.step();
        ++frames;
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(g_nHelpID, 0);
}

TEST_F(BattleTest, AShotgunShotIsTwentyPellets) {
    open(1, 1);
    pauseGameLayer();
    // Without arguments the whole field is emptied, so no pellet can hit anything.
    clearFieldExcept();
    layer()->currentGun = 3;
    layer()->charge = 11;
    const int misses = effectsOf(layer()->effectBatch, 1);
    // The press is taken while the battle is paused, with the charge set just above its limit of
    // 10; the shot itself comes with the single frame stepped after the resume.
    layer()->setTouchDown({400, 460}); // the sky: every pellet misses
    ASSERT_TRUE(layer()->firing);
    resumeGameLayer();
    headless.step();
    // Effect 1 is a miss. One frame brings 20 of them, one for each pellet.
    EXPECT_EQ(effectsOf(layer()->effectBatch, 1) - misses, 20);
    std::set<float> xs;
    for (eng::Node* child : layer()->effectBatch->getChildren()) {
        auto* e = dynamic_cast<EffectSprite*>(child);
        if (e != nullptr && e->kind == 1) {
            EXPECT_LE(std::abs(e->getPositionX() - 400), 61);
            xs.insert(e->getPositionX());
        }
    }
    // The places are random and two pellets may share one, so more than 10 different ones out of
    // 20 are enough.
    EXPECT_GT(xs.size(), 10u) << "the pellets spread";
    EXPECT_EQ(layer()->loadedRounds[3], layer()->getDanJiaSum(3) - 1) << "one round for all";
}

TEST_F(BattleTest, BehindTheRaisedShieldTouchesNeitherAimNorFire) {
    open(1, 1);
    // Charges the gun first, so that it is the shield and not a missing charge that stops the
    // shot.
    headless.step(12);
    GameonDun = 1;
    const eng::Vec2 aim = layer()->aimPoint;
    const eng::Vec2 crosshair = layer()->crosshair->getPosition();
    headless.touchDown({300, 300});
    headless.touchMove({320, 310});
    headless.step();
    EXPECT_FALSE(layer()->firing);
    EXPECT_EQ(layer()->aimPoint, aim);
    EXPECT_EQ(layer()->crosshair->getPosition(), crosshair);
    headless.touchUp({320, 310});
    GameonDun = 0;
}

TEST_F(BattleTest, TheHitFlashFadesOutAfterAHit) {
    open(1, 1);
    EXPECT_EQ(layer()->hitFlash->getOpacity(), 0) << "no flash before the first hit";
    GameonDun = 1;                      // no further hit restarts the flash
    layer()->hitFlash->setOpacity(100); // as a hit leaves it
    headless.step();
    // The fade begins above the value the hit has set, so after one frame the flash is brighter
    // than before.
    EXPECT_GT(layer()->hitFlash->getOpacity(), 100) << "the fade starts";
    // Together with the frame before these are 44 frames, or about 0.73 s, just past the end of
    // the 0.7 s fade.
    headless.step(43); // 0.7 s
    EXPECT_EQ(layer()->hitFlash->getOpacity(), 0);
    GameonDun = 0;
}

TEST_F(BattleTest, PeriodicSoldiersComeInJustOutsideEitherEdgeAtTheirHeight) {
    open(1, 1);
    pauseGameLayer();
    int left = 0, right = 0;
    float lowest = 1000;
    for (int i = 0; i < 200; ++i) {
        // Refilled in each round, because every spawn takes one and none would come at 0.
        GameSumNpc = 5;
        const std::size_t before = layer()->getArrayForEnemy().size();
        layer()->createLevelEnem();
        ASSERT_EQ(layer()->getArrayForEnemy().size(), before + 1);
        Enemy* s = nullptr;
        for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
            // Finds the newcomer by its place outside the screen, its walking state 0 and its
            // running timer. Earlier ones do not match, because they are put into state 9 at the
            // end of their round.
            if (e->kind <= 4 && e->state == 0 && e->timer > 0 && e->getSpritePosition().x < 0) {
                s = e.get();
            }
            if (e->kind <= 4 && e->state == 0 && e->timer > 0 && e->getSpritePosition().x > 800) {
                s = e.get();
            }
        }
        ASSERT_NE(s, nullptr);
        const eng::Vec2 p = s->getSpritePosition();
        if (p.x > 800) {
            EXPECT_GE(p.x, 805);
            EXPECT_LT(p.x, 811);
            ++right;
        } else {
            EXPECT_GT(p.x, -9);
            EXPECT_LE(p.x, -5);
            ++left;
        }
        EXPECT_GE(p.y, 100);
        EXPECT_LT(p.y, 221);
        EXPECT_FLOAT_EQ(s->sprite->getScale(), 0.8f);
        lowest = std::min(lowest, p.y);
        s->sprite->setPosition(-3000, -3000); // out of the next round's way
        s->state = 9;
    }
    // Out of 200 spawns each side must get more than 50. An even choice gives about 100, so a
    // wrong failure is very unlikely.
    EXPECT_GT(left, 50);
    EXPECT_GT(right, 50);
    EXPECT_LT(lowest, 110) << "from 100 up";
}

TEST_F(BattleTest, TheOpeningCoverComesFromItsScenesFourChoicesInFourColumns) {
    struct Choice {
        float scale;
        int action;
    };
    // One row for each scene, with scale and sprite action belonging together as a pair. Scene 1
    // lists the pair 0.8 and 17 twice, so it offers three different covers.
    const Choice choices[5][4] = {
        {{0.6f, 14}, {0.9f, 3}, {0.9f, 6}, {0.9f, 9}},
        {{0.8f, 0}, {0.9f, 16}, {0.8f, 17}, {0.8f, 17}},
        {{0.6f, 14}, {0.9f, 16}, {0.8f, 0}, {0.9f, 9}},
        {{0.8f, 0}, {0.6f, 14}, {0.9f, 6}, {0.9f, 9}},
        {{0.6f, 0}, {0.9f, 3}, {0.9f, 6}, {0.9f, 9}},
    };
    for (int scene = 0; scene < 5; ++scene) {
        // The choice varies from battle to battle, so each scene is opened four times to see more
        // of the pairs.
        for (int run = 0; run < 4; ++run) {
            SCOPED_TRACE("scene " + std::to_string(scene) + " run " + std::to_string(run));
            open(scene, 1);
            std::set<int> columns;
            for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
                if (e->kind != 100) {
                    continue;
                }
                const eng::Vec2 p = e->getSpritePosition();
                // Columns are 200 wide and begin at 50, and the division drops the fraction: x =
                // 130 gives 0 and x = 660 gives 3. It would also put x = 230 into column 0, so the
                // bounds below check that the cover lies in the first 101 points of its column.
                const int column = static_cast<int>((p.x - 50) / 200);
                ASSERT_GE(column, 0);
                ASSERT_LE(column, 3);
                EXPECT_GE(p.x, 200.0f * column + 50);
                EXPECT_LT(p.x, 200.0f * column + 151);
                columns.insert(column);
                EXPECT_GE(p.y, 80);
                EXPECT_LT(p.y, 181);
                bool chosen = false;
                for (const Choice& c : choices[scene]) {
                    // Scale and action must match in the same pair; a scale from one choice with
                    // the action of another does not count.
                    chosen |= e->scale == c.scale && e->sprite->GetActionIndex() == c.action;
                }
                EXPECT_TRUE(chosen)
                    << "scale " << e->scale << " action " << e->sprite->GetActionIndex();
            }
            // The set drops duplicates, so four entries mean that no column stayed empty.
            EXPECT_EQ(columns.size(), 4u);
        }
    }
}

} // namespace
