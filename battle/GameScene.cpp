/*
 * Assembles a battle scene from the battle layer, the HUD and, where one is due, a tutorial page
 * or an opening story. The constructor registers the scene in Global before init runs, so layers
 * built during init can already look it up. A missing battle layer fails the whole scene, while a
 * missing HUD is tolerated.
 */
#include "battle/GameScene.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/GameLayer.h"
#include "battle/UILayer.h"

namespace {

// Stories told before a level starts: (scene, level, story).
struct OpeningStory {
    int scene, level, story;
};
constexpr OpeningStory kOpeningStories[] = {
    {0, 3, 4}, {1, 0, 7}, {2, 0, 10}, {3, 0, 13}, {4, 0, 16},
};

} // namespace

GameScene* GameScene::create() {
    auto* scene = new GameScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

GameScene::GameScene() {
    Singleton<Global>::instance()->gameScene = this;
}

GameScene::~GameScene() {
    removeAllChildrenWithCleanup(true);
    Global* global = Singleton<Global>::instance();
    // Another battle scene may have taken the slot before this one is released, so only the
    // scene's own entry is cleared.
    if (global->gameScene == this) {
        global->gameScene = nullptr;
    }
}

bool GameScene::init() {
    if (!eng::Scene::init()) {
        return false;
    }
    GameLayer* layer = GameLayer::creatGameLayer();
    if (layer == nullptr) {
        return false;
    }
    addChild(layer);
    if (UILayer* hud = UILayer::creatUILayer()) {
        addChild(hud);
    }
    if (g_nHelpID == 0) {
        layer->InCreatHelp(0, 20);
    }
    CanvasIndex = 20;
    for (const OpeningStory& s : kOpeningStories) {
        if (s.scene == g_GameLevel && s.level == g_GameSmlLevel) {
            pauseGameLayer();
            // Set before the story layer is created. Scene 1, level 0 matches {1, 0, 7} and
            // selects story 7.
            JuQing_type = s.story;
            if (eng::Layer* story = createStoryLayer()) {
                addChild(story);
            }
            break;
        }
    }
    return true;
}

eng::Scene* createBattleScene() {
    GameScene* battle = GameScene::create();
    if (battle == nullptr) {
        return nullptr;
    }
    // Callers replace the running scene with a plain scene holding the battle.
    eng::Scene* outer = eng::Scene::create();
    if (outer != nullptr) {
        outer->addChild(battle);
    }
    return outer;
}
