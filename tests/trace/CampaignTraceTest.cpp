// The bot's campaign from a fresh install through all forty levels, in eight parts of five
// levels that run side by side: each part starts from the settings file the part before it
// left (kept with the goldens), on the same fixed date.

#include "app/DeviceDate.h"
#include "engine/UserDefault.h"
#include "tests/support/GameSession.h"
#include "tests/support/TempFolder.h"
#include "tests/trace/TraceGolden.h"
#include "tools/bot/BotHost.h"
#include "tools/bot/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace bulwark::test;

// Plays one stretch of the campaign per test and checks two results against goldens: the trace of
// the play, ended by a line for each attempt, and the settings file it leaves. Those settings are
// the next part's start, so when goldens are rewritten a part must run after its predecessor has
// stored its own, or it starts from the older ones.
struct Part {
    int number;
    int lastScene, lastLevel; // the last level the part plays (1 …)
};

// With eight levels to a scene, part n ends at overall level 5n: part 3 stops at 2-7, which is 8 +
// 7 = 15.
constexpr Part kParts[] = {{1, 1, 5}, {2, 2, 2}, {3, 2, 7}, {4, 3, 4},
                           {5, 4, 1}, {6, 4, 6}, {7, 5, 3}, {8, 5, 8}};

std::string settingsGolden(int part) {
    return goldenDir() + "campaign-" + std::to_string(part) + ".settings";
}

std::string attemptLine(const bot::LevelResult& r) {
    char text[160];
    // Health is rounded to 64ths, so tiny arithmetic differences rarely reach the trace: 0.70
    // becomes 45/64 and prints as 0.7031.
    std::snprintf(text, sizeof text,
                  "attempt %d-%d try %d %s frames %ld health %.4f stars %d coins %d", r.scene,
                  r.level, r.attempt, r.won ? "won" : (r.stuck ? "stuck" : "lost"), r.frames,
                  std::round(r.health * 64) / 64, r.stars, r.coins);
    return text;
}

void playPart(const Part& part) {
    std::string endSettings;
    // Stays empty for part 1 alone, which then plays from a fresh install.
    const std::string before = part.number > 1 ? readFile(settingsGolden(part.number - 1)) : "";
    if (part.number > 1) {
        ASSERT_FALSE(before.empty())
            << "missing " << settingsGolden(part.number - 1) << ": run scripts/update-traces";
    }
    checkTrace("campaign-" + std::to_string(part.number), [&](TraceRecorder& trace) {
        resetRandom();
        TempFolder data("bulwark-trace");
        if (!before.empty()) {
            // Must be in place before the host starts on this folder.
            writeFile((data / eng::UserDefault::kFileName).string(), before);
        }
        setDeviceDateOverride(GameSession::kToday);
        std::vector<bot::LevelResult> attempts;
        {
            // The host ends with this block, before the date override is cleared and the settings
            // are read; the folder outlives it.
            bot::HostOptions options;
            options.dataDir = data.path().string();
            bot::BotHost host(options);
            trace.watchHost(&host.notifications(), &host.quitRequests());
            trace.gameStarted(before);
            trace.attach();
            bot::Player player(host);
            player.playUpTo(part.lastScene, part.lastLevel, 3, &attempts, nullptr);
            trace.detach();
        }
        clearDeviceDateOverride();
        // Noted after detaching, so these lines follow the whole recorded play.
        for (const bot::LevelResult& r : attempts) {
            trace.note(attemptLine(r));
        }
        endSettings = readFile((data / eng::UserDefault::kFileName).string());
    });
    const std::string golden = settingsGolden(part.number);
    if (updatingTraces()) {
        ASSERT_TRUE(writeFile(golden, endSettings));
    } else {
        EXPECT_EQ(endSettings, readFile(golden)) << "the settings the part leaves differ";
    }
}

// The index is the part's number less one.
TEST(CampaignTrace, Levels1To5) {
    playPart(kParts[0]);
}

TEST(CampaignTrace, Levels6To10) {
    playPart(kParts[1]);
}

TEST(CampaignTrace, Levels11To15) {
    playPart(kParts[2]);
}

TEST(CampaignTrace, Levels16To20) {
    playPart(kParts[3]);
}

TEST(CampaignTrace, Levels21To25) {
    playPart(kParts[4]);
}

TEST(CampaignTrace, Levels26To30) {
    playPart(kParts[5]);
}

TEST(CampaignTrace, Levels31To35) {
    playPart(kParts[6]);
}

TEST(CampaignTrace, Levels36To40) {
    playPart(kParts[7]);
}

} // namespace
