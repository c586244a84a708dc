// Soldiers' decisions by roll and level, and their walks.

#include "battle/EffectSprite.h"
#include "engine/AudioRecorder.h"
#include "tests/battle/BattleFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

using bulwark::test::BattleTest;

TEST_F(BattleTest, ASoldiersDecisionFollowsItsRollAndTheLevelsThresholds) {
    struct Case {
        int scene, level;
        int A1, A2, W; // roll > A1 attack 1, > A2 attack 2, > W walk, else idle
    };
    // In the last case rolls 96 to 100 give attack 1, 86 to 95 attack 2, 51 to 85 a walk and 0 to
    // 50 idling. In the first case only 99 and 100 give attack 1.
    const Case cases[] = {{0, 0, 98, 95, 10}, {0, 6, 93, 86, 9}, {2, 3, 95, 85, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene * 8 + c.level);
        open(c.scene, c.level);
        pauseGameLayer();
        clearFieldExcept(); // no cover to stop a walk
        Enemy* s = Enemy::createEnemy(1, {400, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        std::set<int> rolls;
        for (int i = 0; i < 3000; ++i) {
            // State 0 with one frame left: the next enemyAI call ends the idling and makes a new
            // decision, so each round yields one roll.
            s->state = 0;
            s->timer = 1;
            s->hp = s->maxHp;
            const int turns = s->turnCount;
            s->enemyAI();
            rolls.insert(s->roll);
            // The thresholds fall from A1 to W, so the first one the roll exceeds decides. The
            // states are 1 for attack 1, 4 for attack 2, 3 for a walk and 0 for idling.
            const int expected = s->roll > c.A1 ? 1 : s->roll > c.A2 ? 4 : s->roll > c.W ? 3 : 0;
            ASSERT_EQ(s->state, expected) << "roll " << s->roll;
            if (expected == 3) {
                EXPECT_EQ(s->turnCount, turns + 1) << "each walk turns";
                EXPECT_TRUE(s->speed == 1 || s->speed == 2);
            }
            EXPECT_GE(s->timer, 29);
            // Back to the middle, or thousands of walks could carry the soldier off the field,
            // where it walks in again instead of deciding by its roll.
            s->sprite->setPosition(400, 150);
        }
        // 3000 rolls give each value about thirty chances, so a value that is missing here cannot
        // be drawn at all.
        EXPECT_EQ(rolls.size(), 101u) << "rolls 0 … 100";
    }
}

// Compares addresses and never looks into e, so tests can keep asking while a killed soldier
// leaves the list and after it has gone.
bool listed(GameLayer* layer, const Enemy* e) {
    return std::any_of(layer->getArrayForEnemy().begin(), layer->getArrayForEnemy().end(),
                       [e](const eng::Ref<Enemy>& o) { return o.get() == e; });
}

TEST_F(BattleTest, AKilledSoldierPaysByClassCountsOnceAndATargetCountsDown) {
    open(1, 1);
    // Blood on the ground now; `wipe` takes it away first.
    auto bloodOnTheGround = [this](bool wipe) {
        int n = 0;
        // A copy of the children, because wiping removes nodes from the layer during the loop.
        for (eng::Node* child : std::vector<eng::Node*>(layer()->getChildren())) {
            auto* e = dynamic_cast<EffectSprite*>(child);
            if (e != nullptr && e->kind == 12) {
                ++n;
                if (wipe) {
                    e->removeFromParentAndCleanup(true);
                }
            }
        }
        return n;
    };
    clearFieldExcept();
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        GameSumNpc = 0; // no spawn or paratroopers meanwhile
        Enemy* s = Enemy::createEnemy(kind, {400, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        const int32_t money = g_GameMoney;
        const int kills = g_CJ_KillNpc, alive = GameSceneNpc, targets = g_GameNpcTem;
        const int score = g_GameScore;
        // Blood left by the kind before is wiped, so the count after this death belongs to this
        // soldier alone.
        bloodOnTheGround(true);
        s->hp = 0;
        // The soldier is listed until its death has run its course, so the rewards are read only
        // after it has left; the limit is 300 frames.
        ASSERT_TRUE(headless.runUntil([&] { return !listed(layer(), s); }, 60 * 5));
        // Classes 1 to 4 pay 20, 30, 40 and 50.
        EXPECT_EQ(g_GameMoney - money, (kind + 1) * 10);
        EXPECT_EQ(g_CJ_KillNpc - kills, 1);
        EXPECT_EQ(GameSceneNpc, alive - 1);
        // On this level only a soldier of kind 3 counts as a target, so the number of targets left
        // falls for that kind alone.
        EXPECT_EQ(targets - g_GameNpcTem, kind == 3 ? 1 : 0);
        EXPECT_GE(g_GameScore - score, 10);
        EXPECT_LE(g_GameScore - score, 14);
        EXPECT_EQ(bloodOnTheGround(false), kind == 4 ? 0 : 1)
            << "blood on the ground, but not from a mecha";
    }
}

TEST_F(BattleTest, EachKillScoresTenToFourteen) {
    open(1, 1);
    clearFieldExcept();
    GameSumNpc = 0;
    std::vector<Enemy*> dying;
    for (int i = 0; i < 40; ++i) {
        // Forty soldiers stand 15 units apart, from x 100 to 685, all well inside the field.
        Enemy* s = Enemy::createEnemy(1, {100.0f + 15 * i, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        dying.push_back(s);
    }
    std::set<int> scores;
    for (int frame = 0; frame < 60 * 6 && g_CJ_KillNpc >= 0; ++frame) {
        // The deaths are started one frame apart so that the soldiers also tend to leave in
        // different frames, which lets each score be read by itself.
        if (frame < 40) {
            dying[frame]->hp = 0; // one death a frame
        }
        const int kills = g_CJ_KillNpc, score = g_GameScore;
        // The soldiers still alive may attack, so the health is filled up each frame to keep the
        // battle from being lost.
        g_GameRoleHP = 1.0f;
        headless.step();
        // Only frames with exactly one kill count. With two, the difference would be the sum of
        // two scores, for example 24.
        if (g_CJ_KillNpc - kills == 1) {
            scores.insert(g_GameScore - score);
        }
    }
    ASSERT_FALSE(scores.empty());
    // A set is sorted, so its first element is the lowest score seen and its last the highest.
    EXPECT_EQ(*scores.begin(), 10);
    EXPECT_EQ(*scores.rbegin(), 14);
}

TEST_F(BattleTest, AHitCostsByAttackerAndArmourAboveZeroTakesIt) {
    open(4, 0);
    closeOverlays();
    pauseGameLayer();
    Enemy* s = Enemy::createEnemy(1, {400, 150}, 0.8f, 0);
    layer()->addEnemy(s);
    struct Case {
        int attacker;
        float armour, health, armourAfter, healthAfter;
    };
    // Attackers 1 to 4 cost 0.001, 0.002, 0.005 and 0.01; 11, 12, 13 and 15 cost 0.01 as well.
    // Armour of 0.001 takes the whole 0.005 and ends at -0.004 with health untouched. Armour of
    // -0.002 is not above zero, so health pays.
    const Case cases[] = {
        {1, 0, 1, 0, 0.999f},    {2, 0, 1, 0, 0.998f},
        {3, 0, 1, 0, 0.995f},    {4, 0, 0.5f, 0, 0.49f},
        {12, 0, 1, 0, 0.99f},    {15, 0, 1, 0, 0.99f},
        {11, 0, 1, 0, 0.99f},    {3, 0.001f, 1, -0.004f, 1},
        {13, 0.5f, 1, 0.49f, 1}, {1, -0.002f, 0.5f, -0.002f, 0.499f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("attacker " + std::to_string(c.attacker) + " armour " +
                     std::to_string(c.armour));
        g_GameDef = c.armour;
        g_GameRoleHP = c.health;
        // An attack can miss, so it is repeated until armour or health changes. The loop stops at
        // the first change, which makes the difference the cost of exactly one hit.
        for (int i = 0; i < 100 && g_GameDef == c.armour && g_GameRoleHP == c.health; ++i) {
            s->npcHitRole(c.attacker);
        }
        EXPECT_FLOAT_EQ(g_GameDef, c.armourAfter);
        EXPECT_FLOAT_EQ(g_GameRoleHP, c.healthAfter);
    }
    // Armour and health are globals, so usual values are put back for whatever runs next.
    g_GameDef = 0;
    g_GameRoleHP = 1;
}

TEST_F(BattleTest, SevenAttacksInElevenHit) {
    open(4, 0);
    closeOverlays();
    pauseGameLayer();
    Enemy* s = Enemy::createEnemy(1, {400, 150}, 0.8f, 0);
    layer()->addEnemy(s);
    g_GameDef = 0;
    int hits = 0;
    // Over 3000 attacks the share of hits varies with a standard deviation of about 0.009. The
    // tolerance of 0.03 is wide enough for that and still far from the next possible shares, 0.09
    // away.
    constexpr int kAttacks = 3000;
    for (int i = 0; i < kAttacks; ++i) {
        // Refilled before each attack, so any value below 1 afterwards means that this attack hit.
        g_GameRoleHP = 1.0f;
        s->npcHitRole(1);
        hits += g_GameRoleHP < 1.0f ? 1 : 0;
    }
    // 7/11 = 0.636; one more or one fewer winning draw would give 0.545 or 0.727.
    EXPECT_NEAR(static_cast<double>(hits) / kAttacks, 7.0 / 11, 0.03);
}

TEST_F(BattleTest, TheBattleIsLostAtHealthZeroByTheNextAttackHitOrMiss) {
    struct Case {
        float health;
        bool shield, lost;
    };
    // From 0.001 one hit leads to 0 and the battle is lost. From 0.002 it leads to 0.001 and the
    // battle goes on. At 0 behind the raised shield nothing is taken away, yet the attack still
    // loses the battle.
    for (const Case& c :
         {Case{0.001f, false, true}, Case{0, true, true}, Case{0.002f, false, false}}) {
        SCOPED_TRACE("health " + std::to_string(c.health));
        open(4, 0);
        closeOverlays();
        Enemy* s = Enemy::createEnemy(1, {400, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        g_GameDef = 0;
        GameonDun = c.shield ? 1 : 0;
        g_GameRoleHP = c.health;
        // Ends after the first hit that costs health. In the shielded case health never changes,
        // so all 100 attacks are made.
        for (int i = 0; i < 100 && g_GameRoleHP == c.health; ++i) {
            s->npcHitRole(1); // a class-1 hit costs 0.001
        }
        headless.step();
        EXPECT_EQ(layer()->isBattleEnded(), c.lost);
        // 20 is the canvas of the running battle and 60 the one shown after a defeat.
        EXPECT_EQ(CanvasIndex, c.lost ? 60 : 20);
        GameonDun = 0;
    }
}

TEST_F(BattleTest, HitsAskForTheNextTutorialPage) {
    struct Case {
        int helpID;
        float health;
        int step, delay; // -1: none asked
    };
    // From page 4 the next page needs health of 0.9 or less, so 0.91 asks for none. Pages 5, 6 and
    // 7 lead on even at full health, each with its own delay, and page 8 leads nowhere.
    const Case cases[] = {
        {4, 0.9f, 5, 30}, {4, 0.91f, -1, 0}, {5, 1, 6, 1000},
        {6, 1, 7, 300},   {7, 1, 8, 300},    {8, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.helpID) + " health " + std::to_string(c.health));
        open(0, 2); // the level whose tutorial has pages up to 9
        closeOverlays();
        pauseGameLayer();
        Enemy* s = Enemy::createEnemy(1, {400, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        // Clears a page that may already be pending, so that a request seen below comes from these
        // hits.
        layer()->helpPending = 0;
        GameonDun = 1; // hits cost nothing, so the health stays where the case puts it
        g_GameRoleHP = c.health;
        g_nHelpID = c.helpID;
        // Fifty attacks make a hit practically certain. They also show that a pending page holds
        // back the next: from page 5 the number becomes 6 and does not run on to 7.
        for (int i = 0; i < 50; ++i) {
            s->npcHitRole(1);
        }
        EXPECT_EQ(layer()->helpPending != 0, c.step >= 0);
        EXPECT_EQ(g_nHelpID, c.step >= 0 ? c.step : c.helpID);
        if (c.step >= 0) {
            EXPECT_EQ(layer()->helpDelay, c.delay);
        }
        GameonDun = 0;
    }
}

TEST_F(BattleTest, ADeathWithFewLeftCallsParatroopersOnlyWhileSixAreStillToCome) {
    open(1, 1);
    clearFieldExcept();
    // A paratrooper drop shows up on the layer as an effect of kind 25, which is what is counted
    // here.
    auto boxesOnLayer = [this] {
        return std::count_if(layer()->getChildren().begin(), layer()->getChildren().end(),
                             [](eng::Node* n) {
                                 auto* e = dynamic_cast<EffectSprite*>(n);
                                 return e != nullptr && e->kind == 25;
                             });
    };
    // One death with aliveAfter left on the field and toSend still to come: did it call
    // paratroopers (boxes) or the next soldiers (spawns)?
    auto die = [&](int aliveAfter, int toSend) {
        // Without its animation a soldier goes 50 frames after its death.
        Enemy* s = Enemy::createEnemy(99, {400, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        // The dying soldier still counts as alive, so the counter starts one higher and reaches
        // aliveAfter with its death.
        GameSceneNpc = aliveAfter + 1;
        GameSumNpc = toSend;
        // Cleared for each trial, since the flag is read at the end to tell whether this death
        // called soldiers.
        layer()->spawning = 0;
        s->hp = 0;
        bool box = false;
        for (int f = 0; f < 100 && listed(layer(), s); ++f) {
            g_GameRoleHP = 1.0f;
            // Boxes are compared frame by frame. A box from an earlier trial may vanish meanwhile,
            // and a single comparison over the whole wait could then miss a new one.
            const auto before = boxesOnLayer();
            headless.step();
            box = box || boxesOnLayer() > before;
        }
        EXPECT_FALSE(listed(layer(), s));
        return std::pair{box, layer()->spawning != 0};
    };
    struct Case {
        int aliveAfter, toSend;
        bool boxes, spawns;
    };
    // With nobody left alive and six to come, both kinds of call must occur; with five or one to
    // come, only the ordinary spawn. With five still alive a death calls nobody.
    for (const Case& c : {Case{0, 6, true, true}, Case{0, 5, false, true}, Case{0, 1, false, true},
                          Case{5, 20, false, false}}) {
        SCOPED_TRACE("alive " + std::to_string(c.aliveAfter) + " to send " +
                     std::to_string(c.toSend));
        int boxes = 0, spawns = 0;
        // Which call is made is left to chance, so a single death proves little; sixteen give both
        // kinds a chance to appear.
        for (int trial = 0; trial < 16; ++trial) {
            const auto [box, spawn] = die(c.aliveAfter, c.toSend);
            boxes += box ? 1 : 0;
            spawns += spawn ? 1 : 0;
        }
        EXPECT_FALSE(layer()->isBattleEnded()) << "soldiers are still to come";
        EXPECT_EQ(boxes > 0, c.boxes);
        EXPECT_EQ(spawns > 0, c.spawns);
        if (c.boxes || c.spawns) {
            // The sum shows that no death went without a call and that none made both.
            EXPECT_EQ(boxes + spawns, 16) << "one or the other each time";
        }
    }
    // With one left the call needs a roll of 1 to 4 of 0 to 4: about four deaths in five.
    int calls = 0;
    constexpr int kTrials = 60;
    for (int trial = 0; trial < kTrials; ++trial) {
        const auto [box, spawn] = die(1, 20);
        calls += box || spawn ? 1 : 0;
    }
    // Four in five of 60 deaths would be 48 calls. The bounds only rule out a chance of half or
    // less and a call at every death.
    EXPECT_GT(calls, kTrials / 2);
    EXPECT_LT(calls, kTrials);
}

TEST_F(BattleTest, ADeadSoldierGoesFiftyFramesAfterItsDeathAnimation) {
    open(1, 1);
    clearFieldExcept();
    GameSumNpc = 0;
    Enemy* s = Enemy::createEnemy(2, {400, 150}, 0.8f, 0);
    layer()->addEnemy(s);
    s->hp = 0;
    // Waits for the first frame counted after the death animation, so the length of the animation
    // itself does not matter.
    ASSERT_TRUE(headless.runUntil([s] { return s->deathFrames == 1; }, 600));
    // From 1, 48 more steps bring the count to 49, with the soldier still listed; the next one
    // makes it 50 and takes the soldier away.
    headless.step(48);
    EXPECT_TRUE(listed(layer(), s)) << "49 frames after";
    headless.step();
    EXPECT_FALSE(listed(layer(), s)) << "the 50th";
}

TEST_F(BattleTest, AFlinchLastsItsSixFramesAndEachStateEndsInItsOwnIdleTime) {
    open(1, 1);
    pauseGameLayer();
    clearFieldExcept(); // no cover to stop a walk
    Enemy* s = Enemy::createEnemy(1, {400, 150}, 0.8f, 0);
    layer()->addEnemy(s);
    // The timer is set to 6, 5, 4, 3 and 2 in turn, and the flinch must go on after each call. The
    // sixth frame, with the timer at 1, is the one that ends it, as the cases below show.
    for (int f = 0; f < 5; ++f) {
        s->state = 5;
        s->timer = 6 - f;
        s->enemyAI();
        ASSERT_EQ(s->state, 5) << "a flinch's frame " << f + 1;
    }
    struct Case {
        int state, low, high; // the idle time drawn when the state ends
    };
    for (const Case& c :
         {Case{7, 30, 90}, Case{1, 40, 90}, Case{4, 30, 80}, Case{3, 50, 150}, Case{5, 10, 30}}) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        // Both start outside every range in the table, so the first timer drawn replaces them.
        int lowest = 1000, highest = -1;
        for (int i = 0; i < 400; ++i) {
            s->state = c.state;
            // On its last frame, so that this one call ends the state and draws the idle time that
            // follows.
            s->timer = 1;
            // Walking states move the soldier, so it is put back before each draw and never
            // reaches the edge of the field.
            s->sprite->setPosition(400, 150);
            s->enemyAI();
            ASSERT_EQ(s->state, 0);
            lowest = std::min(lowest, s->timer);
            highest = std::max(highest, s->timer);
        }
        EXPECT_EQ(lowest, c.low);
        EXPECT_EQ(highest, c.high);
    }
}

TEST_F(BattleTest, OnlyARiflemanHasTheAlternativeWalk) {
    open(1, 1);
    pauseGameLayer();
    clearFieldExcept(); // no cover to stop a walk
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        Enemy* s = Enemy::createEnemy(kind, {400, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        int alternative = 0, longest = 0;
        for (int i = 0; i < 3000; ++i) {
            s->state = 0;
            s->timer = 1;
            s->sprite->setPosition(400, 150);
            s->enemyAI();
            // Action 6 during a walk marks the alternative walk; state 3 alone would count the
            // ordinary one as well.
            if (s->state == 3 && s->sprite->GetActionIndex() == 6) {
                ++alternative;
                longest = std::max(longest, s->timer);
            }
        }
        if (kind == 1) {
            EXPECT_GT(alternative, 100);
            // The alternative walk is the shorter one: its timer stays within 80.
            EXPECT_LE(longest, 80);
        } else {
            EXPECT_EQ(alternative, 0);
        }
        layer()->removeEnemy(s);
    }
}

TEST_F(BattleTest, ARedBeretThrowsABombAtAboutOneAttackInEleven) {
    open(1, 1);
    for (const eng::Ref<Enemy>& e : GameLayer::EnemyList(layer()->getArrayForEnemy())) {
        layer()->removeEnemy(e.get());
    }
    GameSumNpc = 0;
    // One soldier, so that at most one bomb a frame is asked for (a second one in the same
    // frame would meet the launch cooldown).
    Enemy* beret = Enemy::createEnemy(3, {400, 150}, 0.8f, 0);
    layer()->addEnemy(beret);
    // The soldier is put into attack 1 by hand, state and sprite action alike, and the timer set
    // in the loop keeps it there.
    beret->state = 1;
    beret->sprite->SetAction(1);
    int bombs = 0, hits = 0;
    g_GameDef = 0;
    for (int f = 0; f < 4000; ++f) {
        beret->timer = 100; // attacking all along
        g_GameRoleHP = 1.0f;
        // A throw starts the cooldown, which would block the next bomb and lower the count, so it
        // is cleared each frame.
        g_DaoDanCreat = 0;
        // The children are copied before the step; a bomb that is not among them was thrown in
        // this frame. The layer is searched because thrown bombs are not in the enemy list.
        const std::vector<eng::Node*> before = layer()->getChildren();
        headless.step();
        for (eng::Node* child : layer()->getChildren()) {
            auto* e = dynamic_cast<Enemy*>(child);
            if (e != nullptr && e->kind == 304 &&
                std::find(before.begin(), before.end(), child) == before.end()) {
                ++bombs;
            }
        }
        // A hit costs 0.005; a bomb landing 1.5 s after its throw costs 0.3 (60 hits' worth).
        hits += static_cast<int>(std::lround((1.0f - g_GameRoleHP) / 0.005f)) % 60;
        for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
            ASSERT_NE(e->kind, 304) << "a bomb cannot be shot down: it is not listed";
        }
    }
    // Of 11 attacks one is a bomb; of the other 10, 7 in 11 hit: bombs / hits = 11 / 70.
    // Two bombs in 11 would give 22 / 63.
    ASSERT_GT(hits, 200);
    const double ratio = static_cast<double>(bombs) / hits;
    // 11 / 70 is about 0.16 and 22 / 63 about 0.35, so the upper bound lies between them.
    EXPECT_GT(ratio, 0.08);
    EXPECT_LT(ratio, 0.27);
}

TEST_F(BattleTest, EachDecisionTakesTheTimeOfItsStateAndLevel) {
    struct Case {
        int scene, level;
        int T; // the level's attack time
    };
    for (const Case& c : {Case{0, 0, 50}, Case{2, 3, 150}}) {
        SCOPED_TRACE(c.scene * 8 + c.level);
        open(c.scene, c.level);
        pauseGameLayer();
        clearFieldExcept();                                    // no cover to stop a walk
        Enemy* s = Enemy::createEnemy(2, {400, 150}, 0.8f, 0); // class 2: one walk action
        layer()->addEnemy(s);
        std::map<int, std::pair<int, int>> timers; // state → lowest, highest timer
        // Widens the range kept for a state. The first timer noted for a state becomes both its
        // lowest and its highest.
        auto note = [&timers](int state, int timer) {
            auto [it, fresh] = timers.try_emplace(state, timer, timer);
            it->second.first = std::min(it->second.first, timer);
            it->second.second = std::max(it->second.second, timer);
        };
        // Each round makes two decisions: one in the middle of the field, where the roll picks the
        // state, and one at x -20, where the soldier must walk in whatever it rolls.
        for (int i = 0; i < 6000; ++i) {
            s->state = 0;
            s->timer = 1;
            s->sprite->setPosition(400, 150);
            s->enemyAI();
            note(s->state, s->timer);
            s->state = 0;
            s->timer = 1;
            s->sprite->setPosition(-20, 150);
            s->enemyAI();
            ASSERT_EQ(s->state, 7) << "off the field: walks in";
            note(7, s->timer);
        }
        // The level's attack time is the upper end for both attacks. With T at 50, attack 2 always
        // takes exactly 50 frames, while attack 1 still varies from 30 to 50.
        EXPECT_EQ(timers[1], std::make_pair(30, c.T)) << "attack 1";
        EXPECT_EQ(timers[4], std::make_pair(50, c.T)) << "attack 2";
        // The times for walking, idling and walking in are the same on both levels; only the
        // attacks depend on T.
        EXPECT_EQ(timers[3], std::make_pair(40, 200)) << "walk";
        EXPECT_EQ(timers[0], std::make_pair(30, 100)) << "idle";
        EXPECT_EQ(timers[7], std::make_pair(50, 200)) << "walking in";
    }
}

TEST_F(BattleTest, AWalkingSoldierTurnsOnlyWhenItLeavesTheField) {
    open(1, 1);
    pauseGameLayer();
    clearFieldExcept();
    struct Case {
        float x;
        int turns;
    };
    // One step to the right at speed 1: 799.5 becomes 800.5, past the edge at 800, and turns the
    // soldier, while 750 stays inside. From 0.5 it walks away from the near edge, so being close
    // to an edge is not enough.
    for (const Case& c : {Case{750, 0}, Case{799.5f, 1}, Case{0.5f, 0}}) {
        SCOPED_TRACE(c.x);
        Enemy* s = Enemy::createEnemy(2, {c.x, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        s->state = 3;
        s->timer = 100;
        s->speed = 1;
        // turnCount holds the direction and is raised by a turn, so starting at 0 lets the
        // expected value be the number of turns.
        s->turnCount = 0; // walking right
        s->enemyAI();
        EXPECT_EQ(s->turnCount, c.turns);
        layer()->removeEnemy(s);
    }
}

TEST_F(BattleTest, ASoldiersBarShowsItsHealthAndItsFallSoundsAreSix) {
    open(1, 1);
    pauseGameLayer();
    Enemy* s = Enemy::createEnemy(2, {400, 150}, 0.8f, 0);
    layer()->addEnemy(s);
    s->hp = s->maxHp * 0.25f;
    s->enemyAI();
    // A full bar is 70 wide, so a quarter of the health leaves 17.5.
    EXPECT_FLOAT_EQ(s->barFill->getTextureRect().size.width, 70 * 0.25f);
    eng::AudioRecorder* audio = eng::AudioRecorder::shared();
    ASSERT_NE(audio, nullptr);
    audio->clearCalls();
    // Each death picks one of the sounds at random; 200 deaths are plenty to hear all six.
    for (int i = 0; i < 200; ++i) {
        Enemy* dying = Enemy::createEnemy(1, {400, 150}, 0.8f, 0);
        layer()->addEnemy(dying);
        dying->hp = 0;
        dying->enemyAI();
    }
    std::set<std::string> sounds;
    for (const eng::AudioCall& call : audio->calls()) {
        const std::size_t at = call.file.find("dead_");
        // Only effects that were really played count, not other audio calls that name the same
        // file.
        if (call.op == eng::AudioCall::Op::PlayEffect && at != std::string::npos) {
            // Cuts off the folder, so the set holds bare file names.
            sounds.insert(call.file.substr(at));
        }
    }
    EXPECT_EQ(sounds, (std::set<std::string>{"dead_0.mp3", "dead_1.mp3", "dead_2.mp3", "dead_3.mp3",
                                             "dead_4.mp3", "dead_5.mp3"}));
}

TEST_F(BattleTest, SoldiersAndBossesFireWithTheirOwnSounds) {
    open(4, 0);
    closeOverlays();
    pauseGameLayer();
    Enemy* s = Enemy::createEnemy(1, {400, 150}, 0.8f, 0);
    layer()->addEnemy(s);
    eng::AudioRecorder* audio = eng::AudioRecorder::shared();
    ASSERT_NE(audio, nullptr);
    struct Case {
        int attacker;
        std::set<std::string> sounds;
    };
    // The two attackers draw from separate sets: 2 from the sounds 0 to 5, and 13 from 6 to 8.
    // Comparing whole sets catches a missing sound as well as one from the other group.
    const Case cases[] = {
        {2, {"npcfire0", "npcfire1", "npcfire2", "npcfire3", "npcfire4", "npcfire5"}},
        {13, {"npcfire6", "npcfire7", "npcfire8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attacker);
        audio->clearCalls();
        for (int i = 0; i < 300; ++i) {
            // Refilled before each attack, so that 300 of them never bring the health to 0 and end
            // the battle.
            g_GameRoleHP = 1.0f;
            g_GameDef = 0;
            s->npcHitRole(c.attacker);
        }
        std::set<std::string> heard;
        for (const eng::AudioCall& call : audio->calls()) {
            const std::size_t at = call.file.find("npcfire");
            if (call.op == eng::AudioCall::Op::PlayEffect && at != std::string::npos) {
                // Eight characters are the name and its one digit, which leaves out the file
                // ending.
                heard.insert(call.file.substr(at, 8));
            }
        }
        EXPECT_EQ(heard, c.sounds);
    }
}

} // namespace
