// The factories of the screens that close a battle (app/ScreenFactories.h). Each body is a
// stand-in until its screen is built.

#include "app/GameData.h"
#include "app/Helpers.h"
#include "app/PlaceholderScreen.h"
#include "app/ScreenFactories.h"

eng::Layer* createLevelCompleteScreen() {
    CanvasIndex = 50;
    return PlaceholderScreen::create("SuccessLayer (level complete: won)", [](PlaceholderScreen*) {
        goToScene(createLevelSelectScene());
    });
}

eng::Layer* createGameOverScreen() {
    CanvasIndex = 60;
    return PlaceholderScreen::create("Game_Over_Layer (game over: lost)",
                                     [](PlaceholderScreen*) { goToScene(createMainMenuScene()); });
}
