/*
 * Builds the bench on which the results screens are tested and reads back the progress they store.
 * The constructor installs the recording host and resets the shared game globals before it runs a
 * scene standing for the battle. Screens are then shown on that scene and time advances in
 * simulated frames, while the destructor clears the global scene and host pointers.
 */
#include "tests/results/ResultsFixture.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/LevelOpenTable.h"
#include "app/Singleton.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"

#include <cmath>
#include <string>

namespace bulwark::test {

std::map<std::string, int> storedProgress(bool nvwang) {
    // The names spelled out as stored, not through the game's key helpers, so that a wrong name
    // shows as a key missing here.
    const std::string mode = nvwang ? "_nvwang" : "";
    std::vector<std::string> keys = {"game_level_count" + mode, "NvWangMoShi", "g_GameMoney"};
    for (int s = 0; s < 5; ++s) {
        keys.push_back("g_GameSmlLevel" + std::to_string(s + 1) + mode);
        for (int k = 0; k < 8; ++k) {
            // Scene 0, level 3 gives xing4_count; scene 1, level 4 gives xing15_count.
            keys.push_back("xing" + std::to_string(s == 0 ? k + 1 : 10 * s + k + 1) + "_count" +
                           mode);
        }
    }
    std::map<std::string, int> held;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    for (const std::string& key : keys) {
        // Absent keys are left out, so a comparison can tell a key never written from a stored 0.
        if (store->hasKey(key)) {
            held[key] = store->getInteger(key, 0);
        }
    }
    return held;
}

ResultsBench::ResultsBench() {
    setHostBridge(&host);
    resetLevelOpenTable();
    g_GameLevel = g_GameSmlLevel = 0;
    g_GameRoleHP = 1.0f;
    g_GameMoney = 1000;
    NvWangMoShi = NvWangMoShi_type = 0;
    game_level_count = game_level_count_nvwang = 0;
    CanvasIndex = 20;
    battle = eng::Scene::create();
    battleLayer = eng::createAutoreleased<TouchCounter>();
    battleLayer->setTouchMode(eng::Layer::TouchMode::OneByOne);
    battleLayer->setTouchEnabled(true);
    battle->addChild(battleLayer);
    engine.run(battle);
    Singleton<Global>::instance()->gameScene = battle;
}

ResultsBench::~ResultsBench() {
    Singleton<Global>::instance()->gameScene = nullptr;
    setHostBridge(nullptr);
}

void ResultsBench::show(eng::Layer* screen) {
    if (screen != nullptr) {
        battle->addChild(screen);
    }
    engine.step();
}

void ResultsBench::wait(float seconds) {
    // Time runs at 60 frames a second: 4.5 s is 270 frames. Rounding keeps a float product just
    // under a whole number from losing a frame.
    engine.step(static_cast<int>(std::lround(seconds * 60)));
}

} // namespace bulwark::test
