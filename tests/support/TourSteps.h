#pragma once
// The screenshot tour's walk over every screen and overlay of the game: each group starts
// from a fresh game and data folder (GameSession, a fixed device date) and calls the hooks at
// each picture it would take. The tour (bench/tour) saves the pictures; the trace tests
// (tests/trace) record the same walk.

#include "app/CToastLayer.h"
#include "app/GameData.h"
#include "app/Global.h"
#include "app/ProgressKeys.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/EffectSprite.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "battle/InHelpLayer.h"
#include "battle/LevelTables.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/EffectCases.h"
#include "tests/support/GameSession.h"
#include "tests/support/Headless.h"

#include <cstdio>
#include <functional>
#include <string>

namespace bulwark::test {

/// What a walk does at its pictures and failures, and the render device of its sessions.
struct TourHooks {
    DeviceMaker makeDevice;
    // All three are called; the shot and fail hooks must be set.
    /// A group's fresh game has started (before its first frame); may be empty.
    std::function<void(GameSession&)> started;
    /// The walk stands where the tour takes picture `name`.
    std::function<void(GameSession&, const std::string& name)> shot;
    /// Something the walk needed did not happen.
    std::function<void(const std::string& what)> fail;
};

/// A group's session: a fresh game on the hooks' device.
class TourSession : public GameSession {
public:
    explicit TourSession(TourHooks& hooks) : GameSession(hooks.makeDevice) {
        if (hooks.started) {
            hooks.started(*this);
        }
    }
};

inline constexpr DeviceDate kTourToday = GameSession::kToday;

/// The opening, the title, the daily reward, the main menu and its quit question, help,
/// achievements, a fresh level select and the first story.
inline void tourFrontEnd(TourHooks& tour) {
    TourSession s(tour);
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

/// The level select with progress in two scenes.
inline void tourLevelSelectWithProgress(TourHooks& tour) {
    TourSession s(tour);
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

/// The armory's introduction and the armory.
inline void tourArmory(TourHooks& tour) {
    TourSession s(tour);
    s.h().run(createArmoryScene());
    s.h().step(30);
    tour.shot(s, "armory-introduction");
    s.h().tap(400, 240);
    s.h().step(60);
    tour.shot(s, "armory");
}

/// The armory on an offer day, and its next gun.
inline void tourArmoryOffer(TourHooks& tour) {
    TourSession s(tour);
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // First visit yesterday: the offer is on guns 2 and 3, its badge beside gun 2's name.
    store->setInteger("year1", kTourToday.year);
    store->setInteger("month1", kTourToday.month);
    store->setInteger("day1", kTourToday.day - 1);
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

/// A battle of each scene, shot at.
inline void tourBattles(TourHooks& tour) {
    for (int scene = 0; scene < 5; ++scene) {
        TourSession s(tour);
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

inline bool tourBossShown(GameLayer* layer, int kind) {
    for (const eng::Ref<Enemy>& e : layer->getArrayForEnemy()) {
        if (e->getParent() != nullptr && e->kind == kind && e->hp > 0) {
            return true;
        }
    }
    return false;
}

/// Each boss once it has come (and the stories on the way).
inline void tourBosses(TourHooks& tour) {
    for (const BossEntrance& boss : kBossEntrances) {
        TourSession s(tour);
        const std::string name =
            "boss-" + std::to_string(boss.scene + 1) + "-" + std::to_string(boss.level + 1);
        if (!s.openBattle(boss.scene, boss.level)) {
            tour.fail(name + " did not open");
            continue;
        }
        int frames = 0;
        for (; frames < 6000 && !tourBossShown(s.battleLayer(), boss.kind); frames += 2) {
            if (s.overlayShown() && CanvasIndex == 20) {
                tour.shot(s, name + "-story");
                s.closeOverlays();
            }
            s.h().step(2);
        }
        if (!tourBossShown(s.battleLayer(), boss.kind)) {
            tour.fail(name + ": the boss did not come");
        }
        s.fight(150);
        tour.shot(s, name);
    }
}

/// Every battle effect kind.
inline void tourEffects(TourHooks& tour) {
    TourSession s(tour);
    if (!s.openBattle(1, 1)) {
        tour.fail("the effects' battle did not open");
        return;
    }
    s.h().step(10);
    for (const EffectCase& c : kEffects) {
        EffectSprite* e = createEffectCase(c);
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

/// The buy question, the pause screen, every tutorial page and every story episode.
inline void tourOverlays(TourHooks& tour) {
    TourSession s(tour);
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

/// The level-complete screen of a level with the health left.
inline void tourLevelComplete(TourHooks& tour, int scene, int level, float health,
                              const std::string& name) {
    TourSession s(tour);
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

/// The level-complete screen with one, two and three stars and the fifth level's gift, and
/// the game-over screen.
inline void tourResults(TourHooks& tour) {
    // Level 1-4: the stars follow the health left (the first three levels always give 3).
    const float health[3] = {0.4f, 0.7f, 0.95f};
    for (int stars = 1; stars <= 3; ++stars) {
        tourLevelComplete(tour, 0, 3, health[stars - 1],
                          "level-complete-" + std::to_string(stars) + "-stars");
    }
    // Level 1-5 hands over its one-time gift.
    tourLevelComplete(tour, 0, 4, 0.95f, "level-complete-fifth-level-gift");
    TourSession s(tour);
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

/// Every group in turn.
inline void tourEverything(TourHooks& tour) {
    tourFrontEnd(tour);
    tourLevelSelectWithProgress(tour);
    tourArmory(tour);
    tourArmoryOffer(tour);
    tourBattles(tour);
    tourBosses(tour);
    tourEffects(tour);
    tourOverlays(tour);
    tourResults(tour);
}

} // namespace bulwark::test
