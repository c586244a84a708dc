// The bosses: boss1AI (kinds 11, 12, 15: ground bosses), boss3AI (13: the helicopter) and
// boss4AI (14: the heavy mech). Each frame: timer, death, retreat (helicopter), bar, decision,
// state end, then the state's own action.

#include "app/GameData.h"
#include "app/Helpers.h"
#include "battle/EffectSprite.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "sound/GameSound.h"
#include "spx/SPX_Sprite.h"

namespace {

constexpr float kBossBarWidth = 221;
constexpr float kBossBarHeight = 30;
constexpr unsigned kMovingDelayMs = 60;
// The helicopter retreats at half health and dies once past this x.
constexpr float kRetreatEndX = 1000;

// The cast drops the fraction, so rnd(50, 250) gives whole numbers from 50 up and can reach 250
// only if the random value is exactly the upper bound.
int rnd(float low, float high) {
    return static_cast<int>(getRandFloat(low, high));
}

} // namespace

// ---- shared steps --------------------------------------------------------------------------

void Enemy::bossBarRefresh() {
    // The float width is multiplied in first, so the division by maxHp keeps its fraction even if
    // both health values are integers: 50 of 200 gives 221 * 50 / 200 = 55.25.
    const float w = kBossBarWidth * hp / maxHp;
    if (w > 0 && bossBarFill != nullptr) {
        bossBarFill->setTextureRect(eng::Rect(0, 0, w, kBossBarHeight));
    }
}

// Passes only on even sequence indexes, and then for about one roll in four (above 15 out of 20).
// It keeps no memory of an earlier pass, so a later update that still shows the same index rolls
// again and may attack again.
bool Enemy::bossAttackGate() {
    return sprite != nullptr && sprite->GetSequenceIndex() % 2 == 0 && getRandFloat(0, 20) > 15;
}

// Launches from the boss's own art: x comes from one collide rectangle and y from another, so a
// caller can combine two of them. The missile goes through addEnemy and therefore joins enemyList,
// unlike the bomb of bossBomb.
void Enemy::bossMissile(int missileKind, int rectX, int rectY) {
    GameLayer* layer = GameLayer::shareScreenLayers();
    if (layer == nullptr || sprite == nullptr) {
        return;
    }
    const float x = sprite->GetFrameCollideFromIndex(rectX).origin.x;
    const float y = sprite->GetFrameCollideFromIndex(rectY).origin.y;
    layer->addEnemy(Enemy::createEnemy(missileKind, eng::Vec2(x, y), 0, 0), 1000);
}

// The bomb is added with addUnlisted, so it is drawn as a child of the layer but code that walks
// enemyList does not meet it. It starts 50 above the boss's position.
void Enemy::bossBomb() {
    GameLayer* layer = GameLayer::shareScreenLayers();
    if (layer == nullptr) {
        return;
    }
    const eng::Vec2 p = getSpritePosition();
    layer->addUnlisted(Enemy::createEnemy(304, eng::Vec2(p.x, p.y + 50), 0, 0), 1000);
}

// Entering the dying state first is what makes this run once: the callers test for that state
// before calling. Action 3 is then played, and bossDeathEnd waits for its end on the following
// updates.
void Enemy::bossDeathStart(int dyingState) {
    state = dyingState;
    if (sprite != nullptr) {
        sprite->SetAction(3);
        sprite->setOnlyPlay();
    }
    // Kind 12 gets no debris or explosion, but its state and animation are already set, so it
    // still finishes through bossDeathEnd.
    if (kind == 12) {
        return;
    }
    GameLayer* layer = GameLayer::shareScreenLayers();
    if (layer == nullptr) {
        return;
    }
    const eng::Vec2 p = getSpritePosition();
    const char* debris = kind == 14 ? "boss_4_%d.png" : "fly_%d.png";
    // The height handed to the debris as its ground lies further below the mech than below the
    // others: at y 200 it is 80 for kind 14 and 140 for the rest.
    const int ground = static_cast<int>(kind == 14 ? p.y - 120 : p.y - 60);
    for (int i = 0; i < 5; ++i) {
        if (EffectSprite* piece = EffectSprite::creatEffectSprite(10, debris, i, p, 0.8f, ground)) {
            layer->effectBatch->addChild(piece);
        }
    }
    if (EffectSprite* boom = EffectSprite::creatEffectSprite(6, p, 1.0f)) {
        // Depth follows height, as in GameLayer::zBuf: at y 200 the explosion gets z 280 and
        // covers whatever stands higher up the screen.
        layer->addChild(boom, static_cast<int>(480 - p.y));
    }
    if (EffectSprite* piece =
            EffectSprite::creatEffectSprite(15, "dj_gun_%d.png", rnd(0, 9), p, 0, 0)) {
        layer->addChild(piece, 1000);
    }
}

// Polled on each update of the dying state until the death animation has ended; without a sprite
// there is nothing to wait for. The kill is counted and the victory reported before leaveBattle,
// which must stay the last step because it takes this object out of the fight.
void Enemy::bossDeathEnd() {
    if (sprite != nullptr && !sprite->IsPlayEnd()) {
        return;
    }
    addSaturating(g_CJ_KillBoss, 1);
    if (GameLayer* layer = GameLayer::shareScreenLayers()) {
        layer->gameSuccess();
    }
    leaveBattle();
}

void Enemy::boss3Sod(float /*dt*/) {
    gSoundCreat("bosszhishengji_", 0);
}

// ---- kinds 11, 12, 15 ----------------------------------------------------------------------

void Enemy::boss1AI() {
    // This one test covers the whole method: the lambda and the switch below use sprite without
    // checking it again.
    if (sprite == nullptr) {
        return;
    }
    timer -= 1;
    // This is the delay for standing still. The moving states call setExtraDelay again in the
    // switch below, so this call has to come before it.
    setExtraDelay(80);
    const float x = sprite->getPositionX();
    if (hp <= 0) {
        if (state != 3) {
            bossDeathStart(3);
        }
    } else {
        bossBarRefresh();
        if (state == 0 && timer < 1) {
            // Outside 100 to 700 the boss walks back in before it may choose anything else. The
            // facing is set only beyond 0 or 800; between those and the inner limits it keeps the
            // one it has, and case 10 moves it that way.
            if (x > 700 || x < 100) {
                state = 10;
                sprite->SetAction(4);
                timer = rnd(50, 250);
                if (x < 0) {
                    sprite->SetTransform(0);
                } else if (x > 800) {
                    sprite->SetTransform(2);
                }
            } else {
                // The roll is matched from the top: 83 and up attacks on the spot, 71 to 82 is
                // state 5, 51 to 70 walks, and 31 to 50 only waits 15 to 25 updates. Below 31
                // nothing is set, so the timer stays under 1 and the next update rolls again.
                roll = rnd(0, 100);
                if (roll >= 83) {
                    state = 1;
                    sprite->SetAction(1);
                    timer = rnd(30, 100);
                } else if (roll >= 71) {
                    state = 5;
                    sprite->SetAction(5);
                    timer = rnd(80, 250);
                    // Only the parity matters to walk(): an even number starts to the right, an
                    // odd one to the left.
                    turnCount = rnd(0, 5);
                } else if (roll >= 51) {
                    state = 4;
                    sprite->SetAction(4);
                    timer = rnd(100, 250);
                    turnCount = rnd(0, 5);
                } else if (roll >= 31) {
                    timer = rnd(15, 25);
                }
            }
        }
        // Timed states fall back to idle here. A state chosen just above survives this test
        // because its timer was set to at least 30 in the same pass.
        if (timer < 1 && (state == 10 || state == 1 || state == 5 || state == 4)) {
            const int next = state == 10 ? rnd(30, 100) : rnd(50, 100);
            state = 0;
            sprite->SetAction(0);
            timer = next;
        }
    }
    // Moves 2 per update and turns by changing the parity of turnCount. From 699 heading right it
    // reaches 701, the count goes up, and the next update steps back to 699.
    auto walk = [this] {
        const bool right = turnCount % 2 == 0;
        sprite->SetTransform(right ? 0 : 2);
        setX(sprite->getPositionX() + (right ? 2.0f : -2.0f));
        const float nx = sprite->getPositionX();
        if (nx > 700 || nx < 100) {
            turnCount += 1;
        }
    };
    switch (state) {
    case 1:
        if (bossAttackGate()) {
            if (kind == 12) {
                // Kind 12 splits its attacks by a number from 0 to 9: 9 throws a bomb, 7 and 8
                // launch a missile, and the rest hit the player directly.
                const int k = rnd(0, 10);
                if (k >= 9) {
                    bossBomb();
                } else if (k >= 7) {
                    bossMissile(303, 4, 4);
                } else {
                    npcHitRole(12);
                }
            } else {
                npcHitRole(kind);
            }
        }
        break;
    case 3:
        // The switch runs after the health test, so this is already reached in the update in which
        // bossDeathStart set the state.
        bossDeathEnd();
        break;
    case 4:
        setExtraDelay(kMovingDelayMs);
        walk();
        break;
    case 5:
        setExtraDelay(kMovingDelayMs);
        // Kind 12 holds its position in this state and only attacks; the other kinds walk and
        // attack together.
        if (kind != 12) {
            walk();
        }
        if (bossAttackGate()) {
            npcHitRole(kind);
        }
        break;
    case 10:
        setExtraDelay(kMovingDelayMs);
        // The facing chosen on entry decides the direction, and the walk lasts until the timer
        // ends, not until a certain x is reached.
        setX(sprite->getPositionX() + (sprite->GetTransform() == 0 ? 2.0f : -2.0f));
        break;
    default:
        break;
    }
}

// ---- kind 13, the helicopter ---------------------------------------------------------------

void Enemy::boss3AI() {
    if (sprite == nullptr) {
        return;
    }
    // The frame is built as in boss1AI, but idle is state 4, dying is state 8, and transform 2
    // goes with moving right where boss1AI uses 0.
    timer -= 1;
    setExtraDelay(80);
    const float x = sprite->getPositionX();
    if (hp <= 0) {
        if (state != 8) {
            bossDeathStart(8);
        }
    } else if (hp <= maxHp / 2) {
        // At half health or less no new decision is made and timed states no longer end: with
        // maxHp 300 this starts at 150. The state is left as it was, so the switch at the end
        // still carries out that state's action on top of the retreat.
        setExtraDelay(kMovingDelayMs);
        sprite->SetAction(6, true);
        sprite->SetTransform(2);
        setX(x + 3);
        if (sprite->getPositionX() > kRetreatEndX) {
            // Emptying the health sends the next update into the dying branch, so leaving the
            // screen ends in the same death steps as being shot down.
            hp = 0;
        }
    } else {
        bossBarRefresh();
        if (state == 4 && timer < 1) {
            if (x > 800 || x < 0) {
                state = 10;
                sprite->SetAction(2);
                timer = rnd(200, 500);
                sprite->SetTransform(x < 0 ? 2 : 0);
            } else {
                // From 92 it attacks while hovering, 71 to 91 flies and attacks, 61 to 70 only
                // flies, and 31 to 60 waits briefly. A lower roll leaves the timer run out, which
                // means another roll on the next update.
                roll = rnd(0, 100);
                if (roll >= 92) {
                    state = 5;
                    sprite->SetAction(getRandFloat(0, 10) > 5 ? 1 : 3);
                    timer = rnd(40, 100);
                } else if (roll >= 71) {
                    state = 7;
                    sprite->SetAction(3);
                    timer = rnd(80, 200);
                    turnCount = rnd(0, 5);
                } else if (roll >= 61) {
                    state = 6;
                    sprite->SetAction(2);
                    timer = rnd(100, 250);
                    turnCount = rnd(0, 5);
                } else if (roll >= 31) {
                    timer = rnd(15, 25);
                }
            }
        }
        if (timer < 1 && (state == 10 || state == 5 || state == 7 || state == 6)) {
            state = 4;
            // Idle has two animations, 0 and 4, picked with about equal chance.
            sprite->SetAction(getRandFloat(0, 10) > 5 ? 0 : 4);
            timer = rnd(50, 130);
        }
    }
    // Once the gate has passed, about four attacks in ten are missiles of kind 302 and the others
    // hit the player directly.
    auto attack = [this] {
        if (bossAttackGate()) {
            if (getRandFloat(0, 10) > 6) {
                bossMissile(302, 4, 4);
            } else {
                npcHitRole(13);
            }
        }
    };
    // Same parity rule as walk() in boss1AI, but turning at 0 and 800 and with the two transforms
    // exchanged.
    auto fly = [this] {
        setExtraDelay(kMovingDelayMs);
        const bool right = turnCount % 2 == 0;
        sprite->SetTransform(right ? 2 : 0);
        setX(sprite->getPositionX() + (right ? 2.0f : -2.0f));
        const float nx = sprite->getPositionX();
        if (nx > 800 || nx < 0) {
            turnCount += 1;
        }
    };
    switch (state) {
    case 5:
        attack();
        break;
    case 6:
        fly();
        break;
    case 7:
        fly();
        attack();
        break;
    case 8:
        bossDeathEnd();
        break;
    case 10:
        setExtraDelay(kMovingDelayMs);
        setX(sprite->getPositionX() + (sprite->GetTransform() == 0 ? -2.0f : 2.0f));
        break;
    default:
        break;
    }
}

// ---- kind 14, the heavy mech ---------------------------------------------------------------

void Enemy::boss4AI() {
    if (sprite == nullptr) {
        return;
    }
    timer -= 1;
    // The moving states of this boss do not set a shorter delay, so 100 holds throughout.
    setExtraDelay(100);
    const float x = sprite->getPositionX();
    if (hp <= 0) {
        if (state != 3) {
            bossDeathStart(3);
        }
    } else {
        bossBarRefresh();
        if (state == 0 && timer < 1) {
            // These limits are wider than the 0 and 800 at which state 2 turns, so a small
            // overshoot there does not start a walk back in. Any x that passes this test also
            // meets one of the two facing tests below.
            if (x > 950 || x < -150) {
                state = 10;
                sprite->SetAction(2);
                timer = rnd(50, 300);
                if (x < 0) {
                    sprite->SetTransform(2);
                } else if (x > 800) {
                    sprite->SetTransform(0);
                }
            } else {
                // From 93 it attacks standing, 76 to 92 walks and attacks, 31 to 75 waits 15 to 25
                // updates, and a lower roll is repeated on the next update.
                roll = rnd(0, 100);
                if (roll >= 93) {
                    state = 1;
                    sprite->SetAction(1);
                    timer = rnd(20, 35);
                } else if (roll >= 76) {
                    state = 2;
                    sprite->SetAction(2);
                    timer = rnd(80, 300);
                    turnCount = rnd(0, 5);
                } else if (roll >= 31) {
                    timer = rnd(15, 25);
                }
            }
        }
        if (timer < 1 && (state == 10 || state == 1 || state == 2)) {
            state = 0;
            sprite->SetAction(0);
            timer = rnd(30, 70);
        }
    }
    auto attack = [this] {
        if (bossAttackGate()) {
            if (getRandFloat(0, 10) > 6) {
                bossMissile(302, rnd(6, 7), rnd(6, 7));
            } else {
                npcHitRole(14);
            }
        }
    };
    switch (state) {
    case 1:
        attack();
        break;
    case 2: {
        const bool right = turnCount % 2 == 0;
        sprite->SetTransform(right ? 2 : 0);
        setX(sprite->getPositionX() + (right ? 2.0f : -2.0f));
        const float nx = sprite->getPositionX();
        if (nx > 800 || nx < 0) {
            // The count is drawn anew instead of raised by one, so its parity may stay the same.
            // The mech then takes another step outwards and draws again, until the direction
            // changes.
            turnCount = rnd(0, 5);
        }
        attack();
        break;
    }
    case 3:
        bossDeathEnd();
        break;
    case 10:
        setX(sprite->getPositionX() + (sprite->GetTransform() == 0 ? -2.0f : 2.0f));
        break;
    default:
        break;
    }
}
