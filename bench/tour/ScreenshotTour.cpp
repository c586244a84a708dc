// The screenshot tour: renders every screen and overlay of the game headless with the real
// content, one PNG each, into a folder (default "screenshot-tour"), and a contact sheet of all
// of them ("contact-sheet.png"). Each group of pictures starts from a fresh game and data
// folder, with a fixed device date.
//
//   bulwark_screenshot_tour [OUT_DIR]
//
// With BULWARK_TOUR_DEVICE=sdl in the environment the pictures are drawn by SDL's software
// renderer instead of the software device (bulwark_tour_compare then compares the two).

#include "app/AppDelegate.h"
#include "app/CToastLayer.h"
#include "app/DeviceDate.h"
#include "app/GameData.h"
#include "app/Global.h"
#include "app/HostBridge.h"
#include "app/ProgressKeys.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/EffectSprite.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "battle/InHelpLayer.h"
#include "battle/LevelTables.h"
#include "bench/tour/ContactSheet.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "host/desktop/DesktopHost.h"
#include "spx/SPX_Manager.h"
#include "tests/support/Headless.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using bulwark::test::Headless;

constexpr DeviceDate kToday{2026, 6, 15};

/// A host that answers like a phone with the music on and does nothing else.
struct TourHost : HostBridge {
    int isMusicOn() override { return 1; }
    void showTipDialog(const char*, const char*) override {}
    void setSMS(int) override {}
    void QuitGame(int) override {}
    void MoreGames() override {}
};

/// The long-lived globals at their values of a new installation.
void resetGame() {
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

/// The game started headless on a fresh data folder: the start-up has run (the opening
/// animation is on screen).
class Session {
public:
    Session() {
        setHostBridge(&host_);
        setDeviceDateOverride(kToday);
        eng::UserDefault::destroyInstance();
        resetGame();
        const char* device = std::getenv("BULWARK_TOUR_DEVICE");
        bulwark::test::DeviceMaker sdl = [](int w, int h) {
            return eng::sdl::createOffscreenDevice(w, h);
        };
        headless_ = std::make_unique<Headless>(
            &app_, 800, 480,
            device && std::string(device) == "sdl" ? sdl : bulwark::test::DeviceMaker{});
    }
    ~Session() {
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
    TourHost host_;
    AppDelegate app_;
    std::unique_ptr<Headless> headless_;
};

class Tour {
public:
    explicit Tour(std::string out) : out_(std::move(out)) {}

    void shot(Session& s, const std::string& name) {
        TourShot taken{name, s.h().frame()};
        if (!taken.image.valid() || !taken.image.savePng(out_ + "/" + name + ".png")) {
            std::fprintf(stderr, "tour: could not save %s\n", name.c_str());
            ++failures_;
        }
        std::printf("%s\n", name.c_str());
        shots_.push_back(std::move(taken));
    }
    void fail(const std::string& what) {
        std::fprintf(stderr, "tour: %s\n", what.c_str());
        ++failures_;
    }
    int finish() {
        if (!writeContactSheet(shots_, out_ + "/contact-sheet.png")) {
            fail("could not write the contact sheet");
        }
        std::printf("%zu pictures and contact-sheet.png in %s; %d failures\n", shots_.size(),
                    out_.c_str(), failures_);
        return failures_ == 0 ? 0 : 1;
    }

private:
    std::string out_;
    std::vector<TourShot> shots_;
    int failures_ = 0;
};

void frontEnd(Tour& tour) {
    Session s;
    s.h().step(90);
    tour.shot(s, "intro-start");
    s.h().step(180);
    tour.shot(s, "intro-later");
    s.h().step(400); // the enemy mecha has come, above the mecha
    tour.shot(s, "intro-enemy");
    s.h().run(createTitlePictureScene());
    s.h().step(90);
    tour.shot(s, "title");
    s.h().run(createMainMenuScene());
    s.h().step(60);
    tour.shot(s, "daily-reward");
    s.h().tap(399, 210); // claim
    s.h().step(90);
    tour.shot(s, "daily-reward-claimed");
    s.h().run(createMainMenuScene());
    s.h().step(60);
    tour.shot(s, "main-menu");
    // The question the desktop window asks before the game is left.
    DesktopHost::confirmInGame("Leave the game?", [](bool) {});
    s.h().step(2);
    tour.shot(s, "quit-question");
    s.h().key(bulwark::test::Key::Back); // answers No
    s.h().run(createHelpScene());
    s.h().step(30);
    tour.shot(s, "help");
    g_CJ_KillNpc = 260;
    g_CJ_KillBoss = 3;
    g_CJ_LeiPack = 40;
    m_bpJudgeHold[0] = 1;
    s.h().run(createAchievementsScene());
    s.h().step(30);
    tour.shot(s, "achievements");
    s.h().run(createLevelSelectScene());
    s.h().step(60);
    tour.shot(s, "level-select-fresh");
    s.h().run(createStoryScene());
    s.h().step(60);
    tour.shot(s, "story-scene-first");
}

void levelSelectWithProgress(Tour& tour) {
    Session s;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setInteger(sceneCountKey(), 1);
    store->setInteger(sceneProgressKey(0), 8);
    store->setInteger(sceneProgressKey(1), 3);
    for (int level = 0; level < 8; ++level) {
        store->setInteger(starKey(0, level), 1 + level % 3);
    }
    for (int level = 0; level < 3; ++level) {
        store->setInteger(starKey(1, level), 3 - level);
    }
    store->flush();
    readData();
    s.h().run(createLevelSelectScene());
    s.h().step(60);
    tour.shot(s, "level-select-progress");
}

void armory(Tour& tour) {
    Session s;
    s.h().run(createArmoryScene());
    s.h().step(30);
    tour.shot(s, "armory-introduction");
    s.h().tap(400, 240);
    s.h().step(60);
    tour.shot(s, "armory");
}

void armoryOffer(Tour& tour) {
    Session s;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // First visit yesterday: the offer is on guns 2 and 3, its badge beside gun 2's name.
    store->setInteger("year1", kToday.year);
    store->setInteger("month1", kToday.month);
    store->setInteger("day1", kToday.day - 1);
    store->flush();
    g_GameMoney = 100000;
    s.h().run(createArmoryScene());
    s.h().step(30);
    s.h().tap(400, 240);
    s.h().step(60);
    tour.shot(s, "armory-offer");
    s.h().tap(560, 424); // the next gun
    s.h().step(30);
    tour.shot(s, "armory-offer-next-gun");
}

void battles(Tour& tour) {
    for (int scene = 0; scene < 5; ++scene) {
        Session s;
        if (!s.openBattle(scene, 1)) {
            tour.fail("battle " + std::to_string(scene + 1) + "-2 did not open");
            continue;
        }
        s.fight(360);
        for (int i = 0; i < 6; ++i) {
            s.h().tap(200.0f + 80.0f * static_cast<float>(i), 200);
        }
        s.h().step(4);
        tour.shot(s, "battle-scene-" + std::to_string(scene + 1));
    }
}

bool bossShown(GameLayer* layer, int kind) {
    for (const eng::Ref<Enemy>& e : layer->getArrayForEnemy()) {
        if (e->getParent() != nullptr && e->kind == kind && e->hp > 0) {
            return true;
        }
    }
    return false;
}

void bosses(Tour& tour) {
    for (const BossEntrance& boss : kBossEntrances) {
        Session s;
        const std::string name =
            "boss-" + std::to_string(boss.scene + 1) + "-" + std::to_string(boss.level + 1);
        if (!s.openBattle(boss.scene, boss.level)) {
            tour.fail(name + " did not open");
            continue;
        }
        int frames = 0;
        for (; frames < 6000 && !bossShown(s.battleLayer(), boss.kind); frames += 2) {
            if (s.overlayShown() && CanvasIndex == 20) {
                tour.shot(s, name + "-story");
                s.closeOverlays();
            }
            s.h().step(2);
        }
        if (!bossShown(s.battleLayer(), boss.kind)) {
            tour.fail(name + ": the boss did not come");
        }
        s.fight(150);
        tour.shot(s, name);
    }
}

struct EffectCase {
    int kind;
    const char* picture; ///< name format for the kinds that show a numbered picture
    int variant;
    float scale;
    int value;
    int frames; ///< frames run before the picture
};

constexpr EffectCase kEffects[] = {
    {0, nullptr, 0, 1, 0, 10},          {1, nullptr, 0, 1, 0, 15},
    {2, nullptr, 0, 1, 0, 8},           {3, nullptr, 0, 1, 0, 10},
    {4, nullptr, 0, 1, 0, 10},          {5, nullptr, 0, 1, 0, 30},
    {6, nullptr, 0, 1, 0, 20},          {10, "npc_tong_%d.png", 0, 0.8f, 100, 20},
    {11, nullptr, 0, 0.55f, 0, 40},     {12, "npc_xue_%d.png", 1, 0.2f, 70, 20},
    {13, nullptr, 0, 0.6f, 0, 60},      {14, nullptr, 0, 1, 0, 10},
    {15, "dj_gun_%d.png", 4, 0, 0, 20}, {19, nullptr, 0, 1, 0, 10},
    {20, nullptr, 0, 1, 0, 20},         {22, nullptr, 0, 1, 0, 10},
    {23, nullptr, 0, 0.5f, 0, 5},       {24, nullptr, 0, 1, 0, 20},
    {25, nullptr, 0, 1, 0, 60},         {26, nullptr, 0, 1, 0, 20},
    {28, nullptr, 0, 1, 0, 20},         {29, nullptr, 0, 0.7f, 3, 20},
    {30, nullptr, 0, 1, 0, 40},         {31, nullptr, 0, 1, 0, 90},
    {32, nullptr, 0, 1, 0, 70},         {33, nullptr, 0, 1, 0, 60},
};

void effects(Tour& tour) {
    Session s;
    if (!s.openBattle(1, 1)) {
        tour.fail("the effects' battle did not open");
        return;
    }
    s.h().step(10);
    for (const EffectCase& c : kEffects) {
        // Position of the kinds the game shows at a fixed place.
        const eng::Vec2 at = c.kind == 14   ? eng::Vec2(400, 0)
                             : c.kind == 13 ? eng::Vec2(1000, 420)
                             : c.kind == 28 ? eng::Vec2(580, 390)
                             : c.kind == 31 ? eng::Vec2(1600, 300)
                                            : eng::Vec2(400, 240);
        if (c.kind == 28) {
            g_GameCarom = 7;
        }
        if (c.kind == 30) {
            g_tsMoney = 200; // the timed gift the banner announces
        }
        EffectSprite* e = c.picture != nullptr
                              ? EffectSprite::creatEffectSprite(c.kind, c.picture, c.variant, at,
                                                                c.scale, c.value)
                              : EffectSprite::creatEffectSprite(c.kind, at, c.scale, c.value);
        if (e == nullptr) {
            tour.fail("effect " + std::to_string(c.kind) + " was not made");
            continue;
        }
        eng::Ref<EffectSprite> held(e);
        s.battleLayer()->addChild(e, 1000);
        s.h().step(c.frames);
        tour.shot(s, "effect-" + std::to_string(c.kind));
        if (c.kind == 28) {
            s.h().step(100); // word and count have faded together
            tour.shot(s, "effect-28-faded");
        }
        if (held->getParent() != nullptr) {
            held->removeFromParent();
        }
        s.closeOverlays();
        resumeGameLayer();
        s.h().step(2);
    }
}

void overlays(Tour& tour) {
    Session s;
    if (!s.openBattle(0, 3)) {
        tour.fail("the overlays' battle did not open");
        return;
    }
    s.fight(120);
    pauseGameLayer();
    creatToast(s.battleScene(), "Cost 20000 coins to buy shield?", 9);
    s.h().step(20);
    tour.shot(s, "buy-question");
    s.h().tap(489, 180); // No: 4/5 of the 380 px box less 25, 50 px up
    s.h().step(10);
    s.battleScene()->addChild(createPauseScreen(), 2000, 2000);
    s.h().step(10);
    tour.shot(s, "pause");
    s.h().tap(300, 170); // resume
    s.h().step(10);
    for (int page = 0; page < kHelpPages; ++page) {
        eng::Layer* help = createInBattleHelp(page);
        s.battleScene()->addChild(help);
        s.h().step(40);
        tour.shot(s, "tutorial-page-" + std::to_string(page + 1));
        help->removeFromParent();
        resumeGameLayer();
        s.h().step(2);
    }
    for (int episode = 1; episode <= 28; ++episode) {
        JuQing_type = episode;
        eng::Layer* story = createStoryLayer();
        if (story == nullptr) {
            tour.fail("story " + std::to_string(episode) + " was not made");
            continue;
        }
        s.battleScene()->addChild(story, 3000);
        s.h().step(40);
        char name[32];
        std::snprintf(name, sizeof name, "story-%02d", episode);
        tour.shot(s, name);
        story->removeFromParent();
        resumeGameLayer();
        CanvasIndex = 20;
        s.h().step(2);
    }
}

void levelComplete(Tour& tour, int scene, int level, float health, const std::string& name) {
    Session s;
    if (!s.openBattle(scene, level)) {
        tour.fail("the battle of " + name + " did not open");
        return;
    }
    s.fight(60);
    g_GameRoleHP = health;
    g_GameScore = 12345;
    pauseGameLayer();
    s.battleScene()->addChild(createLevelCompleteScreen(), 2000);
    s.h().step(400);
    tour.shot(s, name);
}

void results(Tour& tour) {
    // Level 1-4: the stars follow the health left (the first three levels always give 3).
    const float health[3] = {0.4f, 0.7f, 0.95f};
    for (int stars = 1; stars <= 3; ++stars) {
        levelComplete(tour, 0, 3, health[stars - 1],
                      "level-complete-" + std::to_string(stars) + "-stars");
    }
    // Level 1-5 hands over its one-time gift.
    levelComplete(tour, 0, 4, 0.95f, "level-complete-fifth-level-gift");
    Session s;
    if (!s.openBattle(2, 3)) {
        tour.fail("the game-over battle did not open");
        return;
    }
    s.fight(60);
    g_GameRoleHP = 0;
    pauseGameLayer();
    s.battleScene()->addChild(createGameOverScreen(), 2000);
    s.h().step(200);
    tour.shot(s, "game-over");
}

} // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "screenshot-tour";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "tour: cannot make the folder %s\n", out.c_str());
        return 1;
    }
    Tour tour(out);
    frontEnd(tour);
    levelSelectWithProgress(tour);
    armory(tour);
    armoryOffer(tour);
    battles(tour);
    bosses(tour);
    effects(tour);
    overlays(tour);
    results(tour);
    return tour.finish();
}
