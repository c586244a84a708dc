#pragma once
// What a player sees of a battle: the live enemies with their hit zones (the collide
// rectangles of their current frames, rectangle 0 the weak spot) and the HUD's numbers and
// buttons. A snapshot, taken once per frame; it changes nothing.

#include "engine/Geometry.h"

#include <vector>

class Enemy;
class GameLayer;
class UILayer;

namespace bot {

/// One object of the battle field that a shot can reach.
struct FieldObject {
    Enemy* enemy = nullptr;
    int kind = 0; ///< soldiers 1 … 4, bosses 11 … 15, cover 100, projectiles 300 …
    float hp = 0; ///< shown by its health bar
    float maxHp = 0;
    eng::Vec2 position; ///< of its sprite
    eng::Rect zones[4]; ///< in design space; empty when the frame has none
    bool hasZone(int k) const { return zones[k].size.width > 0 && zones[k].size.height > 0; }
    bool isSoldier() const { return kind >= 1 && kind <= 4; }
    bool isBoss() const { return kind >= 11 && kind <= 15; }
    bool isMissile() const { return kind == 302 || kind == 303; }
    bool isProjectile() const { return kind >= 302 && kind <= 304; }
    /// Bosses whose body shrugs shots off: only the weak spot takes damage.
    bool isArmoured() const { return kind == 11 || kind == 13 || kind == 14 || kind == 15; }
};

/// The HUD as the player reads it.
struct HudView {
    float health = 0; ///< the health bar, 0 … 1
    float armour = 0; ///< the armour bar, 0 … 1
    int coins = 0;
    int gun = 0;          ///< the gun shown in the gun button (9: grenades armed)
    int magazine = 0;     ///< rounds in the magazine
    int magazineSize = 0; ///< a full magazine of the gun shown
    int reserve = 0;
    int grenades = 0;
    int airSupport = 0;
    bool reloading = false;    ///< the reload animation runs
    bool grenadeArmed = false; ///< the grenade button shows armed
    bool shieldUp = false;     ///< the shield button shows raised
    bool hasShieldButton = false;
    bool giftReady = false;     ///< the gift button shows the open gift
    bool gunListOpen = false;   ///< the gun list is open at full size
    bool gunListMoving = false; ///< the gun list is opening or closing
    bool airPulsing = false;    ///< the air-support button pulses: many enemies on the field
    int enemiesOnField = 0;
    int targetsLeft = -1; ///< target levels: the counter; else -1
};

/// A snapshot of the battle shown now.
class BattleView {
public:
    /// Reads the running battle; empty when none is shown.
    static BattleView read();

    bool valid() const { return layer_ != nullptr && ui_ != nullptr; }
    /// Objects a shot can reach, in the order a shot meets them (nearest first).
    const std::vector<FieldObject>& objects() const { return objects_; }
    const HudView& hud() const { return hud_; }
    /// True when a shot at p would reach object i's zone k: the point is in the zone and no
    /// nearer object, nor a lower zone of its own, is in the way.
    bool reaches(size_t i, int k, const eng::Vec2& p) const;
    /// A point of object i's zone k that a shot reaches and that no HUD button covers; false
    /// when the zone is hidden.
    bool exposedPoint(size_t i, int k, eng::Vec2* out) const;
    /// True when p lies on a HUD button (a touch there presses the button, not the field).
    bool onHudButton(const eng::Vec2& p) const;

    // The HUD's buttons in design space.
    eng::Vec2 gunButton() const { return gunButton_; }
    eng::Vec2 reloadButton() const { return reloadButton_; }
    eng::Vec2 grenadeButton() const { return grenadeButton_; }
    eng::Vec2 shieldButton() const { return shieldButton_; }
    eng::Vec2 airButton() const { return airButton_; }
    eng::Vec2 giftButton() const { return giftButton_; }
    eng::Vec2 pauseButton() const { return pauseButton_; }
    /// The button of gun g in the open gun list, and whether it shows a lock.
    eng::Vec2 gunListButton(int g) const { return gunListButtons_[g]; }

private:
    GameLayer* layer_ = nullptr;
    UILayer* ui_ = nullptr;
    std::vector<FieldObject> objects_;
    std::vector<eng::Rect> hudButtons_;
    HudView hud_;
    eng::Vec2 gunButton_, reloadButton_, grenadeButton_, shieldButton_, airButton_, giftButton_,
        pauseButton_;
    eng::Vec2 gunListButtons_[9];
};

} // namespace bot
