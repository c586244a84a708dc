// The pause screen over a real battle: everything stops while it shows, the buttons work,
// continue goes on exactly where the battle stopped.

#include "battle/PauseLayer.h"
#include "battle/EffectSprite.h"
#include "engine/Scheduler.h"
#include "tests/battle/BattleFixture.h"
#include "tests/support/RecordingHost.h"

#include <vector>

namespace {

using bulwark::test::BattleTest;

constexpr eng::Vec2 kPauseButton(760, 445);
constexpr eng::Vec2 kContinue(300, 170);
constexpr eng::Vec2 kMainMenu(650, 170);
constexpr eng::Vec2 kGunButton(75, 118);

/// What moves in a battle: every listed object's sprite, the effects on the layer, the
/// counters the HUD runs.
struct Snapshot {
    std::vector<float> values;
    bool operator==(const Snapshot&) const = default;
};

class PauseLayerTest : public BattleTest {
protected:
    Snapshot snapshot() const {
        Snapshot s;
        for (const eng::Ref<Enemy>& e : layer()->getArrayForEnemy()) {
            const eng::Vec2 p = e->getSpritePosition();
            s.values.insert(s.values.end(), {p.x, p.y, e->hp, static_cast<float>(e->timer),
                                             static_cast<float>(e->state)});
        }
        for (eng::Node* child : layer()->getChildren()) {
            if (dynamic_cast<EffectSprite*>(child) != nullptr) {
                s.values.insert(s.values.end(), {child->getPositionX(), child->getPositionY(),
                                                 child->getScale(), child->getRotation()});
            }
        }
        s.values.insert(s.values.end(), {static_cast<float>(g_GameTimeGet), g_GameRoleHP,
                                         static_cast<float>(GameSceneNpc)});
        return s;
    }
    PauseLayer* pauseScreen() const {
        return static_cast<PauseLayer*>(Singleton<Global>::instance()->pauseLayer);
    }
    bool battlePaused() const {
        return eng::Director::getInstance()->getScheduler()->isTargetPaused(layer());
    }
};

TEST_F(PauseLayerTest, NothingMovesWhilePausedAndContinueGoesOnFromThere) {
    g_GameTimeGet = 5000;
    open(1, 1);
    headless.step(60);
    // Something in flight: a casing and a debris piece on the battle layer.
    layer()->addChild(EffectSprite::creatEffectSprite(2, eng::Vec2(300, 100), 1.0f), 1000);
    layer()->addChild(
        EffectSprite::creatEffectSprite(10, "npc_tong_%d.png", 0, eng::Vec2(500, 300), 1.0f, 100),
        1000);
    headless.step(3);

    headless.touchDown(kPauseButton);
    headless.step();
    headless.touchUp(kPauseButton); // the pause screen comes with this touch's end
    const Snapshot before = snapshot();
    headless.step();
    ASSERT_NE(pauseScreen(), nullptr);
    EXPECT_EQ(CanvasIndex, 40);
    EXPECT_TRUE(eng::Director::getInstance()->isPaused());
    headless.step(120);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(pauseScreen()->getParent(), scene());

    // Taps on the battle or the HUD below do nothing while paused.
    headless.tap(400, 300);
    headless.tap(kGunButton);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(hud()->isGunListOpen());

    headless.touchDown(kContinue);
    headless.step();
    EXPECT_EQ(snapshot(), before);
    headless.touchUp(kContinue);
    headless.step();
    EXPECT_EQ(CanvasIndex, 20);
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());
    EXPECT_FALSE(battlePaused());
    EXPECT_EQ(pauseScreen(), nullptr);
    // One frame has run since the stop: the gift countdown went on by exactly one.
    EXPECT_EQ(g_GameTimeGet, static_cast<int>(before.values[before.values.size() - 3]) - 1);
    headless.step(30);
    EXPECT_NE(snapshot(), before);
}

TEST_F(PauseLayerTest, ContinueLeavesABattleStoppedByTheGunListStopped) {
    open(1, 1);
    headless.step();
    headless.tap(kGunButton);
    headless.step(15);
    ASSERT_TRUE(battlePaused());
    // The application goes to the background with the list open.
    scene()->addChild(createPauseScreen(), 2000);
    headless.step();
    headless.tap(kContinue);
    EXPECT_TRUE(battlePaused());
    EXPECT_TRUE(hud()->isGunListOpen());
    hud()->onExitGunBG(nullptr);
    EXPECT_FALSE(battlePaused());
}

TEST_F(PauseLayerTest, MainMenuLeavesTheBattle) {
    open(1, 1);
    headless.step();
    headless.tap(kPauseButton);
    headless.step();
    eng::Scene* battle = eng::Director::getInstance()->getRunningScene();
    headless.tap(kMainMenu);
    headless.step(2);
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());
    EXPECT_NE(eng::Director::getInstance()->getRunningScene(), battle);
    EXPECT_EQ(Singleton<Global>::instance()->gameLayer, nullptr);
}

TEST_F(PauseLayerTest, TheBackKeyPausesTheBattleAndTellsTheHostOnce) {
    bulwark::test::CallLog host;
    setHostBridge(&host);
    open(1, 1);
    headless.step();
    headless.key(bulwark::test::Key::Back);
    ASSERT_NE(pauseScreen(), nullptr);
    EXPECT_EQ(pauseScreen()->getParent(), scene());
    EXPECT_EQ(pauseScreen()->getZOrder(), 2000);
    EXPECT_EQ(host.quits, std::vector<int>{0});
    EXPECT_EQ(CanvasIndex, 40);
    PauseLayer* first = pauseScreen();
    headless.key(bulwark::test::Key::Back); // the pause screen's own: it only asks the host
    EXPECT_EQ(pauseScreen(), first);
    int screens = 0;
    for (eng::Node* child : scene()->getChildren()) {
        screens += dynamic_cast<PauseLayer*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(screens, 1) << "no second pause screen";
    EXPECT_EQ(host.quits, (std::vector<int>{0, 0}));
    setHostBridge(nullptr);
}

TEST_F(PauseLayerTest, ThePauseButtonOpensThePauseScreenAndTellsTheHost) {
    bulwark::test::CallLog host;
    setHostBridge(&host);
    open(1, 1);
    headless.step();
    headless.tap(kPauseButton);
    headless.step();
    ASSERT_NE(pauseScreen(), nullptr);
    EXPECT_EQ(pauseScreen()->getZOrder(), 2000);
    EXPECT_EQ(pauseScreen()->getTag(), 2000);
    EXPECT_EQ(host.sms, std::vector<int>{205});
    EXPECT_TRUE(host.quits.empty());
    setHostBridge(nullptr);
}

} // namespace
