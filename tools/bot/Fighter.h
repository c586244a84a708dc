#pragma once
// The bot's battle play, one frame at a time: it picks the gun it likes best, aims at weak
// spots that nothing covers, fires by the gun's trigger, reloads in quiet moments, throws
// grenades into groups, calls air support against crowds and bosses, raises the shield when
// low on health under fire, and takes the coin gift. Everything goes through BotInput.

#include "battle/Enemy.h"
#include "engine/Geometry.h"
#include "engine/Object.h"

#include <deque>

namespace bot {

class BattleView;
class BotInput;

/// Counts of what the fighter did in one battle.
struct FightStats {
    int shots = 0;    ///< trigger pulls (auto guns: presses)
    int grenades = 0; ///< grenades thrown
    int airCalls = 0; ///< air-support calls
    int shields = 0;  ///< shield raises
    int reloads = 0;  ///< reloads asked for by hand
    int gunChanges = 0;
    int gifts = 0;
};

class Fighter {
public:
    explicit Fighter(BotInput& input) : input_(input) {}

    /// Plays one frame of the battle shown now: decides and touches; the caller then runs
    /// the frame.
    void tick();
    /// Forgets the battle (call when a new one starts).
    void reset();
    const FightStats& stats() const { return stats_; }

    /// The gun index the fighter prefers among those owned.
    static int preferredGun();

private:
    enum class Touch { Down, Move, Up };
    struct Event {
        Touch touch;
        eng::Vec2 at;
    };
    void decide(const BattleView& v);
    void tapButton(const eng::Vec2& at);
    bool tryGunList(const BattleView& v);
    bool tryGrenade(const BattleView& v);
    bool tryAirSupport(const BattleView& v);
    bool tryShield(const BattleView& v);
    bool tryFlushOut(const BattleView& v);
    bool tryReload(const BattleView& v, bool targetInSight);
    void shoot(const BattleView& v, const eng::Vec2& aim);
    void holdFire();
    bool chooseAim(const BattleView& v, eng::Vec2* aim);

    BotInput& input_;
    std::deque<Event> queue_;
    FightStats stats_;
    long frame_ = 0;
    long lastShot_ = -100;
    long lastGrenade_ = -1000;
    long lastAir_ = -1000;
    long shieldUntil_ = 0;
    long lastGunChange_ = -1000;
    long lastInSight_ = 0;
    // Held, so that its address cannot come back as another enemy while it is remembered.
    eng::Ref<Enemy> target_;
};

} // namespace bot
