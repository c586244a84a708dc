/*
 * Copies the running battle into one snapshot and answers aiming questions from that copy. read()
 * finds the two battle layers, then gathers the live enemies, the HUD's button places and its
 * numbers, partly from the layers and partly from globals. reaches() and exposedPoint() work only
 * on the stored objects and rectangles, so their answers hold for the moment read() ran; take a
 * new snapshot after the game steps.
 */
#include "tools/bot/BattleView.h"

#include "app/GameData.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "battle/GunTables.h"
#include "battle/UILayer.h"
#include "engine/MenuItemToggle.h"
#include "tools/bot/ScreenReader.h"

namespace bot {

namespace {

// Falls back to the guess when no pressable button is within reach, so the caller gets a position
// either way.
eng::Vec2 buttonAt(const std::vector<Button>& buttons, const eng::Vec2& guess, float reach) {
    Button b;
    return buttonNear(buttons, guess, reach, &b) ? b.centre : guess;
}

eng::Vec2 toggleCentre(eng::Node* toggle, const eng::Vec2& fallback) {
    return toggle != nullptr ? centreOf(toggle) : fallback;
}

bool inside(const eng::Rect& r, const eng::Vec2& p) {
    return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y <= r.origin.y + r.size.height;
}

} // namespace

BattleView BattleView::read() {
    BattleView v;
    // The battle shown is the one in the running scene (Global's slots may outlive it).
    v.layer_ = findIn<GameLayer>(runningScene());
    v.ui_ = findIn<UILayer>(runningScene());
    // Both layers must be found: clearing layer_ makes valid() false even when the battle layer
    // was there without its HUD.
    if (!v.valid()) {
        v.layer_ = nullptr;
        return v;
    }
    for (const eng::Ref<Enemy>& ref : v.layer_->getArrayForEnemy()) {
        Enemy* e = ref.get();
        // Dead and detached enemies are left out, so an index into objects_ is not an index into
        // the game's array. The array's order is kept, and reaches() depends on it.
        if (e == nullptr || e->hp <= 0 || e->getParent() == nullptr) {
            continue;
        }
        FieldObject o;
        o.enemy = e;
        o.kind = e->kind;
        o.hp = e->hp;
        o.maxHp = e->maxHp;
        o.position = e->getSpritePosition();
        // The shot tests touch points against these as they are (the layer's shake of a
        // few pixels is not taken into account by the battle either).
        for (int k = 0; k < 4; ++k) {
            o.zones[k] = e->getZone(k);
        }
        v.objects_.push_back(o);
    }

    UILayer* ui = v.ui_;
    const std::vector<Button> buttons = buttonsUnder(ui);
    for (const Button& b : buttons) {
        v.hudButtons_.push_back(b.rect);
    }
    // These three are looked up by place: a button that covers the guess wins at distance 0,
    // otherwise the nearest centre within the last argument, here 90.
    v.gunButton_ = buttonAt(buttons, {60, 110}, 90);
    v.reloadButton_ = buttonAt(buttons, {750, 135}, 60);
    v.pauseButton_ = buttonAt(buttons, {770, 455}, 60);
    v.grenadeButton_ = toggleCentre(ui->leiToggle, {750, 45});
    v.shieldButton_ = toggleCentre(ui->dunToggle, {600, 45});
    v.giftButton_ = toggleCentre(ui->giftToggle, {400, 420});
    v.airButton_ = ui->kxButton != nullptr ? centreOf(ui->kxButton) : eng::Vec2(760, 240);
    for (int g = 0; g < 9; ++g) {
        v.gunListButtons_[g] =
            ui->gunButtons[g] != nullptr ? centreOf(ui->gunButtons[g]) : eng::Vec2(0, 0);
    }

    HudView& h = v.hud_;
    h.health = g_GameRoleHP;
    h.armour = g_GameDef;
    h.coins = g_GameMoney;
    h.gun = v.layer_->currentGun;
    // For gun 9 nothing is looked up, so magazine, magazineSize and reserve stay 0.
    if (h.gun >= 0 && h.gun < 9) {
        h.magazine = v.layer_->loadedRounds[h.gun];
        h.magazineSize = v.layer_->getDanJiaSum(h.gun);
        h.reserve = g_GunZD[h.gun];
    }
    h.grenades = g_GameLeiPack;
    h.airSupport = g_GameKxPack;
    h.reloading = blockData != 0;
    h.grenadeArmed = ui->leiToggle != nullptr && ui->leiToggle->getSelectedIndex() == 1;
    h.hasShieldButton = ui->dunToggle != nullptr;
    h.shieldUp = ui->dunToggle != nullptr && ui->dunToggle->getSelectedIndex() == 1;
    h.giftReady = ui->giftToggle != nullptr && ui->giftToggle->getSelectedIndex() == 1;
    // The list grows in and shrinks away in 0.2 s; its buttons are where they belong only at
    // full size.
    h.gunListOpen = ui->gunListPanel != nullptr && ui->gunListPanel->getScale() == 1.0f;
    h.gunListMoving = ui->isGunListOpen() && !h.gunListOpen;
    h.airPulsing = ui->pulsing;
    h.enemiesOnField = GameSceneNpc;
    h.targetsLeft = ui->killLabel != nullptr ? g_GameNpcTem : -1;
    return v;
}

bool BattleView::onHudButton(const eng::Vec2& p) const {
    for (const eng::Rect& r : hudButtons_) {
        if (inside(r, p)) {
            return true;
        }
    }
    return false;
}

// Walks the zones in the order a shot meets them and fails at the first one that also holds p. For
// i = 2, k = 1 that is all four zones of objects 0 and 1, then zone 0 of object 2. k must be 0 to
// 3, since hasZone() indexes the array unchecked.
bool BattleView::reaches(size_t i, int k, const eng::Vec2& p) const {
    if (i >= objects_.size() || !objects_[i].hasZone(k) || !inside(objects_[i].zones[k], p)) {
        return false;
    }
    for (size_t j = 0; j <= i; ++j) {
        const int zones = j == i ? k : 4;
        for (int z = 0; z < zones; ++z) {
            if (objects_[j].hasZone(z) && inside(objects_[j].zones[z], p)) {
                return false;
            }
        }
    }
    return true;
}

// Tries up to 25 points, row by row from the middle height, and takes the first that passes. A
// zone at (100, 200) of 40 by 60 gives (120, 230), then (112, 230) and (128, 230). As only these
// points are tried, a narrow uncovered strip between them counts as hidden. out is written only on
// success.
bool BattleView::exposedPoint(size_t i, int k, eng::Vec2* out) const {
    if (i >= objects_.size() || !objects_[i].hasZone(k)) {
        return false;
    }
    const eng::Rect& r = objects_[i].zones[k];
    // The centre first, then a grid inside the edges (zones are tested on whole pixels).
    static constexpr float kFractions[] = {0.5f, 0.3f, 0.7f, 0.15f, 0.85f};
    for (float fy : kFractions) {
        for (float fx : kFractions) {
            eng::Vec2 p(r.origin.x + r.size.width * fx, r.origin.y + r.size.height * fy);
            // Zones may stick out of the 800 by 480 design area, where no touch can land.
            if (p.y < 0 || p.y > 480 || p.x < 0 || p.x > 800) {
                continue;
            }
            if (reaches(i, k, p) && !onHudButton(p)) {
                *out = p;
                return true;
            }
        }
    }
    return false;
}

} // namespace bot
