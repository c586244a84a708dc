#pragma once
// A non-negative integer shown with digit images cut from one picture strip (ten glyphs,
// 0 … 9 from left to right, each digit width wide). The armory shows prices, levels and
// counts with it, every frame.

#include "engine/Layer.h"

namespace eng {
class Sprite;
} // namespace eng

/// Fifteen digit sprites made once by InitAttribute; SetNumber allocates nothing, it only
/// changes which sprites show, where and which cell of the strip. The group of digits is
/// centred on x = digit width (the units digit at start = digit width × count / 2).
class CFontNumber : public eng::Layer {
public:
    static constexpr int kDigitSprites = 15;

    /// Prefer FontNumber; public so that callers with other digit sizes can construct, call
    /// InitAttribute and then set digitWidth and digitHeight.
    CFontNumber() = default;
    /// A new node (autoreleased) for the strip picture file; null when the file is missing.
    static CFontNumber* FontNumber(const char* file);

    /// Builds the fifteen sprites from the picture file and shows 0; 1 on success, 0 when the
    /// picture cannot be loaded (nothing is built then).
    int InitAttribute(const char* file);
    /// Shows n (a negative n counts as 0).
    void SetNumber(int n);
    /// Shows digit (mod 10) on the sprite at position (0 = units).
    void SetOnceNumber(int digit, int position);

    /// The sprite at position 0 … 14 (0 = units), or null.
    eng::Sprite* digitSprite(int position) const;

    eng::Sprite* digitSprites[kDigitSprites] = {}; ///< children of this node
    float stripWidth = 0;                          ///< texture rectangle size of sprite 0
    float stripHeight = 0;
    int digitWidth = 0;  ///< one digit's width (strip width / 10); callers may overwrite
    int digitHeight = 0; ///< one digit's height (strip height); callers may overwrite
};
