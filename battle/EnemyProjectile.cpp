// Projectiles: the player's grenade (300), air-support bombs (301), missiles (302, 303) and
// thrown bombs (304) — their flights, the trail behind thrown ones and their impact.

#include "app/GameData.h"
#include "app/Helpers.h"
#include "battle/EffectSprite.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "engine/MotionStreak.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "spx/SPX_Sprite.h"

#include <cmath>
#include <numbers>

namespace {

// Missiles and bombs wait this many frames between launches.
constexpr int kMissileCooldown = 90;
// Shared by the thrown projectiles and their trails: both run the same curve, and stay together
// only while they also take the same time.
constexpr float kFlightSeconds = 1.5f;

// Gives 1, -1 or 0. The zero matters for a throw straight up, where the first control point must
// not lean to a side.
float signOf(float v) {
    return static_cast<float>((v > 0) - (v < 0));
}

// The explosion gets a depth from its height, 480 - y, so one lower on the screen is drawn in
// front.
void explodeAt(const eng::Vec2& p, float scale) {
    GameLayer* layer = GameLayer::shareScreenLayers();
    if (layer == nullptr) {
        return;
    }
    if (EffectSprite* boom = EffectSprite::creatEffectSprite(6, p, scale)) {
        layer->addChild(boom, static_cast<int>(480 - p.y));
    }
}

} // namespace

// The streak is a child of this node and not of the sprite, so it does not follow the sprite's
// actions and needs its own copy of the flight. The start is a position, while c1, c2 and end are
// offsets from it, as BezierBy expects.
void Enemy::addTrail(const eng::Vec2& start, const eng::Vec2& c1, const eng::Vec2& c2,
                     const eng::Vec2& end) {
    eng::MotionStreak* streak =
        eng::MotionStreak::create(0.5f, 10, 10, eng::Color3B(255, 255, 255), "ball.png");
    if (streak == nullptr) {
        return;
    }
    trail = streak;
    streak->setPosition(start);
    addChild(streak, -1);
    streak->runAction(eng::BezierBy::create(kFlightSeconds, {c1, c2, end}));
}

void Enemy::initGrenade(const eng::Vec2& p) {
    // The grenade is spent and counted before the sprite is checked, so the stock falls even when
    // there is nothing to throw.
    g_GameLeiPack -= 1;
    addSaturating(g_CJ_LeiPack, 1);
    float x0 = p.x;
    // The throw starts at the x of the weapon's zone 0. Without a weapon it starts right below the
    // target, which makes d and s zero and the flight vertical.
    if (GameLayer* layer = GameLayer::shareScreenLayers();
        layer != nullptr && layer->weapon != nullptr) {
        x0 = layer->weapon->getZone(0).origin.x;
    }
    if (sprite == nullptr) {
        return;
    }
    const eng::Vec2 start(x0, 0);
    sprite->setPosition(start);
    sprite->SetAction(0);
    sprite->SetDelay(100);
    const float d = p.x - x0;
    const float s = static_cast<float>(static_cast<int>(signOf(d)));
    // The curve is relative to the start. Thrown from x 500 at (300, 200): d is -200 and s is -1,
    // so the offsets are (-100, 400), (-200, 400) and (-200, 200), and the flight ends at 500 -
    // 200 = 300, 0 + 200 = 200, the touched point.
    const eng::Vec2 c1(s * 100, 2 * p.y), c2(d, 2 * p.y), end(d, p.y);
    // The spin lasts 10 seconds, longer than the 1.5 second flight, so it does not stop in the
    // air.
    sprite->runAction(eng::RotateBy::create(10, 3000));
    sprite->runAction(eng::ScaleTo::create(1, 0.5f));
    sprite->runAction(
        eng::Sequence::createWith(eng::BezierBy::create(kFlightSeconds, {c1, c2, end}),
                                  eng::CallFunc::create([this] { animateOver(); })));
    addTrail(start, c1, c2, end);
}

void Enemy::initAirBomb(const eng::Vec2& p) {
    if (sprite == nullptr) {
        return;
    }
    sprite->setPosition(p);
    sprite->SetAction(0);
    // MoveTo takes an absolute target: the bomb drops straight down to y 150 in a fifth of a
    // second and then bursts through animateOver.
    sprite->runAction(eng::Sequence::createWith(eng::MoveTo::create(0.2f, eng::Vec2(p.x, 150)),
                                                eng::CallFunc::create([this] { animateOver(); })));
}

void Enemy::initMissile(const eng::Vec2& p) {
    // The counter is shared by missiles and thrown bombs and is lowered by GameLayer::update.
    // While it runs, this returns before setting position, health or actions.
    if (g_DaoDanCreat > 0 || sprite == nullptr) {
        return;
    }
    sprite->setPosition(p);
    hp = 2;
    sprite->SetAction(0);
    g_DaoDanCreat = kMissileCooldown;
    // Turns the sprite along its path to (400, -80), measured from the vertical: a start at (400,
    // 300) gives 0 degrees, one at (780, 300) gives atan2(380, 380), which is 45.
    sprite->setRotation(
        static_cast<float>(std::atan2(p.x - 400, p.y + 80) * 180 / std::numbers::pi));
    sprite->runAction(eng::ScaleTo::create(2, 1.5f));
    sprite->runAction(eng::Sequence::createWith(eng::MoveTo::create(2, eng::Vec2(400, -80)),
                                                eng::CallFunc::create([this] { animateOver(); })));
}

void Enemy::initBomb(const eng::Vec2& p) {
    if (g_DaoDanCreat > 0 || sprite == nullptr) {
        return;
    }
    sprite->setPosition(p);
    sprite->SetAction(0);
    sprite->setScale(0.1f);
    sprite->SetDelay(100);
    sprite->runAction(eng::RotateBy::create(10, 3000));
    sprite->runAction(eng::ScaleTo::create(1, 1.5f));
    const float e = 400 - p.x;
    const float s = static_cast<float>(static_cast<int>(signOf(e)));
    // Offsets again: from (300, 250) e is 100, so both control points are (100, 200) and the end
    // is (100, -200), which brings the bomb down at (400, 50).
    const eng::Vec2 c1(s * 100, 0.8f * p.y), c2(e, 0.8f * p.y), end(400 - p.x, -200);
    sprite->runAction(
        eng::Sequence::createWith(eng::BezierBy::create(kFlightSeconds, {c1, c2, end}),
                                  eng::CallFunc::create([this] { animateOver(); })));
    addTrail(p, c1, c2, end);
    g_DaoDanCreat = kMissileCooldown;
}

// The end of a missile that was shot down: a smaller explosion and no harm to the player. One that
// completes its flight goes through animateOver instead.
void Enemy::missileStep() {
    if (hp <= 0) {
        explodeAt(getSpritePosition(), 1.0f);
        leaveBattle();
    }
}

void Enemy::animateOver() {
    // Kinds 300 and 301 belong to the player and strike enemies through getHitBall; the later
    // kinds strike the player, unless the shield is up (GameonDun is 1).
    if (kind < 302) {
        getHitBall(0);
    } else if (GameonDun != 1) {
        const float loss = kind == 302 ? 0.5f : 0.3f;
        // Armour takes the whole loss while any is left, and nothing carries over to health.
        // Health is lowered only from above 0.1.
        if (g_GameDef > 0) {
            g_GameDef -= loss;
        } else if (g_GameRoleHP > 0.1f) {
            g_GameRoleHP -= loss;
        }
        // GameLayer::stepShake counts this down and jitters the layer until it reaches zero.
        dou_time = 10;
    }
    explodeAt(getSpritePosition(), 2.0f);
    leaveBattle();
}
