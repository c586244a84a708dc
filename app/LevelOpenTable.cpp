/*
 * Keeps one table per game mode in static storage and picks the current one anew on each call, so
 * a mode change takes effect at once.
 */
#include "app/LevelOpenTable.h"

#include "app/GameData.h"

namespace {

constexpr int kScenes = 5;
constexpr int kLevels = 8;

// [0] the normal mode, [1] the second mode.
LevelOpenRows g_LevelOpen[2] = {{{1}}, {{1}}};

bool inTable(int s, int k) {
    return s >= 0 && s < kScenes && k >= 0 && k < kLevels;
}

} // namespace

LevelOpenRows& levelOpenTable() {
    return g_LevelOpen[NvWangMoShi_type != 0 ? 1 : 0];
}

void openLevel(int s, int k) {
    if (inTable(s, k)) {
        levelOpenTable()[s][k] = 1;
    }
}

int openLevelCount(int s) {
    if (!inTable(s, 0)) {
        return 0;
    }
    // Searches from the top, so gaps lower down do not matter: with entries 0 and 4 set the answer
    // is 5.
    for (int k = kLevels - 1; k >= 0; --k) {
        if (levelOpenTable()[s][k] == 1) {
            return k + 1;
        }
    }
    return 0;
}

void resetLevelOpenTable() {
    for (LevelOpenRows& table : g_LevelOpen) {
        for (auto& row : table) {
            for (int32_t& entry : row) {
                entry = 0;
            }
        }
        table[0][0] = 1;
    }
}
