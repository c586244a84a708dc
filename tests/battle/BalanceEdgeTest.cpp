// What a battle pays or counts stops at the largest int instead of wrapping round: a balance
// or counter can reach the top (the settings file holds any number), and a wrapped one would
// be stored negative.

#include "battle/EffectSprite.h"
#include "tests/battle/BattleFixture.h"

#include <climits>
#include <functional>

namespace {

using bulwark::test::BattleTest;

class BalanceEdgeTest : public BattleTest {};

TEST_F(BalanceEdgeTest, PayoutsAndCountersStopAtTheTop) {
    struct Case {
        const char* name;
        // A reference to the game's own global, so the loop can set and read each counter without
        // knowing which one it is.
        int32_t& value;
        int32_t start;
        std::function<void()> earn;
        const char* storedKey; // the key that keeps the value at once, or null
    };
    // Builds the action without running it. The arguments are captured by copy because they are
    // gone by the time the loop calls it.
    auto effect = [this](int kind, float scale, int value) {
        return [=, this] {
            layer()->addChild(EffectSprite::creatEffectSprite(kind, {300, 300}, scale, value),
                              1000);
        };
    };
    auto killASoldier = [this] {
        ASSERT_TRUE(headless.runUntil([&] { return !soldiers().empty(); }, 1200));
        // The reference keeps the soldier alive after the layer lets go of it, so getParent can
        // still be asked and turns null once it is removed.
        eng::Ref<Enemy> soldier(soldiers().front());
        soldier->hp = 0;
        ASSERT_TRUE(headless.runUntil([&] { return soldier->getParent() == nullptr; }, 600));
    };
    // Each start lies within one payout of the top. For the combo bonus, g_GameCarom is set to 9
    // so that the effect makes it the tenth.
    const Case cases[] = {
        {"a soldier's coins", g_GameMoney, INT32_MAX - 10, effect(29, 0.7f, 3), "g_GameMoney"},
        {"the tenth combo's bonus", g_GameMoney, INT32_MAX - 99,
         [=, this] {
             g_GameCarom = 9;
             layer()->addChild(EffectSprite::creatEffectSprite(28, {580, 390}, 1, 0), 1000);
         },
         "g_GameMoney"},
        {"a grenade picked up", g_GameLeiPack, INT32_MAX,
         [=, this] {
             layer()->addChild(
                 EffectSprite::creatEffectSprite(15, "dj_gun_%d.png", 11, {300, 200}, 0, 0));
         },
         "g_GameLeiPack"},
        {"the combo count", g_GameCarom, INT32_MAX, effect(28, 1, 0), nullptr},
        {"first aid used", g_CJ_HpPack, INT32_MAX,
         [=, this] {
             g_GameHpPack = 1;
             effect(20, 1, 0)();
         },
         nullptr},
        {"air support called", g_CJ_KxPack, INT32_MAX,
         [=, this] {
             g_GameKxPack = 1;
             layer()->addChild(EffectSprite::creatEffectSprite(13, {1000, 420}, 0.6f, 0), 1000);
         },
         nullptr},
        {"soldiers killed", g_CJ_KillNpc, INT32_MAX, killASoldier, nullptr},
        {"the score", g_GameScore, INT32_MAX - 5, killASoldier, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1, 1);
        headless.step();
        // Set only after the battle is open and has run a frame, so that nothing done while
        // opening changes the start value.
        c.value = c.start;
        c.earn();
        // Gives an object just added to the layer a frame in which to act.
        headless.step();
        EXPECT_EQ(c.value, INT32_MAX);
        if (c.storedKey != nullptr) {
            // Read from the store with no g_saveData call in between, so the payout must have
            // stored the limited value itself. The default of 0 makes a missing key fail.
            EXPECT_EQ(eng::UserDefault::getInstance()->getInteger(c.storedKey, 0), INT32_MAX);
        }
    }
}

} // namespace
