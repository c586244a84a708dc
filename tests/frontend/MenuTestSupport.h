#pragma once
// What the main-menu, daily-reward and achievements tests share: the headless game with a
// fresh store and game state, a host that records what it is asked, a fixed device date, and
// a look at which screen the running scene shows.

#include "app/DeviceDate.h"
#include "app/GameData.h"
#include "app/HostBridge.h"
#include "engine/AudioRecorder.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "frontend/LevelLayer.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace bulwark::test {

/// A host that keeps every call.
struct RecordingHost : HostBridge {
    std::vector<int> sms;
    std::vector<int> quits;
    int isMusicOn() override { return 1; }
    void showTipDialog(const char*, const char*) override {}
    void setSMS(int code) override { sms.push_back(code); }
    std::function<void()> onQuit; ///< runs inside QuitGame, when set
    void QuitGame(int code) override {
        quits.push_back(code);
        if (onQuit) {
            onQuit();
        }
    }
    void MoreGames() override {}
};

/// The game state a new installation starts with, as GameOpenInit leaves it on a first run.
inline void startFreshGame() {
    g_CJ_KillNpc = g_CJ_KillBoss = g_CJ_HpPack = g_CJ_LeiPack = g_CJ_KxPack = 0;
    for (int32_t& held : m_bpJudgeHold) {
        held = 0;
    }
    for (GunRecord& gun : Game_Qiang_Type_Level) {
        gun = GunRecord{0, 0, 0};
    }
    g_GameMoney = 1000;
    g_GameLevel = g_GameSmlLevel = 0;
    NvWangMoShi = NvWangMoShi_type = 0;
    music_on_off = sound_on_off = 1;
    MOUNT_SOUND = 0;
    GameOpenInit();
}

/// The process ends and starts again: unflushed settings are lost, the globals reload.
inline void restartGame() {
    eng::UserDefault::destroyInstance();
    startFreshGame();
}

/// The stored value of key as a new process would read it (only flushed values count).
inline int storedAfterRestart(const char* key) {
    eng::UserDefault::destroyInstance();
    return eng::UserDefault::getInstance()->getInteger(key, 0);
}

/// The first layer of type T in the running scene, or null.
template <class T> T* runningLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    for (eng::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

/// True when the running scene shows the level select.
inline bool showsLevelSelect() {
    return runningLayer<LevelLayer>() != nullptr;
}

/// How many times effect `file` was asked to play since the last clearCalls.
inline int effectPlays(const std::string& file) {
    int n = 0;
    for (const eng::AudioCall& call : eng::AudioRecorder::shared()->calls()) {
        n += call.op == eng::AudioCall::Op::PlayEffect && call.file == file ? 1 : 0;
    }
    return n;
}

/// Saves the last frame as `name`.png into $BULWARK_SHOTS_DIR when that is set (for looking
/// at the screens); does nothing otherwise.
inline void saveShot(const Headless& h, const std::string& name) {
    if (const char* dir = std::getenv("BULWARK_SHOTS_DIR")) {
        EXPECT_TRUE(h.savePng(std::string(dir) + "/" + name + ".png"));
    }
}

/// The fixture of the front-end screen tests: a headless game on a fresh store, started as a
/// new installation, with a recording host and the device date `today` (changeable).
class FrontEndTest : public ::testing::Test {
protected:
    static constexpr DeviceDate kToday{2026, 3, 10};

    void SetUp() override {
        setHostBridge(&host_);
        setDeviceDateOverride(kToday);
        startFreshGame();
    }
    void TearDown() override {
        setHostBridge(nullptr);
        clearDeviceDateOverride();
    }

    /// Stores today's daily reward as claimed, so the main menu opens without the panel.
    void claimTodaysRewardAlready() {
        eng::UserDefault* store = eng::UserDefault::getInstance();
        const DeviceDate today = todayLocalDate();
        store->setInteger("year", today.year);
        store->setInteger("month", today.month);
        store->setInteger("day", today.day);
        store->setInteger("continue", 1);
    }

    Headless h_;
    RecordingHost host_;
};

} // namespace bulwark::test
