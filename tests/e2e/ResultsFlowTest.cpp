// A player's way through the real screens: level select → armory → battle 1-1 → won → level
// complete → level select, and the progress kept across a restart of the program.

#include "app/GameData.h"
#include "app/Global.h"
#include "app/LevelOpenTable.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/GameLayer.h"
#include "battle/InHelpLayer.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "frontend/LevelLayer.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bulwark::test::Headless;

constexpr eng::Vec2 kFirstLevelButton{176, 230};
constexpr eng::Vec2 kStartBattleButton{703, 42};
constexpr eng::Vec2 kNextButton{490, 100};
constexpr eng::Vec2 kIntroduction{400, 240};

LevelLayer* runningLevelSelect() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    for (eng::Node* child : scene->getChildren()) {
        if (auto* select = dynamic_cast<LevelLayer*>(child)) {
            return select;
        }
    }
    return nullptr;
}

/// The tutorial page open over the battle, or null.
InHelpLayer* openHelpPage() {
    eng::Scene* scene = Singleton<Global>::instance()->gameScene;
    for (eng::Node* child : scene != nullptr ? scene->getChildren() : std::vector<eng::Node*>{}) {
        if (auto* page = dynamic_cast<InHelpLayer*>(child)) {
            return page;
        }
    }
    return nullptr;
}

int earnedStars(eng::MenuItem* button) {
    const eng::SpriteFrame earned =
        eng::SpriteFrameCache::getInstance()->spriteFrameByName("xingxing.png");
    int n = 0;
    for (eng::Node* child : button->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        n += sprite != nullptr && sprite->isFrameDisplayed(earned) ? 1 : 0;
    }
    return n;
}

/// The first scene's buttons as the player sees them: open levels and their stars.
void expectFirstLevelWon(LevelLayer* select) {
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(g_GameLevel, 0);
    ASSERT_NE(select->levelButton(0), nullptr);
    EXPECT_TRUE(select->levelButton(0)->isEnabled());
    EXPECT_EQ(earnedStars(select->levelButton(0)), 3);
    EXPECT_TRUE(select->levelButton(1)->isEnabled()) << "level 1-2 is open";
    EXPECT_EQ(earnedStars(select->levelButton(1)), 0);
    EXPECT_FALSE(select->levelButton(2)->isEnabled());
}

TEST(ResultsFlowTest, AWonFirstLevelShowsThreeStarsAndOpensTheNextAcrossARestart) {
    resetLevelOpenTable();
    NvWangMoShi_type = 0;
    Headless engine;
    GameOpenInit();
    eng::UserDefault::getInstance()->setInteger("CG_SAVE", 1); // the opening story was seen
    engine.run(createLevelSelectScene());
    engine.step(30);
    ASSERT_NE(runningLevelSelect(), nullptr);

    engine.tap(kFirstLevelButton);
    engine.step(30); // the armory, with the super gun's introduction over it
    engine.tap(kIntroduction);
    engine.step(10);
    EXPECT_EQ(g_GameSmlLevel, 0);
    engine.tap(kStartBattleButton);
    ASSERT_TRUE(engine.runUntil([] { return GameLayer::shareScreenLayers() != nullptr; }, 600));
    // The first level opens with a tutorial page; the player taps its spot and plays on.
    ASSERT_TRUE(engine.runUntil([] { return openHelpPage() != nullptr; }, 120));
    engine.tap(InHelpLayer::spotOf(g_nHelpID));
    engine.step(10);
    ASSERT_EQ(openHelpPage(), nullptr);
    const int coinsBefore = g_GameMoney;
    GameLayer::shareScreenLayers()->gameSuccess();
    Global* global = Singleton<Global>::instance();
    ASSERT_TRUE(engine.runUntil([global] { return global->successLayer != nullptr; }, 60));
    engine.step(5 * 60); // the chain and its buttons
    engine.tap(kNextButton);
    ASSERT_TRUE(engine.runUntil([] { return runningLevelSelect() != nullptr; }, 60));
    engine.step(30);
    expectFirstLevelWon(runningLevelSelect());
    EXPECT_EQ(g_GameMoney, coinsBefore + 150) << "three stars pay 150 coins";

    // A new process: the store is read from its file, the level-open table starts afresh.
    eng::UserDefault::destroyInstance();
    resetLevelOpenTable();
    engine.run(createLevelSelectScene());
    engine.step(30);
    expectFirstLevelWon(runningLevelSelect());
}

} // namespace
