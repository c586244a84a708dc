#pragma once
// Every battle effect kind with what it needs to show itself (its picture, variant, scale,
// value and the place the game shows it at): the screenshot tour pictures them, the damaged
// content sweep plays them.

#include "app/GameData.h"
#include "battle/EffectSprite.h"
#include "engine/Geometry.h"

namespace bulwark::test {

struct EffectCase {
    int kind;
    const char* picture; ///< name format for the kinds that show a numbered picture
    int variant;
    float scale;
    int value;
    int frames; ///< frames it runs before it shows what it is
};

inline constexpr EffectCase kEffects[] = {
    {0, nullptr, 0, 1, 0, 10},          {1, nullptr, 0, 1, 0, 15},
    {2, nullptr, 0, 1, 0, 8},           {3, nullptr, 0, 1, 0, 10},
    {4, nullptr, 0, 1, 0, 10},          {5, nullptr, 0, 1, 0, 30},
    {6, nullptr, 0, 1, 0, 20},          {10, "npc_tong_%d.png", 0, 0.8f, 100, 20},
    {11, nullptr, 0, 0.55f, 0, 40},     {12, "npc_xue_%d.png", 1, 0.2f, 70, 20},
    {13, nullptr, 0, 0.6f, 0, 60},      {14, nullptr, 0, 1, 0, 10},
    {15, "dj_gun_%d.png", 4, 0, 0, 20}, {19, nullptr, 0, 1, 0, 10},
    {20, nullptr, 0, 1, 0, 20},         {22, nullptr, 0, 1, 0, 10},
    {23, nullptr, 0, 0.5f, 0, 5},       {24, nullptr, 0, 1, 0, 20},
    {25, nullptr, 0, 1, 0, 60},         {26, nullptr, 0, 1, 0, 20},
    {28, nullptr, 0, 1, 0, 20},         {29, nullptr, 0, 0.7f, 3, 20},
    {30, nullptr, 0, 1, 0, 40},         {31, nullptr, 0, 1, 0, 90},
    {32, nullptr, 0, 1, 0, 70},         {33, nullptr, 0, 1, 0, 60},
};

/// The effect of a case at the place the game shows its kind at (null when it is not made);
/// sets what the kind shows (the combo count, the gift's coins). The caller adds it.
inline EffectSprite* createEffectCase(const EffectCase& c) {
    const eng::Vec2 at = c.kind == 14   ? eng::Vec2(400, 0)
                         : c.kind == 13 ? eng::Vec2(1000, 420)
                         : c.kind == 28 ? eng::Vec2(580, 390)
                         : c.kind == 31 ? eng::Vec2(1600, 300)
                                        : eng::Vec2(400, 240);
    if (c.kind == 28) {
        g_GameCarom = 7;
    }
    if (c.kind == 30) {
        g_tsMoney = 200; // the timed gift the banner announces
    }
    return c.picture != nullptr
               ? EffectSprite::creatEffectSprite(c.kind, c.picture, c.variant, at, c.scale, c.value)
               : EffectSprite::creatEffectSprite(c.kind, at, c.scale, c.value);
}

} // namespace bulwark::test
