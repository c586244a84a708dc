// Enemy: creation and initialisation by kind, the per-frame dispatch, hit zones and the
// player's damage. Soldiers are in EnemySoldier.cpp, projectiles in EnemyProjectile.cpp,
// bosses in EnemyBoss.cpp, cover objects and area damage in EnemyCover.cpp.

#include "battle/Enemy.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/Singleton.h"
#include "battle/GameLayer.h"
#include "battle/LevelTables.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "sound/GameSound.h"
#include "spx/SPX_Manager.h"
#include "spx/SPX_Sprite.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// Widths of the health-bar fills at full health, and their heights.
constexpr float kSoldierBarWidth = 70;
constexpr float kSoldierBarHeight = 12;
constexpr float kBossBarWidth = 221;
constexpr float kBossBarHeight = 30;

// Soldier health and soldier damage both read the level tables through this row, so the two always
// belong to the same stage.
int currentRow() {
    return levelRow(g_GameLevel, g_GameSmlLevel);
}

// Falls back to an empty sprite when the frame yields none, so the bar builders can position it
// and add children without a null check.
eng::Sprite* frameSprite(const char* name) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name);
    return s != nullptr ? s : eng::Sprite::create();
}

} // namespace

bool isCRece(int x, int y, int w, int h, const eng::Vec2& p) {
    return p.x >= static_cast<float>(x) && p.x <= static_cast<float>(x + w) &&
           p.y >= static_cast<float>(y) && p.y <= static_cast<float>(y + h);
}

Enemy* Enemy::createEnemy(int kind, const eng::Vec2& p, float scale, int variant) {
    auto* e = new Enemy();
    if (!e->EnemyInit(kind, p, scale, variant)) {
        delete e;
        return nullptr;
    }
    // From here the autorelease pool holds the object; a caller that neither adds it to a parent
    // nor retains it loses it.
    e->autorelease();
    return e;
}

Enemy::Enemy() = default;

Enemy::~Enemy() {
    // The boss bar lives on the HUD, which may go first; this object holds its own reference.
    if (bossBarFill != nullptr) {
        bossBarFill->release();
    }
}

bool Enemy::EnemyInit(int kind_, const eng::Vec2& p, float scale_, int variant) {
    eng::Node::init();
    kind = kind_;
    // Default health for kinds whose set-up assigns none, such as the weapon, or a boss for which
    // neither health case in initBoss applies.
    hp = 10000;
    char name[32];
    std::snprintf(name, sizeof name, "npc%d.sprite", kind);
    sprite = SPX_Manager::AddcreateSprite(name);
    if (sprite != nullptr) {
        sprite->setAnchorPoint(eng::Vec2(0, 0));
        sprite->setScale(scale_);
        addChild(sprite);
    } else {
        eng::logOnce(name, "Enemy of kind %d goes on without its animation '%s'", kind, name);
    }

    // Any kind not listed falls through to initSoldier, which also changes the soldier counters. A
    // new kind that is not a soldier therefore needs its own case here.
    switch (kind) {
    case 100:
        initCover(p, variant);
        break;
    case 200:
        initWeapon(p);
        break;
    case 300:
        initGrenade(p);
        break;
    case 301:
        initAirBomb(p);
        break;
    case 302:
    case 303:
        initMissile(p);
        break;
    case 304:
        initBomb(p);
        break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        initBoss(p);
        break;
    default:
        initSoldier(p);
        break;
    }

    // Must follow the switch, because the set-up functions assign hp: a cover object of variant 0
    // ends with maxHp 1, not 10000. Likewise, a timer, speed or scale assigned during set-up would
    // be overwritten by the lines below.
    maxHp = hp;
    timer = static_cast<int>(getRandFloat(20, 50));
    // The cast drops the fraction: a draw of 1.7 gives speed 1, and 2 results only when the draw
    // itself reaches 2.
    speed = static_cast<int>(getRandFloat(1, 2));
    scale = scale_;
    scheduleUpdate();
    return true;
}

void Enemy::initCover(const eng::Vec2& p, int variant) {
    if (sprite != nullptr) {
        sprite->setPosition(p);
        sprite->SetAction(variant);
    }
    // The variant picks the toughness as well as the animation: variant 0 has a single point of
    // health, every other variant ten.
    hp = variant == 0 ? 1 : 10;
}

void Enemy::initWeapon(const eng::Vec2& p) {
    if (sprite != nullptr) {
        sprite->setPosition(p);
        sprite->SetAction(0);
        sprite->SetDelay(50);
    }
}

void Enemy::initBoss(const eng::Vec2& p) {
    addBossBar();
    // Keeps the index within the first five entries of kBossHealth; a level of 6, for example,
    // reads entry 4.
    const int scene = std::clamp(g_GameLevel, 0, 4);
    if (g_GameSmlLevel == 7) {
        hp = kBossHealth[scene];
    } else if (kind == 13 && g_GameSmlLevel == 2) {
        hp = 400;
    }
    if (sprite != nullptr) {
        sprite->setPosition(p);
    }
    // The helicopter begins in a different state and animation from the other bosses, and repeats
    // its engine sound on its own timer, apart from the per-frame update.
    if (kind == 13) {
        state = 4;
        if (sprite != nullptr) {
            sprite->SetAction(2);
        }
        schedule(&Enemy::boss3Sod, 4.3f);
    } else {
        state = 0;
        if (sprite != nullptr) {
            sprite->SetAction(0);
        }
    }
}

void Enemy::initSoldier(const eng::Vec2& p) {
    // Each soldier created moves one from GameSumNpc to GameSceneNpc, leaving their sum unchanged.
    // Creating a soldier that never joins the battle would still shift both counts.
    GameSceneNpc += 1;
    GameSumNpc -= 1;
    hp = soldierHealth(currentRow(), kind);
    if (sprite != nullptr) {
        sprite->setPosition(p);
    }
    // Both limits are exclusive: a soldier created at x = 400 starts in state 3, one at x = 0 or x
    // = 800 in state 0. The animation uses the same number as the state, so change the two
    // together.
    const bool onField = p.x > 0 && p.x < 800;
    state = onField ? 3 : 0;
    if (sprite != nullptr) {
        sprite->SetAction(onField ? 3 : 0);
    }
    addSoldierBar();
}

void Enemy::addBossBar() {
    eng::Node* hud = Singleton<Global>::instance()->uiLayer;
    eng::Sprite* frame = frameSprite("boss_hp_down.png");
    frame->setAnchorPoint(eng::Vec2(0, 0));
    frame->setPosition(500, 400);
    bossBarBatch = createBatchOrEmpty("boss_hp_up.png");
    frame->addChild(bossBarBatch);
    // The sprite shows a cut-out of the batch's texture, so the width of its rectangle decides how
    // much of the bar is visible. Without a texture an empty sprite takes its place, and
    // bossBarFill is never null for a boss.
    bossBarFill =
        bossBarBatch->getTexture() != nullptr
            ? eng::Sprite::createWithTexture(bossBarBatch->getTexture(),
                                             eng::Rect(0, 0, kBossBarWidth, kBossBarHeight))
            : eng::Sprite::create();
    // Paired with the release in the destructor; removing either one alone leaks the sprite or
    // releases it once too often.
    bossBarFill->retain();
    bossBarFill->setAnchorPoint(eng::Vec2(0, 0));
    bossBarFill->setPosition(0, 0);
    bossBarBatch->addChild(bossBarFill, 1);
    if (hud != nullptr) {
        hud->addChild(frame, 1000);
    }
}

void Enemy::addSoldierBar() {
    // The batch only supplies the texture here; the fill is attached to the bar's background
    // instead. When there is no sprite the function stops early and barFill stays null.
    barBatch = createBatchOrEmpty("npc_hpp_top.png");
    addChild(barBatch);
    if (sprite == nullptr) {
        return;
    }
    eng::Sprite* back = frameSprite("npc_hpp_down.png");
    back->setAnchorPoint(eng::Vec2(0, 0));
    // Offset in the sprite's own space, so the bar follows the soldier without further code and
    // shares its scale: at a creation scale of 0.5 the 70-wide fill appears 70 × 0.8 × 0.5 = 28
    // wide.
    back->setPosition(-30, 150);
    back->setScale(0.8f);
    sprite->addChild(back);
    barFill =
        barBatch->getTexture() != nullptr
            ? eng::Sprite::createWithTexture(barBatch->getTexture(),
                                             eng::Rect(0, 0, kSoldierBarWidth, kSoldierBarHeight))
            : eng::Sprite::create();
    barFill->setAnchorPoint(eng::Vec2(0, 0));
    barFill->setPosition(0, 0);
    back->addChild(barFill, 1);
}

// ---- per frame -----------------------------------------------------------------------------

void Enemy::update(float /*dt*/) {
    // A missile or bomb asked for during the launch cooldown never flies: it goes at once
    // instead of lingering, invisible, in the enemy list.
    const bool inert = sprite == nullptr || sprite->numberOfRunningActions() == 0;
    switch (kind) {
    case 302:
    case 303:
        if (inert) {
            // Leaving may drop the last reference to this object, so nothing after this call may
            // touch a member.
            leaveBattle();
        } else {
            missileStep();
        }
        break;
    case 304:
        if (inert) {
            leaveBattle();
        }
        break;
    case 100:
        djAI();
        break;
    case 11:
    case 12:
    case 15:
        boss1AI();
        break;
    case 13:
        boss3AI();
        break;
    case 14:
        boss4AI();
        break;
    default:
        // Soldiers only; the weapon, grenades and air-support bombs (200, 300, 301) also arrive
        // here and get no per-frame step.
        if (kind < 100) {
            enemyAI();
        }
        break;
    }
}

// ---- hit zones -----------------------------------------------------------------------------

eng::Rect Enemy::getZone(int k) const {
    return sprite != nullptr ? sprite->GetFrameCollideFromIndex(k) : eng::Rect();
}

eng::Vec2 Enemy::getSpritePosition() const {
    return sprite != nullptr ? sprite->getPosition() : eng::Vec2();
}

bool Enemy::isHit(int k, const eng::Vec2& p) {
    // The range check comes first because getZone passes its index on unchecked.
    if (sprite == nullptr || k < 0 || k >= sprite->GetFrameCollideCount()) {
        return false;
    }
    const eng::Rect r = getZone(k);
    // Truncation can shrink the zone: x 10.9 with width 20.9 becomes 10 to 30, so a point at 30.5
    // misses although the real edge lies at 31.8.
    return isCRece(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y),
                   static_cast<int>(r.size.width), static_cast<int>(r.size.height), p);
}

bool Enemy::isHitRect(const eng::Rect& a, const eng::Rect& b) {
    return a.intersectsRect(b);
}

bool Enemy::isBaozha() const {
    if (sprite == nullptr) {
        return false;
    }
    const char* name = sprite->GetActionName(sprite->GetActionIndex());
    // The null test must come first, since building a string_view from a null pointer is
    // undefined.
    return name != nullptr && std::string_view(name) == "baozha";
}

void Enemy::setExtraDelay(unsigned ms) {
    if (sprite != nullptr) {
        sprite->SetDelay(ms);
    }
}

void Enemy::setX(float x) {
    if (sprite != nullptr) {
        sprite->setPositionX(x);
    }
}

void Enemy::leaveBattle() {
    // The layer is preferred because it also keeps the enemy list; plain removal from the parent
    // serves only when no layer exists.
    if (GameLayer* layer = GameLayer::shareScreenLayers()) {
        layer->removeEnemy(this);
    } else if (getParent() != nullptr) {
        removeFromParentAndCleanup(true);
    }
}

// ---- the player is attacked ----------------------------------------------------------------

void Enemy::npcHitRole(int attacker) {
    GameLayer* layer = GameLayer::shareScreenLayers();
    // With an even spread of draws, about six attacks in ten land; the others skip everything up
    // to the health check at the end.
    if (getRandFloat(0, 10) > 4) {
        if (layer != nullptr) {
            // The chain requests at most one tutorial step per landed attack, and step 5 also
            // waits until health is down to 0.9. It runs before the GameonDun test, so blocked
            // attacks advance the tutorial too.
            if (g_nHelpID == 4 && g_GameRoleHP <= 0.9f) {
                layer->InCreatHelp(5, 30);
            } else if (g_nHelpID == 5) {
                layer->InCreatHelp(6, 1000);
            } else if (g_nHelpID == 6) {
                layer->InCreatHelp(7, 300);
            } else if (g_nHelpID == 7) {
                layer->InCreatHelp(8, 300);
            }
        }
        // In this state the hit costs neither defence nor health; it only sets dou_time and plays
        // a sound.
        if (GameonDun == 1) {
            dou_time = 10;
            gSoundCreat("pop", static_cast<int>(getRandFloat(0, 2)));
        } else {
            const bool boss = attacker >= 11 && attacker <= 15;
            // Table damage is in thousandths: an entry of 25 takes 0.025. A boss hit is a flat
            // 0.01 whatever the level.
            const float damage = boss ? 0.01f : soldierDamage(currentRow(), attacker) / 1000.0f;
            gSoundCreat("npcfire", boss ? static_cast<int>(getRandFloat(6, 8))
                                        : static_cast<int>(getRandFloat(0, 5)));
            // Defence absorbs the whole hit while it is above zero, and no remainder passes to
            // health: 0.005 left against 0.01 becomes -0.005, and the next hit is the first to
            // reduce health.
            if (g_GameDef > 0) {
                g_GameDef -= damage;
            } else {
                g_GameRoleHP -= damage;
            }
            if (layer != nullptr && layer->hitFlash != nullptr) {
                layer->hitFlash->setOpacity(100);
            }
        }
    }
    // Stands outside the hit roll, so even a missed attack ends the game once health is at or
    // below zero.
    if (g_GameRoleHP <= 0 && layer != nullptr) {
        layer->gameOver();
    }
}
