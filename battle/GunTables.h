#pragma once
// The nine guns of the battle. Gun index g (the armory calls it gun g + 1).

/// Fire modes: 0 automatic (fires while the finger is down), 1 single shot per touch,
/// 2 shotgun (single touch, 20 pellets).
inline constexpr int kFireAuto = 0;
inline constexpr int kFireSingle = 1;
inline constexpr int kFireShotgun = 2;

/// Gun table row: fire mode, magazine, damage.
struct GunRow {
    int fireMode;
    int magazine;
    int damage;
};

inline constexpr GunRow kGunTable[9] = {
    {1, 10, 10}, {1, 15, 18}, {2, 20, 5},  {2, 20, 20}, {0, 30, 20},
    {0, 30, 24}, {0, 30, 28}, {0, 30, 33}, {0, 30, 30},
};

/// The super gun: its magazine never empties.
inline constexpr int kSuperGun = 8;
/// Current-gun value while grenades are armed.
inline constexpr int kGrenadeGun = 9;
/// Pellets of a shotgun shot and their spread (± pixels in x and y).
inline constexpr int kShotgunPellets = 20;
inline constexpr float kShotgunSpread = 60;
/// Spare rounds of every gun at the start of a battle.
inline constexpr int kSpareRoundsAtStart = 50;

/// Fire mode of gun g; guns outside 0 … 8 (the grenade) count as single shot.
constexpr int fireModeOf(int g) {
    return (g >= 0 && g < 9) ? kGunTable[g].fireMode : kFireSingle;
}
