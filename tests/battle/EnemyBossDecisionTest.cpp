// A boss's decision by roll: the new state, its action and its timer, for the three behaviours.

#include "tests/battle/BattleFixture.h"

#include <set>

namespace {

using bulwark::test::BattleTest;

struct Choice {
    int state, action; // action −1: unchanged
    int timerLow, timerHigh;
    bool redrawsTurns;
};

// The roll tables, from the highest roll band down; a band is (lowest roll, choice).
struct Band {
    int lowestRoll;
    Choice choice;
};

struct BossCase {
    int scene, level, kind, idleState;
    Band bands[5];
};

const BossCase kCases[] = {
    {0,
     7,
     12,
     0,
     {{83, {1, 1, 30, 100, false}},
      {71, {5, 5, 80, 250, true}},
      {51, {4, 4, 100, 250, true}},
      {31, {0, -1, 15, 25, false}},
      {0, {0, -1, 0, 0, false}}}},
    {0,
     2,
     13,
     4,
     {{92, {5, -1, 40, 100, false}}, // action 1 or 3
      {71, {7, 3, 80, 200, true}},
      {61, {6, 2, 100, 250, true}},
      {31, {4, -1, 15, 25, false}},
      {0, {4, -1, 0, 0, false}}}},
    {4,
     7,
     14,
     0,
     {{93, {1, 1, 20, 35, false}},
      {76, {2, 2, 80, 300, true}},
      {31, {0, -1, 15, 25, false}},
      {0, {0, -1, 0, 0, false}},
      {0, {0, -1, 0, 0, false}}}},
};

TEST_F(BattleTest, ABossDecidesByItsRollTable) {
    for (const BossCase& c : kCases) {
        SCOPED_TRACE(c.kind);
        open(c.scene, c.level);
        pauseGameLayer();
        Enemy* boss = Enemy::createEnemy(c.kind, {400, 200}, 0.7f, 0);
        layer()->addEnemy(boss);
        std::set<int> rolls;
        for (int i = 0; i < 2500; ++i) {
            g_GameRoleHP = 1.0f; // its attacks must not end the battle
            boss->sprite->setPosition(400, 200);
            boss->state = c.idleState;
            boss->sprite->SetAction(0);
            boss->timer = 1; // runs out in this frame
            boss->turnCount = 100;
            boss->update(0);
            rolls.insert(boss->roll);
            const Band* band = &c.bands[0];
            while (boss->roll < band->lowestRoll) {
                ++band;
            }
            const Choice& want = band->choice;
            ASSERT_EQ(boss->state, want.state) << "roll " << boss->roll;
            if (want.action >= 0) {
                EXPECT_EQ(boss->sprite->GetActionIndex(), want.action) << "roll " << boss->roll;
            }
            EXPECT_GE(boss->timer, want.timerLow) << "roll " << boss->roll;
            EXPECT_LE(boss->timer, want.timerHigh) << "roll " << boss->roll;
            if (want.redrawsTurns) {
                EXPECT_LE(boss->turnCount, 6) << "roll " << boss->roll;
            } else {
                EXPECT_EQ(boss->turnCount, 100) << "roll " << boss->roll;
            }
        }
        EXPECT_EQ(rolls.size(), 101u);
    }
}

} // namespace
