#pragma once

#include "engine/backend/FontRenderer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

/// What a font back end gives the text layout: a chain of fonts opened at one pixel size,
/// the requested font first, then the fallbacks. A font that failed to open provides nothing.
/// Metrics are in whole pixels.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    /// Whether font `font` has a glyph for the character.
    virtual bool provides(std::size_t font, std::uint32_t cp) = 0;
    /// How far the pen moves after the glyph (0 when unknown).
    virtual int advance(std::size_t font, std::uint32_t cp) = 0;
    /// The kerning between two glyphs of one font.
    virtual int kerning(std::size_t font, std::uint32_t left, std::uint32_t right) = 0;
    /// Pixels above the baseline / below it (positive) / between two baselines.
    virtual int ascent(std::size_t font) = 0;
    virtual int descent(std::size_t font) = 0;
    virtual int lineSkip(std::size_t font) = 0;
    /// Adds the glyph's coverage to `out` (addCoverage), the pen at penX on the baseline at
    /// baselineY (rows from the top).
    virtual void drawGlyph(std::size_t font, std::uint32_t cp, int penX, int baselineY,
                           TextBitmap& out) = 0;
};

/// Lays a text out in lines (wrapped at the box width at blanks, or anywhere between
/// ideographs; '\n' breaks a line), aligned in the box, and draws it: each character with the
/// first font of the chain that has it, else font 0's missing box (logged once per character).
/// `files` names the fonts of the chain (font 0 must be open). Bitmaps are cut at 2048 pixels
/// a side.
void layOutText(const TextRequest& request, const std::vector<std::string>& files,
                GlyphSource& glyphs, TextBitmap& out);

/// Adds glyph coverage `alpha` at (x, y) of a text bitmap, clipped to it: how every glyph
/// pixel is composited over the ones already drawn.
void addCoverage(TextBitmap& out, int x, int y, std::uint8_t alpha);

} // namespace eng
