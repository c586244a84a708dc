#pragma once
// The level-open table shared by the level select and the level-complete screen.

#include <cstdint>

/// Entry [s][k] = 1 means that level k of scene s has been the highest open level at some
/// moment of this run. Kept in memory only; entries are set, never cleared. Each game mode
/// (`NvWangMoShi_type` 0 or not) has its own table, so one mode's progress never opens the
/// other's levels.
using LevelOpenRows = int32_t[5][8];

/// The table of the game mode chosen now (`NvWangMoShi_type`). Lives until the host starts the game
/// again.
LevelOpenRows& levelOpenTable();

/// Marks level k of scene s open in the current mode's table; indices outside 0 … 4 and
/// 0 … 7 are ignored.
void openLevel(int s, int k);

/// How many levels of scene s are open in the current mode's table: 1 + the highest k set,
/// 0 when none is (or s is outside 0 … 4).
int openLevelCount(int s);

/// Puts both tables back to the start of a run: only level 0 of scene 0 open. Hosts call it
/// through resetGameData before each start of the game.
void resetLevelOpenTable();
