#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

/// Horizontal placement of the lines of a text inside its box.
enum class TextAlign { Left, Center, Right };
/// Vertical placement of the text block when the box is taller than the text.
enum class TextVAlign { Top, Center, Bottom };

/// What to draw: UTF-8 text in a font at a pixel size, optionally wrapped at a box width.
struct TextRequest {
    std::string text;  ///< UTF-8; '\n' breaks a line.
    std::string font;  ///< A family name ("Arial", "Helvetica" …) or a full path to a .ttf.
    int size = 12;     ///< Em size in pixels.
    int boxWidth = 0;  ///< Wrap width in pixels; 0 = no wrapping, lines as long as they are.
    int boxHeight = 0; ///< Minimum height in pixels; the bitmap grows to fit the text.
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
};

/// One drawn glyph of a laid-out text (for tests and tools).
struct TextGlyph {
    std::uint32_t codePoint = 0;
    int x = 0;            ///< Left of the glyph's cell, pixels from the bitmap's left.
    int line = 0;         ///< Line index.
    std::string fontFile; ///< The font that drew it (the requested one or a fallback).
    bool provided = true; ///< False when no installed font has it (drawn as a missing box).
};

/// A rendered text: white glyphs with coverage in alpha (straight alpha, rows from the top),
/// to be tinted by the label's colour.
struct TextBitmap {
    int width = 0;
    int height = 0;
    int lineCount = 0;
    int lineHeight = 0;
    std::vector<std::uint8_t> rgba;
    std::vector<TextGlyph> glyphs;
};

/// Lays out and renders TrueType text; implemented by a back end (engine/backend/sdl/).
class FontRenderer {
public:
    virtual ~FontRenderer() = default;
    /// The font file a family name or a font path maps to; "" when nothing usable is installed.
    virtual std::string resolveFontFile(const std::string& name) = 0;
    /// Lays out and renders a text (UTF-8, decoded by eng::decodeUtf8); characters the font
    /// lacks come from fallback fonts. False (logged once) when no font can be opened; an
    /// empty text gives a bitmap of the box size (at least 1 x 1) and true.
    virtual bool renderText(const TextRequest& request, TextBitmap& out) = 0;
    /// Closes the fonts opened so far (they reopen on demand).
    virtual void closeFonts() = 0;
};

} // namespace eng
