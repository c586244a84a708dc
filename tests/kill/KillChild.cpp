// The game played for the kill harness: started on the data folder it is given (what the last
// killed run left), it plays cycles of the moments that store the game — the daily reward
// claimed, a battle won, an upgrade or a gun bought in the armory, an achievement reward
// claimed — through the real screens, until it is killed or has played its cycles; or, with
// "bot", the bot plays the whole game on (claiming rewards, shopping and fighting as a player
// does). After every frame it reports on standard output, one line per write:
//   "intent TUPLE" when the checked values held in memory changed,
//   "saved TUPLE"  when the store finished writing a file (TUPLE read back from the disk),
//   "action NAME"  when an action starts (for the bot: when a screen that stores opens).
//
// Usage: kill_child DATA_DIR ROUND [bot | CYCLES]   (ROUND picks the day: a reward a round)

#include "app/AppDelegate.h"
#include "app/DeviceDate.h"
#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/ProgressKeys.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "tests/kill/SaveTuple.h"
#include "tests/support/Headless.h"
#include "tools/bot/BotHost.h"
#include "tools/bot/Player.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using bulwark::test::Headless;

struct QuietHost : HostBridge {
    int isMusicOn() override { return 0; }
    void showTipDialog(const char*, const char*) override {}
    void setSMS(int) override {}
    void QuitGame(int) override {}
    void MoreGames() override {}
};

void report(const std::string& line) {
    const std::string text = line + "\n";
    // One write per line: a line is in the pipe whole, or not at all.
    [[maybe_unused]] ssize_t n = ::write(1, text.data(), text.size());
}

/// Reports, after each frame, what the store holds in memory and what it has written.
class Reporter {
public:
    explicit Reporter(const std::string& dataDir) : file_(dataDir + "UserDefault.xml") {}

    void afterFrame() {
        eng::UserDefault* store = eng::UserDefault::getInstance();
        std::string now = bulwark::test::saveTuple(
            [store](const std::string& key) { return store->getInteger(key, 0); });
        if (now != intent_) {
            intent_ = now;
            report("intent " + now);
        }
        if (store->writeCount() != writes_) {
            writes_ = store->writeCount();
            std::ifstream in(file_, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            std::string error;
            report("saved " + bulwark::test::saveTupleOfFile(text, error));
        }
    }

private:
    std::string file_;
    std::string intent_;
    std::uint64_t writes_ = 0;
};

/// The name of the action a screen of the bot's stands for, "" for the others.
const char* actionOf(bot::Screen s) {
    switch (s) {
    case bot::Screen::DailyReward:
        return "daily-reward";
    case bot::Screen::LevelComplete:
        return "battle-won";
    case bot::Screen::Armory:
        return "purchase";
    case bot::Screen::Achievements:
        return "reward-claim";
    default:
        return "";
    }
}

int playWithTheBot(const std::string& dataDir) {
    bot::HostOptions hostOptions;
    hostOptions.dataDir = dataDir;
    bot::BotHost host(hostOptions);
    host.setQuitEndsGame(false);
    std::printf("tmp \n");
    std::fflush(stdout);
    Reporter reporter(dataDir);
    bot::Screen last = bot::Screen::None;
    bot::PlayerOptions options;
    options.onFrame = [&](bot::Screen s) {
        reporter.afterFrame();
        if (s != last && *actionOf(s) != 0) {
            report(std::string("action ") + actionOf(s));
        }
        last = s;
    };
    bot::Player player(host, options);
    for (;;) {
        player.playAll(3, nullptr, nullptr);
        player.step(); // the whole game is won: it stays where it is
    }
}

class Player {
public:
    Player(Headless& h, const std::string& dataDir) : h_(h), reporter_(dataDir) {}

    /// One frame, then what changed is reported.
    void frame() {
        h_.step(1);
        reporter_.afterFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    void tap(float x, float y) {
        h_.touchDown({x, y});
        frame();
        h_.touchUp({x, y});
        frames(20);
    }

    void claimDailyReward() {
        report("action daily-reward");
        goToScene(createMainMenuScene());
        frames(60);
        tap(399, 210);
        frames(60);
    }

    void winBattle(float health) {
        report("action battle-won");
        eng::UserDefault* store = eng::UserDefault::getInstance();
        const int scene = std::min(store->getInteger(sceneCountKey(), 0), 4);
        g_GameLevel = scene;
        g_GameSmlLevel = std::min(store->getInteger(sceneProgressKey(scene), 0), 7);
        g_nHelpID = 100;
        goToScene(createBattleScene());
        frames(30);
        eng::Scene* battle = Singleton<Global>::instance()->gameScene;
        if (battle == nullptr) {
            return;
        }
        g_CJ_KillNpc += 60; // what the battle's soldiers counted
        g_GameRoleHP = health;
        pauseGameLayer();
        battle->addChild(createLevelCompleteScreen(), 2000);
        frames(240);
    }

    void shopInTheArmory() {
        report("action purchase");
        goToScene(createArmoryScene());
        frames(20);
        tap(400, 240); // past the introduction
        tap(560, 424); // the next gun
        tap(431, 118); // buy it (when the coins reach)
        tap(220, 424); // back to the first gun
        tap(335, 118); // upgrade it
        frames(20);
    }

    void claimAchievement() {
        report("action reward-claim");
        goToScene(createAchievementsScene());
        frames(20);
        for (int row = 1; row <= 4; ++row) {
            tap(668, 334 - 90.0f * static_cast<float>(row - 1));
        }
        frames(20);
    }

private:
    Headless& h_;
    Reporter reporter_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kill_child DATA_DIR ROUND [CYCLES]\n");
        return 2;
    }
    std::string dataDir = argv[1];
    if (dataDir.back() != '/') {
        dataDir += '/';
    }
    const int round = std::atoi(argv[2]);
    const bool withBot = argc > 3 && std::string(argv[3]) == "bot";
    const int cycles = argc > 3 && !withBot ? std::atoi(argv[3]) : 1000000;
    // A new day every round: the daily reward is there to claim.
    const DeviceDate day{2026 + round / 336, 1 + (round / 28) % 12, 1 + round % 28};
    setDeviceDateOverride(day);
    srand48(round);
    if (withBot) {
        return playWithTheBot(dataDir);
    }
    QuietHost host;
    setHostBridge(&host);
    AppDelegate app;
    Headless headless;
    std::printf("tmp %s\n", headless.dataDir().c_str());
    std::fflush(stdout);
    eng::UserDefault::destroyInstance();
    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    if (!app.applicationDidFinishLaunching()) {
        return 1;
    }
    Player player(headless, dataDir);
    player.frames(10);
    const float health[] = {0.4f, 0.7f, 0.95f};
    for (int c = 0; c < cycles; ++c) {
        if (c == 0) {
            player.claimDailyReward();
        }
        player.winBattle(health[(round + c) % 3]);
        player.shopInTheArmory();
        player.claimAchievement();
    }
    headless.run(eng::Scene::create());
    clearDeviceDateOverride();
    setHostBridge(nullptr);
    return 0;
}
