// The confirmation box: what yes and no do for each toast id, driven by taps on its buttons.

#include "app/CToastLayer.h"
#include "app/GameData.h"
#include "app/Global.h"
#include "app/Singleton.h"
#include "app/UiTables.h"
#include "engine/LabelBMFont.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bulwark::test::Headless;

// Buttons of the box once it has grown in (to_bg.png 380 x 220 centred on (400, 240)).
constexpr eng::Vec2 kYes(210 + 380 / 5 + 25, 130 + 50);
// Both buttons stand a fifth of the box width in from their side, moved 25 towards the middle: no
// is at 210 + 304 - 25 = 489, yes at 210 + 76 + 25 = 311, both at height 180.
constexpr eng::Vec2 kNo(210 + 380 * 4 / 5 - 25, 130 + 50);

// The purchase state lives in globals that outlast a test, so SetUp locks the guns except gun 0
// and clears the pieces and the shield before the scene starts. Money is not reset here: open()
// sets it for each box.
class CToastLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& g : Game_Qiang_Type_Level) {
            g = GunRecord{1, 1, 0};
        }
        Game_Qiang_Type_Level[0].locked = 0;
        for (auto& p : NbQiang_sui) {
            p = 0;
        }
        DUNPAI_SUO = g_GameDunOpen = 0;
        g_bIsUiBuyWq = 0;
        scene = eng::Scene::create();
        h.run(scene);
    }

    /// Opens a box and lets it grow in.
    void open(int toastId, int32_t money) {
        g_GameMoney = money;
        // The unlock id has no prompt of its own here and borrows the one of the super gun; other
        // ids index the prompt table directly.
        const int text = toastId == kSuperGunUnlockToast ? kSuperGunIndex : toastId;
        creatToast(scene, kBuyPromptText[text], toastId);
        h.step(15);
    }

    // Looks through the direct children of the scene and returns the first box, or null once it
    // has closed. The pointer is borrowed from the scene.
    CToastLayer* box() const {
        for (eng::Node* child : scene->getChildren()) {
            if (auto* b = dynamic_cast<CToastLayer*>(child)) {
                return b;
            }
        }
        return nullptr;
    }

    // A missing key reads as 0, so a check against 0 also passes when nothing was ever stored.
    static int stored(const char* key) {
        return eng::UserDefault::getInstance()->getInteger(key, 0);
    }

    // Built together with the fixture, so the engine is up before SetUp creates the scene.
    Headless h;
    eng::Scene* scene = nullptr;
};

TEST_F(CToastLayerTest, BuysAtExactPriceAndRefusesOneCoinLess) {
    struct Case {
        int toastId;
        int32_t price;
    };
    const Case cases[] = {{1, 10000}, {2, 20000}, {3, 30000}, {4, 40000},
                          {5, 50000}, {6, 60000}, {7, 70000}, {8, 80000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toastId);
        open(c.toastId, c.price - 1);
        g_bIsUiBuyWq = 1;
        h.tap(kYes);
        EXPECT_EQ(g_GameMoney, c.price - 1);
        EXPECT_EQ(Game_Qiang_Type_Level[c.toastId].locked, 1);
        EXPECT_EQ(g_bIsUiBuyWq, 0);
        EXPECT_EQ(box(), nullptr);
        EXPECT_EQ(g_creatTostData, 0);

        open(c.toastId, c.price);
        h.tap(kYes);
        EXPECT_EQ(g_GameMoney, 0);
        EXPECT_EQ(Game_Qiang_Type_Level[c.toastId].locked, 0);
        EXPECT_EQ(box(), nullptr);
    }
    for (int gun = 1; gun <= 7; ++gun) {
        EXPECT_EQ(stored(("qiang_type" + std::to_string(gun) + "_level_KQ").c_str()), 1) << gun;
    }
    // The super gun is stored by its own key, with every piece, never as a bought gun.
    EXPECT_EQ(stored("NB_QIANG_SUO"), 1);
    EXPECT_EQ(stored("qiang_type8_level_KQ"), 0);
    for (int p : NbQiang_sui) {
        EXPECT_EQ(p, 1);
    }
}

TEST_F(CToastLayerTest, ShieldAndSuperGunUnlock) {
    open(kShieldToast, 19999);
    h.tap(kYes);
    EXPECT_EQ(g_GameMoney, 19999);
    EXPECT_EQ(DUNPAI_SUO, 0);
    EXPECT_EQ(g_GameDunOpen, 0);

    open(kShieldToast, 20000);
    h.tap(kYes);
    EXPECT_EQ(g_GameMoney, 0);
    EXPECT_EQ(DUNPAI_SUO, 1);
    EXPECT_EQ(g_GameDunOpen, 1);
    // Flushed: a new process reads the shield as bought.
    ASSERT_TRUE(eng::UserDefault::getInstance()->waitForWriter());
    eng::UserDefault::destroyInstance();
    EXPECT_EQ(stored("DUNPAI_SUO"), 1);
    EXPECT_EQ(stored("g_GameDunOpen"), 1);

    open(kSuperGunUnlockToast, 79999);
    h.tap(kYes);
    EXPECT_EQ(g_GameMoney, 79999);
    EXPECT_EQ(Game_Qiang_Type_Level[8].locked, 1);
    EXPECT_EQ(box(), nullptr);

    open(kSuperGunUnlockToast, 80001);
    h.tap(kYes);
    EXPECT_EQ(g_GameMoney, 1);
    EXPECT_EQ(Game_Qiang_Type_Level[8].locked, 0);
    EXPECT_EQ(stored("NB_QIANG_SUO"), 1);
    EXPECT_EQ(NbQiang_sui[9], 1);
}

TEST_F(CToastLayerTest, NoClosesWithoutBuying) {
    for (int id : {3, kShieldToast, kSuperGunUnlockToast}) {
        SCOPED_TRACE(id);
        // The money is far above the prices, so an unchanged balance comes from the no button and
        // not from a refusal.
        open(id, 1000000);
        g_bIsUiBuyWq = 1;
        h.tap(kNo);
        EXPECT_EQ(g_GameMoney, 1000000);
        EXPECT_EQ(g_bIsUiBuyWq, 0);
        EXPECT_EQ(box(), nullptr);
    }
    EXPECT_EQ(Game_Qiang_Type_Level[3].locked, 1);
    EXPECT_EQ(DUNPAI_SUO, 0);
}

TEST_F(CToastLayerTest, SecondToastWhileOpenChangesNothing) {
    open(2, 0);
    CToastLayer* first = box();
    ASSERT_NE(first, nullptr);
    // The question is lettered in the game's bitmap font (wrapped to the box).
    std::string shown;
    for (eng::Node* child : first->getChildren()) {
        if (auto* label = dynamic_cast<eng::LabelBMFont*>(child)) {
            for (char ch : label->getString()) {
                shown += ch == '\n' ? ' ' : ch;
            }
        }
    }
    EXPECT_EQ(shown, kBuyPromptText[2]);
    creatToast(scene, kBuyPromptText[kShieldToast], kShieldToast);
    h.step();
    EXPECT_EQ(g_nTostID, 2);
    EXPECT_EQ(g_sTostStr, kBuyPromptText[2]);
    EXPECT_EQ(box(), first);
    std::size_t boxes = 0;
    for (eng::Node* child : scene->getChildren()) {
        boxes += dynamic_cast<CToastLayer*>(child) != nullptr;
    }
    EXPECT_EQ(boxes, 1u);

    // A tap beside the buttons does nothing; once the box is closed a new one opens.
    h.tap(100, 400);
    EXPECT_EQ(box(), first);
    h.tap(kNo);
    open(kShieldToast, 0);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(g_nTostID, kShieldToast);
}

// Which answers let the frozen battle run again: the shield's both ways, a gun prompt never
// while its gun list is open (no, or too few coins), the armory's unlock never.
TEST_F(CToastLayerTest, OnlyTheShieldPromptResumesTheBattleWhateverTheAnswer) {
    struct Case {
        int toastId;
        int32_t money;
        bool yes;
        bool resumed;
    };
    const Case cases[] = {
        {kShieldToast, 0, false, true},
        {kShieldToast, 19999, true, true},
        {kShieldToast, 20000, true, true},
        {3, 1000000, false, false},
        {3, 29999, true, false},
        {0, 4999, true, false},
        {kSuperGunUnlockToast, 0, false, false},
        {kSuperGunUnlockToast, 80000, true, false},
    };
    eng::Layer* battle = eng::Layer::create();
    scene->addChild(battle);
    Singleton<Global>::instance()->gameLayer = battle;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "toast " << c.toastId << " coins " << c.money << (c.yes ? " yes" : " no"));
        pauseGameLayer();
        open(c.toastId, c.money);
        h.tap(c.yes ? kYes : kNo);
        EXPECT_EQ(box(), nullptr);
        EXPECT_EQ(battle->isSchedulerAndActionsPaused(), !c.resumed);
        resumeGameLayer();
    }
    Singleton<Global>::instance()->gameLayer = nullptr;
}

TEST_F(CToastLayerTest, APurchaseIsStoredWithItsPayment) {
    struct Case {
        int toastId;
        int32_t money;
        const char* key; // the stored mark of what was bought
    };
    const Case cases[] = {
        {3, 30005, "qiang_type3_level_KQ"},
        {kShieldToast, 20007, "DUNPAI_SUO"},
        {8, 80009, "NB_QIANG_SUO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        eng::UserDefault::getInstance()->setInteger("g_GameMoney", c.money);
        eng::UserDefault::getInstance()->flush();
        open(c.toastId, c.money);
        h.tap(kYes);
        eng::UserDefault::getInstance()->flush(); // the next save of any kind
        ASSERT_TRUE(eng::UserDefault::getInstance()->waitForWriter());
        eng::UserDefault::destroyInstance(); // a new process
        EXPECT_EQ(stored(c.key), 1);
        EXPECT_EQ(stored("g_GameMoney"), c.money % 10) << "the price is paid in the store too";
    }
}

} // namespace
