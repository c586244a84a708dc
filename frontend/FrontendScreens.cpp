// The factories of the front-end screens (app/ScreenFactories.h). Each body is a stand-in
// until its screen is built; a tap on a stand-in moves along the main path.

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/PlaceholderScreen.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "engine/Scene.h"

namespace {

using Next = eng::Scene* (*)();

eng::Scene* standInScene(const char* name, Next next) {
    return sceneWith(
        PlaceholderScreen::create(name, [next](PlaceholderScreen*) { goToScene(next()); }));
}

// The story episodes that close a level lead to the level-complete screen; the others
// resume the battle they paused.
bool closesALevel(int episode) {
    return episode == 3 || episode == 6 || episode == 9 || episode == 12 || episode == 15 ||
           episode == 18;
}

} // namespace

eng::Scene* createOpeningAnimationScene() {
    return standInScene("KaiChangDongHuaLayer (opening animation)", &createTitlePictureScene);
}

eng::Scene* createTitlePictureScene() {
    return standInScene("CGLayer (title picture)", &createMainMenuScene);
}

eng::Scene* createLevelSelectScene() {
    return standInScene("LevelLayer (level select)", &createArmoryScene);
}

eng::Scene* createArmoryScene() {
    return standInScene("EqutLayer (armory)", &createBattleScene);
}

eng::Scene* createStoryScene() {
    return standInScene("JuQingLayer (story)", &createBattleScene);
}

eng::Layer* createStoryLayer() {
    return PlaceholderScreen::create("JuQingLayer (story)", [](PlaceholderScreen* self) {
        eng::Scene* battle = Singleton<Global>::instance()->gameScene;
        self->removeFromParentAndCleanup(true);
        if (closesALevel(JuQing_type) && battle != nullptr) {
            if (eng::Layer* done = createLevelCompleteScreen()) {
                battle->addChild(done);
            }
        } else {
            resumeGameLayer();
        }
    });
}
