#pragma once
// The animation sets of the battle, one builder per group of kinds.
#include "AnimSheet.h"

namespace content::anim {

/// Soldier classes 1 ... 4 (npc1 ... npc4): actions 0 idle, 1 and 4 attack, 2 death, 3 fast
/// walk, 5 hit, 6 alternative walk, 7 slow walk; rectangles 0 head, 1 chest, 2 hips, 3 legs.
Sheet soldierSheet(int cls);
/// Bosses 11 ... 15 (npc11 ... npc15) with the actions and rectangles their behaviours use.
Sheet bossSheet(int kind);
/// Cover objects (npc100): one action per variant, destructible ones named "baozha".
Sheet coverSheet();
/// The player's weapon (npc200): 2g idle and 2g + 1 firing for guns 0 ... 8, 18/19 grenades.
Sheet weaponSheet();
/// Projectiles 300 ... 304 (npc300 ... npc304), rectangles 0 ... 3.
Sheet projectileSheet(int kind);

} // namespace content::anim
