#pragma once
// Prices and prompt texts of the buys made with coins inside a battle (the confirmation box
// and the HUD that opens it).

#include <cstdint>

/// Price of gun index 0 … 8 bought in battle; gun 0 is owned from the start (never charged).
/// The super gun's early unlock in the armory charges entry 8.
inline constexpr int32_t kInBattleGunPrice[9] = {5000,  10000, 20000, 30000, 40000,
                                                 50000, 60000, 70000, 80000};
/// Price of the shield bought in battle.
inline constexpr int32_t kShieldPrice = 20000;
/// Index of the super gun (its early unlock uses its price and prompt).
inline constexpr int kSuperGunIndex = 8;

/// Buy prompt texts: index = gun index 0 … 8, then 9 for the shield.
inline constexpr const char* kBuyPromptText[10] = {
    "Cost 5000 coins to buy this weapon?",  "Cost 10000 coins to buy this weapon?",
    "Cost 20000 coins to buy this weapon?", "Cost 30000 coins to buy this weapon?",
    "Cost 40000 coins to buy this weapon?", "Cost 50000 coins to buy this weapon?",
    "Cost 60000 coins to buy this weapon?", "Cost 70000 coins to buy this weapon?",
    "Cost 80000 coins to buy this weapon?", "Cost 20000 coins to buy shield?",
};
/// Index of the shield's prompt text and toast id.
inline constexpr int kShieldToast = 9;
/// Toast id of the armory's early unlock of the super gun.
inline constexpr int kSuperGunUnlockToast = 23;
