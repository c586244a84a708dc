#pragma once
// The level tables of the battle: which soldier classes a level sends and how many, how its
// soldiers behave and how strong they are, the cover objects of each scene and the bosses.
// Row r = g_GameLevel × 8 + g_GameSmlLevel.

#include <algorithm>

/// Level kinds of the class table.
inline constexpr int kOrdinaryLevel = 0;
inline constexpr int kTargetLevel = 2;

/// One row of the class table: the level kind, then the weights of classes 1, 2, 3, 4.
struct LevelClassRow {
    int kind;
    int w1, w2, w3, w4;
};

// Levels 5 and 6 of every scene are target levels.
inline constexpr LevelClassRow kLevelClasses[40] = {
    // scene 0
    {0, 100, 0, 0, 0},
    {0, 90, 5, 5, 0},
    {0, 90, 10, 0, 0},
    {0, 88, 10, 2, 0},
    {0, 86, 10, 4, 0},
    {2, 84, 6, 10, 0},
    {2, 0, 0, 100, 0},
    {0, 82, 10, 8, 0},
    // scene 1
    {0, 80, 12, 8, 0},
    {0, 77, 14, 9, 0},
    {0, 74, 16, 10, 0},
    {0, 71, 18, 11, 0},
    {0, 68, 20, 12, 0},
    {2, 65, 22, 13, 0},
    {2, 0, 0, 100, 0},
    {0, 62, 24, 14, 0},
    // scene 2
    {0, 60, 26, 14, 0},
    {0, 57, 28, 15, 0},
    {0, 54, 30, 16, 0},
    {0, 51, 32, 17, 0},
    {0, 48, 34, 18, 0},
    {2, 45, 36, 19, 0},
    {2, 0, 0, 100, 0},
    {0, 42, 38, 20, 0},
    // scene 3
    {0, 60, 26, 14, 2},
    {0, 57, 28, 15, 3},
    {0, 54, 30, 16, 4},
    {0, 51, 32, 17, 5},
    {0, 48, 34, 18, 6},
    {2, 45, 36, 19, 7},
    {2, 0, 0, 100, 0},
    {0, 42, 38, 20, 8},
    // scene 4
    {0, 57, 20, 14, 9},
    {0, 53, 22, 15, 10},
    {0, 49, 24, 16, 11},
    {0, 45, 26, 17, 12},
    {0, 41, 28, 18, 13},
    {2, 37, 30, 19, 14},
    {2, 0, 0, 100, 0},
    {0, 33, 32, 20, 15},
};

/// Per-level behaviour record: (unused, unused, attack-1 threshold A1, attack-2 threshold A2,
/// walk threshold W, attack time T, level count). The count is the soldiers an ordinary level
/// sends, the targets of a target level, −1 on a boss level.
struct LevelBehaviourRow {
    int unused0, unused1;
    int A1, A2, W, T;
    int count;
};

inline constexpr LevelBehaviourRow kLevelBehaviour[40] = {
    // scene 0
    {0, 0, 98, 95, 10, 50, 5},
    {0, 0, 95, 90, 10, 50, 15},
    {0, 0, 95, 90, 10, 50, -1},
    {0, 0, 94, 88, 10, 50, 53},
    {0, 0, 94, 88, 10, 50, 54},
    {0, 0, 100, 88, 10, 50, 2},
    {0, 0, 93, 86, 9, 50, 5},
    {0, 0, 93, 86, 9, 50, -1},
    // scene 1
    {0, 0, 95, 85, 50, 150, 58},
    {0, 0, 95, 85, 50, 150, 59},
    {0, 0, 95, 85, 50, 150, 60},
    {0, 0, 95, 85, 50, 150, 61},
    {0, 0, 95, 85, 50, 150, 62},
    {0, 0, 95, 85, 50, 150, 4},
    {0, 0, 95, 85, 50, 150, 10},
    {0, 0, 95, 85, 50, 150, -1},
    // scene 2
    {0, 0, 95, 85, 50, 150, 66},
    {0, 0, 95, 85, 50, 150, 67},
    {0, 0, 95, 85, 50, 150, 68},
    {0, 0, 95, 85, 50, 150, 69},
    {0, 0, 95, 85, 50, 150, 70},
    {0, 0, 95, 85, 50, 150, 7},
    {0, 0, 95, 85, 50, 150, 15},
    {0, 0, 95, 85, 50, 150, -1},
    // scene 3
    {0, 0, 95, 85, 50, 150, 74},
    {0, 0, 95, 85, 50, 150, 75},
    {0, 0, 95, 85, 50, 150, 76},
    {0, 0, 95, 85, 50, 150, 77},
    {0, 0, 95, 85, 50, 150, 78},
    {0, 0, 95, 85, 50, 150, 12},
    {0, 0, 95, 85, 50, 150, 20},
    {0, 0, 95, 85, 50, 150, -1},
    // scene 4
    {0, 0, 95, 85, 50, 150, 82},
    {0, 0, 95, 85, 50, 150, 83},
    {0, 0, 95, 85, 50, 150, 84},
    {0, 0, 95, 85, 50, 150, 85},
    {0, 0, 95, 85, 50, 150, 86},
    {0, 0, 95, 85, 50, 150, 15},
    {0, 0, 95, 85, 50, 150, 30},
    {0, 0, 95, 85, 50, 150, -1},
};

/// Per-level enemy row: (health, damage per mille) of soldier classes 1 … 4. With
/// k = max(10, r + 8) it is (k, 1, 10k, 2, 5k, 5, 5k, 10).
struct LevelEnemyRow {
    float hp1, dmg1, hp2, dmg2, hp3, dmg3, hp4, dmg4;
};

constexpr LevelEnemyRow levelEnemyRow(int r) {
    const float k = static_cast<float>(std::max(10, r + 8));
    return {k, 1, 10 * k, 2, 5 * k, 5, 5 * k, 10};
}

/// Health of soldier class `cls` (1 … 4) on level row r.
constexpr float soldierHealth(int r, int cls) {
    const LevelEnemyRow row = levelEnemyRow(r);
    const float hp[4] = {row.hp1, row.hp2, row.hp3, row.hp4};
    return hp[std::clamp(cls, 1, 4) - 1];
}

/// Damage per mille of full health of soldier class `cls` (1 … 4) on level row r.
constexpr float soldierDamage(int r, int cls) {
    const LevelEnemyRow row = levelEnemyRow(r);
    const float dmg[4] = {row.dmg1, row.dmg2, row.dmg3, row.dmg4};
    return dmg[std::clamp(cls, 1, 4) - 1];
}

/// Cover choices of a scene: (scale, SPX action) × 4.
struct CoverChoice {
    float scale;
    int action;
};

inline constexpr CoverChoice kCoverTable[5][4] = {
    {{0.6f, 14}, {0.9f, 3}, {0.9f, 6}, {0.9f, 9}},  {{0.8f, 0}, {0.9f, 16}, {0.8f, 17}, {0.8f, 17}},
    {{0.6f, 14}, {0.9f, 16}, {0.8f, 0}, {0.9f, 9}}, {{0.8f, 0}, {0.6f, 14}, {0.9f, 6}, {0.9f, 9}},
    {{0.6f, 0}, {0.9f, 3}, {0.9f, 6}, {0.9f, 9}},
};

/// Boss health on the last level (7) of each scene.
inline constexpr float kBossHealth[5] = {1000, 2000, 5000, 10000, 10000};

/// A boss entrance: the level, the boss kind, its x, its y range (lo == hi: fixed), its scale
/// and the story shown when it arrives.
struct BossEntrance {
    int scene, level;
    int kind;
    float x, yLow, yHigh;
    float scale;
    int story;
};

inline constexpr BossEntrance kBossEntrances[6] = {
    {0, 2, 13, 1000, 250, 300, 0.7f, 2},  {0, 7, 12, 1000, 80, 180, 0.85f, 5},
    {1, 7, 13, 1000, 250, 300, 0.7f, 8},  {2, 7, 15, 1000, 120, 180, 0.7f, 11},
    {3, 7, 13, 1000, 250, 300, 0.7f, 14}, {4, 7, 14, 400, 190, 190, 0.7f, 17},
};

/// Level row of (scene, level), clamped into the table.
constexpr int levelRow(int scene, int level) {
    return std::clamp(scene, 0, 4) * 8 + std::clamp(level, 0, 7);
}
