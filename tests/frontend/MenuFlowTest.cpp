// A new player's way through the front end: the game starts for the first time, the main menu
// offers the daily reward, the player claims it, looks at the achievements, goes back and starts a
// game.

#include "app/AppDelegate.h"
#include "app/ScreenFactories.h"
#include "engine/MenuItem.h"
#include "frontend/ChengJiuDuiHuanLayer.h"
#include "frontend/MeiRiLayer.h"
#include "frontend/MenuLayer.h"
#include "tests/frontend/MenuTestSupport.h"
#include "tests/support/LogCapture.h"

namespace bulwark::test {
namespace {

using MenuFlowTest = FrontEndTest;

TEST_F(MenuFlowTest, FreshStartDailyRewardAchievementsLevelSelect) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    h_.step(30);
    h_.tap(700, 455); // skip the opening animation; the title picture leads to the menu
    ASSERT_TRUE(h_.runUntil([] { return runningLayer<MenuLayer>() != nullptr; }, 400));
    EXPECT_EQ(g_GameMoney, 1000);
    ASSERT_TRUE(h_.runUntil([] { return runningLayer<MeiRiLayer>() != nullptr; }, 5))
        << "a first start offers the daily reward";

    h_.tap(399, 210);
    ASSERT_TRUE(h_.runUntil([] { return runningLayer<MeiRiLayer>() == nullptr; }, 120));
    EXPECT_EQ(g_GameMoney, 2000);

    h_.tap(630, 30);
    h_.step(1);
    ChengJiuDuiHuanLayer* achievements = runningLayer<ChengJiuDuiHuanLayer>();
    ASSERT_NE(achievements, nullptr);
    for (int k = 1; k <= ChengJiuDuiHuanLayer::kCount; ++k) {
        EXPECT_FALSE(achievements->claimButton(k)->isEnabled()) << k;
    }

    h_.tap(67, 440);
    h_.step(1);
    ASSERT_NE(runningLayer<MenuLayer>(), nullptr);
    h_.step(5);
    EXPECT_EQ(runningLayer<MeiRiLayer>(), nullptr) << "today is claimed already";

    h_.tap(470, 153);
    h_.step(1);
    EXPECT_TRUE(showsLevelSelect());
    EXPECT_EQ(host_.sms, std::vector<int>{203});
    EXPECT_EQ(storedAfterRestart("g_GameMoney"), 2000);
}

// On every front-end screen the back key asks the host to handle leaving, once, and the screen
// stays until the host acts.
TEST_F(MenuFlowTest, EveryScreenHandsTheBackKeyToTheHost) {
    const struct {
        const char* screen;
        eng::Scene* (*create)();
    } screens[] = {
        {"opening animation", createOpeningAnimationScene},
        {"title picture", createTitlePictureScene},
        {"main menu", createMainMenuScene},
        {"help", createHelpScene},
        {"achievements", createAchievementsScene},
        {"armory", createArmoryScene},
        {"story before the first battle", createStoryScene},
    };
    claimTodaysRewardAlready(); // no daily panel over the main menu
    for (const auto& s : screens) {
        SCOPED_TRACE(s.screen);
        eng::Scene* scene = s.create();
        ASSERT_NE(scene, nullptr);
        h_.run(scene);
        h_.step(2);
        host_.quits.clear();
        h_.key(Key::Back);
        h_.step(2);
        EXPECT_EQ(host_.quits, std::vector<int>{0});
        EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), scene);
    }
}

// Every picture, atlas frame, font and sound these screens ask for exists: nothing is logged.
TEST_F(MenuFlowTest, MenuDailyRewardHelpAndAchievementsFindAllTheirAssets) {
    g_CJ_KillNpc = 1;
    LogCapture log;
    h_.run(createMainMenuScene());
    ASSERT_TRUE(h_.runUntil([] { return runningLayer<MeiRiLayer>() != nullptr; }, 5));
    h_.tap(399, 210);
    ASSERT_TRUE(h_.runUntil([] { return runningLayer<MeiRiLayer>() == nullptr; }, 120));
    h_.step(170); // a whole streak cycle
    h_.tap(700, 30);
    h_.tap(700, 30);
    h_.run(createHelpScene());
    h_.step(2);
    h_.run(createAchievementsScene());
    h_.tap(668, 334);
    h_.step(120);
    h_.drag({300, 60}, {300, 460}, 8);
    EXPECT_EQ(log.all(), "");
}

} // namespace
} // namespace bulwark::test
