// Soldiers' decisions by roll and level, and their walks.

#include "tests/battle/BattleFixture.h"

#include <set>

namespace {

using bulwark::test::BattleTest;

// Forces 3000 fresh decisions per level and works out the expected state from the roll the soldier
// reports, so the outcome does not depend on the random sequence.
TEST_F(BattleTest, ASoldiersDecisionFollowsItsRollAndTheLevelsThresholds) {
    struct Case {
        int scene, level;
        int A1, A2, W; // roll > A1 attack 1, > A2 attack 2, > W walk, else idle
    };
    const Case cases[] = {{0, 0, 98, 95, 10}, {0, 6, 93, 86, 9}, {2, 3, 95, 85, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene * 8 + c.level);
        open(c.scene, c.level);
        pauseGameLayer();
        for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
            if (e->sprite != nullptr) {
                e->sprite->setPosition(-3000, -3000); // no cover to stop a walk
            }
        }
        // Created after the clearing loop, so it alone stays on the field.
        Enemy* s = Enemy::createEnemy(1, {400, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        std::set<int> rolls;
        for (int i = 0; i < 3000; ++i) {
            s->state = 0;
            s->timer = 1;
            s->hp = s->maxHp;
            const int turns = s->turnCount;
            s->enemyAI();
            rolls.insert(s->roll);
            // The highest threshold is tested first. With {0, 0, 98, 95, 10} a roll of 99 gives
            // state 1, 96 to 98 give 4, 11 to 95 give 3, and 0 to 10 give 0.
            const int expected = s->roll > c.A1 ? 1 : s->roll > c.A2 ? 4 : s->roll > c.W ? 3 : 0;
            ASSERT_EQ(s->state, expected) << "roll " << s->roll;
            if (expected == 3) {
                EXPECT_EQ(s->turnCount, turns + 1) << "each walk turns";
                EXPECT_TRUE(s->speed == 1 || s->speed == 2);
            }
            EXPECT_GE(s->timer, 29);
            // Undoes the walk, so each decision starts from the same place.
            s->sprite->setPosition(400, 150);
        }
        EXPECT_EQ(rolls.size(), 101u) << "rolls 0 … 100";
    }
}

} // namespace
