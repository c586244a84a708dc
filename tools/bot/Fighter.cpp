/*
 * Plays a battle with at most one touch per frame. tick works off a queue of touches and reads the
 * battle for a new decision only when the queue is empty, so an action of several touches, such as
 * arming and throwing a grenade, finishes before anything else is considered. decide follows a
 * fixed priority: the gun list, the gift, leaving grenade mode, a raised shield, special weapons,
 * reloading and last shooting. Gaps and deadlines are measured in frame_, which grows by one per
 * tick, so they are game frames only if the caller runs one frame for each tick.
 */
#include "tools/bot/Fighter.h"

#include "app/GameData.h"
#include "battle/GunTables.h"
#include "tools/bot/BattleView.h"
#include "tools/bot/BotInput.h"

#include <algorithm>
#include <cmath>

namespace bot {

namespace {

// How much the fighter likes each gun index: the super gun, then the automatics by damage,
// the heavy shotgun, the pistols.
constexpr int kGunRank[9] = {0, 2, 1, 3, 4, 5, 6, 7, 8};
constexpr int kSingleShotGap = 12;   // frames between trigger pulls (the gun needs 11)
constexpr int kGrenadeGap = 90;      // frames between grenades
constexpr int kAirGap = 420;         // frames between air-support calls
constexpr int kShieldFrames = 90;    // how long the shield stays up
constexpr float kGroupRadius = 110;  // soldiers this close count as one group
constexpr int kGroupSize = 3;        // a group worth a grenade
constexpr int kCrowd = 5;            // enemies on the field worth an air strike
constexpr float kLowHealth = 0.3f;   // raise the shield below this under fire
constexpr float kLowArmour = 0.5f;   // below this a reload is covered by the shield
constexpr int kHiddenPatience = 120; // frames without a target before flushing one out
// Soldiers behind cover that shots cannot break are reached only by grenades and air
// strikes: these many of each are kept for them.
constexpr int kGrenadesKept = 2;
constexpr int kAirKept = 1;

// Middle of the box around all zones the object has: zones spanning (10,20) to (30,40) and (10,40)
// to (30,80) give (20,50). Without zones the object's position stands in.
eng::Vec2 bodyCentre(const FieldObject& o) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        if (!o.hasZone(k)) {
            continue;
        }
        const eng::Rect& r = o.zones[k];
        x0 = std::min(x0, r.origin.x);
        y0 = std::min(y0, r.origin.y);
        x1 = std::max(x1, r.origin.x + r.size.width);
        y1 = std::max(y1, r.origin.y + r.size.height);
        any = true;
    }
    return any ? eng::Vec2((x0 + x1) / 2, (y0 + y1) / 2) : o.position;
}

} // namespace

// Starts from index 0, which has the lowest rank, so 0 is also the answer when nothing else is
// unlocked. The rank decides and not the index: with only 0, 1 and 2 unlocked, 1 wins by rank 2
// against 1.
int Fighter::preferredGun() {
    int best = 0;
    for (int g = 0; g < 9; ++g) {
        if (Game_Qiang_Type_Level[g].locked == 0 && kGunRank[g] > kGunRank[best]) {
            best = g;
        }
    }
    return best;
}

void Fighter::reset() {
    queue_.clear();
    stats_ = {};
    frame_ = 0;
    // The negative start values lie further back than the gaps, so shots, grenades and air strikes
    // are allowed from frame 0: 0 - (-1000) is well above kAirGap.
    lastShot_ = -100;
    lastGrenade_ = -1000;
    lastAir_ = -1000;
    shieldUntil_ = 0;
    lastGunChange_ = -1000;
    lastInSight_ = 0;
    target_ = nullptr;
}

void Fighter::tick() {
    if (queue_.empty()) {
        BattleView v = BattleView::read();
        if (v.valid()) {
            decide(v);
        } else {
            // With no battle to read, the held enemy is let go instead of being kept alive into
            // other screens.
            target_ = nullptr;
        }
    }
    // Not an else branch: the first touch of a fresh decision goes out in the same tick.
    if (!queue_.empty()) {
        Event e = queue_.front();
        queue_.pop_front();
        switch (e.touch) {
        case Touch::Down:
            input_.down(e.at);
            break;
        case Touch::Move:
            input_.move(e.at);
            break;
        case Touch::Up:
            input_.up(e.at);
            break;
        }
    }
    ++frame_;
}

// Only queues the touches. A finger still holding fire is lifted first, where it is, as there is
// just one finger; the tap then takes three ticks instead of two.
void Fighter::tapButton(const eng::Vec2& at) {
    if (input_.isDown()) {
        queue_.push_back({Touch::Up, input_.where()});
    }
    queue_.push_back({Touch::Down, at});
    queue_.push_back({Touch::Up, at});
}

void Fighter::holdFire() {
    if (input_.isDown()) {
        queue_.push_back({Touch::Up, input_.where()});
    }
}

void Fighter::decide(const BattleView& v) {
    const HudView& h = v.hud();
    if (h.gunListMoving) {
        holdFire();
        return;
    }
    if (tryGunList(v)) {
        return;
    }
    if (h.giftReady) {
        tapButton(v.giftButton());
        ++stats_.gifts;
        return;
    }
    // The queued throw has been played out by the time decide runs again, so grenade mode has no
    // further use.
    if (h.grenadeArmed) {
        tapButton(v.gunButton()); // back to the gun
        return;
    }
    if (h.shieldUp) {
        // The button that raised the shield is tapped again to lower it, once the deadline has
        // passed and no reload is running. A shield raised for a reload at frame 1000 is due at
        // 1045, but stays up until 1060 if the reload lasts that long.
        if (frame_ >= shieldUntil_ && !h.reloading) {
            tapButton(v.shieldButton());
        } else {
            holdFire();
        }
        return;
    }
    // The first of these that acts stops the others, so one decision queues one action only.
    if (tryAirSupport(v) || tryGrenade(v) || tryShield(v)) {
        return;
    }
    eng::Vec2 aim;
    const bool inSight = chooseAim(v, &aim);
    lastInSight_ = inSight ? frame_ : lastInSight_;
    // A target last seen at frame 500 is flushed out at 621 at the earliest, since the difference
    // must exceed 120.
    if (!inSight && frame_ - lastInSight_ > kHiddenPatience && tryFlushOut(v)) {
        return;
    }
    if (tryReload(v, inSight)) {
        return;
    }
    if (inSight) {
        shoot(v, aim);
    } else {
        holdFire();
    }
}

bool Fighter::tryGunList(const BattleView& v) {
    const HudView& h = v.hud();
    const int want = preferredGun();
    if (h.gunListOpen) {
        // An owned gun's button takes it and closes the list.
        tapButton(v.gunListButton(Game_Qiang_Type_Level[want].locked == 0 ? want : 0));
        if (want != h.gun) {
            ++stats_.gunChanges;
        }
        lastGunChange_ = frame_;
        return true;
    }
    // The gap of more than 60 frames keeps a change that did not take from being tried again on
    // every decision. While grenades are armed, decide's own step leads back to the gun first.
    if (want != h.gun && h.gun != kGrenadeGun && !h.reloading && frame_ - lastGunChange_ > 60) {
        tapButton(v.gunButton()); // opens the list
        lastGunChange_ = frame_;
        return true;
    }
    return false;
}

bool Fighter::tryAirSupport(const BattleView& v) {
    const HudView& h = v.hud();
    if (h.airSupport < 1 || frame_ - lastAir_ < kAirGap) {
        return false;
    }
    bool boss = false;
    for (const FieldObject& o : v.objects()) {
        boss = boss || o.isBoss();
    }
    // A boss lifts both conditions. Otherwise five enemies and two strikes in stock allow one
    // call, and the last strike stays for tryFlushOut.
    if (!boss && (h.enemiesOnField < kCrowd || h.airSupport <= kAirKept)) {
        return false;
    }
    tapButton(v.airButton());
    lastAir_ = frame_;
    ++stats_.airCalls;
    return true;
}

bool Fighter::tryGrenade(const BattleView& v) {
    const HudView& h = v.hud();
    // The last two grenades are left for tryFlushOut, which does not apply this limit.
    if (h.grenades <= kGrenadesKept || frame_ - lastGrenade_ < kGrenadeGap) {
        return false;
    }
    std::vector<eng::Vec2> soldiers;
    for (const FieldObject& o : v.objects()) {
        if (o.isSoldier()) {
            soldiers.push_back(bodyCentre(o));
        }
    }
    int bestCount = 0;
    eng::Vec2 bestPoint;
    // Each soldier is tried as the centre of a group and counts itself, its distance being 0. With
    // three in a row at x 100, 180 and 260, the outer ones count two and the middle one three, so
    // the grenade goes to the mean, 180.
    for (const eng::Vec2& s : soldiers) {
        int count = 0;
        eng::Vec2 sum(0, 0);
        for (const eng::Vec2& t : soldiers) {
            if (s.distance(t) <= kGroupRadius) {
                ++count;
                sum = sum + t;
            }
        }
        if (count > bestCount) {
            bestCount = count;
            bestPoint = sum * (1.0f / static_cast<float>(count));
        }
    }
    // A touch on a HUD button would not land on the field, so such a group is passed over.
    if (bestCount < kGroupSize || v.onHudButton(bestPoint)) {
        return false;
    }
    tapButton(v.grenadeButton()); // arm
    queue_.push_back({Touch::Down, bestPoint});
    queue_.push_back({Touch::Up, bestPoint});
    lastGrenade_ = frame_;
    ++stats_.grenades;
    return true;
}

// Enemies that no shot reaches (behind cover, or where the HUD covers them): a grenade or an
// air strike reaches them by area; without either, a shot at the body may break the cover.
bool Fighter::tryFlushOut(const BattleView& v) {
    const HudView& h = v.hud();
    const FieldObject* hidden = nullptr;
    for (const FieldObject& o : v.objects()) {
        if (o.isSoldier() || o.isBoss()) {
            hidden = &o;
            break;
        }
    }
    if (hidden == nullptr) {
        return false;
    }
    eng::Vec2 at = bodyCentre(*hidden);
    // Keeps the touch at least 20 units inside the 800 by 480 screen: a body centred at x 830 is
    // aimed at as 780.
    at.x = std::clamp(at.x, 20.0f, 780.0f);
    at.y = std::clamp(at.y, 20.0f, 460.0f);
    // Restarts the patience count even if nothing below can act, so attempts stay more than
    // kHiddenPatience frames apart.
    lastInSight_ = frame_;
    if (h.grenades > 0 && !v.onHudButton(at)) {
        tapButton(v.grenadeButton());
        queue_.push_back({Touch::Down, at});
        queue_.push_back({Touch::Up, at});
        lastGrenade_ = frame_;
        ++stats_.grenades;
        return true;
    }
    if (h.airSupport > 0 && frame_ - lastAir_ >= kAirGap) {
        tapButton(v.airButton());
        lastAir_ = frame_;
        ++stats_.airCalls;
        return true;
    }
    if (!v.onHudButton(at)) {
        shoot(v, at);
        return true;
    }
    return false;
}

bool Fighter::tryShield(const BattleView& v) {
    const HudView& h = v.hud();
    const bool usable =
        h.hasShieldButton && (g_GameDunOpen == 1 || (g_GameLevel == 0 && g_GameSmlLevel == 1));
    if (!usable) {
        return false;
    }
    // A reload leaves the gun silent anyway: without armour left, the shield covers it.
    if (h.reloading && h.armour < kLowArmour && h.enemiesOnField > 0) {
        tapButton(v.shieldButton());
        shieldUntil_ = frame_ + kShieldFrames / 2;
        ++stats_.shields;
        return true;
    }
    if (h.health >= kLowHealth) {
        return false;
    }
    bool incoming = false;
    for (size_t i = 0; i < v.objects().size(); ++i) {
        const FieldObject& o = v.objects()[i];
        eng::Vec2 p;
        // Counts a projectile only when neither zone 0 nor zone 1 shows an exposed point, which
        // means the gun has nothing to aim at there.
        incoming = incoming ||
                   (o.isProjectile() && !v.exposedPoint(i, 0, &p) && !v.exposedPoint(i, 1, &p));
    }
    if (!incoming) {
        return false;
    }
    tapButton(v.shieldButton());
    shieldUntil_ = frame_ + kShieldFrames;
    ++stats_.shields;
    return true;
}

bool Fighter::tryReload(const BattleView& v, bool targetInSight) {
    const HudView& h = v.hud();
    // A gun with magazine size 0 has to leave here, or its magazine of 0 would look empty on every
    // decision.
    if (h.gun == kSuperGun || h.gun == kGrenadeGun || h.reloading || h.magazineSize == 0) {
        return false;
    }
    const bool empty = h.magazine == 0;
    // With 30 rounds to a magazine, 14 left triggers a quiet reload (28 < 30) and 15 does not.
    const bool quietAndLow = !targetInSight && h.magazine * 2 < h.magazineSize;
    if (!empty && !quietAndLow) {
        return false;
    }
    tapButton(v.reloadButton());
    ++stats_.reloads;
    return true;
}

bool Fighter::chooseAim(const BattleView& v, eng::Vec2* aim) {
    const auto& objects = v.objects();
    // Missiles first: they hurt when they arrive.
    float lowest = 1e9f;
    bool found = false;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i].isMissile()) {
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            eng::Vec2 p;
            // The missile point nearest the bottom of the screen wins, whatever the order of the
            // objects.
            if (v.exposedPoint(i, k, &p) && p.y < lowest) {
                lowest = p.y;
                *aim = p;
                found = true;
                break;
            }
        }
    }
    if (found) {
        return true;
    }
    // The weak spot of the weakest enemy in sight, keeping the current target while it lasts.
    float bestScore = 1e9f;
    for (size_t i = 0; i < objects.size(); ++i) {
        const FieldObject& o = objects[i];
        if (!o.isSoldier() && !o.isBoss()) {
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            // On an armoured enemy only zone 0 is worth a shot.
            if (k > 0 && o.isArmoured()) {
                break;
            }
            eng::Vec2 p;
            if (!v.exposedPoint(i, k, &p)) {
                continue;
            }
            // The lowest score wins. Zone 0 on 300 hit points scores 300, while another zone on 50
            // scores 1050, so an open zone 0 normally goes first.
            float score = o.hp + (k == 0 ? 0.0f : 1000.0f);
            if (o.enemy == target_.get()) {
                score -= 500.0f;
            }
            if (score < bestScore) {
                bestScore = score;
                *aim = p;
                target_ = o.enemy;
                found = true;
            }
            // Only the first exposed zone of an enemy is scored.
            break;
        }
    }
    return found;
}

void Fighter::shoot(const BattleView& v, const eng::Vec2& aim) {
    const HudView& h = v.hud();
    if (h.reloading || (h.magazine == 0 && h.gun != kSuperGun)) {
        holdFire();
        return;
    }
    // An automatic gun fires while the finger stays down, so one press is counted and later
    // decisions only move the aim.
    if (fireModeOf(h.gun) == kFireAuto) {
        if (!input_.isDown()) {
            queue_.push_back({Touch::Down, aim});
            ++stats_.shots;
        } else {
            queue_.push_back({Touch::Move, aim});
        }
        return;
    }
    // A single-shot gun needs a lift before the next pull: a pull at frame 100 is lifted at 101,
    // and the next may come at 112.
    if (input_.isDown()) {
        queue_.push_back({Touch::Up, input_.where()});
        return;
    }
    if (frame_ - lastShot_ >= kSingleShotGap) {
        queue_.push_back({Touch::Down, aim});
        lastShot_ = frame_;
        ++stats_.shots;
    }
}

} // namespace bot
