#pragma once
// Constant tables shared by the armory, the achievements screen and the in-battle shop.

#include <cstdint>

/// An integer point of the 800 × 480 design space.
struct IntPoint {
    int32_t x; ///< design-space x, from the left
    int32_t y; ///< design-space y, from the bottom
};

/// Prices in coins, twelve rows of ten. Rows 0 … 8 are guns 1 … 9: [0] the gun's price,
/// [1 … 9] the upgrades from level 1 → 2 … 9 → 10. Rows 9 … 11 hold only [0], the shield,
/// body-armour and magazine items. The first-aid item is priced at row 8 [0].
// clang-format off
inline constexpr int32_t level_money[120] = {
    0,     50,  100, 150,  250,  400,  650,  1050,  1700,  2750,  //
    10000, 100, 200, 300,  500,  800,  1300, 2100,  3400,  5500,  //
    20000, 200, 300, 500,  800,  1300, 2100, 3400,  5500,  8900,  //
    30000, 250, 400, 650,  1050, 1700, 2750, 4450,  7200,  11650, //
    40000, 300, 500, 800,  1300, 2100, 3400, 5500,  8900,  14400, //
    50000, 350, 600, 950,  1550, 2500, 4050, 6550,  10600, 17150, //
    60000, 400, 700, 1100, 1800, 2900, 4700, 7600,  12300, 19900, //
    70000, 450, 800, 1250, 2050, 3300, 5350, 8650,  14000, 22650, //
    80000, 500, 900, 1400, 2300, 3700, 6000, 9700,  15700, 25400, //
    50000, 0,   0,   0,    0,    0,    0,    0,     0,     0,     //
    20000, 0,   0,   0,    0,    0,    0,    0,     0,     0,     //
    10000, 0,   0,   0,    0,    0,    0,    0,     0,     0,     //
};
// clang-format on

/// Grey slot and piece icon of super-gun piece k (1 … 10), at index k − 1.
inline constexpr IntPoint NbQiang_HuiKuang_pos[10] = {
    {570, 304}, {617, 304}, {664, 304}, {711, 304}, {758, 304},
    {570, 167}, {617, 167}, {664, 167}, {711, 167}, {758, 167},
};

/// Gun-part overlay p (1 … 10) on the super-gun silhouette, at index p − 1.
inline constexpr IntPoint NbQiang_Sui_pos[10] = {
    {577, 215}, {607, 220}, {632, 226}, {673, 233}, {697, 242},
    {709, 265}, {714, 251}, {728, 229}, {730, 245}, {758, 252},
};

/// Coin reward of achievement k (1 … 23) at index k − 1; the 24th entry is not used.
inline constexpr int32_t jinbi_num_font[24] = {
    100,   200,  300,  500,  1000, 2000, 2500,  3000,  5000,  10000, 10000, 10000,
    20000, 5000, 1000, 2000, 1000, 5000, 20000, 10000, 20000, 30000, 40000, 50000,
};
