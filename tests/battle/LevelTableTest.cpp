// The level tables read through the battle: how many soldiers each level sends or asks to kill,
// which classes it sends, how strong they are, and the bosses' health.

#include "app/Helpers.h"
#include "tests/battle/BattleFixture.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

using bulwark::test::BattleTest;

// Per level (scene × 8 + level): the soldiers an ordinary level sends, the targets of a target
// level (levels 5 and 6), −1 on a boss level.
constexpr int kCounts[40] = {
    5,  15, -1, 53, 54, 2,  5,  -1, 58, 59, 60, 61, 62, 4,  10, -1, 66, 67, 68, 69,
    70, 7,  15, -1, 74, 75, 76, 77, 78, 12, 20, -1, 82, 83, 84, 85, 86, 15, 30, -1,
};

// Weights of classes 1, 2, 3 per level; they add up to 100, so class 4 comes only on a draw
// of exactly 100.
constexpr int kWeights[40][3] = {
    {100, 0, 0},  {90, 5, 5},   {90, 10, 0},  {88, 10, 2},  {86, 10, 4},  {84, 6, 10},
    {0, 0, 100},  {82, 10, 8},  {80, 12, 8},  {77, 14, 9},  {74, 16, 10}, {71, 18, 11},
    {68, 20, 12}, {65, 22, 13}, {0, 0, 100},  {62, 24, 14}, {60, 26, 14}, {57, 28, 15},
    {54, 30, 16}, {51, 32, 17}, {48, 34, 18}, {45, 36, 19}, {0, 0, 100},  {42, 38, 20},
    {60, 26, 14}, {57, 28, 15}, {54, 30, 16}, {51, 32, 17}, {48, 34, 18}, {45, 36, 19},
    {0, 0, 100},  {42, 38, 20}, {57, 20, 14}, {53, 22, 15}, {49, 24, 16}, {45, 26, 17},
    {41, 28, 18}, {37, 30, 19}, {0, 0, 100},  {33, 32, 20},
};

// Walks the 40 rows as scene r / 8 and level r % 8, both from zero, while the trace prints them
// from one: row 13 reads "level 2-6". Each pass opens a fresh battle and reads the counters before
// stepping a frame.
TEST_F(BattleTest, EachLevelSendsItsCountOrAsksForItsTargets) {
    for (int r = 0; r < 40; ++r) {
        SCOPED_TRACE("level " + std::to_string(r / 8 + 1) + "-" + std::to_string(r % 8 + 1));
        open(r / 8, r % 8);
        const bool target = r % 8 == 5 || r % 8 == 6;
        EXPECT_EQ(g_GameNpcTem, kCounts[r]);
        if (kCounts[r] < 0) {
            EXPECT_EQ(GameSumNpc, 0) << "the boss came instead";
            EXPECT_EQ(GameSceneNpc, 0);
        } else {
            // At most five soldiers stand on the field at the start. Row 1 sends 15, so 5 stand
            // and 10 wait. A target level ignores its count here: row 5 asks for 2 kills but opens
            // with 5 out of a supply of 10000, leaving 9995.
            const int opening = std::min(5, target ? 5 : kCounts[r]);
            EXPECT_EQ(GameSceneNpc, opening);
            EXPECT_EQ(GameSumNpc, (target ? 10000 : kCounts[r]) - opening);
        }
    }
}

TEST_F(BattleTest, EachLevelSendsItsClassesByWeight) {
    open(1, 1);
    pauseGameLayer();
    for (int r = 0; r < 40; ++r) {
        SCOPED_TRACE("level " + std::to_string(r / 8 + 1) + "-" + std::to_string(r % 8 + 1));
        // The two globals are enough to make getRandNPC_ID use another level's weights, so one
        // open battle serves all 40 rows.
        g_GameLevel = r / 8;
        g_GameSmlLevel = r % 8;
        const int w1 = kWeights[r][0], w2 = kWeights[r][1], w3 = kWeights[r][2];
        for (int i = 0; i < 1500; ++i) {
            // Has to come directly before getRandNPC_ID and with the same range, as another random
            // call in between would make the two draws differ.
            const float u = peekRandFloat(0, 100); // the draw the layer is about to make
            // A draw equal to a limit falls to the next class: with 90, 5, 5 a draw of 90 gives
            // class 2. In the last scene most sums stay under 100, as 57 + 20 + 14 = 91 in row 32,
            // and there a draw from 91 to 100 gives class 4.
            const int expected = w1 > u             ? 1
                                 : w1 + w2 > u      ? 2
                                 : w1 + w2 + w3 > u ? 3
                                 : u <= 100         ? 4
                                                    : 1; // past 100: class 1 again
            ASSERT_EQ(layer()->getRandNPC_ID(), expected) << "draw " << u;
        }
    }
    g_GameLevel = 1;
    g_GameSmlLevel = 1;
}

TEST_F(BattleTest, SoldiersAndBossesAreAsStrongAsTheirLevel) {
    open(1, 1);
    pauseGameLayer();
    struct Case {
        int scene, level;
        float k; // class 1 has k, class 2 10k, classes 3 and 4 5k
    };
    for (const Case& c :
         {Case{0, 0, 10}, Case{0, 2, 10}, Case{0, 3, 11}, Case{2, 4, 28}, Case{4, 7, 47}}) {
        SCOPED_TRACE("level " + std::to_string(c.scene) + "-" + std::to_string(c.level));
        g_GameLevel = c.scene;
        g_GameSmlLevel = c.level;
        // For scene 2, level 4 (both from zero) k is 28, so the four classes must have 28, 280,
        // 140 and 140.
        const float expected[4] = {c.k, 10 * c.k, 5 * c.k, 5 * c.k};
        for (int kind = 1; kind <= 4; ++kind) {
            Enemy* s = Enemy::createEnemy(kind, {400, 150}, 0.8f, 0);
            layer()->addEnemy(s);
            EXPECT_FLOAT_EQ(s->hp, expected[kind - 1]) << "class " << kind;
            EXPECT_FLOAT_EQ(s->maxHp, s->hp);
        }
    }
    struct BossCase {
        int scene, level, kind;
        // Depends on the level as well as the kind: kind 13 has 400 on 0-2, 2000 on 1-7 and 10000
        // on 3-7.
        float hp;
    };
    for (const BossCase& b :
         {BossCase{0, 7, 12, 1000}, BossCase{1, 7, 13, 2000}, BossCase{2, 7, 15, 5000},
          BossCase{3, 7, 13, 10000}, BossCase{4, 7, 14, 10000}, BossCase{0, 2, 13, 400},
          BossCase{2, 3, 15, 10000}}) {
        SCOPED_TRACE("boss " + std::to_string(b.kind) + " on " + std::to_string(b.scene) + "-" +
                     std::to_string(b.level));
        g_GameLevel = b.scene;
        g_GameSmlLevel = b.level;
        Enemy* boss = Enemy::createEnemy(b.kind, {400, 190}, 0.7f, 0);
        layer()->addEnemy(boss);
        EXPECT_FLOAT_EQ(boss->hp, b.hp);
    }
    g_GameLevel = 1;
    g_GameSmlLevel = 1;
}

TEST_F(BattleTest, ASoldierIsOnTheFieldStrictlyBetweenItsEdges) {
    open(1, 1);
    pauseGameLayer();
    struct Case {
        float x;
        int state;
    };
    // State 3 is expected for 0 < x < 800 and state 0 on or beyond either edge, so 0 and 800
    // themselves count as outside.
    for (const Case& c : {Case{0, 0}, Case{1, 3}, Case{799, 3}, Case{800, 0}, Case{-7, 0}}) {
        Enemy* s = Enemy::createEnemy(1, {c.x, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        EXPECT_EQ(s->state, c.state) << "x " << c.x;
    }
}

TEST_F(BattleTest, EveryObjectStartsWithTwentyToFiftyFramesAndASpeedOfOneOrTwo) {
    g_GameScore = 99; // the last battle's
    open(1, 1);
    EXPECT_EQ(g_GameScore, 0) << "a battle starts with no score";
    pauseGameLayer();
    // Ordered sets, so the first and last timers are the smallest and largest drawn. Both ends, 20
    // and 50, must turn up, which is why the loop makes as many as 400 soldiers.
    std::set<int> timers, speeds;
    for (int i = 0; i < 400; ++i) {
        Enemy* s = Enemy::createEnemy(1 + i % 4, {400, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        timers.insert(s->timer);
        speeds.insert(s->speed);
    }
    EXPECT_EQ(*timers.begin(), 20);
    EXPECT_EQ(*timers.rbegin(), 50);
    EXPECT_EQ(speeds, (std::set<int>{1, 2}));
}

} // namespace
