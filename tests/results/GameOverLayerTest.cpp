// The game-over screen over a battle stand-in: it keeps every stored key, shows the coins
// held, tells the host, and reacts only to its main-menu button.

#include "results/Game_Over_Layer.h"

#include "app/GameData.h"
#include "app/ScreenFactories.h"
#include "engine/AudioRecorder.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "tests/results/ResultsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bulwark::test::ResultsBench;
using bulwark::test::storedProgress;

// The working button; the second test also taps (290, 100), at the same height but 110 to the
// left, and expects no reaction there.
constexpr eng::Vec2 kMainMenuButton{400, 100};

// Searches the direct children only and takes the first LabelAtlas in child order, so another
// label of that type placed before the coins would be read instead.
std::string coinsShown(eng::Node* screen) {
    for (eng::Node* child : screen->getChildren()) {
        if (auto* label = dynamic_cast<eng::LabelAtlas*>(child)) {
            return label->getString();
        }
    }
    return "";
}

TEST(GameOverLayerTest, ALostBattleKeepsEveryStoredKeyAndShowsTheCoinsHeld) {
    ResultsBench bench;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // The stored position matches the level lost below (scene index 1, level index 4), so progress
    // wrongly treated as a win would show up as a new xing15_count or a raised g_GameSmlLevel2.
    for (const auto& [key, value] :
         std::initializer_list<std::pair<const char*, int>>{{"game_level_count", 1},
                                                            {"g_GameSmlLevel1", 7},
                                                            {"g_GameSmlLevel2", 4},
                                                            {"xing4_count", 2},
                                                            {"xing13_count", 1},
                                                            {"g_GameMoney", 900}}) {
        store->setInteger(key, value);
    }
    store->flush();
    // Taken before the live balance is set: the store holds 900 coins against 1234 in play, so
    // saving the balance on defeat would break the comparison.
    const auto before = storedProgress();
    g_GameLevel = 1;
    g_GameSmlLevel = 4; // the newest level, lost
    g_GameRoleHP = 0;
    g_GameMoney = 1234; // coins picked up in the lost battle
    eng::Layer* screen = createGameOverScreen();
    ASSERT_NE(screen, nullptr);
    bench.show(screen);
    // Three seconds give delayed writes or repeated notifications time to appear before the
    // checks.
    bench.wait(3.0f);
    EXPECT_EQ(CanvasIndex, 60);
    EXPECT_EQ(coinsShown(screen), "1234");
    EXPECT_EQ(g_GameMoney, 1234);
    EXPECT_EQ(storedProgress(), before);
    // Compares the whole list, so a second 202 or another code fails too.
    EXPECT_EQ(bench.host.codes, std::vector<int>{202});
}

TEST(GameOverLayerTest, OnlyTheMainMenuButtonReacts) {
    ResultsBench bench;
    bench.show(createGameOverScreen());
    eng::Director* director = eng::Director::getInstance();
    for (const eng::Vec2& p : {eng::Vec2(20, 20), eng::Vec2(400, 240), eng::Vec2(780, 460),
                               eng::Vec2(290, 100), eng::Vec2(512, 212)}) {
        bench.engine.tap(p);
        EXPECT_EQ(director->getRunningScene(), bench.battle) << p.x << "," << p.y;
    }
    EXPECT_EQ(bench.battleLayer->touches, 0) << "a touch reached the battle";
    // Leaving has to lift this pause as well, which isPaused() checks after the tap.
    director->pause(); // a battle frozen by the director as well
    eng::AudioRecorder* audio = eng::AudioRecorder::shared();
    ASSERT_NE(audio, nullptr);
    // Drops the sounds recorded so far, so that only those of the next tap are counted.
    audio->clearCalls();
    bench.engine.tap(kMainMenuButton);
    // A scene change requested by the tap takes effect in a following frame.
    bench.engine.step();
    EXPECT_FALSE(director->isPaused());
    EXPECT_NE(director->getRunningScene(), bench.battle);
    int clicks = 0;
    for (const eng::AudioCall& call : audio->calls()) {
        clicks += call.op == eng::AudioCall::Op::PlayEffect && call.file == "sound/sure2.ogg";
    }
    EXPECT_EQ(clicks, 1) << "the button's click";
}

TEST(GameOverLayerTest, TheBackKeyAsksTheHostToLeave) {
    ResultsBench bench;
    bench.show(createGameOverScreen());
    bench.engine.key(bulwark::test::Key::Back);
    EXPECT_EQ(bench.host.quits, std::vector<int>{0});
}

} // namespace
