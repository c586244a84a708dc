// The screenshot tour: renders every screen and overlay of the game headless with the real
// content, one PNG each, into a folder (default "screenshot-tour"), and a contact sheet of all
// of them ("contact-sheet.png"). Each group of pictures starts from a fresh game and data
// folder, with a fixed device date.
//
//   bulwark_screenshot_tour [--renderer software|gles|sdl | --attribute] [OUT_DIR]
//
// --renderer gles draws with the OpenGL ES 2 device on an EGL context without a window,
// --renderer sdl with SDL's software renderer (the device headless runs had before);
// bulwark_tour_compare then measures how their pictures differ from the software device's.
// --attribute draws with the software device and, draw by draw in lock step, with SDL's
// renderer and the GLES device (LockstepDevice): for each picture it prints which kinds of
// draw make SDL's picture differ by more than 2, writes OUT_DIR/blame/NAME.png for the
// pictures under 99.5% within 2 (each such pixel in the colour of the kind of draw that made
// SDL differ most there), and ends with a table of every kind of draw against both devices.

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
#include "bench/tour/LockstepDevice.h"
#include "bench/tour/TourAttribution.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "engine/backend/gles/EglContext.h"
#include "engine/backend/gles/GlesRenderDevice.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "host/desktop/DesktopHost.h"
#include "spx/SPX_Manager.h"
#include "tests/support/EffectCases.h"
#include "tests/support/GameSession.h"
#include "tests/support/Headless.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using bulwark::test::createEffectCase;
using bulwark::test::EffectCase;
using bulwark::test::Headless;
using bulwark::test::kEffects;

// The render device of every session: the fixture's software one unless set.
bulwark::test::DeviceMaker g_makeDevice;

constexpr DeviceDate kToday = bulwark::test::GameSession::kToday;

std::unique_ptr<TourAttribution> g_attribution;

/// The shared session on the tour's render device.
class Session : public bulwark::test::GameSession {
public:
    Session() : GameSession(g_makeDevice) {}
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
        if (g_attribution) {
            g_attribution->shot(name, taken.image);
        }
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

void effects(Tour& tour) {
    Session s;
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

bool makeFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "tour: cannot make the folder %s\n", dir.c_str());
    }
    return !ec;
}

int runTour(const std::string& out, const std::string& renderer) {
    const bool gles = renderer == "gles" || renderer == "attribute";
    if (!makeFolder(out)) {
        return 1;
    }
    std::unique_ptr<eng::gles::EglContext> context;
    g_makeDevice = {};
    if (gles) {
        context = eng::gles::EglContext::create(800, 480);
        if (!context) {
            return 1; // logged
        }
    }
    if (renderer == "gles") {
        g_makeDevice = [](int w, int h) -> std::unique_ptr<eng::RenderDevice> {
            return eng::gles::GlesRenderDevice::create(w, h);
        };
    } else if (renderer == "attribute") {
        g_attribution = std::make_unique<TourAttribution>(out);
        g_makeDevice = [](int w, int h) -> std::unique_ptr<eng::RenderDevice> {
            std::vector<LockstepDevice::Other> others;
            others.push_back({"sdl", eng::sdl::createOffscreenDevice(w, h)});
            others.push_back({"gles", eng::gles::GlesRenderDevice::create(w, h)});
            auto device = std::make_unique<LockstepDevice>(w, h, std::move(others),
                                                           eng::sdl::createOffscreenDevice(w, h));
            g_attribution->watch(device.get());
            return device;
        };
    } else if (renderer == "sdl") {
        g_makeDevice = [](int w, int h) { return eng::sdl::createOffscreenDevice(w, h); };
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
    if (g_attribution) {
        g_attribution->finish();
    }
    return tour.finish();
}

} // namespace

int main(int argc, char** argv) {
    std::string out = "screenshot-tour";
    std::string renderer = "software";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc) {
            renderer = argv[++i];
            if (renderer != "gles" && renderer != "software" && renderer != "sdl") {
                std::fprintf(stderr, "tour: --renderer takes software, gles or sdl, not %s\n",
                             renderer.c_str());
                return 2;
            }
        } else if (std::strcmp(argv[i], "--attribute") == 0) {
            renderer = "attribute";
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr,
                         "usage: %s [--renderer software|gles|sdl | --attribute] [OUT_DIR]\n",
                         argv[0]);
            return 2;
        } else {
            out = argv[i];
        }
    }
    return runTour(out, renderer);
}
