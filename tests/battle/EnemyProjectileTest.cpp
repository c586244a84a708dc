// Missiles and bombs landing on the player, shot down or asked for during the launch
// cooldown; soldiers walking in from outside the field.

#include "tests/battle/BattleFixture.h"

#include <algorithm>

namespace {

using bulwark::test::BattleTest;

// e is only compared with the listed pointers and never dereferenced, so the question can also be
// asked about an object that is already gone.
bool listed(GameLayer* layer, Enemy* e) {
    const GameLayer::EnemyList& list = layer->getArrayForEnemy();
    return std::any_of(list.begin(), list.end(),
                       [e](const eng::Ref<Enemy>& o) { return o.get() == e; });
}

// A launched projectile of `kind` at p, listed on the battle layer.
Enemy* launch(GameLayer* layer, int kind, const eng::Vec2& p) {
    // The cooldown is cleared before the projectile is created, because createEnemy looks at it:
    // with frames left, the projectile would get no flight.
    g_DaoDanCreat = 0;
    Enemy* e = Enemy::createEnemy(kind, p, 0, 0);
    layer->addEnemy(e, 1000);
    return e;
}

TEST_F(BattleTest, ALandingProjectileCostsArmourFirstThenHealthAboveATenth) {
    struct Case {
        int kind;
        int shield;
        float def, hp; // before
        float defAfter, hpAfter;
        int shake;
    };
    // Missile 302 costs 0.5, while 303 and 304 cost 0.3 each. Armour above 0 takes the whole hit
    // and passes nothing on: 0.1 less 0.3 leaves -0.2 and health stays at 1. Without armour,
    // health pays only while it is above 0.1, so 0.3 falls to -0.2 but 0.1 stays.
    const Case cases[] = {
        {302, 0, 0.6f, 1.0f, 0.1f, 1.0f, 10},        // the armour takes it all
        {303, 0, 0.1f, 1.0f, 0.1f - 0.3f, 1.0f, 10}, // even when smaller than the hit
        {303, 0, 0, 1.0f, 0, 0.7f, 10},
        {304, 0, 0, 0.35f, 0, 0.05f, 10},
        {302, 0, 0, 0.3f, 0, -0.2f, 10}, // health may fall below 0
        {302, 0, 0, 0.1f, 0, 0.1f, 10},  // a tenth or less is spared
        {302, 1, 0, 1.0f, 0, 1.0f, 0},   // the raised shield takes it, without a shake
    };
    open(1, 1);
    pauseGameLayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Enemy* e = launch(layer(), c.kind, {300, 300});
        // These globals outlive a case, so each case sets all of them again before its landing.
        GameonDun = c.shield;
        g_GameDef = c.def;
        g_GameRoleHP = c.hp;
        dou_time = 0;
        // The end of the flight is called directly, so the case does not depend on flight time or
        // on what else happens meanwhile.
        e->animateOver();
        // The results are float differences such as 0.6 less 0.5, so they are compared with a
        // small tolerance.
        EXPECT_NEAR(g_GameDef, c.defAfter, 1e-6);
        EXPECT_NEAR(g_GameRoleHP, c.hpAfter, 1e-6);
        EXPECT_EQ(dou_time, c.shake);
        EXPECT_FALSE(listed(layer(), e));
        EXPECT_EQ(e->getParent(), nullptr);
    }
    GameonDun = 0;
    // One of the cases took health down to -0.2, and still the battle goes on.
    EXPECT_FALSE(layer()->isBattleEnded()) << "defeat is declared only by an attack";
}

TEST_F(BattleTest, AMissileShotDownExplodesWithoutHarmingThePlayer) {
    open(1, 1);
    headless.step(1);
    Enemy* missile = launch(layer(), 302, {300, 330});
    EXPECT_EQ(missile->hp, 2);
    EXPECT_EQ(g_DaoDanCreat, 90);
    // The missile starts at scale 0 and has no area to hit. Forty of its 120 frames of flight make
    // it large enough while it is still on its way.
    headless.step(40); // it grows as it comes
    pauseGameLayer();
    // With everything else off the field, nothing can stand in front of the missile and take the
    // shot.
    clearFieldExcept({missile});
    const eng::Rect zone = missile->getZone(0);
    ASSERT_GT(zone.size.width, 0);
    // Aims at the middle of the zone: its origin plus half its width and height.
    layer()->gunFire({zone.origin.x + zone.size.width / 2, zone.origin.y + zone.size.height / 2});
    EXPECT_LE(missile->hp, 0) << "a hit costs a missile 5 more";
    g_GameRoleHP = 1.0f;
    g_GameDef = 0;
    resumeGameLayer();
    headless.step(2); // explodes, and is gone at the end of the frame
    EXPECT_FALSE(listed(layer(), missile));
    // 150 frames are longer than the whole flight of 120, so a missile that still flew would have
    // landed by now. Landing would cost 0.5, far more than the 0.1 the check allows.
    headless.step(150);
    EXPECT_GT(g_GameRoleHP, 0.9f) << "it never lands";
}

TEST_F(BattleTest, AProjectileAskedForDuringTheCooldownNeverFlies) {
    open(1, 1);
    headless.step(1);
    for (int kind : {302, 303, 304}) {
        SCOPED_TRACE(kind);
        // Forty frames of cooldown are left, so each kind is created too early. The globals are
        // set anew because the kinds share them.
        g_DaoDanCreat = 40;
        g_GameRoleHP = 1.0f;
        g_GameDef = 0;
        Enemy* e = Enemy::createEnemy(kind, {300, 300}, 0, 0);
        layer()->addEnemy(e, 1000);
        headless.step(2);
        EXPECT_FALSE(listed(layer(), e));
        // The longest flight here takes 120 frames, so waiting 150 rules out a late landing.
        headless.step(150);
        EXPECT_GE(g_GameRoleHP, 0.9f) << "nothing lands";
    }
}

TEST_F(BattleTest, AMissileLaunchHoldsTheNextOneForNinetyFrames) {
    open(1, 1);
    headless.step(1);
    g_DaoDanCreat = 0;
    Enemy* first = Enemy::createEnemy(302, {300, 300}, 0, 0);
    layer()->addEnemy(first, 1000);
    EXPECT_EQ(g_DaoDanCreat, 90);
    // The cooldown falls by one a frame: 90 less 89 leaves 1, the last value at which a launch
    // must still be refused.
    headless.step(89);
    EXPECT_EQ(g_DaoDanCreat, 1);
    Enemy* held = Enemy::createEnemy(303, {300, 300}, 0, 0);
    // A projectile flies by the actions running on its sprite, so none running means it was
    // refused and some running means it was launched.
    EXPECT_EQ(held->sprite->numberOfRunningActions(), 0u) << "one frame of the cooldown left";
    headless.step();
    EXPECT_EQ(g_DaoDanCreat, 0);
    Enemy* flies = Enemy::createEnemy(303, {300, 300}, 0, 0);
    EXPECT_GT(flies->sprite->numberOfRunningActions(), 0u);
}

TEST_F(BattleTest, ASoldierOutsideTheFieldWalksInAtDoubleSpeed) {
    // Both starts lie 7 units outside a field that runs from 0 to 800, one on each side.
    for (float x : {-7.0f, 807.0f}) {
        SCOPED_TRACE(x);
        open(1, 1);
        Enemy* s = Enemy::createEnemy(1, {x, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        EXPECT_EQ(s->state, 0);
        ASSERT_TRUE(headless.runUntil([s] { return s->state == 7; }, 60));
        // The time for walking in is drawn from 50 up; 49 allows for a frame that has already been
        // counted off.
        EXPECT_GE(s->timer, 49);
        EXPECT_LE(s->timer, 200);
        EXPECT_EQ(s->sprite->GetTransform(), x < 0 ? 0 : 2) << "facing the field";
        const float before = s->getSpritePosition().x;
        // Ten frames are fewer than the shortest time left, so the soldier is still walking in
        // during the whole measurement.
        headless.step(10);
        const float moved = s->getSpritePosition().x - before;
        // Ten frames at twice the speed make 20 times the speed: a soldier of speed 2 coming from
        // the left moves by +40, from the right by -40.
        EXPECT_FLOAT_EQ(moved, (x < 0 ? 1 : -1) * 20.0f * static_cast<float>(s->speed));
    }
    // On the field's very edges a soldier decides as anywhere else on the field.
    for (float x : {0.0f, 800.0f}) {
        SCOPED_TRACE(x);
        open(1, 1);
        Enemy* s = Enemy::createEnemy(1, {x, 150}, 0.8f, 0);
        layer()->addEnemy(s);
        for (int i = 0; i < 20; ++i) {
            // Each round puts the soldier back on the edge with its idle time about to end, so
            // every step makes a new decision. The decision is random, hence the twenty rounds.
            s->sprite->setPositionX(x);
            s->state = 0;
            s->timer = 1;
            headless.step();
            EXPECT_NE(s->state, 7);
        }
    }
}

TEST_F(BattleTest, ProjectilesLandAfterTheirFlightTimes) {
    open(1, 1);
    headless.step();
    GameonDun = 1; // nothing that lands costs anything
    struct Case {
        int kind;
        int lands; // frames of flight
    };
    for (const Case& c : {Case{301, 12}, Case{302, 120}, Case{304, 90}}) {
        SCOPED_TRACE(c.kind);
        // The launch in the case before may have started the cooldown, which would keep this one
        // from flying.
        g_DaoDanCreat = 0;
        Enemy* e = Enemy::createEnemy(c.kind, {300, 420}, c.kind == 301 ? 1.0f : 0.0f, 0);
        if (c.kind == 304) {
            layer()->addUnlisted(e, 1000);
        } else {
            layer()->addEnemy(e, 1000);
        }
        // Landing takes the projectile off the layer; this reference keeps it alive so that its
        // parent can still be read.
        eng::Ref<Enemy> keep(e);
        // The landing is pinned to within three frames either way: a 301 must still fly after 9
        // frames and be gone after 15, around its 12.
        headless.step(c.lands - 3);
        EXPECT_NE(e->getParent(), nullptr) << "still flying";
        headless.step(6);
        EXPECT_EQ(e->getParent(), nullptr) << "landed";
    }
    GameonDun = 0;
}

TEST_F(BattleTest, AnAirSupportBombHurtsTheSoldiersBelowAndNeverThePlayer) {
    open(1, 1);
    headless.step();
    pauseGameLayer();
    for (const eng::Ref<Enemy>& e : GameLayer::EnemyList(layer()->getArrayForEnemy())) {
        layer()->removeEnemy(e.get());
    }
    Enemy* target = Enemy::createEnemy(2, {400, 150}, 0.8f, 0);
    layer()->addEnemy(target);
    // So much health that the blast cannot kill the soldier, and the loss can be read from hp.
    target->hp = target->maxHp = 1000;
    Enemy* bomb = Enemy::createEnemy(301, {400, 150}, 1.0f, 0);
    layer()->addEnemy(bomb, 1000);
    // The fall is cut short and the bomb set right on the soldier, so that animateOver goes off at
    // a known place.
    bomb->sprite->stopAllActions();
    bomb->sprite->setPosition(400, 150);
    g_GameRoleHP = 1.0f;
    g_GameDef = 0;
    // With the shield down and no armour, nothing could hide a loss from the player's health.
    GameonDun = 0;
    dou_time = 0;
    bomb->animateOver();
    EXPECT_LT(target->hp, 1000);
    EXPECT_FLOAT_EQ(g_GameRoleHP, 1.0f);
    EXPECT_EQ(dou_time, 0) << "no shake";
}

} // namespace
