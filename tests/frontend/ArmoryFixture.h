#pragma once
// The armory opened headless on a fresh game with the real content, a fixed device date and
// helpers to tap its buttons, carousel frames and item buttons.

#include "app/DeviceDate.h"
#include "app/GameData.h"
#include "app/ScreenFactories.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "frontend/EqutLayer.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace armory_test {

/// Design-space points of the armory's buttons.
inline const eng::Vec2 kBack(40, 448), kStart(703, 42), kBuy(431, 118), kUpgrade(335, 118),
    kUnlock(725, 350), kSelectedFrame(390, 424), kNextFrame(560, 424), kPreviousFrame(220, 424);

/// Puts every long-lived global back to its value at load.
inline void resetGlobals() {
    g_GameMoney = 1000;
    g_GameLeiPack = g_GameKxPack = g_GameHpPack = 0;
    for (auto& g : Game_Qiang_Type_Level) {
        g = GunRecord{0, 0, 0};
    }
    for (auto& v : NbQiang_sui) {
        v = 0;
    }
    NB_QIANG_SUO = DUNPAI_SUO = g_GameDunOpen = FANGDANYI_SUO = ChaoJiDanJia = 0;
    Qiang_jieshaoKuang = 0;
    g_GameDef = 0.0f;
    GameonDun = 0;
    g_GameLevel = g_GameSmlLevel = 0;
    JuQing_type = 1;
    CanvasIndex = 0;
    g_creatTostData = 0;
}

class ArmoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::UserDefault::destroyInstance();
        headless_ = std::make_unique<bulwark::test::Headless>();
        setDeviceDateOverride(DeviceDate{2026, 5, 10});
        freshGame();
    }
    void TearDown() override {
        clearDeviceDateOverride();
        headless_.reset();
        eng::UserDefault::destroyInstance();
    }

    /// A new game: no stored settings, the globals at their start values.
    void freshGame() {
        eng::UserDefault::destroyInstance();
        const std::string file = headless_->dataDir() + eng::UserDefault::kFileName;
        std::filesystem::remove(file);
        std::filesystem::remove(file + ".bak");
        resetGlobals();
        GameOpenInit();
    }
    /// Opens the armory in a new scene and runs its first frame.
    EqutLayer* open() {
        eng::Scene* scene = createArmoryScene();
        EXPECT_NE(scene, nullptr);
        headless_->run(scene);
        return armory();
    }
    /// The armory layer of the running scene, or null.
    static EqutLayer* armory() {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (scene == nullptr) {
            return nullptr;
        }
        for (eng::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<EqutLayer*>(child)) {
                return layer;
            }
        }
        return nullptr;
    }
    /// Opens the armory and closes the super-gun introduction.
    EqutLayer* openPastIntroduction() {
        EqutLayer* layer = open();
        if (layer != nullptr && layer->view().introShown) {
            tap(eng::Vec2(400, 240));
        }
        return layer;
    }
    void tap(const eng::Vec2& p) { headless_->tap(p); }
    void step(int frames = 1) { headless_->step(frames); }
    /// Taps until gun n is the selected one and its frame has settled.
    void selectGun(int n) {
        for (int guard = 0; guard < 16 && armory()->view().selectedGun != n; ++guard) {
            const int current = armory()->view().selectedGun;
            tap(current == 0 || n > current ? kNextFrame : kPreviousFrame);
            step(20);
        }
        ASSERT_EQ(armory()->view().selectedGun, n);
    }
    void chooseItem(int item) {
        tap(armory()->itemButtonCentre(item));
        step(20);
    }
    static int stored(const char* key) {
        return eng::UserDefault::getInstance()->getInteger(key, 0);
    }
    /// Drops the store without its unflushed values and reloads the game state, as a new
    /// process would after a kill.
    static void killAndRestart() {
        eng::UserDefault::getInstance()->waitForWriter();
        eng::UserDefault::destroyInstance();
        resetGlobals();
        GameOpenInit();
    }
    bool savePng(const std::string& name) const { return headless_->savePng(name); }

    std::unique_ptr<bulwark::test::Headless> headless_;
};

} // namespace armory_test
