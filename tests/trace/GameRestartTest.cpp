// A game started again in the same process (a phone host keeps the library's globals when its
// activity is made anew) must start as in a new process: nothing of the last game (coins,
// counters, guns, open levels) may show in the next, nor be stored as a fresh
// install's start values.

#include "app/DeviceDate.h"
#include "app/LevelOpenTable.h"
#include "tests/support/GameSession.h"
#include "tests/support/TempFolder.h"
#include "tests/trace/TraceRecorder.h"
#include "tools/bot/BotHost.h"
#include "tools/bot/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace bulwark::test;

/// What a start on a fresh install shows: its first frames' trace and the open levels of the
/// first scene.
struct Start {
    std::vector<std::string> trace;
    int openLevels = 0;
};

/// Starts the game on a fresh folder, records its first frames, then lets `play` go on in it.
Start startFresh(const std::function<void(bot::Player&)>& play) {
    constexpr int kFrames = 300;
    resetRandom();
    TempFolder data("bulwark-restart");
    setDeviceDateOverride(GameSession::kToday);
    Start seen;
    {
        bot::HostOptions options;
        options.dataDir = data.path().string();
        bot::BotHost host(options);
        seen.openLevels = openLevelCount(0);
        TraceRecorder trace;
        trace.watchHost(&host.notifications(), &host.quitRequests());
        trace.gameStarted("");
        trace.attach();
        host.step(kFrames);
        trace.detach();
        seen.trace = trace.lines();
        bot::Player player(host);
        play(player);
    }
    clearDeviceDateOverride();
    return seen;
}

/// The first line where b differs from a, with its number ("" when they are the same).
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(end)";
        const std::string y = i < b.size() ? b[i] : "(end)";
        if (x != y) {
            return "line " + std::to_string(i) + ": first start '" + x + "', again '" + y + "'";
        }
    }
    return "";
}

TEST(GameRestart, StartsAsInANewProcessAfterAGameWasPlayed) {
    const Start first = startFresh([](bot::Player& player) {
        // Earns coins and kills, opens levels.
        ASSERT_TRUE(player.playUpTo(1, 2, 3, nullptr, nullptr));
    });
    const Start again = startFresh([](bot::Player&) {});
    EXPECT_EQ(firstDifference(first.trace, again.trace), "");
    EXPECT_EQ(again.openLevels, first.openLevels);
}

} // namespace
