// What the player sees of the HUD, the effects, the pause screen and each tutorial page: the
// overlays dim the battle, the HUD and effects draw. Saved for review when $BATTLE_SHOTS names
// a folder.

#include "battle/EffectSprite.h"
#include "battle/InHelpLayer.h"
#include "engine/MenuItem.h"
#include "tests/battle/BattleFixture.h"

#include <cstdlib>
#include <string>

namespace {

using bulwark::test::BattleTest;

// Each test opens a battle, lets it settle, and compares the mean brightness of rendered frames.
// The plain battle is measured before an overlay goes up, so the overlay limits are relative to
// the level's own picture. The saved pictures take no part in the checks.
class BattleOverlayLookTest : public BattleTest {
protected:
    /// Mean brightness (0 … 255) of the last frame.
    double brightness() const {
        const eng::Image image = headless.frame();
        double sum = 0;
        // Both sides are widened before multiplying, so the product is computed in size_t. An
        // empty frame gives n = 0 and later a mean of 0 instead of a division by zero.
        const std::size_t n =
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
        const uint8_t* p = image.rgba.data();
        for (std::size_t i = 0; i < n; ++i) {
            // Four bytes make a pixel and the fourth, alpha, is skipped; a pixel of 30, 60, 90
            // adds 60.
            sum += (p[4 * i] + p[4 * i + 1] + p[4 * i + 2]) / 3.0;
        }
        return n > 0 ? sum / static_cast<double>(n) : 0;
    }
    void save(const std::string& name) const {
        if (const char* dir = std::getenv("BATTLE_SHOTS")) {
            headless.savePng(std::string(dir) + "/" + name + ".png");
        }
    }
};

TEST_F(BattleOverlayLookTest, HudAndEffectsDraw) {
    g_GameDef = 0.6f;
    g_GameTimeGet = 4321;
    open(1, 5); // a target level: the kill counter shows
    headless.step(30);
    g_GameCarom = 7;
    const eng::Vec2 at[] = {{150, 200}, {250, 200}, {350, 200}, {450, 200}, {550, 200}};
    const int kinds[] = {1, 3, 4, 6, 19};
    for (int i = 0; i < 5; ++i) {
        layer()->addChild(EffectSprite::creatEffectSprite(kinds[i], at[i], 1.0f), 1000);
    }
    layer()->addChild(EffectSprite::creatEffectSprite(29, eng::Vec2(600, 300), 0.7f, 3), 1000);
    layer()->addChild(EffectSprite::creatEffectSprite(24, eng::Vec2(300, 330), 1.0f), 1000);
    layer()->addChild(
        EffectSprite::creatEffectSprite(12, "npc_xue_%d.png", 1, {650, 130}, 0.2f, 70), 1000);
    headless.step(6);
    save("hud-effects");
    const double plain = brightness();
    EXPECT_GT(plain, 40);

    hud()->createYvE_Font_TS();
    layer()->addChild(EffectSprite::creatEffectSprite(33, eng::Vec2(400, 240), 1.0f), 1000);
    headless.step(20);
    save("hud-popups");
}

TEST_F(BattleOverlayLookTest, GunListAndBuyPrompt) {
    Game_Qiang_Type_Level[2].locked = 0;
    open(1, 1);
    headless.step(10);
    const double plain = brightness();
    hud()->onOpenUIGun(nullptr);
    headless.step(15);
    save("gun-list");
    EXPECT_LT(brightness(), plain);
    // The button goes straight to its handler, so this step does not depend on where the list
    // draws it.
    hud()->onUiGun(hud()->gunButtons[6]);
    headless.step(15);
    save("gun-list-prompt");
    EXPECT_EQ(g_nTostID, 6);
}

TEST_F(BattleOverlayLookTest, PauseScreenAndEveryTutorialPageDimTheBattle) {
    open(1, 1);
    headless.step(30);
    const double plain = brightness();

    scene()->addChild(createPauseScreen(), 2000, 2000);
    headless.step(2);
    save("pause");
    // A relative limit: if the plain battle measures 100, the overlay must bring it below 80.
    EXPECT_LT(brightness(), plain * 0.8);
    headless.tap(300, 170);
    headless.step(2);

    for (int page = 0; page < kHelpPages; ++page) {
        SCOPED_TRACE(page);
        eng::Layer* p = createInBattleHelp(page);
        scene()->addChild(p);
        headless.step(40);
        save("help-page-" + std::to_string(page));
        EXPECT_LT(brightness(), plain * 0.8);
        // Each page is taken down before the next one opens; a page left up would darken the
        // following frames and let them pass without dimming anything themselves.
        p->removeFromParent();
        resumeGameLayer();
        headless.step(2);
    }
}

} // namespace
