// Enemy soldiers (kinds 1 … 4): decisions, walking, attacks, hit reactions and death.

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/Singleton.h"
#include "battle/EffectSprite.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "battle/LevelTables.h"
#include "engine/Sprite.h"
#include "sound/GameSound.h"
#include "spx/SPX_Sprite.h"

namespace {

constexpr unsigned kSoldierDelayMs = 80;
constexpr float kBarWidth = 70;
constexpr float kBarHeight = 12;
// Frames after the death animation's end at which the blood appears and the soldier goes.
constexpr int kBloodFrame = 1;
constexpr int kGoneFrame = 50;

// Soldier states.
constexpr int kIdle = 0;
constexpr int kAttack1 = 1;
constexpr int kDying = 2;
constexpr int kWalking = 3;
constexpr int kAttack2 = 4;
constexpr int kHitReaction = 5;
constexpr int kWalkingIn = 7;

int rnd(float low, float high) {
    return static_cast<int>(getRandFloat(low, high));
}

} // namespace

// One update in a fixed order: death or decision, then the end of a timed state, then the action
// of whatever state results. A soldier who dies or decides in this update therefore already acts
// in the new state.
void Enemy::enemyAI() {
    timer -= 1;
    setExtraDelay(kSoldierDelayMs);
    if (hp <= 0) {
        soldierDies();
    } else {
        if (barFill != nullptr) {
            barFill->setTextureRect(eng::Rect(0, 0, kBarWidth * hp / maxHp, kBarHeight));
        }
        if (state == kIdle && timer <= 0) {
            soldierDecides();
        }
    }
    soldierStateEnds();
    soldierActs();
}

// Called on each update while health is gone. The bar is emptied each time, but the state test
// lets the coins, the animation and the sound happen only once.
void Enemy::soldierDies() {
    if (barFill != nullptr) {
        barFill->setTextureRect(eng::Rect(0, 0, 0, kBarHeight));
    }
    if (state == kDying) {
        return;
    }
    const eng::Vec2 p = getSpritePosition();
    if (EffectSprite* coins =
            EffectSprite::creatEffectSprite(29, eng::Vec2(p.x - 30, p.y + 30), 0.7f, kind + 1)) {
        if (eng::Node* hud = Singleton<Global>::instance()->uiLayer) {
            hud->addChild(coins, 1000);
        }
    }
    state = kDying;
    if (sprite != nullptr) {
        sprite->SetAction(2);
        sprite->setOnlyPlay();
    }
    if (kind == 3) {
        // Kind 3 also lowers the count that GameLayer::stepTargetLevel watches; a target level is
        // won when it falls below 1.
        g_GameNpcTem -= 1;
    }
    gSoundCreat("dead_", rnd(0, 5));
}

void Enemy::soldierDecides() {
    const float x = getSpritePosition().x;
    // A soldier outside the screen has to walk in before the level's behaviour table is used at
    // all. The facing set here is what kWalkingIn later reads as its direction.
    if (x > 800 || x < 0) {
        state = kWalkingIn;
        if (sprite != nullptr) {
            sprite->SetAction(3);
            sprite->SetTransform(x < 0 ? 0 : 2);
        }
        timer = rnd(50, 200);
        return;
    }
    const LevelBehaviourRow& b = kLevelBehaviour[levelRow(g_GameLevel, g_GameSmlLevel)];
    roll = rnd(0, 100);
    auto act = [this](int action) {
        if (sprite != nullptr) {
            sprite->SetAction(action);
        }
    };
    // The row's thresholds are tested from the first attack down. If they were A1 80, A2 60 and W
    // 30, a roll of 70 would give the second attack and 45 a walk. Unlike the bosses, a low roll
    // sets a new wait, so the soldier stays idle for at least 30 updates.
    if (roll > b.A1) {
        state = kAttack1;
        act(1);
        timer = rnd(30, static_cast<float>(b.T));
    } else if (roll > b.A2) {
        state = kAttack2;
        act(4);
        timer = rnd(50, static_cast<float>(b.T));
    } else if (roll > b.W) {
        state = kWalking;
        speed = rnd(1, 2);
        // Raising the count flips its parity, so a new walk goes the opposite way to the last
        // direction.
        turnCount += 1;
        // Kind 1 uses action 6 for about two walks in five, and those walks are shorter.
        if (kind == 1 && getRandFloat(0, 5) > 3) {
            act(6);
            timer = rnd(40, 80);
        } else {
            act(speed > 1.5f ? 3 : 7);
            timer = rnd(40, 200);
        }
    } else {
        timer = rnd(30, 100);
    }
}

// Only timed states end here. Idle and dying take the default branch and return, so a run-out
// timer cannot bring a dying soldier back to idle.
void Enemy::soldierStateEnds() {
    if (timer > 0) {
        return;
    }
    int next = -1;
    switch (state) {
    case kWalkingIn:
        next = rnd(30, 90);
        break;
    case kAttack1:
        next = rnd(40, 90);
        break;
    case kAttack2:
        next = rnd(30, 80);
        break;
    case kWalking:
        next = rnd(50, 150);
        break;
    case kHitReaction:
        next = rnd(10, 30);
        break;
    default:
        return;
    }
    state = kIdle;
    if (sprite != nullptr) {
        sprite->SetAction(0);
    }
    timer = next;
}

void Enemy::soldierActs() {
    switch (state) {
    case kAttack1:
    case kAttack2:
        soldierAttacks();
        break;
    case kDying:
        // deathFrames starts counting only when the death animation has finished, or at once
        // without a sprite. The two equality tests below then each match in a single update.
        if (sprite == nullptr || sprite->IsPlayEnd()) {
            deathFrames += 1;
            if (deathFrames == kBloodFrame && kind != 4) {
                const eng::Vec2 p = getSpritePosition();
                const float spriteScale = sprite != nullptr ? sprite->getScale() : scale;
                EffectSprite* blood = EffectSprite::creatEffectSprite(
                    12, "npc_xue_%d.png", rnd(0, 3), eng::Vec2(p.x, p.y + 30 * spriteScale), 0.2f,
                    static_cast<int>(p.y - 60));
                if (GameLayer* layer = GameLayer::shareScreenLayers(); layer && blood) {
                    layer->addChild(blood, static_cast<int>(p.y - 1));
                }
            }
            if (deathFrames == kGoneFrame) {
                soldierFinalDeath();
            }
        }
        break;
    case kWalking:
        soldierWalks();
        break;
    case kWalkingIn:
        setExtraDelay(kSoldierDelayMs);
        if (sprite != nullptr) {
            // Transform 2 faces left here, so walking in continues in the direction chosen by
            // soldierDecides, at twice the walking speed.
            const float dir = sprite->GetTransform() == 2 ? -1.0f : 1.0f;
            setX(sprite->getPositionX() + dir * 2.0f * static_cast<float>(speed));
        }
        break;
    default:
        break;
    }
}

void Enemy::soldierAttacks() {
    // An attack takes effect only when its animation has played through, so leaving the state
    // earlier gives no hit.
    if (sprite == nullptr || !sprite->IsPlayEnd()) {
        return;
    }
    if (kind == 3 && rnd(0, 10) == 10) {
        const eng::Vec2 p = getSpritePosition();
        if (GameLayer* layer = GameLayer::shareScreenLayers()) {
            layer->addUnlisted(Enemy::createEnemy(304, eng::Vec2(p.x, p.y + 50), 0, 0), 1000);
        }
        return;
    }
    npcHitRole(kind);
}

void Enemy::soldierWalks() {
    setExtraDelay(kSoldierDelayMs);
    if (sprite == nullptr) {
        return;
    }
    const bool right = turnCount % 2 == 0;
    sprite->SetTransform(right ? 0 : 2);
    const float x = sprite->getPositionX() + (right ? 1.0f : -1.0f) * static_cast<float>(speed);
    setX(x);
    // Beyond an edge the count goes up, and the next update walks back the other way.
    if (x < 0 || x > 800) {
        turnCount += 1;
    }
    for (int k = 0; k < 4; ++k) {
        // The four checks run after the step. The first that reports a hit stops the walk and
        // starts the second attack, which acts from the next update on because soldierActs has
        // already chosen its branch.
        if (getNPC_DJ_isHit(k) && state != kAttack2) {
            state = kAttack2;
            sprite->SetAction(4);
            timer = rnd(30, 100);
            break;
        }
    }
}

void Enemy::soldierFinalDeath() {
    creatDJRand();
    addSaturating(g_CJ_KillNpc, 1);
    // Lowered before the tests below, which must compare the soldiers still alive without this
    // one.
    GameSceneNpc -= 1;
    addSaturating(g_GameScore, rnd(10, 14));
    GameLayer* layer = GameLayer::shareScreenLayers();
    const int r = rnd(0, 4);
    // Reinforcements come at a varying moment: r is drawn from 0 to 3 and compared with the
    // survivors. With two left, r = 3 calls them now, while r = 1 leaves it to a later death.
    // GameSumNpc holds those still to come.
    if (GameSceneNpc <= r && GameSumNpc > 0 && layer != nullptr) {
        // With at least six to come, about four times in ten effect 25 appears at y 500. Otherwise
        // the flag is set that makes GameLayer::stepSpawning create soldiers after its interval.
        if (getRandFloat(0, 10) > 6 && GameSumNpc >= 6) {
            const eng::Vec2 at(static_cast<float>(rnd(100, 700)), 500);
            if (EffectSprite* para = EffectSprite::creatEffectSprite(25, at, 1.0f)) {
                layer->addChild(para, 1000);
            }
        } else {
            layer->spawning = 1;
        }
    }
    // Victory needs nobody alive and nobody to come. From sub-level 7 on this path does not end
    // the level; a boss's death reports its own victory in bossDeathEnd.
    if (GameSceneNpc < 1 && GameSumNpc < 1 && g_GameSmlLevel < 7 && layer != nullptr) {
        layer->gameSuccess();
    }
    leaveBattle();
}
