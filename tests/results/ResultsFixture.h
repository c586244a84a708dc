#pragma once
// What the results tests share: a headless engine with a scene standing for the frozen battle,
// a host that records its notifications, and the stored progress keys read back.

#include "app/HostBridge.h"
#include "tests/support/Headless.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"

namespace eng {
class Scene;
} // namespace eng

namespace bulwark::test {

/// Records the host calls the game makes.
class RecordingHost : public HostBridge {
public:
    int isMusicOn() override { return 0; }
    void showTipDialog(const char*, const char*) override {}
    void setSMS(int code) override { codes.push_back(code); }
    void QuitGame(int code) override { quits.push_back(code); }
    void MoreGames() override {}

    std::vector<int> codes; ///< setSMS codes, oldest first
    std::vector<int> quits; ///< QuitGame codes
};

/// Every stored progress key of the normal mode (or, with nvwang, of the second mode) that
/// the store holds, with its value; plus "NvWangMoShi" and "g_GameMoney".
std::map<std::string, int> storedProgress(bool nvwang = false);

/// Stands for the battle layer under a results screen: counts the touches that reach it.
class TouchCounter : public eng::Layer {
public:
    bool touchBegan(eng::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

/// A fresh headless engine and game state: a battle stand-in scene running, the recording
/// host installed, the level-open table at its start, every progress global 0.
class ResultsBench {
public:
    ResultsBench();
    ~ResultsBench();

    /// Sets the level and health of the battle just ended and adds `screen` to the battle
    /// scene (one frame runs).
    void show(eng::Layer* screen);
    /// Runs `seconds` of simulated time.
    void wait(float seconds);

    Headless engine;
    RecordingHost host;
    eng::Scene* battle = nullptr;        ///< the running scene (owned by the director)
    TouchCounter* battleLayer = nullptr; ///< in the battle scene, takes every touch it gets
};

} // namespace bulwark::test
