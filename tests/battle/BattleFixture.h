#pragma once
// A battle run headless with the real content: opens a level, finds its objects, taps their
// weak spots and closes the overlays that stop it (tutorial pages, stories) by tapping them.

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "battle/UILayer.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "io/GE_Path.h"
#include "io/GE_Time.h"
#include "spx/SPX_Manager.h"
#include "spx/SPX_Sprite.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace bulwark::test {

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stream library reads packaged paths and time through these, as at start-up.
        GE_SetTimeSource(+[]() -> uint32_t { return eng::Clock::wallMillis(); });
        GE_SetResourcePathResolver(+[](const char* name) -> std::string {
            return name != nullptr ? eng::FileUtils::getInstance()->fullPathForFilename(name)
                                   : std::string();
        });
        srand48(1234);
        // A new installation: balances and counters another test of this process may have
        // left (some at the largest value) are not carried into this one.
        g_GameMoney = 0;
        g_CJ_KillNpc = g_CJ_KillBoss = g_CJ_HpPack = g_CJ_LeiPack = g_CJ_KxPack = 0;
        for (GunRecord& gun : Game_Qiang_Type_Level) {
            gun = GunRecord{1, 0, 0}; // GameOpenInit gives gun 0 its start record
        }
        GameOpenInit();
        g_nHelpID = 100; // no tutorial unless a level starts one
        CanvasIndex = 0;
        g_bIsUiBuyWq = 0; // a buy prompt left open by an earlier battle in this process
        g_creatTostData = 0;
    }
    void TearDown() override {
        headless.run(eng::Scene::create()); // the battle goes before the caches
        SPX_Manager::purgeSharedSpriteManager();
        GE_SetTimeSource(nullptr);
        GE_SetResourcePathResolver(nullptr);
        eng::UserDefault::destroyInstance();
    }

    /// Opens level (scene, level), counted from 0, and runs its first frame.
    void open(int scene, int level) {
        g_GameLevel = scene;
        g_GameSmlLevel = level;
        headless.run(createBattleScene());
        ASSERT_NE(layer(), nullptr);
    }

    /// The value the game's next `getRandFloat(low, high)` will give, seen ahead on a copy of
    /// the generator's state (the generator is left as it was).
    static float peekRandFloat(float low, float high) {
        unsigned short state[3] = {};
        unsigned short* live = seed48(state);
        std::copy(live, live + 3, state);
        seed48(state);
        const float value = getRandFloat(low, high);
        seed48(state);
        return value;
    }

    GameLayer* layer() const { return GameLayer::shareScreenLayers(); }
    eng::Scene* scene() const { return Singleton<Global>::instance()->gameScene; }
    UILayer* hud() const { return static_cast<UILayer*>(Singleton<Global>::instance()->uiLayer); }

    /// Moves every listed object except `keep` far off the field, so that nothing else is near
    /// the test's own objects and shots reach them.
    void clearFieldExcept(const std::vector<Enemy*>& keep = {}) const {
        for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
            if (std::find(keep.begin(), keep.end(), e.get()) == keep.end() && e->sprite) {
                e->sprite->setPosition(-3000, -3000);
            }
        }
    }

    /// Listed objects of the kinds accepted by `which`, alive (hp > 0) and on the layer.
    std::vector<Enemy*> alive(const std::function<bool(const Enemy&)>& which) const {
        std::vector<Enemy*> out;
        for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
            if (e->getParent() != nullptr && e->hp > 0 && which(*e)) {
                out.push_back(e.get());
            }
        }
        return out;
    }
    std::vector<Enemy*> soldiers() const {
        return alive([](const Enemy& e) { return e.kind >= 1 && e.kind <= 4; });
    }

    /// The first listed object a shot at p would hit (and its zone), or null.
    Enemy* firstHitAt(const eng::Vec2& p, int* zone = nullptr) const {
        for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
            if (e->getParent() == nullptr || e->hp <= 0) {
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                if (e->isHit(k, p)) {
                    if (zone != nullptr) {
                        *zone = k;
                    }
                    return e.get();
                }
            }
        }
        return nullptr;
    }

    /// A point of e's zone k that a shot reaches (nothing listed before e covers it), if any.
    bool reachablePoint(Enemy* e, int k, eng::Vec2& out) const {
        const eng::Rect r = e->getZone(k);
        for (float fy : {0.5f, 0.25f, 0.75f}) {
            for (float fx : {0.5f, 0.25f, 0.75f}) {
                const eng::Vec2 p(r.origin.x + r.size.width * fx, r.origin.y + r.size.height * fy);
                int zone = -1;
                if (p.x > 5 && p.x < 795 && p.y > 5 && p.y < 380 && firstHitAt(p, &zone) == e &&
                    zone == k) {
                    out = p;
                    return true;
                }
            }
        }
        return false;
    }

    /// True while something other than the battle layer and the HUD is shown on the battle.
    bool overlayShown() const {
        eng::Scene* s = scene();
        if (s == nullptr) {
            return false;
        }
        for (eng::Node* child : s->getChildren()) {
            if (child != layer() && child != hud() && dynamic_cast<eng::Layer*>(child)) {
                return true;
            }
        }
        return false;
    }

    /// Taps an open tutorial page on its spot, or a story to its end.
    void closeOverlays(int frameLimit = 2000) {
        static constexpr eng::Vec2 kSpots[12] = {
            {400, 250}, {750, 135}, {750, 45}, {400, 210}, {75, 50},  {640, 450},
            {600, 45},  {750, 240}, {75, 110}, {100, 380}, {75, 110}, {210, 245},
        };
        for (int i = 0; i < frameLimit && overlayShown() && CanvasIndex == 20; ++i) {
            const int page = g_nHelpID;
            headless.tap(page >= 0 && page < 12 ? kSpots[page] : eng::Vec2(400, 240));
        }
    }

    Headless headless;
};

} // namespace bulwark::test
