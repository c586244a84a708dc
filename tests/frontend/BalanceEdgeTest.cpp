// The daily reward and an achievement reward paid on a balance near the largest int: the
// balance stops at the top, and the top is what is stored (a wrapped sum was stored negative).

#include "app/ScreenFactories.h"
#include "frontend/ChengJiuDuiHuanLayer.h"
#include "frontend/MeiRiLayer.h"
#include "tests/frontend/MenuTestSupport.h"

#include <climits>
#include <functional>

namespace bulwark::test {
namespace {

class BalanceEdgeTest : public FrontEndTest {};

TEST_F(BalanceEdgeTest, RewardsStopAtTheLargestBalance) {
    struct Case {
        const char* name;
        std::function<void()> claim;
    };
    const Case cases[] = {
        {"the daily reward",
         [this] {
             h_.run(createMainMenuScene());
             ASSERT_TRUE(h_.runUntil([] { return runningLayer<MeiRiLayer>() != nullptr; }, 5));
             h_.tap(399, 210); // its claim button
             ASSERT_TRUE(h_.runUntil([] { return runningLayer<MeiRiLayer>() == nullptr; }, 120));
         }},
        {"the first achievement's reward",
         [this] {
             claimTodaysRewardAlready();
             g_CJ_KillNpc = 1;
             h_.run(createAchievementsScene());
             h_.step(2);
             h_.tap(668, 334); // the claim button of the first row
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartGame();
        g_GameMoney = INT32_MAX - 50;
        c.claim();
        EXPECT_EQ(g_GameMoney, INT32_MAX);
        EXPECT_EQ(storedAfterRestart("g_GameMoney"), INT32_MAX);
    }
}

} // namespace
} // namespace bulwark::test
