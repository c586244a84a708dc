// What the bot never does, recorded: the scripted first journey and the opening read through,
// a battle lost by standing still, the pause screen and the battle's back key, reloads with
// and without spare rounds, grenades, air support, the shield bought and raised, purchases of
// every kind in the armory and in battle (one refused for lack of coins), the daily reward over
// successive days and a skipped one, and every achievement claimed.

#include "app/CToastLayer.h"
#include "app/DeviceDate.h"
#include "app/GameData.h"
#include "battle/InHelpLayer.h"
#include "battle/LevelTables.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "frontend/ArmoryTables.h"
#include "frontend/EqutLayer.h"
#include "frontend/JuQingLayer.h"
#include "frontend/LevelLayer.h"
#include "results/Game_Over_Layer.h"
#include "results/SuccessLayer.h"
#include "tests/replay/ScriptedJourney.h"
#include "tests/support/GameSession.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TourSteps.h"
#include "tests/trace/TraceGolden.h"
#include "tools/bot/BattleView.h"
#include "tools/bot/BotHost.h"
#include "tools/bot/Player.h"
#include "tools/bot/ScreenReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace bulwark::test;
using bot::Screen;

// Where the screens keep the buttons a scenario presses (design space).
const eng::Vec2 kMiddle(400, 240);
const eng::Vec2 kSky(300, 360);
const eng::Vec2 kPauseContinue(300, 170);
const eng::Vec2 kPauseMainMenu(650, 170);
const eng::Vec2 kGameOverMenu(400, 100);
const eng::Vec2 kMenuStart(470, 153);
const eng::Vec2 kArmoryBuy(431, 118);
const eng::Vec2 kArmoryUpgrade(335, 118);
const eng::Vec2 kArmoryStart(703, 42);
const eng::Vec2 kBackTopLeft(40, 448);
const eng::Vec2 kMenuAchievements(630, 30);
const eng::Vec2 kMenuSound(700, 30);

using SessionBody = std::function<void(GameSession&, TraceRecorder&)>;

// One fresh game on the headless fixture, recorded from its first frame with the host's calls.
void recordSession(TraceRecorder& trace, const std::function<void(GameSession&)>& body) {
    CallLog calls;
    GameSession s;
    setHostBridge(&calls);
    trace.watchHost(&calls.sms, &calls.quits);
    trace.gameStarted("");
    trace.attach();
    body(s);
    trace.detach();
}

// A scenario on one such game.
void onSession(const std::string& name, const SessionBody& body) {
    checkTrace(name, [&body](TraceRecorder& trace) {
        resetRandom();
        recordSession(trace, [&](GameSession& s) { body(s, trace); });
    });
}

// Answers the buy box on screen, once it has grown in; false when none shows. `h` steps and taps
// (the fixture, or the bot's game).
template <class Hands> bool answerBox(Hands& h, bool yes) {
    h.step(40);
    auto* box = bot::findIn<CToastLayer>(bot::runningScene());
    if (box == nullptr) {
        return false;
    }
    h.tap(bot::centreOf(yes ? box->yesItem : box->noItem));
    h.step(20);
    return true;
}

// Taps the field n times, `every` frames apart.
void shoot(Headless& h, int n, int every = 12) {
    for (int i = 0; i < n; ++i) {
        h.tap(360.0f + static_cast<float>((i * 37) % 120), 230);
        h.step(every);
    }
}

// Taps the first hit zone of a soldier or boss on the field n times, `every` frames apart (the
// field's middle when none shows).
void shootAtEnemies(Headless& h, int n, int every = 15) {
    for (int i = 0; i < n; ++i) {
        eng::Vec2 at(400, 230);
        const bot::BattleView v = bot::BattleView::read();
        for (const bot::FieldObject& o : v.objects()) {
            if ((o.isSoldier() || o.isBoss()) && o.hp > 0 && o.hasZone(0)) {
                at = o.zones[0].origin +
                     eng::Vec2(o.zones[0].size.width / 2, o.zones[0].size.height / 2);
                break;
            }
        }
        h.tap(at);
        h.step(every);
    }
}

// Runs the battle without shooting for at most `frames` frames, until its result screen:
// tutorial pages are answered at their spot, stories read line by line.
// With `missEvery`, a shot at the empty sky that often (it empties the magazine, kills nobody).
void standStill(GameSession& s, int frames, const std::function<bool()>& until = {},
                int missEvery = 0) {
    for (int i = 0; i < frames && !(until && until()); ++i) {
        eng::Scene* battle = s.battleScene();
        if (battle == nullptr || bot::findIn<SuccessLayer>(battle) != nullptr ||
            bot::findIn<Game_Over_Layer>(battle) != nullptr) {
            return;
        }
        if (auto* page = bot::findIn<InHelpLayer>(battle)) {
            s.h().step(10);
            const std::vector<bot::Button> spots = bot::buttonsUnder(page);
            if (!spots.empty()) {
                s.h().tap(spots.front().centre);
            }
        } else if (bot::findIn<JuQingLayer>(battle) != nullptr) {
            s.h().tap(kMiddle);
        } else if (missEvery > 0 && i % missEvery == 0) {
            s.h().tap(kSky);
        } else {
            s.h().step(1);
        }
    }
}

// Holds the finger down on the field for `frames` frames (automatic fire), then lifts it.
void hold(Headless& h, int frames) {
    h.touchDown({380, 220});
    for (int i = 0; i < frames; ++i) {
        h.touchMove({380.0f + static_cast<float>(i % 7), 220});
        h.step(1);
    }
    h.touchUp({380, 220});
    h.step(1);
}

TEST(PlayTrace, ScriptedFirstJourney) {
    onSession("journey", [](GameSession& s, TraceRecorder&) {
        const InputRecording journey = firstBattleJourney();
        std::size_t next = 0;
        for (int frame = 0; frame < journey.frames; ++frame) {
            for (; next < journey.events.size() && journey.events[next].frame == frame; ++next) {
                const RecordedEvent& e = journey.events[next];
                if (e.type == eng::InputEvent::Type::TouchBegan) {
                    s.h().touchDown(e.at, e.id);
                } else {
                    s.h().touchUp(e.at, e.id);
                }
            }
            s.h().step(1);
        }
    });
}

TEST(PlayTrace, OpeningAndTitleWatchedToTheEnd) {
    onSession("opening", [](GameSession& s, TraceRecorder& trace) {
        ASSERT_TRUE(s.h().runUntil([] { return bot::currentScreen() == Screen::Title; }, 4000));
        s.h().step(200);
        trace.note("title tapped");
        s.h().tap(kMiddle);
        s.h().step(120);
    });
}

TEST(PlayTrace, ABattleLostByStandingStill) {
    onSession("lost", [](GameSession& s, TraceRecorder& trace) {
        ASSERT_TRUE(s.openBattle(2, 3));
        standStill(s, 20000);
        ASSERT_NE(bot::findIn<Game_Over_Layer>(s.battleScene()), nullptr);
        s.h().step(300);
        trace.note("back key");
        s.h().key(Key::Back);
        s.h().step(30);
        trace.note("to the main menu");
        s.h().tap(kGameOverMenu);
        s.h().step(90);
    });
}

TEST(PlayTrace, EachBossFacedStandingStill) {
    checkTrace("bosses", [](TraceRecorder& trace) {
        resetRandom();
        for (const BossEntrance& boss : kBossEntrances) {
            trace.note("boss " + std::to_string(boss.scene + 1) + "-" +
                       std::to_string(boss.level + 1));
            recordSession(trace, [&](GameSession& s) {
                DUNPAI_SUO = 1; // the shield owned: the boss is watched from behind it
                g_GameDunOpen = 1;
                ASSERT_TRUE(s.openBattle(boss.scene, boss.level));
                standStill(s, 6000, [&] {
                    return tourBossShown(s.battleLayer(), boss.kind) &&
                           !s.overlayShown(); // the opening story read
                });
                standStill(s, 120);
                trace.note("the shield raised");
                s.h().tap(bot::BattleView::read().shieldButton());
                EXPECT_EQ(GameonDun, 1);
                standStill(s, 2400);
                trace.note("the shield lowered");
                s.h().tap(bot::BattleView::read().shieldButton());
                standStill(s, 5000);
                s.h().step(60);
            });
        }
    });
}

TEST(PlayTrace, TheTutorialOfTheFirstLevelsFollowedPageByPage) {
    checkTrace("tutorial", [](TraceRecorder& trace) {
        resetRandom();
        for (int level = 0; level < 3; ++level) {
            trace.note("level 1-" + std::to_string(level + 1));
            recordSession(trace, [&](GameSession& s) {
                ASSERT_TRUE(s.openBattle(0, level));
                standStill(s, 6000, {}, 40);
                s.h().step(120);
            });
        }
    });
}

TEST(PlayTrace, PauseResumeBackKeyAndQuit) {
    onSession("pause", [](GameSession& s, TraceRecorder& trace) {
        ASSERT_TRUE(s.openBattle(0, 2));
        s.fight(120);
        const bot::BattleView v = bot::BattleView::read();
        ASSERT_TRUE(v.valid());
        trace.note("pause button");
        s.h().tap(v.pauseButton());
        s.h().step(30);
        trace.note("continue");
        s.h().tap(kPauseContinue);
        s.fight(60);
        trace.note("back key");
        s.h().key(Key::Back);
        s.h().step(30);
        trace.note("back key on the pause screen");
        s.h().key(Key::Back);
        s.h().step(30);
        trace.note("continue");
        s.h().tap(kPauseContinue);
        s.fight(60);
        trace.note("pause, then the main menu");
        s.h().tap(v.pauseButton());
        s.h().step(30);
        s.h().tap(kPauseMainMenu);
        s.h().step(90);
    });
}

TEST(PlayTrace, ReloadsGrenadesAirSupportAndTheShield) {
    onSession("controls", [](GameSession& s, TraceRecorder& trace) {
        ASSERT_TRUE(s.openBattle(1, 1));
        s.fight(100);
        const bot::BattleView v = bot::BattleView::read();
        ASSERT_TRUE(v.valid());
        trace.note("single shots, far apart");
        shoot(s.h(), 3, 45);
        trace.note("the magazine emptied, reloaded from the spare rounds");
        shoot(s.h(), 12);
        s.h().tap(v.reloadButton());
        s.fight(120);
        trace.note("the magazine emptied, reloaded with no spare rounds");
        g_GunZD[0] = 0;
        shoot(s.h(), 12);
        s.h().tap(v.reloadButton());
        s.fight(120);
        trace.note("a grenade");
        s.h().tap(v.grenadeButton());
        s.h().step(5);
        s.h().tap(400, 200);
        s.fight(90);
        trace.note("every grenade thrown, then a tap with none left");
        for (int i = 0; i < 8; ++i) {
            if (GameLeiFire == 0) {
                s.h().tap(v.grenadeButton());
                s.h().step(5);
            }
            s.h().tap(300.0f + static_cast<float>(i * 30), 200);
            s.fight(40);
        }
        g_GameLeiPack = 3;
        trace.note("air support");
        s.h().tap(v.airButton());
        s.fight(240);
        trace.note("the shield asked for without the coins");
        s.h().tap(v.shieldButton());
        EXPECT_TRUE(answerBox(s.h(), true));
        s.fight(30);
        trace.note("the shield bought");
        g_GameMoney = 50000;
        s.h().tap(v.shieldButton());
        EXPECT_TRUE(answerBox(s.h(), true));
        s.fight(30);
        trace.note("the shield raised, taps and a drag behind it, lowered");
        s.h().tap(v.shieldButton());
        s.fight(60);
        shoot(s.h(), 4, 10);
        s.h().drag({300, 200}, {500, 260}, 10);
        s.fight(40);
        s.h().tap(v.shieldButton());
        s.fight(60);
        trace.note("the gun list: a locked gun refused, one bought");
        const auto fromGunList = [&](int gun, bool yes) {
            eng::Vec2 at;
            for (int i = 0; i < 3 && at == eng::Vec2(); ++i) {
                s.h().tap(v.gunButton()); // the shield's move may still hold the gun back
                s.h().step(40);           // the list grows in
                at = bot::BattleView::read().gunListButton(gun);
            }
            s.h().tap(at);
            EXPECT_TRUE(answerBox(s.h(), yes)) << "gun " << gun;
        };
        fromGunList(4, false);
        g_GameMoney = 200000;
        fromGunList(5, true);
        trace.note("fire the new gun");
        hold(s.h(), 120);
        s.fight(60);
        trace.note("the shotguns and the super gun, unlocked, chosen and fired");
        for (int gun : {2, 3, 8}) {
            Game_Qiang_Type_Level[gun].locked = 0;
            s.h().tap(v.gunButton());
            s.h().step(40);
            s.h().tap(bot::BattleView::read().gunListButton(gun));
            s.h().step(30);
            shootAtEnemies(s.h(), 6, 20);
            hold(s.h(), 60);
            s.fight(60);
        }
    });
}

// The game run by the bot's host on a data folder of the scenario's, restarted at will on
// another day.
class Game {
public:
    /// Starts on `settings` (the bytes of a settings file; "" for a fresh install).
    Game(TraceRecorder& trace, DeviceDate date, const std::string& settings = "") : trace_(trace) {
        if (!settings.empty()) {
            writeFile((data_ / eng::UserDefault::kFileName).string(), settings);
        }
        start(date);
    }
    ~Game() {
        stop();
        clearDeviceDateOverride();
    }
    void restart(DeviceDate date) {
        stop();
        start(date);
    }
    bot::Player& player() { return *player_; }
    bot::BotHost& host() { return *host_; }
    void step(int n) { host_->step(n); }
    void tap(const eng::Vec2& p) {
        player_->input().tap(p);
        player_->host().step(20);
    }

private:
    void start(DeviceDate date) {
        setDeviceDateOverride(date);
        const std::string before = readFile((data_ / eng::UserDefault::kFileName).string());
        bot::HostOptions options;
        options.dataDir = data_.path().string();
        host_ = std::make_unique<bot::BotHost>(options);
        host_->setQuitEndsGame(false);
        trace_.watchHost(&host_->notifications(), &host_->quitRequests());
        trace_.gameStarted(before);
        trace_.note("start on " + std::to_string(date.year) + "-" + std::to_string(date.month) +
                    "-" + std::to_string(date.day));
        player_ = std::make_unique<bot::Player>(*host_);
    }
    void stop() {
        player_.reset();
        host_.reset();
    }

    TempFolder data_{"bulwark-trace"};
    TraceRecorder& trace_;
    std::unique_ptr<bot::BotHost> host_;
    std::unique_ptr<bot::Player> player_;
};

void onGame(const std::string& name, const std::function<void(Game&, TraceRecorder&)>& body,
            const std::string& settings = "") {
    checkTrace(name, [&](TraceRecorder& trace) {
        resetRandom();
        Game game(trace, GameSession::kToday, settings);
        trace.attach();
        body(game, trace);
        trace.detach();
    });
}

TEST(PlayTrace, WonLevelsPlayedAgain) {
    // After the campaign's first twenty levels: the scene's first level, the one below the newest,
    // and the newest again, once as the bot plays it and once hurt to a third of its health (fewer
    // stars than stored).
    const std::string settings = readFile(goldenDir() + "campaign-4.settings");
    ASSERT_FALSE(settings.empty());
    onGame(
        "replays",
        [](Game& g, TraceRecorder& trace) {
            for (const auto& [scene, level] : {std::pair{3, 1}, {3, 3}, {3, 4}}) {
                trace.note("level " + std::to_string(scene) + "-" + std::to_string(level));
                EXPECT_TRUE(g.player().attempt(scene, level).won);
            }
            trace.note("level 3-4 hurt");
            bot::PlayerOptions hurt;
            hurt.onFrame = [](Screen s) {
                if (s == Screen::Battle && g_GameRoleHP > 0.35f) {
                    g_GameRoleHP = 0.35f;
                }
            };
            bot::Player player(g.host(), hurt);
            const bot::LevelResult r = player.attempt(3, 4);
            EXPECT_TRUE(r.won);
            EXPECT_EQ(r.stars, 1);
        },
        settings);
}

TEST(PlayTrace, TheDailyRewardOverSuccessiveDaysAndASkippedDay) {
    onGame("days", [](Game& g, TraceRecorder&) {
        // The next days, the same day again, a skipped day, a month's end, the ends of
        // February of a common year and of a century year that is not a leap year, and a
        // clock set back to the leap day of a century year that is one.
        const DeviceDate days[] = {{2026, 6, 16}, {2026, 6, 17}, {2026, 6, 17}, {2026, 6, 19},
                                   {2026, 6, 20}, {2026, 7, 1},  {2027, 2, 28}, {2027, 3, 1},
                                   {2100, 2, 28}, {2100, 3, 1},  {2000, 2, 28}, {2000, 2, 29},
                                   {2000, 3, 1}};
        ASSERT_TRUE(g.player().advanceTo(Screen::MainMenu, 3000));
        for (const DeviceDate& day : days) {
            g.restart(day);
            ASSERT_TRUE(g.player().advanceTo(Screen::MainMenu, 3000));
        }
    });
}

TEST(PlayTrace, EveryAchievementClaimed) {
    onGame("achievements", [](Game& g, TraceRecorder& trace) {
        ASSERT_TRUE(g.player().advanceTo(Screen::MainMenu, 3000));
        trace.note("counters set as after a long game");
        g_CJ_KillNpc = 5000;
        g_CJ_KillBoss = 100;
        g_CJ_HpPack = g_CJ_LeiPack = g_CJ_KxPack = 19;
        for (int level : {9, 10}) {
            trace.note("every gun at level " + std::to_string(level));
            for (GunRecord& gun : Game_Qiang_Type_Level) {
                gun.locked = 0;
                gun.level = level;
            }
            g.player().claimAchievements();
        }
        trace.note("the list dragged past its top and its bottom");
        ASSERT_TRUE(g.player().pressNear(bot::runningScene(), kMenuAchievements));
        g.step(30);
        g.player().input().drag({200, 300}, {200, 60}, 12);
        g.step(60);
        for (int i = 0; i < 4; ++i) {
            g.player().input().drag({200, 60}, {200, 420}, 12);
            g.step(10);
        }
        g.step(60);
    });
}

// From wherever the game stands: the main menu, the level select, level 1-1's armory (its
// introduction closed). Null when the armory did not come.
EqutLayer* openArmory(Game& g) {
    bot::Player& p = g.player();
    if (!p.advanceTo(Screen::MainMenu, 3000) || !p.pressNear(bot::runningScene(), kMenuStart) ||
        !p.advanceTo(Screen::LevelSelect, 300)) {
        return nullptr;
    }
    g.step(30);
    auto* select = bot::findIn<LevelLayer>(bot::runningScene());
    if (select == nullptr || select->levelButton(0) == nullptr) {
        return nullptr;
    }
    g.tap(bot::centreOf(select->levelButton(0)));
    if (!p.advanceTo(Screen::Armory, 300)) {
        return nullptr;
    }
    g.step(20);
    p.closeArmoryIntroduction();
    return bot::findIn<EqutLayer>(bot::runningScene());
}

// Turns the armory's carousel to gun n (1 … 8), a frame at a time.
void chooseArmoryGun(Game& g, EqutLayer* armory, int n) {
    for (int i = 0; i < 8 && armory->view().selectedGun != n; ++i) {
        const int at = armory->view().selectedGun;
        g.tap(armory->framePosition(at == 0 ? n : at + (n > at ? 1 : -1)));
        g.step(10);
    }
}

TEST(PlayTrace, ArmoryPurchasesOfEveryKind) {
    onGame("armory", [](Game& g, TraceRecorder& trace) {
        bot::Player& p = g.player();
        EqutLayer* armory = openArmory(g);
        ASSERT_NE(armory, nullptr);
        const auto chooseGun = [&](int n) { chooseArmoryGun(g, armory, n); };
        trace.note("gun 5 refused for lack of coins");
        chooseGun(5);
        p.pressNear(armory, kArmoryBuy, 50);
        g.host().step(30);
        trace.note("coins given");
        g_GameMoney = 600000;
        trace.note("every gun bought and upgraded three times");
        for (int n = 5; n >= 2; --n) {
            chooseGun(n);
            p.pressNear(armory, kArmoryBuy, 50);
            g.host().step(30);
        }
        for (int n = 1; n <= armory::kCarouselGuns; ++n) {
            chooseGun(n);
            if (n > 5) {
                p.pressNear(armory, kArmoryBuy, 50);
                g.host().step(30);
            }
            for (int i = 0; i < 3; ++i) {
                p.pressNear(armory, kArmoryUpgrade, 50);
                g.host().step(30);
            }
        }
        trace.note("every item chosen and bought");
        for (int item : {armory::kFirstAid, armory::kShield, armory::kBodyArmour, armory::kMagazine,
                         armory::kFirstAid}) {
            g.tap(armory->itemButtonCentre(item));
            g.tap(armory->itemButtonCentre(item));
        }
        trace.note("to battle, standing in it with the body armour");
        p.pressNear(bot::runningScene(), kArmoryStart, 60);
        ASSERT_TRUE(p.advanceTo(Screen::Battle, 3000));
        for (int i = 0; i < 4000 && p.screen() != Screen::GameOver; ++i) {
            if (p.screen() == Screen::Battle) {
                g.step(1);
            } else {
                p.advanceTo(Screen::Battle, 60);
            }
        }
    });
}

TEST(PlayTrace, TheArmorysOffersDayByDay) {
    onGame("offers", [](Game& g, TraceRecorder& trace) {
        // The first visit, the four days of the cycle, the last day of the cycle, a later
        // month and a later year.
        const DeviceDate days[] = {{2026, 6, 16}, {2026, 6, 17}, {2026, 6, 18}, {2026, 6, 19},
                                   {2026, 6, 30}, {2026, 7, 14}, {2027, 1, 2}};
        for (std::size_t d = 0; d <= std::size(days); ++d) {
            if (d > 0) {
                g.restart(days[d - 1]);
            }
            EqutLayer* armory = openArmory(g);
            ASSERT_NE(armory, nullptr);
            trace.note("every gun and item looked at");
            for (int n = 1; n <= armory::kCarouselGuns; ++n) {
                chooseArmoryGun(g, armory, n);
            }
            for (int item :
                 {armory::kFirstAid, armory::kShield, armory::kBodyArmour, armory::kMagazine}) {
                g.tap(armory->itemButtonCentre(item));
            }
            g.player().pressNear(bot::runningScene(), kBackTopLeft, 60);
            g.step(30);
        }
    });
}

TEST(PlayTrace, TheSoundSwitchedOffAndOnAroundABattle) {
    onGame("sound-switch", [](Game& g, TraceRecorder& trace) {
        bot::Player& p = g.player();
        for (const char* what : {"off", "on"}) {
            ASSERT_TRUE(p.advanceTo(Screen::MainMenu, 3000));
            trace.note(std::string("the sound switched ") + what);
            ASSERT_TRUE(p.pressNear(bot::runningScene(), kMenuSound, 40));
            g.step(30);
            ASSERT_NE(openArmory(g), nullptr);
            p.pressNear(bot::runningScene(), kArmoryStart, 60);
            ASSERT_TRUE(p.advanceTo(Screen::Battle, 3000));
            for (int i = 0; i < 300; ++i) {
                p.screen() == Screen::Battle ? g.step(1) : (void)p.advanceTo(Screen::Battle, 30);
            }
            trace.note("paused, to the main menu");
            p.pressNear(bot::runningScene(), bot::BattleView::read().pauseButton(), 60);
            g.step(20);
            g.tap(kPauseMainMenu);
            g.step(60);
        }
    });
}

} // namespace
