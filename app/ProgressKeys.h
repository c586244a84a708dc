#pragma once
// Names of the stored level-progress keys, written by the level-complete screen and read by
// the level select. The normal mode uses the names as they stand; the second game mode
// (`NvWangMoShi_type` not 0) keeps its own progress under the same names followed by
// "_nvwang" ("game_level_count_nvwang", "g_GameSmlLevel3_nvwang", "xing12_count_nvwang").

#include <string>

/// "game_level_count": how many scenes are completed (0 … 4), for the current mode.
std::string sceneCountKey();

/// "g_GameSmlLevel<s+1>": how many levels of scene s (0 … 4) are completed, current mode.
std::string sceneProgressKey(int s);

/// "xing<n>_count" with n = k + 1 for scene 0 and 10 × s + k + 1 for scenes 1 … 4: the stars
/// of level k (0 … 7) of scene s, current mode.
std::string starKey(int s, int k);
