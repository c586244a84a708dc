// The main menu: where each button leads, the sound switch, quitting, the flying streaks and
// the help page, on the headless game with the real content.

#include "frontend/MenuLayer.h"
#include "app/ScreenFactories.h"
#include "engine/Menu.h"
#include "engine/MotionStreak.h"
#include "frontend/ChengJiuDuiHuanLayer.h"
#include "frontend/HelpLayer.h"
#include "sound/GameSound.h"
#include "tests/frontend/MenuTestSupport.h"

#include <functional>

namespace bulwark::test {
namespace {

// Each test works the real menu from outside, by taps and key presses at fixed screen points, and
// then reads the outcome from the running scene's layers, the calls kept by the recording host and
// the audio recorder, and the globals or stored keys. The menu tests enter through openMenu, which
// settles the daily reward first and empties the audio log last, so their sound counts start at
// zero. The help test creates its own scene and skips that preparation.
constexpr eng::Vec2 kStart{470, 153};
constexpr eng::Vec2 kAchievements{630, 30};
constexpr eng::Vec2 kHelp{560, 30};
constexpr eng::Vec2 kSettings{700, 30};
constexpr eng::Vec2 kMoreGames{748, 158};
constexpr eng::Vec2 kRate{768, 28};
constexpr eng::Vec2 kQuit{25, 454};
constexpr const char* kButtonSound = "sound/sure2.ogg";

class MenuLayerTest : public FrontEndTest {
protected:
    /// The main menu of a player who has already claimed today's reward.
    MenuLayer* openMenu() {
        // Has to be stored before the frames below run, or the daily panel would open and disable
        // the menu's buttons.
        claimTodaysRewardAlready();
        h_.run(createMainMenuScene());
        h_.step(2); // the daily-reward check runs and finds today claimed
        // Cleared last, so that sounds made while opening are not counted. Only the log of calls
        // is emptied: music that was playing still reports as playing.
        eng::AudioRecorder::shared()->clearCalls();
        return runningLayer<MenuLayer>();
    }
};

/// The scales of the two settings buttons (music-on look, music-off look); the hidden one is 0.
std::vector<float> settingsLook(MenuLayer* menu) {
    // Both settings buttons sit at the same point, so position alone finds the pair, and the
    // result follows their order among the menu's children. {1, 0} therefore means that the
    // music-on look is visible.
    std::vector<float> scales;
    for (eng::Node* child : menu->getChildren()) {
        if (dynamic_cast<eng::Menu*>(child) != nullptr && child->getPosition() == kSettings) {
            scales.push_back(child->getChildren().front()->getScale());
        }
    }
    return scales;
}

struct ButtonCase {
    const char* name;
    eng::Vec2 at;
    std::function<bool()> shows; // the screen shown after the tap
    // An empty list means the host must not be notified at all.
    std::vector<int> sms;        // host notifications
    int buttonSounds;
};

TEST_F(MenuLayerTest, EveryButtonLeadsWhereItShould) {
    const ButtonCase cases[] = {
        {"start", kStart, showsLevelSelect, {203}, 1},
        {"achievements",
         kAchievements,
         [] { return runningLayer<ChengJiuDuiHuanLayer>() != nullptr; },
         {},
         1},
        {"help", kHelp, [] { return runningLayer<HelpLayer>() != nullptr; }, {}, 1},
        {"more games", kMoreGames, [] { return runningLayer<MenuLayer>() != nullptr; }, {208}, 0},
        {"rate", kRate, [] { return runningLayer<MenuLayer>() != nullptr; }, {209}, 0},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The menu is opened anew for each case because the previous tap may have led to another
        // screen.
        ASSERT_NE(openMenu(), nullptr);
        // The host lives as long as the whole test. Without this, the "rate" case would see {208,
        // 209} instead of {209}.
        host_.sms.clear();
        // Starts from the other mode, so the 0 expected after a start can only come from the tap.
        NvWangMoShi_type = 1;
        h_.tap(c.at);
        h_.step(1);
        EXPECT_TRUE(c.shows());
        EXPECT_EQ(host_.sms, c.sms);
        EXPECT_EQ(effectPlays(kButtonSound), c.buttonSounds);
        if (c.sms == std::vector<int>{203}) {
            EXPECT_EQ(NvWangMoShi_type, 0) << "a started game is in the normal mode";
        }
    }
}

// The second mode, unlocked by a won battle and stored, is known again once the menu opens.
TEST_F(MenuLayerTest, OpeningReadsWhetherTheSecondModeIsUnlocked) {
    for (const int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        eng::UserDefault::getInstance()->setInteger("NvWangMoShi", stored);
        // The global gets the opposite of the stored value, for example 0 when 1 is stored, so the
        // check passes only if opening the menu reads the store.
        NvWangMoShi = 1 - stored;
        ASSERT_NE(openMenu(), nullptr);
        EXPECT_EQ(NvWangMoShi, stored);
    }
}

TEST_F(MenuLayerTest, SettingsTwiceRestoresMusicLookAndSwitches) {
    GameSound::MusicPlay(0, true);
    MenuLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    eng::AudioRecorder* audio = eng::AudioRecorder::shared();
    ASSERT_TRUE(audio->isMusicPlaying());
    EXPECT_EQ(settingsLook(menu), (std::vector<float>{1, 0})) << "the music-on look";

    h_.tap(kSettings);
    EXPECT_EQ(music_on_off, 0);
    EXPECT_EQ(sound_on_off, 0);
    // MOUNT_SOUND runs opposite to the two switches above: 1 is silent.
    EXPECT_EQ(MOUNT_SOUND, 1);
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_EQ(audio->activeEffects(), 0u) << "switching off stops the effects";
    EXPECT_EQ(settingsLook(menu), (std::vector<float>{0, 1})) << "the music-off look";
    saveShot(h_, "menu-music-off");

    h_.tap(kSettings);
    EXPECT_EQ(music_on_off, 1);
    EXPECT_EQ(sound_on_off, 1);
    EXPECT_EQ(MOUNT_SOUND, 0);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_EQ(audio->currentMusic(), "sound/gamebg.mp3");
    // Off: the press sound, then silence; on again: the press (still silent) and its repeat.
    EXPECT_EQ(effectPlays(kButtonSound), 2);
    // The same layer object is still there, so switching did not rebuild the scene.
    EXPECT_EQ(runningLayer<MenuLayer>(), menu);
    EXPECT_EQ(settingsLook(menu), (std::vector<float>{1, 0}));
}

TEST_F(MenuLayerTest, QuitButtonSavesTheGameBackKeyDoesNot) {
    ASSERT_NE(openMenu(), nullptr);
    // Differs from the 1000 of a fresh game, so the stored number shows whether a save took place.
    g_GameMoney = 4321;
    h_.key(Key::Back);
    EXPECT_EQ(host_.quits, std::vector<int>{0});
    EXPECT_EQ(effectPlays(kButtonSound), 1);
    EXPECT_EQ(storedAfterRestart("g_GameMoney"), 1000) << "the back key stores nothing";

    g_GameMoney = 4321;
    int storedWhenAsked = 0; // a host may end the process inside QuitGame
    host_.onQuit = [&] { storedWhenAsked = storedAfterRestart("g_GameMoney"); };
    h_.tap(kQuit);
    EXPECT_EQ(storedWhenAsked, 4321) << "the game is stored before the host is asked";
    // One request from the back key and one from the button.
    EXPECT_EQ(host_.quits, (std::vector<int>{0, 0}));
    EXPECT_EQ(effectPlays(kButtonSound), 2);
    EXPECT_EQ(storedAfterRestart("g_GameMoney"), 4321) << "the quit button stores the game";
    EXPECT_NE(runningLayer<MenuLayer>(), nullptr) << "the host decides about leaving";
}

// Each streak flies from its start point by (800, −360); the cycle repeats every 170 frames.
TEST_F(MenuLayerTest, StreaksFlyInA170FrameCycleWhileTheMenuWorks) {
    MenuLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Collects the nodes whose first child is a streak. Such a node stays at its start point while
    // the streak flies, so its position still tells where the flight began.
    auto streakStarts = [menu] {
        std::vector<eng::Vec2> starts;
        for (eng::Node* child : menu->getChildren()) {
            if (!child->getChildren().empty() &&
                dynamic_cast<eng::MotionStreak*>(child->getChildren().front()) != nullptr) {
                starts.push_back(child->getPosition());
            }
        }
        return starts;
    };
    // The limit of 200 frames is longer than one cycle of 170, so any counter value is reached in
    // time.
    ASSERT_TRUE(h_.runUntil([&] { return menu->frameCounter() == 50; }, 200));
    EXPECT_EQ(streakStarts(), (std::vector<eng::Vec2>{{-266, 430}}));
    ASSERT_TRUE(h_.runUntil([&] { return menu->frameCounter() == 110; }, 200));
    // The newest streak comes last among the children; an earlier one may still be flying, so only
    // the last is compared.
    EXPECT_EQ(streakStarts().back(), eng::Vec2(-66, 460));
    ASSERT_TRUE(h_.runUntil([&] { return menu->frameCounter() == 0; }, 200));
    EXPECT_EQ(streakStarts().back(), eng::Vec2(-466, 400));
    ASSERT_TRUE(h_.runUntil([&] { return menu->frameCounter() == 50; }, 200));
    // The streak begun at 110 is now 110 frames old, 60 up to the wrap and 50 after it, and is
    // gone. The one begun at 0 is 50 frames old and still flies.
    EXPECT_EQ(streakStarts(), (std::vector<eng::Vec2>{{-466, 400}, {-266, 430}}))
        << "the cycle restarted; the first two streaks have flown and gone";
    int cycle = 0;
    // Steps before testing, because the counter already stands at 50 and a plain while loop would
    // count 0 frames. The bound of 400 turns a stuck counter into a failed check instead of an
    // endless loop.
    do {
        h_.step();
        ++cycle;
    } while (menu->frameCounter() != 50 && cycle < 400);
    EXPECT_EQ(cycle, 170);

    h_.step(15);
    saveShot(h_, "menu-streak");
    // Makes sure a streak is in flight when the help button is tapped.
    ASSERT_FALSE(streakStarts().empty());
    h_.tap(kHelp);
    h_.step(1);
    EXPECT_NE(runningLayer<HelpLayer>(), nullptr);
}

TEST_F(MenuLayerTest, HelpReturnsToTheMenuOnAnyTap) {
    h_.run(createHelpScene());
    h_.step(30);
    saveShot(h_, "help");
    h_.key(Key::Back);
    EXPECT_EQ(host_.quits, std::vector<int>{0});
    EXPECT_NE(runningLayer<HelpLayer>(), nullptr);
    for (eng::Vec2 at : {eng::Vec2{5, 5}, eng::Vec2{795, 475}, eng::Vec2{400, 25}}) {
        // Each tap leaves the help page, so every point needs a new one.
        h_.run(createHelpScene());
        h_.tap(at);
        h_.step(1);
        EXPECT_NE(runningLayer<MenuLayer>(), nullptr) << at.x << "," << at.y;
    }
}

} // namespace
} // namespace bulwark::test
