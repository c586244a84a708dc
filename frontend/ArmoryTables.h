#pragma once
// Constant tables of the armory screen (EqutLayer): the carousel guns, their attribute bars,
// the super-gun pieces, the items and the offers of the day. Guns are numbered as the armory
// shows them, 1 … 8 (record index gun − 1); items 2 … 5.

#include <cstdint>

namespace armory {

/// Carousel guns 1 … 8; the ninth (the super gun) is collected, not shown in the carousel.
inline constexpr int kCarouselGuns = 8;
/// Highest upgrade level of a gun.
inline constexpr int kMaxGunLevel = 10;
/// Index of the super gun in `Game_Qiang_Type_Level`.
inline constexpr int kSuperGunIndex = 8;

/// Attribute bar targets A/B/C of carousel gun n (row n − 1) at level index 0 … 9.
struct BarTargets {
    int32_t a, b, c;
};
// clang-format off
inline constexpr BarTargets kBarTargets[kCarouselGuns][kMaxGunLevel] = {
    {{10,15,60},{12,17,62},{14,19,64},{16,21,66},{19,23,68},{22,25,70},{26,27,72},{31,29,74},{37,31,76},{44,33,78}},
    {{14,20,65},{16,22,67},{19,24,69},{22,26,71},{26,28,73},{31,30,75},{37,32,77},{44,34,79},{52,36,81},{62,38,83}},
    {{8,10,15},{9,12,17},{10,14,19},{11,16,21},{12,18,23},{13,20,25},{15,22,27},{17,24,29},{19,26,31},{22,28,33}},
    {{10,10,15},{12,11,17},{14,12,19},{16,13,21},{19,14,23},{22,15,25},{26,16,27},{31,17,29},{37,18,31},{44,19,33}},
    {{19,60,60},{22,61,62},{26,62,64},{31,63,66},{37,64,68},{44,65,70},{52,66,72},{62,67,74},{74,68,76},{88,69,78}},
    {{26,65,65},{31,67,66},{37,69,67},{44,71,68},{52,73,69},{62,75,70},{74,77,71},{88,79,72},{105,81,73},{126,83,74}},
    {{37,80,30},{44,81,35},{52,82,40},{62,83,45},{74,84,50},{88,85,55},{105,86,60},{126,87,65},{151,88,70},{181,89,75}},
    {{52,85,35},{62,86,40},{74,87,45},{88,88,50},{105,89,55},{126,90,60},{151,91,65},{181,92,70},{217,93,75},{260,94,80}},
};
// clang-format on

/// Rounds in the magazine of gun record index 0 … 8, before its magazine bonus (the battle's
/// gun table; the armory shows it as the magazine figure).
inline constexpr int32_t kGunMagazine[9] = {10, 15, 20, 20, 30, 30, 30, 30, 30};

/// Carousel gun n (index n − 1): its picture and small icon, the name plate, the icon's scale
/// in its carousel frame.
struct CarouselGun {
    const char* picture;
    const char* namePlate;
    float iconScale;
};
inline constexpr CarouselGun kCarousel[kCarouselGuns] = {
    {"qiang1.png", "usp.png", 0.76f},   {"qiang2.png", "desert-eagle.png", 0.75f},
    {"qiang3.png", "m3.png", 0.62f},    {"qiang4.png", "m870.png", 0.56f},
    {"qiang5.png", "mp7.png", 0.66f},   {"qiang6.png", "ump45.png", 0.66f},
    {"qiang7.png", "ak47s.png", 0.58f}, {"qiang8.png", "m1.png", 0.62f},
};

/// Gun-part overlay p (1 … 10) that super-gun piece k (1 … 10, index k − 1) shows.
inline constexpr int kPieceOverlay[10] = {2, 4, 6, 7, 10, 1, 3, 5, 9, 8};

/// The items of the item tab, numbered 2 … 5 (index item − 2).
enum Item { kNoItem = 0, kFirstAid = 2, kShield = 3, kBodyArmour = 4, kMagazine = 5 };
struct ItemRow {
    int32_t priceCell; ///< index into level_money
    float buttonX, buttonY, buttonScale;
    const char* icon;
    float iconX, iconY, iconScale;
    const char* namePlate;
    float plateX, plateY;
};
inline constexpr ItemRow kItems[4] = {
    {80, 1600, 330, 1.0f, "yaobao.png", 54, 30, 0.56f, "name_yaobao.png", -95, 164},
    {90, 742, 112, 0.7f, "dunpai.png", 54, 29, 0.54f, "name_dun.png", -95, 164},
    {100, 582, 112, 0.7f, "fangdanyi.png", 54, 32, 0.53f, "name_at2.png", -95, 164},
    {110, 1662, 112, 0.7f, "danjia.png", 54, 30.5f, 0.65f, "name_danjia.png", -144, 151},
};
/// The row of item i (2 … 5).
constexpr const ItemRow& itemRow(int item) {
    return kItems[item - kFirstAid];
}

/// Offer tiers 0 … 4 (the stored "ZheKou"): the price in percent, the badge, the two guns on
/// offer while locked, the item on offer.
struct OfferTier {
    int32_t percent;
    const char* badge;
    int gunA, gunB;
    int item;
};
inline constexpr OfferTier kOfferTiers[5] = {
    {85, "8_5zhe.png", 2, 3, kFirstAid}, {70, "7zhe.png", 2, 3, kFirstAid},
    {75, "7_5zhe.png", 3, 4, kShield},   {80, "8zhe.png", 5, 6, kBodyArmour},
    {85, "8_5zhe.png", 7, 8, kMagazine},
};

/// The four badges of a set, in the order a visible one decides the discount, with its percent.
struct Badge {
    const char* image;
    int32_t percent;
};
inline constexpr Badge kBadges[4] = {
    {"7zhe.png", 70}, {"7_5zhe.png", 75}, {"8zhe.png", 80}, {"8_5zhe.png", 85}};

} // namespace armory
