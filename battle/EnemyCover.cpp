// Cover objects (kind 100), item drops of killed soldiers and the area damage of explosions.

#include "app/GameData.h"
#include "app/Helpers.h"
#include "battle/EffectSprite.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "engine/SpriteBatchNode.h"
#include "spx/SPX_Sprite.h"

#include <vector>

namespace {

// Damage of an explosion per overlapping hit zone.
constexpr float kBlastDamage = 50;

// Adds five pieces numbered 0 to 4 to the layer's effect batch. A piece that could not be created
// is skipped and the others still appear.
void addDebris(const char* nameFormat, const eng::Vec2& p, int ground) {
    GameLayer* layer = GameLayer::shareScreenLayers();
    if (layer == nullptr) {
        return;
    }
    for (int i = 0; i < 5; ++i) {
        if (EffectSprite* piece =
                EffectSprite::creatEffectSprite(10, nameFormat, i, p, 0.8f, ground)) {
            layer->effectBatch->addChild(piece);
        }
    }
}

} // namespace

void Enemy::creatDJRand() {
    // The fraction is dropped before the ranges are tested, so a draw of 94.7 counts as 94 and
    // gives item 11. Below 91 item stays -1 and nothing drops.
    const int n = static_cast<int>(getRandFloat(0, 100));
    int item = -1;
    if (n >= 91 && n <= 94) {
        item = 11;
    } else if (n >= 95 && n <= 99) {
        item = 12;
    } else if (n == 100) {
        item = static_cast<int>(getRandFloat(0, 9));
    }
    GameLayer* layer = GameLayer::shareScreenLayers();
    if (item < 0 || layer == nullptr) {
        return;
    }
    if (EffectSprite* drop =
            EffectSprite::creatEffectSprite(15, "dj_gun_%d.png", item, getSpritePosition(), 0, 0)) {
        layer->addChild(drop, 1000);
    }
}

// Tells whether zone k of this object touches a cover object. soldierWalks asks this for its zones
// 0 to 3 after each step.
bool Enemy::getNPC_DJ_isHit(int k) {
    GameLayer* layer = GameLayer::shareScreenLayers();
    if (layer == nullptr || sprite == nullptr) {
        return false;
    }
    const eng::Rect mine = getZone(k);
    for (const eng::Ref<Enemy>& o : layer->getArrayForEnemy()) {
        // Objects without a parent are still in the list but no longer in the scene, so they must
        // not block anyone.
        if (o->kind != 100 || o.get() == this || o->getParent() == nullptr) {
            continue;
        }
        for (int j = 0; j < 4; ++j) {
            if (isHitRect(mine, o->getZone(j))) {
                return true;
            }
        }
    }
    return false;
}

void Enemy::getHitBall(int k) {
    GameLayer* layer = GameLayer::shareScreenLayers();
    if (layer == nullptr || sprite == nullptr) {
        return;
    }
    const eng::Rect blast = getZone(k);
    // The walk has to be closed by endListWalk, so the loop skips entries with continue and never
    // returns early.
    layer->beginListWalk();
    for (const eng::Ref<Enemy>& o : layer->getArrayForEnemy()) {
        if (o.get() == this || o->getParent() == nullptr || o->sprite == nullptr) {
            continue;
        }
        // Kinds below 100 are hit, and cover only if isBaozha() holds. Projectiles, from 300 up,
        // are left alone.
        if (!(o->kind < 100 || (o->kind == 100 && o->isBaozha()))) {
            continue;
        }
        for (int j = 0; j < 4; ++j) {
            // The current frame may have fewer than four zones, so the index is checked before the
            // zone is read. Each overlap counts: two zones inside the blast cost 100.
            if (j < o->sprite->GetFrameCollideCount() && isHitRect(blast, o->getZone(j))) {
                o->hp -= kBlastDamage;
            }
        }
    }
    layer->endListWalk();
}

void Enemy::djAI() {
    if (sprite == nullptr) {
        return;
    }
    const int action = sprite->GetActionIndex();
    // Three cover types each use three consecutive actions, starting at 3, 6 and 9. Damage moves
    // them one action on at two thirds of maxHp and again at one third.
    if ((action == 3 || action == 6 || action == 9) && hp <= 2 * maxHp / 3) {
        sprite->SetAction(action + 1);
        if (EffectSprite* smoke =
                EffectSprite::creatEffectSprite(11, eng::Vec2(getRandFloat(0, 50), 50), 0.55f)) {
            sprite->addChild(smoke, -1);
        }
    }
    // Read again so that one heavy hit can pass both stages in a frame: with maxHp 90 and hp 20,
    // action 3 becomes 4 and then 5.
    const int stage = sprite->GetActionIndex();
    if ((stage == 4 || stage == 7 || stage == 10) && hp <= maxHp / 3) {
        sprite->SetAction(stage + 1);
    }
    if (hp > 0) {
        return;
    }
    // The blast uses this object's own zone 4, so it comes before leaveBattle. It only lowers hp,
    // and neighbouring cover explodes when its own djAI sees the loss.
    getHitBall(4);
    const eng::Vec2 p = sprite->getPosition();
    // With hp at zero both steps above have run, so the three types stand at 5, 8 or 11 here. Any
    // other action gets the default debris.
    const int last = sprite->GetActionIndex();
    const char* debris = last == 8    ? "huangcar_%d.png"
                         : last == 11 ? "hongcar_%d.png"
                         : last == 5  ? "baicar_%d.png"
                                      : "npc_tong_%d.png";
    addDebris(debris, p, static_cast<int>(p.y - 60));
    if (GameLayer* layer = GameLayer::shareScreenLayers()) {
        if (EffectSprite* boom = EffectSprite::creatEffectSprite(6, p, 1.0f)) {
            layer->addChild(boom, static_cast<int>(480 - p.y));
        }
    }
    leaveBattle();
}
