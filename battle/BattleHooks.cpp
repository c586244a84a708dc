// The confirmation box's calls into the running battle (app/BattleHooks.h).

#include "app/BattleHooks.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Singleton.h"
#include "battle/EffectSprite.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "battle/UILayer.h"
#include "engine/Scene.h"
#include "spx/SPX_Sprite.h"

namespace {

// Guns 0 … 7 have upgrade levels; the super gun (8) has none.
constexpr int kLevelledGuns = 8;

UILayer* hud() {
    return static_cast<UILayer*>(Singleton<Global>::instance()->uiLayer);
}

} // namespace

void battleTakeBoughtGun(int gun) {
    // The armory counts an owned gun whose level was never written as level 1; the battle's
    // damage, reload time and level badge read the record, so the bought gun starts there too.
    if (gun >= 0 && gun < kLevelledGuns && Game_Qiang_Type_Level[gun].locked == 0 &&
        Game_Qiang_Type_Level[gun].level < 1) {
        Game_Qiang_Type_Level[gun].level = 1;
    }
    Global* global = Singleton<Global>::instance();
    if (auto* layer = static_cast<GameLayer*>(global->gameLayer)) {
        layer->currentGun = gun;
        if (layer->weapon != nullptr && layer->weapon->sprite != nullptr) {
            layer->weapon->sprite->SetAction(2 * gun);
        }
    }
    // The current gun is set first, so the fresh HUD shows it, its level and the new locks.
    eng::Scene* scene = global->gameScene;
    if (scene == nullptr) {
        return;
    }
    eng::Ref<UILayer> old(hud());
    UILayer* fresh = UILayer::creatUILayer(); // takes the Global slot
    if (fresh != nullptr) {
        // Nodes the battle put on the HUD (the boss bar an enemy refreshes) move over.
        fresh->takeOverAddedNodes(old.get());
    }
    if (old) {
        old->removeFromParentAndCleanup(true);
    }
    if (fresh != nullptr) {
        scene->addChild(fresh);
    }
}

void battleShowCoinsPopup() {
    if (UILayer* ui = hud()) {
        ui->createYvE_Font_TS();
    }
}

void battleShowCoinsNotice() {
    eng::Scene* scene = Singleton<Global>::instance()->gameScene;
    if (scene == nullptr) {
        return;
    }
    if (EffectSprite* notice = EffectSprite::creatEffectSprite(32, eng::Vec2(400, 240), 1.0f)) {
        scene->addChild(notice);
    }
}
