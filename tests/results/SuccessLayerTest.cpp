// The level-complete screen over a battle stand-in: star rating, stored progress, the coin
// chain, the host notification and the buttons.

#include "results/SuccessLayer.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/LevelOpenTable.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/GameLayer.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "tests/results/ResultsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>

namespace {

using bulwark::test::ResultsBench;
using bulwark::test::storedProgress;

// Fetched anew on each call because some tests destroy the instance midway, which would leave a
// kept pointer stale.
eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

// The tests call this after building the bench and before win(), so the screen finds the values in
// place. Keys not listed stay absent.
void seed(const std::map<std::string, int>& keys) {
    for (const auto& [key, value] : keys) {
        store()->setInteger(key, value);
    }
    store()->flush();
}

/// Wins level (s, k) with health hp: the level-complete screen is added to the battle.
SuccessLayer* win(ResultsBench& bench, int s, int k, float hp) {
    // Both indices count from 0, so (4, 7) is level 5-8. The globals are set before the screen is
    // created, and show() then runs one frame; callers can check the stored progress as soon as
    // this returns.
    g_GameLevel = s;
    g_GameSmlLevel = k;
    g_GameRoleHP = hp;
    // A failed cast gives null, which show() tolerates, so the caller's ASSERT_NE reports it.
    auto* screen = dynamic_cast<SuccessLayer*>(createLevelCompleteScreen());
    bench.show(screen);
    return screen;
}

// Long enough for the three-star chain (3.88 s) to enable the buttons.
constexpr float kChainDone = 4.5f;
constexpr eng::Vec2 kReplayButton{310, 100};
constexpr eng::Vec2 kNextButton{490, 100};

/// The picture (0 … 5) the all-pass banner shows, or -1 when it is gone.
int allPassPicture(eng::Node* screen) {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (eng::Node* child : screen->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        // Z-order 1000 picks the banner out of the screen's other sprites. For a child that is no
        // sprite the condition fails at once, so the null pointer is not used.
        for (int i = 0; sprite != nullptr && child->getZOrder() == 1000 && i < 6; ++i) {
            const std::string frame = "allPass" + std::to_string(i) + ".png";
            if (sprite->isFrameDisplayed(cache->spriteFrameByName(frame))) {
                return i;
            }
        }
    }
    return -1;
}

bool showsAllPassBanner(eng::Node* screen) {
    return allPassPicture(screen) >= 0;
}

TEST(SuccessLayerTest, StarsFollowTheHealthLeftAndEachPaysFiftyCoins) {
    struct Case {
        int scene, level;
        float hp;
        int stars;
    };
    // The first five rows fix the limits: 0.76 earns three stars and 0.75 two, 0.6 still earns two
    // and 0.59 one, and even zero health leaves one. The rows with levels 0 to 2 expect three
    // stars whatever the health, in a later scene too.
    const Case cases[] = {
        {0, 3, 0.76f, 3}, {0, 3, 0.75f, 2}, {0, 3, 0.6f, 2},  {0, 3, 0.59f, 1}, {0, 5, 0.0f, 1},
        {0, 0, 0.0f, 3},  {0, 1, 0.3f, 3},  {0, 2, 0.59f, 3}, {3, 2, 0.1f, 3},  {3, 6, 1.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scene " << c.scene << " level " << c.level << " hp " << c.hp);
        ResultsBench bench;
        // The level played is the newest one, so its rating is stored.
        seed({{"game_level_count", c.scene},
              {"g_GameSmlLevel" + std::to_string(c.scene + 1), c.level}});
        SuccessLayer* screen = win(bench, c.scene, c.level, c.hp);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->rating(), c.stars);
        const std::string key =
            "xing" + std::to_string(c.scene == 0 ? c.level + 1 : 10 * c.scene + c.level + 1) +
            "_count";
        // The fallback -1 is no possible rating, so a key that was never written fails here. Scene
        // 3, level 6 is looked up as xing37_count.
        EXPECT_EQ(store()->getInteger(key, -1), c.stars);
        EXPECT_EQ(CanvasIndex, 50);
        bench.wait(kChainDone);
        // The bench starts with 1000 coins, so three stars must end at 1150. The sum is checked
        // only after the chain, which pays the coins.
        EXPECT_EQ(g_GameMoney, 1000 + 50 * c.stars);
    }
}

// A level counts as the newest when the stored scene count equals its scene and that scene's
// stored level count equals its level; only then may a win write anything.
TEST(SuccessLayerTest, ProgressIsStoredForTheNewestLevelOnly) {
    struct Case {
        const char* what;
        std::map<std::string, int> before;
        int scene, level;
        float hp;
        std::map<std::string, int> changed; // keys that differ afterwards (others stay)
        int sceneAfter;                     // g_GameLevel afterwards
    };
    // Winning (0, 3) with a stored count of 3 writes the rating and raises the count to 4; an
    // absent scene count acts as 0. An eighth level raises the scene count instead and writes 0
    // for the next scene. Older levels keep their rating even when the new one is better. Negative
    // counts act as 0, so -4 becomes 1 after the first level, while the huge ones leave the store
    // as it was.
    const Case cases[] = {
        {"the newest level",
         {{"g_GameSmlLevel1", 3}},
         0,
         3,
         0.7f,
         {{"xing4_count", 2}, {"g_GameSmlLevel1", 4}},
         0},
        {"the newest level of a later scene",
         {{"game_level_count", 2}, {"g_GameSmlLevel3", 0}},
         2,
         0,
         0.2f,
         {{"xing21_count", 3}, {"g_GameSmlLevel3", 1}},
         2},
        {"an older level of the newest scene",
         {{"g_GameSmlLevel1", 5}, {"xing4_count", 1}},
         0,
         3,
         1.0f,
         {},
         0},
        {"the level just below the newest",
         {{"g_GameSmlLevel1", 5}, {"xing5_count", 1}},
         0,
         4,
         1.0f,
         {},
         0},
        {"a level of a completed scene",
         {{"game_level_count", 2}, {"g_GameSmlLevel2", 7}, {"xing15_count", 1}},
         1,
         4,
         1.0f,
         {},
         1},
        {"the eighth level",
         {{"game_level_count", 1}, {"g_GameSmlLevel2", 7}},
         1,
         7,
         0.65f,
         {{"game_level_count", 2}, {"g_GameSmlLevel3", 0}, {"xing18_count", 2}},
         2},
        {"the eighth level again",
         {{"game_level_count", 2}, {"g_GameSmlLevel2", 7}, {"xing18_count", 2}},
         1,
         7,
         1.0f,
         {},
         1},
        // Damaged stores: nothing is written outside the key table, and nothing crashes.
        {"a negative progress count",
         {{"g_GameSmlLevel1", -4}},
         0,
         0,
         1.0f,
         {{"xing1_count", 3}, {"g_GameSmlLevel1", 1}},
         0},
        {"a negative scene count",
         {{"game_level_count", -2}, {"g_GameSmlLevel1", 7}},
         0,
         7,
         0.5f,
         {{"game_level_count", 1}, {"g_GameSmlLevel2", 0}, {"xing8_count", 1}},
         1},
        {"huge counts",
         {{"game_level_count", INT_MAX}, {"g_GameSmlLevel1", INT_MAX}},
         0,
         7,
         1.0f,
         {},
         0},
        {"a huge progress count",
         {{"g_GameSmlLevel3", INT_MAX}, {"game_level_count", 2}},
         2,
         5,
         1.0f,
         {},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResultsBench bench;
        seed(c.before);
        // The expectation starts from what was seeded and overlays only the listed changes, so an
        // unexpected write fails the comparison just as a missing one does.
        std::map<std::string, int> expected = storedProgress();
        for (const auto& [key, value] : c.changed) {
            expected[key] = value;
        }
        ASSERT_NE(win(bench, c.scene, c.level, c.hp), nullptr);
        std::map<std::string, int> after = storedProgress();
        after.erase("g_GameMoney"); // the coins come later in the chain
        expected.erase("g_GameMoney");
        EXPECT_EQ(after, expected);
        // The current scene moves on only when an eighth level is won for the first time; winning
        // it again leaves the player in the same scene.
        EXPECT_EQ(g_GameLevel, c.sceneAfter);
    }
}

TEST(SuccessLayerTest, TheEighthLevelOpensTheNextScenesFirstLevel) {
    ResultsBench bench;
    seed({{"game_level_count", 3}, {"g_GameSmlLevel4", 7}});
    ASSERT_NE(win(bench, 3, 7, 1.0f), nullptr);
    // The next scene has one open level although its stored count is 0: the count is the index of
    // the newest level, not the number of open ones.
    EXPECT_EQ(levelOpenTable()[4][0], 1);
    EXPECT_EQ(openLevelCount(4), 1);
    // Stored at once, before the star coins' chain ends: a new process reads the next scene.
    eng::UserDefault::destroyInstance();
    EXPECT_EQ(store()->getInteger("game_level_count", -1), 4);
    EXPECT_EQ(store()->getInteger("g_GameSmlLevel5", -1), 0);
    EXPECT_EQ(store()->getInteger("xing38_count", -1), 3);
}

TEST(SuccessLayerTest, TheLastLevelOfTheGamePlaysTheAllPassAndUnlocksTheSecondModeEveryTime) {
    ResultsBench bench;
    seed({{"game_level_count", 4}, {"g_GameSmlLevel5", 7}});
    SuccessLayer* first = win(bench, 4, 7, 0.9f);
    ASSERT_NE(first, nullptr);
    // Scene 4, level 7 is stored under 10 * 4 + 7 + 1 = 48.
    EXPECT_EQ(store()->getInteger("xing48_count", -1), 3);
    EXPECT_EQ(store()->getInteger("NvWangMoShi", -1), 1);
    EXPECT_EQ(NvWangMoShi, 1);
    EXPECT_TRUE(showsAllPassBanner(first));
    EXPECT_EQ(store()->getInteger("game_level_count", -1), 4); // no sixth scene
    bench.wait(kChainDone);

    // The first screen goes before the second win, so the two are never in the battle scene
    // together.
    first->removeFromParent();
    // With no further scene to open, this level remains the newest one. A second win therefore
    // stores its rating again, even a lower one: health 0.5 turns three stars into one.
    SuccessLayer* again = win(bench, 4, 7, 0.5f);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(store()->getInteger("xing48_count", -1), 1); // overwritten by the new rating
    EXPECT_TRUE(showsAllPassBanner(again));
}

TEST(SuccessLayerTest, OnlyTheLastLevelOfTheLastScenePlaysTheAllPassAndOpensTheSecondMode) {
    struct Case {
        int scene, level;
    };
    // Each case misses level 5-8 by one condition: the last scene but not its last level, then a
    // last level but not in the last scene.
    for (const Case& c : {Case{4, 6}, Case{3, 7}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.scene + 1 << "-" << c.level + 1);
        ResultsBench bench;
        seed({{"game_level_count", c.scene},
              {"g_GameSmlLevel" + std::to_string(c.scene + 1), c.level}});
        SuccessLayer* screen = win(bench, c.scene, c.level, 0.9f);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(store()->getInteger("NvWangMoShi", -1), -1) << "not stored";
        EXPECT_EQ(NvWangMoShi, 0);
        EXPECT_FALSE(showsAllPassBanner(screen));
    }
}

TEST(SuccessLayerTest, TheAllPassBannerShowsEachOfItsSixPicturesForPointEightSeconds) {
    ResultsBench bench;
    seed({{"game_level_count", 4}, {"g_GameSmlLevel5", 7}});
    SuccessLayer* screen = win(bench, 4, 7, 1.0f);
    ASSERT_NE(screen, nullptr);
    // Seconds since the screen appeared, and the picture shown then.
    const std::pair<float, int> seen[] = {{0.4f, 0}, {1.2f, 1}, {2.0f, 2}, {2.8f, 3},
                                          {3.6f, 4}, {4.4f, 5}, {5.0f, -1}};
    float now = 0;
    for (const auto& [at, picture] : seen) {
        // The times in the table are absolute while wait() takes a duration, hence the difference
        // from the previous sample.
        bench.wait(at - now);
        now = at;
        EXPECT_EQ(allPassPicture(screen), picture) << "at " << at << " s";
    }
}

TEST(SuccessLayerTest, TheHostIsToldAfterTheSecondFourthSixthAndEighthLevels) {
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(testing::Message() << "level " << k + 1);
        ResultsBench bench;
        // Nothing is seeded, so scene 2 is not the newest one here; the notification must not
        // depend on progress being stored.
        ASSERT_NE(win(bench, 2, k, 1.0f), nullptr);
        bench.wait(2.0f);
        EXPECT_TRUE(bench.host.codes.empty()) << "before the buttons appear";
        bench.wait(kChainDone - 2.0f);
        const long sent = std::count(bench.host.codes.begin(), bench.host.codes.end(), 202);
        // The index counts from 0, so odd values are the second, fourth, sixth and eighth levels.
        EXPECT_EQ(sent, k % 2 == 1 ? 1 : 0);
        // The total must equal the number of 202s, which rules out any other code.
        EXPECT_EQ(bench.host.codes.size(), static_cast<std::size_t>(sent));
    }
}

TEST(SuccessLayerTest, ButtonsWaitForTheChainThenLeadOn) {
    ResultsBench bench;
    ASSERT_NE(win(bench, 0, 4, 0.5f), nullptr); // one star: buttons at 3.16 s
    eng::Director* director = eng::Director::getInstance();
    // Stops 0.16 s, about nine frames, before the buttons work, which leaves room for the tap and
    // the extra frame. The later wait of 0.5 s passes that moment.
    bench.wait(3.0f);
    bench.engine.tap(kNextButton);
    bench.engine.step();
    EXPECT_EQ(director->getRunningScene(), bench.battle) << "a button pressed too early";
    EXPECT_EQ(bench.battleLayer->touches, 0) << "a touch reached the battle";
    bench.wait(0.5f);
    bench.engine.tap(kNextButton);
    bench.engine.step();
    EXPECT_NE(director->getRunningScene(), bench.battle);
    // One star on top of the 1000 starting coins; the early tap must not have paid it twice.
    EXPECT_EQ(g_GameMoney, 1050);
}

TEST(SuccessLayerTest, TheBackKeyAsksTheHostAndTheScreenStays) {
    ResultsBench bench;
    SuccessLayer* screen = win(bench, 0, 3, 1.0f);
    ASSERT_NE(screen, nullptr);
    // The waits add up, so the second key press comes about 5 s after the screen appeared.
    for (float at : {0.5f, kChainDone}) { // during the chain and once the buttons are shown
        bench.wait(at);
        // Emptied in each round so that the comparison demands exactly one request per key press.
        bench.host.quits.clear();
        bench.engine.key(bulwark::test::Key::Back);
        EXPECT_EQ(bench.host.quits, std::vector<int>{0});
        EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), bench.battle);
        EXPECT_EQ(screen->getParent(), bench.battle);
    }
}

TEST(SuccessLayerTest, ReplayAfterTheEighthLevelReplaysThatLevel) {
    ResultsBench bench;
    seed({{"game_level_count", 0}, {"g_GameSmlLevel1", 7}});
    // Winning this level moves the current scene on at once, so replay cannot simply reuse
    // g_GameLevel; it has to return to scene 0, level 7.
    ASSERT_NE(win(bench, 0, 7, 1.0f), nullptr);
    EXPECT_EQ(g_GameLevel, 1); // the next scene is the newest now
    bench.wait(kChainDone);
    bench.engine.tap(kReplayButton);
    // These values are checked before the next frame because the tap itself must set them; the new
    // battle takes over as the running scene only afterwards.
    EXPECT_EQ(CanvasIndex, 20);
    EXPECT_EQ(g_GameLevel, 0);
    EXPECT_EQ(g_GameSmlLevel, 7);
    bench.engine.step();
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    EXPECT_NE(running, bench.battle) << "a new battle of that level starts";
    EXPECT_NE(GameLayer::shareScreenLayers(), nullptr);
}

TEST(SuccessLayerTest, StarCoinsAreStoredAtOnce) {
    ResultsBench bench;
    // The first level gives three stars, so 1000 + 150 = 1150 coins must be in the file.
    ASSERT_NE(win(bench, 0, 0, 1.0f), nullptr);
    bench.wait(kChainDone);
    eng::UserDefault::destroyInstance(); // a new process reads the file
    EXPECT_EQ(store()->getInteger("g_GameMoney", -1), 1150);
}

TEST(SuccessLayerTest, StarCoinsStopAtTheLargestBalance) {
    ResultsBench bench;
    // The first star brings the balance to INT32_MAX - 10. The second would pass the limit by 40,
    // so it has to stop at the maximum, and the third must leave it there. Plain addition would
    // overflow a signed integer.
    g_GameMoney = INT32_MAX - 60; // room for one star's coins, not for three
    ASSERT_NE(win(bench, 0, 0, 1.0f), nullptr);
    bench.wait(kChainDone);
    EXPECT_EQ(g_GameMoney, INT32_MAX);
    EXPECT_EQ(store()->getInteger("g_GameMoney", -1), INT32_MAX);
}

TEST(SuccessLayerTest, TheSecondModeKeepsItsOwnProgress) {
    ResultsBench bench;
    // Set after the bench is built, since its constructor resets the mode to 0.
    NvWangMoShi_type = 1;
    // Level 3 is the newest in the second mode only. The differing count of 6 in the normal mode
    // shows whether the win touched the wrong set of keys.
    seed({{"g_GameSmlLevel1_nvwang", 3}, {"g_GameSmlLevel1", 6}});
    ASSERT_NE(win(bench, 0, 3, 0.6f), nullptr);
    EXPECT_EQ(store()->getInteger("xing4_count_nvwang", -1), 2);
    EXPECT_EQ(store()->getInteger("g_GameSmlLevel1_nvwang", -1), 4);
    EXPECT_EQ(store()->getInteger("g_GameSmlLevel1", -1), 6);
    EXPECT_FALSE(store()->hasKey("xing4_count"));
    // The global outlives the bench, whose destructor does not reset it.
    NvWangMoShi_type = 0;
}

TEST(SuccessLayerTest, TheScreenIsRecordedInGlobalWhileItLives) {
    ResultsBench bench;
    SuccessLayer* screen = win(bench, 0, 0, 1.0f);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Singleton<Global>::instance()->successLayer, screen);
    // The screen may be freed from here on, so only the pointer kept in Global is examined, one
    // frame later.
    screen->removeFromParent();
    bench.engine.step();
    EXPECT_EQ(Singleton<Global>::instance()->successLayer, nullptr);
}

} // namespace
