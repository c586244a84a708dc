// The achievements: conditions from the stored counters, guns and the last chosen level, the
// claim that pays once for good, the pop-up, and dragging the list with its clamps and arrows.

#include "frontend/ChengJiuDuiHuanLayer.h"
#include "app/GameTables.h"
#include "app/ScreenFactories.h"
#include "engine/LabelAtlas.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "frontend/MenuLayer.h"
#include "tests/frontend/MenuTestSupport.h"

#include <functional>
#include <set>

namespace bulwark::test {
namespace {

using Screen = ChengJiuDuiHuanLayer;

/// How far up the list can be dragged.
constexpr float kListTop = 1808;

/// The claim button of row k while the list is at its start.
eng::Vec2 claimButtonAt(int k) {
    // Rows stand 90 apart going down: row 1 at y = 334, row 3 at 154, row 4 at 64. Row 5 would
    // come out at -26, so a test that taps through this helper without dragging first can reach
    // rows 1 to 4.
    return {668, 334 - 90.0f * static_cast<float>(k - 1)};
}

// Works on the screen in three steps that the tests share: set the global counters, guns and
// level, open the screen, then compare sets of row numbers. A set makes a missing row and an
// unexpected one fail alike, and the failure message lists both sides.
class ChengJiuTest : public FrontEndTest {
protected:
    // Builds a new scene on each call, so a pointer from an earlier call must not be used
    // afterwards. The result is null when the achievements are not the running layer, hence the
    // assertion after each call.
    Screen* open() {
        h_.run(createAchievementsScene());
        h_.step(1);
        return runningLayer<Screen>();
    }

    static std::set<int> enabledButtons(Screen* screen) {
        std::set<int> enabled;
        for (int k = 1; k <= Screen::kCount; ++k) {
            if (screen->claimButton(k)->isEnabled()) {
                enabled.insert(k);
            }
        }
        return enabled;
    }

    /// Rows whose button pulses (its menu runs an action).
    static std::set<int> pulsing(Screen* screen) {
        std::set<int> rows;
        for (int k = 1; k <= Screen::kCount; ++k) {
            // The pulse is looked for on the button's parent, so this result is independent of
            // whether the button is enabled; the tests compare the two sets to prove that they
            // agree.
            if (screen->claimButton(k)->getParent()->numberOfRunningActions() > 0) {
                rows.insert(k);
            }
        }
        return rows;
    }
};

TEST_F(ChengJiuTest, NewGameHasNothingToClaim) {
    Screen* screen = open();
    ASSERT_NE(screen, nullptr);
    h_.step(10);
    saveShot(h_, "achievements-top");
    EXPECT_TRUE(enabledButtons(screen).empty());
    EXPECT_TRUE(pulsing(screen).empty());
    EXPECT_TRUE(screen->upperArrow()->isVisible());
    EXPECT_FALSE(screen->lowerArrow()->isVisible());

    // One strip under each of the 23 rows, no more.
    const eng::SpriteFrame strip =
        eng::SpriteFrameCache::getInstance()->spriteFrameByName("chengjiutiao.png");
    // The lambda calls itself to reach sprites at any depth, so it needs a named std::function
    // type; a plain auto variable could not be used inside its own initializer.
    std::function<int(eng::Node*)> strips = [&](eng::Node* node) {
        int n = 0;
        for (eng::Node* child : node->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            // Adds 1 for the child itself if it shows the strip, plus the strips below it.
            // Children that are not sprites still count through their own descendants.
            n += (sprite != nullptr && sprite->isFrameDisplayed(strip) ? 1 : 0) + strips(child);
        }
        return n;
    };
    EXPECT_EQ(strips(screen->list()), Screen::kCount);
}

// One game state and the rows it must unlock. The change is kept as a function because it has to
// run after the reset at the start of its turn, not while the table is built.
struct ConditionCase {
    const char* name;
    std::function<void()> setUp;
    std::set<int> enabled;
};

TEST_F(ChengJiuTest, ConditionsFollowTheGameState) {
    // Guns are numbered from 1 and the table from 0, so gun 5 is entry 4.
    auto gunsAtTen = [](std::initializer_list<int> guns) {
        for (int gun : guns) {
            Game_Qiang_Type_Level[gun - 1].level = 10;
        }
    };
    // Kills on both sides of each threshold: 1, 50, 100, 200, 500, 800, 1000, 2000, 5000.
    const auto kills = [](int n) { return [n] { g_CJ_KillNpc = n; }; };
    const ConditionCase cases[] = {
        {"no kill", kills(0), {}},
        {"one kill", kills(1), {1}},
        {"49 kills", kills(49), {1}},
        {"50 kills", kills(50), {1, 2}},
        {"99 kills", kills(99), {1, 2}},
        {"100 kills", kills(100), {1, 2, 3}},
        {"199 kills", kills(199), {1, 2, 3}},
        {"200 kills", kills(200), {1, 2, 3, 4}},
        {"499 kills", kills(499), {1, 2, 3, 4}},
        {"500 kills", kills(500), {1, 2, 3, 4, 5}},
        {"799 kills", kills(799), {1, 2, 3, 4, 5}},
        {"800 kills", kills(800), {1, 2, 3, 4, 5, 6}},
        {"999 kills", kills(999), {1, 2, 3, 4, 5, 6}},
        {"1000 kills", kills(1000), {1, 2, 3, 4, 5, 6, 7}},
        {"1999 kills", kills(1999), {1, 2, 3, 4, 5, 6, 7}},
        {"2000 kills", kills(2000), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"4999 kills", kills(4999), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"5000 kills", kills(5000), {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"guns 1 and 2 at level 10",
         [&] {
             gunsAtTen({1, 2});
         },
         {10}},
        {"guns 5 to 8 at level 10",
         [&] {
             gunsAtTen({5, 6, 7, 8});
         },
         {11}},
        {"guns 3 and 4 at level 10",
         [&] {
             gunsAtTen({3, 4});
         },
         {12}},
        {"gun 3 only at level 10", [&] { gunsAtTen({3}); }, {}},
        {"gun 1 at level 10, gun 2 at 9",
         [&] {
             gunsAtTen({1});
             // Entry 1 is gun 2. One level short of 10 on one gun of the pair must keep row 10
             // closed.
             Game_Qiang_Type_Level[1].level = 9;
         },
         {}},
        {"guns 5 to 7 at level 10, gun 8 at 9",
         [&] {
             gunsAtTen({5, 6, 7});
             // Entry 7 is gun 8, the last of the four guns row 11 needs.
             Game_Qiang_Type_Level[7].level = 9;
         },
         {}},
        {"super gun owned", [] { Game_Qiang_Type_Level[8].locked = 0; }, {13}},
        {"20 first-aid packs, grenades, air strikes",
         [] { g_CJ_HpPack = g_CJ_LeiPack = g_CJ_KxPack = 20; },
         {14, 15, 16}},
        {"19 first-aid packs, grenades, air strikes",
         [] { g_CJ_HpPack = g_CJ_LeiPack = g_CJ_KxPack = 19; },
         {}},
        {"20 first-aid packs", [] { g_CJ_HpPack = 20; }, {14}},
        {"20 grenades", [] { g_CJ_LeiPack = 20; }, {15}},
        {"20 air strikes", [] { g_CJ_KxPack = 20; }, {16}},
        {"one boss", [] { g_CJ_KillBoss = 1; }, {17}},
        {"9 bosses", [] { g_CJ_KillBoss = 9; }, {17}},
        {"10 bosses", [] { g_CJ_KillBoss = 10; }, {17, 18}},
        {"99 bosses", [] { g_CJ_KillBoss = 99; }, {17, 18}},
        {"100 bosses", [] { g_CJ_KillBoss = 100; }, {17, 18, 19}},
        // The armory loads the upgrade levels when it opens; before that the stored ones count.
        {"stored levels of guns 1 and 2, armory not yet opened",
         [] {
             // Writes to the store and leaves Game_Qiang_Type_Level alone, so row 10 can open only
             // if the screen also looks at the stored levels.
             eng::UserDefault::getInstance()->setInteger("qiang_type1_level", 10);
             eng::UserDefault::getInstance()->setInteger("qiang_type2_level", 10);
         },
         {10}},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes what the previous case left in the counters and guns; without it the rows would
        // add up from case to case.
        startFreshGame();
        Game_Qiang_Type_Level[8].locked = 1; // the super gun is locked in a new game
        // These two keys would also open row 10, so they are cleared before setUp runs. The last
        // case depends on that order, since it writes 10 into both.
        for (const char* key : {"qiang_type1_level", "qiang_type2_level"}) {
            eng::UserDefault::getInstance()->setInteger(key, 0);
        }
        // The state has to be complete before the screen is opened on it.
        c.setUp();
        Screen* screen = open();
        ASSERT_NE(screen, nullptr);
        h_.step(1);
        EXPECT_EQ(enabledButtons(screen), c.enabled);
        // The same set is expected twice: a row pulses exactly when its reward can be claimed.
        EXPECT_EQ(pulsing(screen), c.enabled);
    }
}

TEST_F(ChengJiuTest, AchievementsOfTheScenesFollowTheLastChosenLevel) {
    struct Choice {
        int level, smlLevel;
        std::set<int> enabled;
    };
    // Levels count from 0, so 7 is the eighth level. With it chosen, scenes 0 to 3 give rows 20 to
    // 23, for example scene 2 gives 22. Level 6 gives nothing, and neither does scene 4, which has
    // no row of its own.
    const Choice choices[] = {
        {0, 7, {20}}, {0, 6, {}}, {1, 7, {21}}, {2, 7, {22}}, {3, 7, {23}}, {4, 7, {}}, {1, 0, {}},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(testing::Message() << "scene " << c.level << " level " << c.smlLevel);
        // Both values are overwritten on each turn, so no reset is needed between the choices; the
        // rest of the game stays new and opens no other row.
        g_GameLevel = c.level;
        g_GameSmlLevel = c.smlLevel;
        Screen* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(enabledButtons(screen), c.enabled);
    }
}

TEST_F(ChengJiuTest, ClaimPaysOnceAndStaysDisabledAfterARestart) {
    g_CJ_KillNpc = 1;
    // Needed for the restart further down, where the counter must still be 1. Otherwise the
    // disabled button there could be explained by a missing kill instead of a reward already
    // taken.
    g_saveData(); // the counter as a battle would have stored it
    Screen* screen = open();
    ASSERT_NE(screen, nullptr);
    h_.step(1);
    ASSERT_EQ(pulsing(screen), std::set<int>{1});

    h_.tap(claimButtonAt(1));
    // A new game starts with 1000, and the first reward is 100.
    EXPECT_EQ(g_GameMoney, 1100);
    // The claimed marks count from 0 and the rows from 1, so row 1 is mark 0.
    EXPECT_EQ(m_bpJudgeHold[0], 1);
    EXPECT_FALSE(screen->claimButton(1)->isEnabled());
    EXPECT_TRUE(pulsing(screen).empty());
    // The claim can stop the pulse at any point of its swing; the menu must be put back to full
    // size and not stay at a size in between.
    EXPECT_EQ(screen->claimButton(1)->getParent()->getScale(), 1.0f);
    h_.tap(claimButtonAt(1));
    screen->OnLingJiang(1); // even a call that slipped past the disabled button
    EXPECT_EQ(g_GameMoney, 1100) << "a reward is paid once";

    EXPECT_EQ(storedAfterRestart("m_bpJudgeHold0"), 1);
    EXPECT_EQ(storedAfterRestart("g_GameMoney"), 1100);
    restartGame();
    EXPECT_EQ(g_GameMoney, 1100);
    EXPECT_EQ(g_CJ_KillNpc, 1);
    // The condition still holds after the restart, so the stored mark alone keeps the button
    // disabled.
    screen = open();
    ASSERT_NE(screen, nullptr);
    h_.step(2);
    EXPECT_FALSE(screen->claimButton(1)->isEnabled());
    EXPECT_TRUE(pulsing(screen).empty());
    h_.tap(claimButtonAt(1));
    EXPECT_EQ(g_GameMoney, 1100);
}

// Each achievement pays its own reward, and the balance is stored with every claim.
TEST_F(ChengJiuTest, EveryRewardIsPaidAsListedAndStoredWithTheClaim) {
    // Entry 0 is a filler that lets row k be read as kReward[k].
    constexpr int kReward[24] = {0,    100,  200,   300,   500,   1000,  2000,  2500,
                                 3000, 5000, 10000, 10000, 10000, 20000, 5000,  1000,
                                 2000, 1000, 5000,  20000, 10000, 20000, 30000, 40000};
    g_CJ_KillNpc = 5000;
    g_CJ_KillBoss = 100;
    g_CJ_HpPack = g_CJ_LeiPack = g_CJ_KxPack = 20;
    for (GunRecord& gun : Game_Qiang_Type_Level) {
        // Meets the conditions of rows 10 to 13 together: the guns at level 10 and the super gun
        // unlocked.
        gun = GunRecord{0, 10, 0};
    }
    int money = g_GameMoney;
    // Achievements 20 … 23: one per visit, by the scene of the eighth level last chosen.
    for (int scene = 0; scene < 4; ++scene) {
        g_GameLevel = scene;
        g_GameSmlLevel = 7;
        Screen* screen = open();
        ASSERT_NE(screen, nullptr);
        if (scene == 0) { // each row shows its own reward
            for (int k = 1; k <= Screen::kCount; ++k) {
                std::string shown;
                for (eng::Node* child : screen->list()->getChildren()) {
                    auto* label = dynamic_cast<eng::LabelAtlas*>(child);
                    // A label is matched to its row by height, for example 154 for row 3. The
                    // exact comparison works because these multiples of 90 have no rounding error
                    // in a float.
                    if (label != nullptr && child->getPositionY() == 334 - 90.0f * (k - 1)) {
                        shown = label->getString();
                    }
                }
                EXPECT_EQ(shown, std::to_string(kReward[k])) << "row " << k;
            }
        }
        for (int k = 1; k <= Screen::kCount; ++k) {
            // The first visit claims rows 1 to 19 and row 20, the later ones just their own
            // scene's row: scene 2 claims 22. Each row is thus claimed once, and the expected
            // balance grows by 198600 in all.
            const bool forThisVisit = k < 20 ? scene == 0 : k == 20 + scene;
            if (!forThisVisit) {
                continue;
            }
            SCOPED_TRACE(k);
            ASSERT_TRUE(screen->claimButton(k)->isEnabled());
            // Called directly because rows from 5 on lie below the screen until the list is
            // dragged.
            screen->OnLingJiang(k);
            money += kReward[k];
            EXPECT_EQ(g_GameMoney, money);
            EXPECT_EQ(storedAfterRestart("g_GameMoney"), money);
            EXPECT_EQ(storedAfterRestart(("m_bpJudgeHold" + std::to_string(k - 1)).c_str()), 1);
        }
    }
}

TEST_F(ChengJiuTest, ClaimPopUpShowsTheRewardThenGoes) {
    g_CJ_KillNpc = 5000;
    Screen* screen = open();
    ASSERT_NE(screen, nullptr);
    h_.tap(claimButtonAt(4));
    // The reward table counts from 0, so entry 3 belongs to row 4.
    EXPECT_EQ(g_GameMoney, 1000 + jinbi_num_font[3]);
    // The pop-up grows in from nothing.
    const auto popUpScale = [screen] {
        // Stays at -1 when no pop-up is found, which then fails the check for at least 0.
        float scale = -1;
        for (eng::Node* child : screen->getChildren()) {
            if (dynamic_cast<eng::Sprite*>(child) != nullptr && !child->getChildren().empty()) {
                scale = child->getScale();
            }
        }
        return scale;
    };
    EXPECT_GE(popUpScale(), 0.0f);
    EXPECT_LT(popUpScale(), 0.2f);
    EXPECT_EQ(effectPlays("sound/get_sm.ogg"), 1);
    h_.step(40);
    saveShot(h_, "achievements-claim");
    auto popUpText = [screen]() -> std::string {
        for (eng::Node* child : screen->getChildren()) {
            if (dynamic_cast<eng::Sprite*>(child) == nullptr) {
                continue; // the pop-up is a picture holding its amount
            }
            for (eng::Node* inner : child->getChildren()) {
                if (auto* label = dynamic_cast<eng::LabelAtlas*>(inner)) {
                    return label->getString();
                }
            }
        }
        // An empty text stands for no pop-up; the wait below uses it to see the pop-up leave.
        return "";
    };
    EXPECT_EQ(popUpText(), "500");
    ASSERT_TRUE(h_.runUntil([&] { return popUpText().empty(); }, 150));
    EXPECT_EQ(effectPlays("sound/get_back.ogg"), 1);
}

TEST_F(ChengJiuTest, DraggingClampsTheListAndSwitchesTheArrows) {
    Screen* screen = open();
    ASSERT_NE(screen, nullptr);
    eng::Node* list = screen->list();
    h_.drag({300, 60}, {300, 460}, 8);
    EXPECT_EQ(list->getPositionY(), 400);
    h_.step(10);
    saveShot(h_, "achievements-dragged");
    EXPECT_TRUE(screen->upperArrow()->isVisible()) << "the arrows change only at the ends";

    // Three more drags of 400 bring the list from 400 to 1600.
    for (int i = 0; i < 3; ++i) {
        h_.drag({300, 60}, {300, 460}, 8);
    }
    // Exactly at the top the list only moves; past it, it stops there and the arrows switch.
    h_.touchDown({300, 60});
    // The finger moves 208 up, which takes the list from 1600 to exactly 1808.
    h_.touchMove({300, 60 + kListTop - 1600});
    EXPECT_EQ(list->getPositionY(), kListTop);
    EXPECT_TRUE(screen->upperArrow()->isVisible());
    // One unit further would be 1809: the list is held at 1808, and this overshoot is what
    // switches the arrows.
    h_.touchMove({300, 60 + kListTop - 1600 + 1});
    h_.touchUp({300, 60 + kListTop - 1600 + 1});
    EXPECT_EQ(list->getPositionY(), kListTop);
    EXPECT_FALSE(screen->upperArrow()->isVisible());
    EXPECT_TRUE(screen->lowerArrow()->isVisible());
    h_.step(10);
    saveShot(h_, "achievements-bottom");

    // Past the end the finger has to come back to where the end was reached.
    h_.touchDown({300, 100});
    h_.touchMove({300, 300});
    // The finger is still 100 above where it touched down, and the list was already at its end
    // then, so nothing moves.
    h_.touchMove({300, 200});
    EXPECT_EQ(list->getPositionY(), kListTop);
    // Now 40 below the touch-down point, so the list follows by 40, to 1768.
    h_.touchMove({300, 60});
    EXPECT_EQ(list->getPositionY(), kListTop - 40);
    h_.touchUp({300, 60});

    // Five drags of 460 make 2300, more than the 1768 left, so the list must stop at 0.
    h_.drag({300, 460}, {300, 0}, 8);
    h_.drag({300, 460}, {300, 0}, 8);
    h_.drag({300, 460}, {300, 0}, 8);
    h_.drag({300, 460}, {300, 0}, 8);
    h_.drag({300, 460}, {300, 0}, 8);
    EXPECT_EQ(list->getPositionY(), 0);
    EXPECT_TRUE(screen->upperArrow()->isVisible());
    EXPECT_FALSE(screen->lowerArrow()->isVisible());
}

TEST_F(ChengJiuTest, BackButtonLeadsToTheMenuBackKeyToTheHost) {
    ASSERT_NE(open(), nullptr);
    // The key reports to the host and leaves the screen running; the tap on the back button below
    // still finds it.
    h_.key(Key::Back);
    EXPECT_EQ(host_.quits, std::vector<int>{0});
    h_.tap(67, 440);
    h_.step(1);
    EXPECT_NE(runningLayer<MenuLayer>(), nullptr);
    EXPECT_EQ(effectPlays("sound/sure2.ogg"), 1);
}

} // namespace
} // namespace bulwark::test
