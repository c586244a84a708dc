/*
 * Builds two scenes and the pause overlay from PlaceholderScreen layers that only show a name. No
 * onTap is passed, so they take no touches, while the back key still calls QuitGame.
 */
#include "app/ScreenFactories.h"

#include "app/PlaceholderScreen.h"
#include "engine/Scene.h"

namespace {

eng::Scene* sceneWith(eng::Layer* layer) {
    eng::Scene* scene = eng::Scene::create();
    if (scene != nullptr && layer != nullptr) {
        scene->addChild(layer);
    }
    return scene;
}

} // namespace

eng::Scene* createOpeningAnimationScene() {
    return sceneWith(PlaceholderScreen::create("KaiChangDongHuaLayer (opening animation)"));
}

eng::Scene* createTitlePictureScene() {
    return sceneWith(PlaceholderScreen::create("CGLayer (title picture)"));
}

eng::Layer* createPauseScreen() {
    return PlaceholderScreen::create("PauseLayer (pause screen)");
}
