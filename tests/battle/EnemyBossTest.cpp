// The bosses headless with the real content: every boss level won by shooting the weak spot,
// the helicopter's retreat, what a boss leaves behind.

#include "battle/EffectSprite.h"
#include "battle/GunTables.h"
#include "engine/SpriteBatchNode.h"
#include "tests/battle/BattleFixture.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using bulwark::test::BattleTest;

// Returns null when no boss is in the battle. An enemy can be listed without having a parent, and
// such a one is passed over. The pointer is not retained, so callers that outlast the boss retain
// it themselves.
Enemy* findBoss(GameLayer* layer) {
    for (const eng::Ref<Enemy>& e : layer->getArrayForEnemy()) {
        if (e->isBoss() && e->getParent() != nullptr) {
            return e.get();
        }
    }
    return nullptr;
}

// A boss made as on the boss level (scene, 7) and added to the battle open at (1, 1); the level
// is put back to (1, 1) afterwards.
Enemy* addBossMadeOnItsLevel(GameLayer* layer, int kind, int scene, const eng::Vec2& p,
                             float scale) {
    g_GameLevel = scene;
    g_GameSmlLevel = 7;
    Enemy* boss = Enemy::createEnemy(kind, p, scale, 0);
    layer->addEnemy(boss);
    // These are fixed values, not the ones found on entry, so with a battle open at any other
    // level the globals would be left wrong.
    g_GameLevel = 1;
    g_GameSmlLevel = 1;
    return boss;
}

// Effects of each kind now under the battle layer and its effect batch.
std::map<int, int> effectCounts(GameLayer* layer) {
    // Kinds that do not occur have no entry, but reading them with [] gives 0, so a before and an
    // after map can be subtracted directly.
    std::map<int, int> counts;
    for (eng::Node* parent :
         {static_cast<eng::Node*>(layer), static_cast<eng::Node*>(layer->effectBatch)}) {
        for (eng::Node* child : parent->getChildren()) {
            if (auto* effect = dynamic_cast<EffectSprite*>(child)) {
                counts[effect->kind] += 1;
            }
        }
    }
    return counts;
}

// The next draws of the game's generator for these ranges, seen ahead on a copy of its state
// (the generator is left as it was).
std::vector<float> peekDraws(std::initializer_list<std::pair<float, float>> ranges) {
    // seed48 returns a pointer to its own buffer with the previous state. That has to be copied
    // out before the next call overwrites it. The first call is made only to get at the state, the
    // second puts it back for the draws to start from, and the last one rewinds the generator.
    unsigned short state[3] = {};
    unsigned short* live = seed48(state);
    std::copy(live, live + 3, state);
    seed48(state);
    std::vector<float> draws;
    for (const auto& [low, high] : ranges) {
        // Ranges must be given in the order in which the game will draw them, since each draw
        // moves the generator on.
        draws.push_back(getRandFloat(low, high));
    }
    seed48(state);
    return draws;
}

// Runs one decision step of the behaviour of the boss's kind.
void think(Enemy* boss) {
    if (boss->kind == 13) {
        boss->boss3AI();
    } else if (boss->kind == 14) {
        boss->boss4AI();
    } else {
        // Kinds 12 and 15 share this behaviour.
        boss->boss1AI();
    }
}

struct BossLevel {
    int scene, level, kind;
};

// The six boss entrances, in the level select's numbering 1-3, 1-8, 2-8, 3-8, 4-8, 5-8.
constexpr BossLevel kBossLevels[] = {
    {0, 2, 13}, {0, 7, 12}, {1, 7, 13}, {2, 7, 15}, {3, 7, 13}, {4, 7, 14},
};

TEST_F(BattleTest, EveryBossLevelIsWonByShootingTheBossWeakSpot) {
    for (const BossLevel& b : kBossLevels) {
        SCOPED_TRACE("level " + std::to_string(b.scene + 1) + "-" + std::to_string(b.level + 1));
        // The same seed for each level makes its fight repeatable and independent of the levels
        // before it.
        srand48(77);
        const int bossKills = g_CJ_KillBoss;
        Game_Qiang_Type_Level[kSuperGun] = {0, 10, 0};
        open(b.scene, b.level);
        EXPECT_EQ(GameSumNpc, 0) << "the boss came on the first frame";
        EXPECT_EQ(GameSceneNpc, 0) << "a boss level sends no soldier";
        closeOverlays(); // the boss's story
        Enemy* boss = findBoss(layer());
        ASSERT_NE(boss, nullptr);
        ASSERT_EQ(boss->kind, b.kind);
        // The boss is taken out of the battle when it dies but is still read afterwards, so it is
        // held until the end of the pass.
        boss->retain();
        layer()->currentGun = kSuperGun;
        int frames = 0;
        // The loop ends when the battle screen (20) is left, or after 5400 frames, 90 s of play,
        // so that a boss that cannot be beaten fails the test and does not hang it.
        while (CanvasIndex == 20 && frames < 60 * 90) {
            g_GameRoleHP = 1.0f; // the test aims; it does not dodge
            if (overlayShown()) {
                closeOverlays();
                // Closing an overlay does not count against the frame limit.
                continue;
            }
            eng::Vec2 p;
            // Without a reachable weak spot the test just lets a frame pass and tries again. A tap
            // is counted as two frames.
            if (boss->hp > 0 && boss->getParent() != nullptr && reachablePoint(boss, 0, p)) {
                headless.tap(p);
                frames += 2;
            } else {
                headless.step();
                frames += 1;
            }
        }
        closeOverlays(); // the closing story leads to the level-complete screen
        EXPECT_EQ(CanvasIndex, 50) << "won";
        EXPECT_LE(boss->hp, 0);
        EXPECT_EQ(boss->getParent(), nullptr) << "the boss left the battle";
        EXPECT_EQ(g_CJ_KillBoss - bossKills, 1);
        boss->release();
    }
}

TEST_F(BattleTest, TheHelicopterLeavesAtHalfHealthAndTheBattleIsWonPastTheEdge) {
    open(0, 2);
    closeOverlays();
    Enemy* heli = findBoss(layer());
    ASSERT_NE(heli, nullptr);
    // The half health set below is written as 200, so the test first makes sure that the full
    // value is 400.
    ASSERT_EQ(heli->maxHp, 400);
    heli->retain();
    // Waits until the helicopter is well inside the field, so that there is a stretch to watch
    // before x = 1000.
    ASSERT_TRUE(headless.runUntil([heli] { return heli->getSpritePosition().x < 700; }, 2000));
    const int kills = g_CJ_KillBoss;
    heli->hp = 200; // half health
    int frames = 0;
    float x = heli->getSpritePosition().x;
    // The limit of 1000 frames is ample: at the slowest speed accepted below, one unit a frame,
    // the way from about 700 to 1000 takes some 300.
    while (heli->getSpritePosition().x <= 1000 && frames < 1000) {
        headless.step();
        ++frames;
        const float nx = heli->getSpritePosition().x;
        EXPECT_GE(nx - x, 1.0f) << "it only flies right";
        EXPECT_LE(nx - x, 5.0f);
        x = nx;
        EXPECT_EQ(CanvasIndex, 20) << "not won before it passes x = 1000";
        EXPECT_EQ(heli->sprite->GetActionIndex(), 6) << "the retreat pose";
    }
    ASSERT_GT(heli->getSpritePosition().x, 1000);
    // Nobody shoots at it here, so the remaining 200 points must have been taken away by passing
    // the edge.
    EXPECT_FLOAT_EQ(heli->hp, 0) << "it dies off-screen";
    ASSERT_TRUE(headless.runUntil([this] { return layer()->isBattleEnded(); }, 600));
    closeOverlays();
    EXPECT_EQ(g_CJ_KillBoss - kills, 1);
    EXPECT_EQ(CanvasIndex, 50);
    heli->release();
}

TEST_F(BattleTest, ABossDeathLeavesDebrisAnExplosionAndAPieceExceptOnTheFirstScene) {
    struct Case {
        int kind;
        int debris, explosions, pieces;
    };
    // Columns are kind, debris (effect 10), explosions (6) and pieces (15). Kind 12 leaves
    // nothing; the other four leave the same set.
    const Case cases[] = {
        {12, 0, 0, 0}, {11, 5, 1, 1}, {13, 5, 1, 1}, {14, 5, 1, 1}, {15, 5, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        open(1, 1);
        // A quiet field: nothing else explodes or drops.
        for (const eng::Ref<Enemy>& e : GameLayer::EnemyList(layer()->getArrayForEnemy())) {
            // The loop goes over a copy of the list, because removing an enemy changes the live
            // one.
            layer()->removeEnemy(e.get());
        }
        Enemy* boss = Enemy::createEnemy(c.kind, {400, 200}, 0.7f, 0);
        layer()->addEnemy(boss);
        boss->retain();
        const int kills = g_CJ_KillBoss;
        // Effects may already be on the layer, so what the death adds is measured as a difference
        // over the single frame in which it is noticed.
        std::map<int, int> before = effectCounts(layer());
        boss->hp = 0;
        headless.step();
        std::map<int, int> after = effectCounts(layer());
        EXPECT_EQ(after[10] - before[10], c.debris);
        EXPECT_EQ(after[6] - before[6], c.explosions);
        EXPECT_EQ(after[15] - before[15], c.pieces);
        if (c.pieces > 0) {
            for (eng::Node* child : layer()->getChildren()) {
                if (auto* e = dynamic_cast<EffectSprite*>(child); e && e->kind == 15) {
                    // Variants 0 to 9 are the super-gun pieces; the item effect uses higher
                    // numbers for other pick-ups.
                    EXPECT_GE(e->variant, 0);
                    EXPECT_LE(e->variant, 9);
                }
            }
        }
        EXPECT_EQ(boss->sprite->GetActionIndex(), 3) << "the death plays";
        ASSERT_TRUE(headless.runUntil([boss] { return boss->getParent() == nullptr; }, 600));
        EXPECT_EQ(g_CJ_KillBoss - kills, 1);
        EXPECT_TRUE(layer()->isBattleEnded());
        boss->release();
    }
}

TEST_F(BattleTest, TheGroundBossAttacksSixTimesInTwentyOneAndSplitsBombsMissilesAndShots) {
    open(1, 1);
    pauseGameLayer();
    Enemy* boss = addBossMadeOnItsLevel(layer(), 12, 0, {400, 190}, 0.85f);
    boss->state = 1;
    boss->sprite->SetAction(1);
    ASSERT_EQ(boss->sprite->GetSequenceIndex() % 2, 0) << "the gate needs an even item";
    GameonDun = 1; // direct attacks cost nothing; a hit shakes the screen
    constexpr int kFrames = 6000;
    int bombs = 0, missiles = 0, shots = 0;
    for (int i = 0; i < kFrames; ++i) {
        // What a pass can use up is put back first, so that all 6000 start alike: the timer does
        // not run out, the boss stays at full health, and a missile or a shake from the last pass
        // has no influence.
        boss->timer = 100;
        boss->hp = boss->maxHp;
        g_DaoDanCreat = 0;
        dou_time = 0;
        const std::size_t children = layer()->getChildrenCount();
        const std::size_t listed = layer()->getArrayForEnemy().size();
        boss->boss1AI();
        // The list is checked before the children, because a missile must not be taken for a bomb:
        // a bomb is recognised by adding a child without adding to the list.
        if (layer()->getArrayForEnemy().size() > listed) {
            ++missiles; // listed, so that it can be shot down
        } else if (layer()->getChildrenCount() > children) {
            ++bombs;
        } else if (dou_time == 10) {
            ++shots; // a direct attack that hit the raised shield
        }
    }
    GameonDun = 0;
    // Gate 6/21; then bombs 2/11, missiles 2/11, direct attacks 7/11 (7 in 11 of them hit).
    EXPECT_NEAR(static_cast<double>(bombs) / kFrames, 6.0 / 21 * 2 / 11, 0.012);
    // 6/21 × 2/11 is about 0.052, or some 312 missiles in 6000 passes; the tolerance allows 72
    // either way.
    EXPECT_NEAR(static_cast<double>(missiles) / kFrames, 6.0 / 21 * 2 / 11, 0.012);
    // The second 7/11 is the share of direct attacks that hit, as a miss leaves no shake to count.
    // The product is about 0.116, or some 694 passes.
    EXPECT_NEAR(static_cast<double>(shots) / kFrames, 6.0 / 21 * 7 / 11 * 7 / 11, 0.015);
}

TEST_F(BattleTest, ABossAtTheEdgeOfItsFieldTurnsBackAtItsNextDecision) {
    open(1, 1);
    pauseGameLayer();
    struct Case {
        int kind;
        float x;
        bool turnsBack;
    };
    // Each pair stands one unit either side of a limit: 700 and 100 for kind 12, 800 and 0 for
    // kind 13, 950 and −150 for kind 14.
    const Case cases[] = {
        {12, 701, true}, {12, 699, false}, {12, 99, true},   {12, 101, false},
        {13, 801, true}, {13, 799, false}, {13, -1, true},   {13, 1, false},
        {14, 951, true}, {14, 949, false}, {14, -151, true}, {14, -149, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("boss " + std::to_string(c.kind) + " at " + std::to_string(c.x));
        Enemy* boss = Enemy::createEnemy(c.kind, {c.x, 190}, 0.7f, 0);
        layer()->addEnemy(boss);
        const int idle = c.kind == 13 ? 4 : 0;
        boss->state = idle;
        boss->timer = 1;
        // A decision may be to stay idle, so it is repeated up to 50 times until the state
        // changes. The timer and position are set again for each try, so that every call decides,
        // and from the same place.
        for (int tries = 0; tries < 50 && boss->state == idle; ++tries) {
            boss->timer = 1;
            boss->sprite->setPositionX(c.x);
            if (c.kind == 12) {
                boss->boss1AI();
            } else if (c.kind == 13) {
                boss->boss3AI();
            } else {
                boss->boss4AI();
            }
        }
        EXPECT_EQ(boss->state == 10, c.turnsBack) << "state " << boss->state;
        if (c.turnsBack) { // walking (12) or flying (13, 14) back in
            EXPECT_EQ(boss->sprite->GetActionIndex(), c.kind == 12 ? 4 : 2);
        }
        layer()->removeEnemy(boss);
    }
    // The ground boss turns to face the field only once it is off it (x < 0 or x > 800).
    struct Facing {
        float x;
        int before, after;
    };
    for (const Facing& f :
         {Facing{801, 0, 2}, Facing{800, 0, 0}, Facing{-1, 2, 0}, Facing{0, 2, 2}}) {
        SCOPED_TRACE(f.x);
        Enemy* boss = Enemy::createEnemy(12, {f.x, 190}, 0.7f, 0);
        layer()->addEnemy(boss);
        boss->state = 0;
        for (int tries = 0; tries < 50 && boss->state == 0; ++tries) {
            boss->timer = 1;
            boss->sprite->setPositionX(f.x);
            // Set anew for every try, so that the facing read at the end is the work of the
            // deciding call alone.
            boss->sprite->SetTransform(f.before);
            boss->boss1AI();
        }
        // All four positions lie outside 100 to 700, so the boss turns back in each of them; only
        // the facing differs.
        ASSERT_EQ(boss->state, 10);
        EXPECT_EQ(boss->sprite->GetTransform(), f.after);
        layer()->removeEnemy(boss);
    }
}

TEST_F(BattleTest, ABossReturnsToIdleForTheTimeOfItsBehaviour) {
    open(1, 1);
    pauseGameLayer();
    struct Case {
        int kind, state, idle;
        int low, high; // the idle time drawn when the state ends
    };
    const Case cases[] = {
        {12, 10, 0, 30, 100}, {12, 4, 0, 50, 100}, {13, 6, 4, 50, 130},
        {13, 10, 4, 50, 130}, {14, 2, 0, 30, 70},  {14, 10, 0, 30, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("boss " + std::to_string(c.kind) + " state " + std::to_string(c.state));
        Enemy* boss = Enemy::createEnemy(c.kind, {400, 190}, 0.7f, 0);
        layer()->addEnemy(boss);
        // Both start outside all the ranges in the table, so the first draw replaces them.
        int lowest = 1000, highest = -1;
        // The widest range, 50 to 130, has 81 values; 600 draws are made so that both of its ends
        // turn up and can be compared exactly.
        for (int i = 0; i < 600; ++i) {
            boss->state = c.state;
            // With the timer at 1 the state ends in this very call and a new idle time is drawn.
            // The boss is kept at x = 400, away from the edges, so that no turning back
            // interferes.
            boss->timer = 1;
            boss->hp = boss->maxHp;
            boss->sprite->setPositionX(400);
            if (c.kind == 12) {
                boss->boss1AI();
            } else if (c.kind == 13) {
                boss->boss3AI();
            } else {
                boss->boss4AI();
            }
            ASSERT_EQ(boss->state, c.idle);
            lowest = std::min(lowest, boss->timer);
            highest = std::max(highest, boss->timer);
        }
        EXPECT_EQ(lowest, c.low);
        EXPECT_EQ(highest, c.high);
        layer()->removeEnemy(boss);
    }
}

TEST_F(BattleTest, TheLastBossWalkingOutOfTheFieldRedrawsItsDirection) {
    open(1, 1);
    pauseGameLayer();
    Enemy* boss = addBossMadeOnItsLevel(layer(), 14, 4, {400, 190}, 0.7f);
    struct Case {
        float x;
        bool redraws;
    };
    // A step of two takes 799 to 801 and 1 to −1, past the limits of 800 and 0, while 798 and 2
    // end exactly on them and keep their direction.
    for (const Case& c : {Case{799, true}, Case{798, false}, Case{700, false}, Case{1, true},
                          Case{2, false}}) { // two a step: 800 and 0 are still on the field
        SCOPED_TRACE(c.x);
        boss->state = 2;
        boss->timer = 100;
        // An even count walks right and an odd one left. Both values are far above what a redraw
        // gives, so a count of 5 or less afterwards shows that a new one was drawn.
        boss->turnCount = c.x > 400 ? 100 : 101; // walking out: right, or left
        boss->sprite->setPositionX(c.x);
        boss->boss4AI();
        EXPECT_EQ(boss->turnCount <= 5, c.redraws) << "turn count " << boss->turnCount;
    }
}

TEST_F(BattleTest, TheBossBarShowsTheHealthLeftAndTheHelicopterFiresItsOwnMissiles) {
    open(1, 1);
    pauseGameLayer();
    g_GameLevel = 1;
    g_GameSmlLevel = 7;
    Enemy* heli = Enemy::createEnemy(13, {400, 300}, 0.7f, 0);
    layer()->addEnemy(heli);
    // Three quarters of the health must leave three quarters of the bar: 221 × 0.75 = 165.75 wide.
    heli->hp = heli->maxHp * 0.75f;
    heli->state = 5;
    heli->timer = 100;
    heli->boss3AI();
    EXPECT_FLOAT_EQ(heli->bossBarFill->getTextureRect().size.width, 221 * 0.75f);
    std::set<int> kinds;
    heli->sprite->SetAction(3);
    // Firing is left to chance, so many passes are made, with the state, the timer and the missile
    // variable set again each time.
    for (int i = 0; i < 3000; ++i) {
        heli->state = 5;
        heli->timer = 100;
        g_DaoDanCreat = 0;
        heli->boss3AI();
    }
    for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
        // Projectiles share the list with the other enemies and are told apart by kinds from 300
        // up.
        if (e->kind >= 300) {
            kinds.insert(e->kind);
        }
    }
    EXPECT_EQ(kinds, std::set<int>{302});
    // The level was changed for the whole test, unlike in addBossMadeOnItsLevel, so it is put back
    // here.
    g_GameLevel = 1;
    g_GameSmlLevel = 1;
}

TEST_F(BattleTest, TheFirstSceneBossFiresStandingWhileTheThirdScenesWalks) {
    open(1, 1);
    pauseGameLayer();
    for (int kind : {12, 15}) {
        SCOPED_TRACE(kind);
        Enemy* boss = Enemy::createEnemy(kind, {400, 190}, 0.7f, 0);
        layer()->addEnemy(boss);
        boss->state = 5;
        boss->timer = 100;
        boss->turnCount = 0;
        boss->boss1AI();
        // With a turn count of 0 a walking boss goes right, two units a step: kind 15 ends at 402
        // and kind 12 stays at 400.
        EXPECT_FLOAT_EQ(boss->getSpritePosition().x, kind == 12 ? 400 : 402);
        layer()->removeEnemy(boss);
    }
}

TEST_F(BattleTest, AnIdleBossDecidesOnlyOnceItsTimerHasRunOut) {
    open(1, 1);
    pauseGameLayer();
    for (int kind : {12, 13, 14}) {
        SCOPED_TRACE(kind);
        Enemy* boss = Enemy::createEnemy(kind, {400, 190}, 0.7f, 0);
        layer()->addEnemy(boss);
        const int idle = kind == 13 ? 4 : 0;
        boss->state = idle;
        boss->timer = 2;
        // Rolls are not negative, so −1 marks that no decision has been made yet.
        boss->roll = -1;
        auto think = [boss, kind] {
            if (kind == 12) {
                boss->boss1AI();
            } else if (kind == 13) {
                boss->boss3AI();
            } else {
                boss->boss4AI();
            }
        };
        think(); // the timer comes to 1
        EXPECT_EQ(boss->roll, -1) << "no decision yet";
        EXPECT_EQ(boss->state, idle);
        think(); // and to 0
        EXPECT_GE(boss->roll, 0) << "decided";
        layer()->removeEnemy(boss);
    }
}

TEST_F(BattleTest, AMovingBossTurnsBackOnlyPastTheEdgesOfItsField) {
    open(1, 1);
    pauseGameLayer();
    struct Case {
        int kind, state;
        float x;
        bool left;
        float after; // x after two steps
    };
    const Case cases[] = {
        {12, 4, 697, false, 701}, {12, 4, 699, false, 699}, {12, 4, 103, true, 99},
        {12, 4, 101, true, 101},  {15, 4, 699, false, 699}, {15, 5, 101, true, 101},
        {13, 6, 797, false, 801}, {13, 6, 799, false, 799}, {13, 7, 3, true, -1},
        {13, 6, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("boss " + std::to_string(c.kind) + " state " + std::to_string(c.state) +
                     " from " + std::to_string(c.x));
        Enemy* boss = Enemy::createEnemy(c.kind, {c.x, 190}, 0.7f, 0);
        layer()->addEnemy(boss);
        // Odd is left, even is right.
        boss->turnCount = c.left ? 1 : 0;
        for (int step = 0; step < 2; ++step) {
            // State and timer are set before each step, so that neither a decision nor the end of
            // the state can stop the movement halfway.
            boss->state = c.state;
            boss->timer = 100;
            boss->hp = boss->maxHp;
            g_GameRoleHP = 1.0f;
            think(boss);
        }
        // Two steps of two units. From 697 the boss reaches 701 and has not yet gone back; from
        // 699 it passes 700 with the first step, turns, and is at 699 again after the second.
        EXPECT_FLOAT_EQ(boss->getSpritePosition().x, c.after);
        layer()->removeEnemy(boss);
    }
}

TEST_F(BattleTest, TheHelicopterAndTheLastBossFireAMissileOnARollAboveSixElseShoot) {
    open(1, 1);
    pauseGameLayer();
    GameonDun = 1; // direct attacks cost nothing
    for (const auto& [kind, state] : {std::pair{13, 5}, std::pair{14, 1}}) {
        SCOPED_TRACE(kind);
        Enemy* boss = Enemy::createEnemy(kind, {400, 190}, 0.7f, 0);
        layer()->addEnemy(boss);
        int missiles = 0, nearTheEdge = 0;
        for (int i = 0; i < 1500; ++i) {
            boss->state = state;
            boss->timer = 100;
            boss->hp = boss->maxHp;
            g_DaoDanCreat = 0;
            // Read before the step, together with the draws below, since both must describe what
            // the boss is about to see. Nothing may draw from the generator between the look ahead
            // and think.
            const bool even = boss->sprite->GetSequenceIndex() % 2 == 0;
            const std::vector<float> draws = peekDraws({{0, 20}, {0, 10}});
            const bool wantMissile = even && draws[0] > 15 && draws[1] > 6;
            // Rolls between 6 and 7 are counted separately: without any, a limit of 7 would pass
            // the test as well as one of 6.
            nearTheEdge += even && draws[0] > 15 && draws[1] > 6 && draws[1] <= 7;
            const std::size_t listed = layer()->getArrayForEnemy().size();
            think(boss);
            boss->sprite->NextFrame(); // the attack gate opens on even items only
            const bool fired = layer()->getArrayForEnemy().size() > listed;
            ASSERT_EQ(fired, wantMissile) << "gate roll " << draws[0] << ", split " << draws[1];
            missiles += fired;
        }
        // Guards against an empty success: the comparison in the loop would also hold if no
        // missile were ever due.
        EXPECT_GT(missiles, 20);
        EXPECT_GT(nearTheEdge, 0) << "some split rolls between 6 and 7";
        layer()->removeEnemy(boss);
    }
    GameonDun = 0;
}

} // namespace
