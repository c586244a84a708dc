#pragma once
// The whole game run headless for programs that walk its screens (the screenshot tour, the
// damaged-content sweep): a fresh data folder and game state, a host that does nothing, a
// fixed device date, and battles opened directly.

#include "app/AppDelegate.h"
#include "app/DeviceDate.h"
#include "app/GameData.h"
#include "app/Global.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/GameLayer.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "spx/SPX_Manager.h"
#include "tests/support/Headless.h"
#include "tests/support/QuietHost.h"

#include <memory>

namespace bulwark::test {

/// The long-lived globals at their values of a new installation.
inline void resetGame() {
    g_CJ_KillNpc = g_CJ_KillBoss = g_CJ_HpPack = g_CJ_LeiPack = g_CJ_KxPack = 0;
    for (int32_t& held : m_bpJudgeHold) {
        held = 0;
    }
    for (GunRecord& gun : Game_Qiang_Type_Level) {
        gun = GunRecord{0, 0, 0};
    }
    for (int32_t& piece : NbQiang_sui) {
        piece = 0;
    }
    NB_QIANG_SUO = DUNPAI_SUO = g_GameDunOpen = FANGDANYI_SUO = ChaoJiDanJia = 0;
    g_GameMoney = 1000;
    g_GameLevel = g_GameSmlLevel = 0;
    NvWangMoShi = NvWangMoShi_type = 0;
    JuQing_type = 1;
    CanvasIndex = 0;
    g_creatTostData = 0;
}

/// The game started headless on a fresh data folder, with a quiet host and a fixed device
/// date: the start-up has run (the opening animation is on screen).
class GameSession {
public:
    /// The date the device shows during a session.
    static constexpr DeviceDate kToday{2026, 6, 15};

    /// Starts the game on the fixture's render device, or on one `makeDevice` makes.
    explicit GameSession(const DeviceMaker& makeDevice = {}) {
        setHostBridge(&host_);
        setDeviceDateOverride(kToday);
        eng::UserDefault::destroyInstance();
        resetGame();
        headless_ = std::make_unique<Headless>(&app_, 800, 480, makeDevice);
    }
    ~GameSession() {
        headless_->run(eng::Scene::create()); // the screens go before the caches
        SPX_Manager::purgeSharedSpriteManager();
        headless_.reset();
        eng::UserDefault::destroyInstance();
        clearDeviceDateOverride();
        setHostBridge(nullptr);
    }
    Headless& h() { return *headless_; }

    eng::Scene* battleScene() const { return Singleton<Global>::instance()->gameScene; }
    GameLayer* battleLayer() const { return GameLayer::shareScreenLayers(); }

    /// Opens level (scene, level), counted from 0, without the tutorial.
    bool openBattle(int scene, int level) {
        g_GameLevel = scene;
        g_GameSmlLevel = level;
        g_nHelpID = 100;
        headless_->run(createBattleScene());
        return battleLayer() != nullptr;
    }
    /// True while a layer other than the battle layer and the HUD is on the battle.
    bool overlayShown() const {
        eng::Scene* s = battleScene();
        if (s == nullptr) {
            return false;
        }
        for (eng::Node* child : s->getChildren()) {
            if (child != battleLayer() && child != Singleton<Global>::instance()->uiLayer &&
                dynamic_cast<eng::Layer*>(child) != nullptr) {
                return true;
            }
        }
        return false;
    }
    /// Taps stories and pop-ups away (at most `limit` taps).
    void closeOverlays(int limit = 200) {
        for (int i = 0; i < limit && overlayShown() && CanvasIndex == 20; ++i) {
            headless_->tap(400, 240);
        }
    }
    /// Runs `frames` frames of a battle, taking away what pops up over it.
    void fight(int frames) {
        for (int i = 0; i < frames; i += 2) {
            if (overlayShown() && CanvasIndex == 20) {
                closeOverlays();
            }
            headless_->step(2);
        }
    }

private:
    QuietHost host_;
    AppDelegate app_;
    std::unique_ptr<Headless> headless_;
};

} // namespace bulwark::test
