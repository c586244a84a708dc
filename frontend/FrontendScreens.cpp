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

} // namespace

eng::Scene* createArmoryScene() {
    return standInScene("EqutLayer (armory)", &createBattleScene);
}
