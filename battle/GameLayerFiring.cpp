// The battle layer's weapons: the firing cycle, shots and their damage, magazines and reloads.

#include "app/GameData.h"
#include "app/Helpers.h"
#include "app/NumberLabels.h"
#include "battle/EffectSprite.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "battle/GunTables.h"
#include "battle/UILayer.h"
#include "engine/MenuItemToggle.h"
#include "engine/SpriteBatchNode.h"
#include "sound/GameSound.h"
#include "spx/SPX_Sprite.h"

#include <string_view>

#include "app/Global.h"
#include "app/Singleton.h"

namespace {

// Frames after which the firing cycle of an automatic gun starts again (a shot every sixth
// frame), and after which a single-shot gun shows its idle action again.
constexpr int kAutoCycle = 5;
constexpr int kSingleIdleAfter = 3;
// HUD tag of the magazine count.
constexpr int kTagMagazine = 66;

// Kinds for which gunFire takes health only on zone 0; a hit on another zone still uses up the
// shot but does no damage.
bool isArmouredBoss(int kind) {
    return kind == 11 || kind == 13 || kind == 14 || kind == 15;
}

// Null while no HUD is registered, so callers test the result before using it.
eng::Node* hudNode() {
    return Singleton<Global>::instance()->uiLayer;
}

} // namespace

int GameLayer::getDanJiaSum(int gun) {
    if (gun < 0 || gun > 8) {
        return 0;
    }
    // The range check above keeps both table lookups in bounds; the grenade value 9 therefore has
    // a capacity of 0.
    return kGunTable[gun].magazine + Game_Qiang_Type_Level[gun].magazineBonus;
}

void GameLayer::getLoaded(int gun) {
    if (gun < 0 || gun > 8) {
        return;
    }
    const int capacity = getDanJiaSum(gun);
    // This path leaves the reserve untouched, so a gun with no spare rounds can still be filled
    // up.
    if (gun == kSuperGun || g_GunZD[gun] < 1) {
        loadedRounds[gun] = capacity;
        return;
    }
    const int need = capacity - loadedRounds[gun];
    // With capacity 30 and 4 rounds loaded, need is 26: a reserve of 50 drops to 24 and the
    // magazine is full, while a reserve of 10 gives 14 loaded and 0 spare.
    if (g_GunZD[gun] > need) {
        g_GunZD[gun] -= need;
        loadedRounds[gun] = capacity;
    } else {
        loadedRounds[gun] += g_GunZD[gun];
        g_GunZD[gun] = 0;
    }
}

void GameLayer::creatBlock(eng::Object* /*sender*/) {
    // The range tests must come before the magazine test, which indexes loadedRounds with
    // currentGun.
    if (blockData || currentGun == kGrenadeGun || currentGun < 0 || currentGun > 8 ||
        loadedRounds[currentGun] >= getDanJiaSum(currentGun)) {
        return;
    }
    if (EffectSprite* reload = EffectSprite::creatEffectSprite(5, eng::Vec2(400, 240), 1.0f)) {
        addChild(reload, 1000);
    }
}

void GameLayer::stepFiring() {
    if (firing) {
        fireCycle();
        triggerUnstepped_ = false;
        // The trigger was released before this step ran, so it is dropped only now, after
        // fireCycle has had its one chance to shoot.
        if (releaseAfterStep_) {
            firing = 0;
            releaseAfterStep_ = false;
        }
    } else {
        showIdleWhenDone();
    }
}

void GameLayer::showIdleWhenDone() {
    // The last grenade is gone: the HUD toggle and the gun are restored before the idle action is
    // chosen below, so that action belongs to the restored gun.
    if (GameLeiFire == 1 && g_GameLeiPack < 1) {
        GameLeiFire = 0;
        if (UILayer* ui = static_cast<UILayer*>(hudNode()); ui && ui->leiToggle) {
            ui->leiToggle->setSelectedIndex(0);
        }
        currentGun = savedGun;
    }
    if (weapon == nullptr || weapon->sprite == nullptr) {
        return;
    }
    if (weapon->sprite->IsPlayEnd()) {
        // Each gun owns two weapon actions, idle at 2g and firing at 2g + 1; gun 3 uses 6 and 7.
        weapon->sprite->SetAction(2 * currentGun);
    }
}

void GameLayer::fireCycle() {
    if (currentGun < 0 || currentGun > 8) {
        firing = 0;
        return;
    }
    const int mode = kGunTable[currentGun].fireMode;
    // A shot leaves only when the counter is 0. An automatic gun counts 1 to 5, wraps to 0 on the
    // sixth step and fires on the seventh. The other modes keep counting, so holding the trigger
    // gives no second shot.
    if (fireCooldown == 0) {
        if (loadedRounds[currentGun] < 1 || blockData) {
            creatBlock();
            // Dropping the trigger means firing does not resume by itself after the reload; it has
            // to be set again.
            firing = 0;
        } else {
            fireOnce();
        }
    }
    fireCooldown += 1;
    if (mode == kFireAuto) {
        if (fireCooldown > kAutoCycle) {
            fireCooldown = 0;
        }
    } else if (fireCooldown > kSingleIdleAfter && weapon != nullptr && weapon->sprite) {
        weapon->sprite->SetAction(2 * currentGun);
    }
}

void GameLayer::fireOnce() {
    const int gun = currentGun;
    if (kGunTable[gun].fireMode == kFireShotgun) {
        // Every pellet is a full gunFire call with its own hit test and damage, yet the whole
        // blast costs one round.
        for (int i = 0; i < kShotgunPellets; ++i) {
            const float dx = getRandFloat(-kShotgunSpread, kShotgunSpread);
            const float dy = getRandFloat(-kShotgunSpread, kShotgunSpread);
            gunFire(aimPoint + eng::Vec2(dx, dy));
        }
    } else {
        gunFire(aimPoint);
    }
    if (gun != kSuperGun) {
        loadedRounds[gun] -= 1;
    }
    if (loadedRounds[gun] == 2 && g_nHelpID == 0) {
        InCreatHelp(1, 10);
    }
    if (eng::Node* ui = hudNode()) {
        setNumTag(ui, loadedRounds[gun], kTagMagazine);
    }
    gSoundCreat("sod_fire_", gun);
    if (weapon != nullptr && weapon->sprite != nullptr) {
        // Read after gunFire has selected the firing action; only the rectangle's origin is used,
        // as the place of the flash.
        const eng::Rect muzzle = weapon->sprite->GetFrameCollideFromIndex(1);
        if (EffectSprite* flash = EffectSprite::creatEffectSprite(2, muzzle.origin, 1.0f)) {
            effectBatch->addChild(flash);
        }
    }
}

void GameLayer::gunFire(const eng::Vec2& p) {
    hitSomething = 0;
    canHit = 1;
    charge = 0;
    // Keeps the table lookups valid when no ordinary gun is selected, by falling back to gun 0.
    const int gun = (currentGun >= 0 && currentGun <= 8) ? currentGun : 0;
    if (weapon != nullptr && weapon->sprite != nullptr) {
        weapon->sprite->SetAction(2 * gun + 1);
    }
    const float D = static_cast<float>(kGunTable[gun].damage);
    const float L = static_cast<float>(Game_Qiang_Type_Level[gun].level);
    // Each gun level adds 10% to body damage and 20% to weak-spot damage: base 20 at level 3 gives
    // 26 and 32.
    const float bodyDamage = D * (1 + 0.1f * L);
    const float weakDamage = D * (1 + 0.2f * L);

    auto effect = [this, &p](int kind, float scale) {
        if (EffectSprite* e = EffectSprite::creatEffectSprite(kind, p, scale)) {
            effectBatch->addChild(e);
        }
    };
    // Damage of a living soldier or boss by zone; a surviving weak-spot hit is marked.
    auto damageByZone = [&](Enemy* e, int k) {
        if (e->hp <= 0) {
            return;
        }
        if (k == 0) {
            e->hp -= weakDamage;
            if (e->hp > 0) {
                effect(24, 0);
            }
        } else {
            e->hp -= bodyDamage;
        }
    };

    // Removals are deferred during the walk, so indices stay valid if an enemy leaves; it must be
    // paired with endListWalk below.
    beginListWalk();
    for (std::size_t i = 0; i < enemyList.size() && canHit; ++i) {
        Enemy* e = enemyList[i].get();
        if (e->hp <= 0 || e->getParent() == nullptr) {
            continue;
        }
        // Zone 0, the weak spot, is tested first and so wins where zones overlap.
        for (int k = 0; k < 4 && canHit; ++k) {
            if (!e->isHit(k, p)) {
                continue;
            }
            if (e->kind == 302 || e->kind == 303) {
                // A fixed loss, whatever the gun's damage or level.
                e->hp -= 5;
            }
            if (e->kind < 100) {
                if (isArmouredBoss(e->kind)) {
                    if (k == 0) {
                        effect(4, 0.9f);
                        damageByZone(e, 0);
                    } else {
                        effect(3, 0.6f);
                        gSoundCreat("pop", static_cast<int>(getRandFloat(0, 2)));
                    }
                } else if (e->kind == 4) {
                    // Kind 4 takes damage in every zone but, unlike the soldiers below, is not put
                    // into state 5.
                    effect(3, 0.6f);
                    damageByZone(e, k);
                } else {
                    effect(4, 0.9f);
                    // Further hits during state 5 do not restart the action or the timer, so rapid
                    // fire cannot prolong it here.
                    if (e->state != 5) {
                        if (e->sprite != nullptr) {
                            e->sprite->SetAction(5);
                        }
                        e->state = 5;
                        e->timer = 6;
                    }
                    damageByZone(e, k);
                }
            } else {
                if (e->sprite != nullptr) {
                    const char* name = e->sprite->GetActionName(e->sprite->GetActionIndex());
                    // Other objects lose this 1 health only while that action plays; the null test
                    // comes first because a string_view must not be built from null.
                    if (name != nullptr && std::string_view(name) == "baozha") {
                        e->hp -= 1;
                    }
                }
                effect(0, 1.0f);
                effect(3, 0.6f);
            }
            // Only a kill through zone 0 earns this effect, shown at a fixed screen position
            // rather than at the hit.
            if (e->hp <= 0 && k == 0) {
                if (EffectSprite* combo =
                        EffectSprite::creatEffectSprite(28, eng::Vec2(580, 390), 1.0f)) {
                    addChild(combo, 1000);
                }
            }
            hitSomething = 1;
            // Ends both loops, so one bullet or pellet affects at most one enemy, even when it did
            // no damage.
            canHit = 0;
        }
    }
    endListWalk();
    if (!hitSomething) {
        effect(1, 1.0f);
    }
}
