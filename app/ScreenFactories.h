#pragma once
// Every screen and battle overlay the game moves to, created through one function each. The
// folder that owns a screen defines its factory (frontend/, battle/, results/), so screens
// never include each other's headers and the arrows of the layers stay one-way. Until a
// screen is built its factory hands out a stand-in (app/PlaceholderScreen.h); building the
// screen means changing that factory's body and nothing else.
//
// Scenes are autoreleased, for the caller to run or replace with; overlays are autoreleased
// layers for the caller to add to the running battle scene (`Global::gameScene`). Each
// answers null when its set-up fails.

namespace eng {
class Layer;
class Scene;
} // namespace eng

// ---- Scenes (frontend/) -----------------------------------------------------------------

/// The opening animation (`KaiChangDongHuaLayer::scene()`).
eng::Scene* createOpeningAnimationScene();
/// The title picture (`CGLayer::scene()`).
eng::Scene* createTitlePictureScene();
/// The main menu (`MenuLayer`).
eng::Scene* createMainMenuScene();
/// The help page (`HelpLayer`).
eng::Scene* createHelpScene();
/// The achievements list (`ChengJiuDuiHuanLayer`).
eng::Scene* createAchievementsScene();
/// The level select (`LevelLayer`).
eng::Scene* createLevelSelectScene();
/// The armory (`EqutLayer`).
eng::Scene* createArmoryScene();
/// The story episode `JuQing_type` as a scene of its own (`JuQingLayer::scene()`), used
/// before the very first battle.
eng::Scene* createStoryScene();

// ---- Scenes (battle/) -------------------------------------------------------------------

/// A battle of level (`g_GameLevel`, `g_GameSmlLevel`) (`GameScene::create()`).
eng::Scene* createBattleScene();

// ---- Battle overlays --------------------------------------------------------------------

/// The pause screen (`PauseLayer::creatPauseLayer()`); battle/.
eng::Layer* createPauseScreen();
/// The in-battle tutorial page `page` (`InHelpLayer::creatInHelpLayer(page)`); battle/.
eng::Layer* createInBattleHelp(int page);
/// The story episode `JuQing_type` over a paused battle (`JuQingLayer::create()`);
/// frontend/. Its end resumes the battle or shows the level-complete screen.
eng::Layer* createStoryLayer();
/// The level-complete screen (`SuccessLayer::create()`); results/.
eng::Layer* createLevelCompleteScreen();
/// The game-over screen (`Game_Over_Layer::create()`); results/.
eng::Layer* createGameOverScreen();
