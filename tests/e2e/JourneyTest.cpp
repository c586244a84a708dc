// Whole journeys of a player, from a fresh install on, through the real start-up, screens
// and generated content. The bot plays them through the input router only.

#include "app/GameData.h"
#include "battle/GameLayer.h"
#include "engine/MenuItem.h"
#include "engine/UserDefault.h"
#include "frontend/LevelLayer.h"
#include "frontend/MeiRiLayer.h"
#include "tools/bot/BattleView.h"
#include "tools/bot/BotHost.h"
#include "tools/bot/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using bot::BotHost;
using bot::Player;
using bot::Screen;

int stored(const char* key) {
    return eng::UserDefault::getInstance()->getInteger(key, 0);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A data folder that outlives the game runs made on it.
struct DataFolder {
    DataFolder() {
        char pattern[] = "/tmp/bulwark-e2e-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "";
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string settingsFile() const { return path + "/" + eng::UserDefault::kFileName; }
    std::string path;
};

/// What a restart must find again.
struct Kept {
    int coins = 0;
    int gunLevels[9] = {};
    int gunLocks[9] = {};
    int stars11 = 0;
    int scene1Progress = 0;
};

Kept keptNow() {
    Kept k;
    k.coins = g_GameMoney;
    for (int g = 0; g < 9; ++g) {
        k.gunLevels[g] = Game_Qiang_Type_Level[g].level;
        k.gunLocks[g] = Game_Qiang_Type_Level[g].locked;
    }
    k.stars11 = stored("xing1_count");
    k.scene1Progress = stored("g_GameSmlLevel1");
    return k;
}

TEST(Journey, FreshInstallToFirstVictoryAndRestartKeepsEverything) {
    DataFolder data;
    ASSERT_FALSE(data.path.empty());
    Kept before;
    {
        BotHost game({data.path, ""});
        game.keepDataDir();
        std::vector<Screen> seen; // each screen once, in the order first shown
        bot::PlayerOptions options;
        options.onFrame = [&seen](Screen s) {
            if (seen.empty() || seen.back() != s) {
                seen.push_back(s);
            }
        };
        Player player(game, options);
        game.step(1);
        EXPECT_EQ(player.screen(), Screen::Opening) << "a fresh install opens with the animation";

        // The opening (tapped along), the title, then the daily reward over the main menu.
        ASSERT_TRUE(player.advanceTo(Screen::Title, 60 * 40));
        EXPECT_EQ(stored("DONGHUA_SAVE"), 1);
        ASSERT_TRUE(player.advanceTo(Screen::DailyReward, 60 * 10) ||
                    player.screen() == Screen::DailyReward);
        const int coinsBeforeReward = g_GameMoney;
        const int streakDay = MeiRiLayer::streakDayToPay();
        ASSERT_TRUE(player.claimDailyReward());
        EXPECT_EQ(player.screen(), Screen::MainMenu);
        EXPECT_EQ(g_GameMoney, coinsBeforeReward + 1000 * streakDay);
        EXPECT_EQ(stored("continue"), streakDay);

        // Level select → armory → the opening story → battle 1-1, won, level complete.
        seen.clear();
        bot::LevelResult r = player.attempt(1, 1);
        ASSERT_TRUE(r.won) << "frames " << r.frames << " health " << r.health;
        const Screen path[] = {Screen::LevelSelect, Screen::Armory,        Screen::Story,
                               Screen::Battle,      Screen::LevelComplete, Screen::LevelSelect};
        auto at = seen.begin();
        for (Screen s : path) {
            at = std::find(at, seen.end(), s);
            ASSERT_NE(at, seen.end()) << "no " << bot::screenName(s) << " on the way";
        }
        EXPECT_EQ(r.stars, 3);
        EXPECT_EQ(player.screen(), Screen::LevelSelect);
        EXPECT_EQ(stored("xing1_count"), 3);
        EXPECT_EQ(stored("CG_SAVE"), 1) << "the story before the first battle was shown";
        auto* select = bot::findIn<LevelLayer>(bot::runningScene());
        ASSERT_NE(select, nullptr);
        ASSERT_NE(select->levelButton(1), nullptr);
        EXPECT_TRUE(select->levelButton(1)->isEnabled()) << "1-2 is open";
        EXPECT_FALSE(select->levelButton(2)->isEnabled()) << "1-3 is not";

        // Back to the main menu and out by the quit button: the game stores itself.
        ASSERT_TRUE(player.pressNear(bot::runningScene(), {40, 448}));
        ASSERT_TRUE(player.quitByButton());
        before = keptNow();
        game.step(2);
        EXPECT_TRUE(game.ended());
        EXPECT_EQ(game.quitRequests().size(), 1u);
    }

    BotHost again({data.path, ""});
    Player player(again);
    again.step(1);
    EXPECT_EQ(player.screen(), Screen::Title) << "the animation is shown only once";
    Kept after = keptNow();
    EXPECT_EQ(after.coins, before.coins);
    EXPECT_EQ(after.stars11, 3);
    EXPECT_EQ(after.scene1Progress, 1);
    for (int g = 0; g < 9; ++g) {
        EXPECT_EQ(after.gunLocks[g], before.gunLocks[g]) << "gun " << g;
    }
    // The daily reward was claimed today: no panel; the level select still opens 1-2.
    ASSERT_TRUE(player.advanceTo(Screen::MainMenu, 60 * 10));
    player.host().step(10);
    EXPECT_EQ(player.screen(), Screen::MainMenu);
    ASSERT_TRUE(player.pressNear(bot::runningScene(), {470, 153}));
    ASSERT_TRUE(player.advanceTo(Screen::LevelSelect, 60));
    player.host().step(30);
    auto* select = bot::findIn<LevelLayer>(bot::runningScene());
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->levelButton(1)->isEnabled());
    // The armory, on the way to the next battle, shows the upgraded guns again.
    player.input().tap(bot::centreOf(select->levelButton(1)));
    ASSERT_TRUE(player.advanceTo(Screen::Armory, 120));
    for (int g = 0; g < 8; ++g) {
        EXPECT_EQ(Game_Qiang_Type_Level[g].level, before.gunLevels[g]) << "gun " << g;
    }
}

TEST(Journey, LostBattleEndsInTheMainMenuWithNothingStoredChanged) {
    BotHost game;
    const std::string settings = game.dataDir() + eng::UserDefault::kFileName;
    std::string atGameOver;
    bot::PlayerOptions options;
    options.fight = false; // answers the tutorial, never shoots
    options.shop = false;
    options.onFrame = [&](Screen s) {
        if (s == Screen::GameOver && atGameOver.empty()) {
            atGameOver = readFile(settings);
        }
    };
    Player player(game, options);
    ASSERT_TRUE(player.advanceTo(Screen::MainMenu, 60 * 60));
    const int storedCoinsBefore = stored("g_GameMoney");

    bot::LevelResult r = player.attempt(1, 1);
    EXPECT_FALSE(r.won);
    EXPECT_FALSE(r.stuck);
    EXPECT_LE(r.health, 0.0f);
    EXPECT_EQ(player.screen(), Screen::MainMenu);
    // The game-over screen and the way back store nothing; the battle kept its progress
    // keys as they were (the coins it earned stay, as the battle's effects stored them).
    ASSERT_FALSE(atGameOver.empty());
    eng::UserDefault::getInstance()->flush();
    EXPECT_EQ(readFile(settings), atGameOver);
    EXPECT_EQ(stored("xing1_count"), 0);
    EXPECT_EQ(stored("g_GameSmlLevel1"), 0);
    EXPECT_EQ(stored("game_level_count"), 0);
    EXPECT_GE(stored("g_GameMoney"), storedCoinsBefore);
    auto* select = bot::findIn<LevelLayer>(bot::runningScene());
    EXPECT_EQ(select, nullptr);
}

TEST(Journey, BossLevelThroughItsClosingStory) {
    DataFolder data;
    ASSERT_FALSE(data.path.empty());
    {
        // A player who has come through the first seven levels of the first scene.
        BotHost seed({data.path, ""});
        seed.keepDataDir();
        eng::UserDefault* s = eng::UserDefault::getInstance();
        s->setInteger("DONGHUA_SAVE", 1);
        s->setInteger("CG_SAVE", 1);
        s->setInteger("g_GameSmlLevel1", 7);
        for (int k = 1; k <= 7; ++k) {
            s->setInteger(("xing" + std::to_string(k) + "_count").c_str(), 3);
        }
        s->flush();
    }
    BotHost game({data.path, ""});
    bot::PlayerOptions options;
    bool storySeen = false, bossSeen = false;
    options.onFrame = [&](Screen s) {
        if (s == Screen::Story && bot::findIn<GameLayer>(bot::runningScene()) != nullptr) {
            storySeen = true;
        }
        if (s == Screen::Battle) {
            const bot::BattleView view = bot::BattleView::read();
            for (const bot::FieldObject& o : view.objects()) {
                bossSeen = bossSeen || o.isBoss();
            }
        }
    };
    Player player(game, options);
    bot::LevelResult r = player.attempt(1, 8);
    ASSERT_TRUE(r.won) << "frames " << r.frames << " health " << r.health;
    EXPECT_TRUE(bossSeen);
    EXPECT_TRUE(storySeen) << "the boss level closes with its story";
    EXPECT_GE(r.stars, 1);
    EXPECT_EQ(stored("xing8_count"), r.stars);
    EXPECT_EQ(stored("game_level_count"), 1) << "the second scene is open";
    EXPECT_EQ(player.screen(), Screen::LevelSelect);
}

} // namespace
