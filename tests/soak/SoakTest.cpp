// A bounded monkey soak of the whole game (the hour-long run is bench/soak): random taps,
// drags, back keys and trips to the background from the first start-up on. Every screen the
// monkey reaches has a way out, and the heap does not grow once the game has warmed up.

#include "app/AppDelegate.h"
#include "app/DeviceDate.h"
#include "app/HostBridge.h"
#include "engine/Scene.h"
#include "spx/SPX_Manager.h"
#include "tests/soak/Monkey.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using bulwark::test::Headless;
using bulwark::test::Monkey;

struct QuietHost : HostBridge {
    int isMusicOn() override { return 1; }
    void showTipDialog(const char*, const char*) override {}
    void setSMS(int) override {}
    void QuitGame(int) override { ++quits; }
    void MoreGames() override {}
    int quits = 0;
};

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        setHostBridge(&host);
        setDeviceDateOverride(DeviceDate{2026, 6, 15});
        srand48(7);
    }
    void TearDown() override {
        headless.run(eng::Scene::create());
        SPX_Manager::purgeSharedSpriteManager();
        clearDeviceDateOverride();
        setHostBridge(nullptr);
    }
    QuietHost host;
    AppDelegate app;
    Headless headless{&app};
};

TEST_F(SoakTest, EveryScreenHasAWayOutAndTheHeapStaysFlat) {
    constexpr int kFrames = 24000; // about 30 s under the sanitizers
    constexpr int kSampleEvery = 1500;
    Monkey monkey(headless, 20261224);
    while (monkey.frames() < kFrames) {
        monkey.play(kSampleEvery);
        monkey.sampleAtMainMenu();
    }

    for (const Monkey::Stuck& s : monkey.stuck()) {
        ADD_FAILURE() << "no way out of " << s.screen << " at frame " << s.frame;
    }
    // The monkey got around: the menus and a battle at least.
    for (const char* screen : {"MenuLayer", "LevelLayer", "GameLayer"}) {
        bool seen = false;
        for (const auto& [name, frames] : monkey.screens()) {
            seen = seen || name.rfind(screen, 0) == 0;
        }
        EXPECT_TRUE(seen) << screen;
    }
    // Flat: the later samples at the main menu hold no more than the earlier ones did.
    const auto& samples = monkey.samples();
    std::size_t early = 0, late = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::size_t& half = i < samples.size() / 2 ? early : late;
        half = std::max(half, samples[i].heap);
    }
    EXPECT_LT(late, early + 8u * 1024 * 1024)
        << "heap: highest " << early << " in the first half, " << late << " after";
    RecordProperty("frames", monkey.frames());
}

} // namespace
