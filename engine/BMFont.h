#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

/// One glyph of a bitmap font: where it sits on its page (texels, origin top left) and how
/// it is placed relative to the pen (offsets down from the line top, advance to the right).
struct BMFontGlyph {
    std::uint32_t id = 0; ///< Unicode code point.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
    int page = 0; ///< Index into BMFont::pages.
};

/// The description of an AngelCode bitmap font (.fnt, text or XML form): glyphs, pages and
/// kerning pairs. A plain value; it names its page images but does not load them.
struct BMFont {
    std::string face;               ///< Face name of the info line ("" when absent).
    int size = 0;                   ///< Nominal size of the info line.
    int lineHeight = 0;             ///< Distance between two lines, in texels.
    int base = 0;                   ///< Distance from the line top to the baseline.
    int scaleW = 0;                 ///< Page width the file declares.
    int scaleH = 0;                 ///< Page height the file declares.
    std::vector<std::string> pages; ///< Page image file names, by page id, as written.
    std::unordered_map<std::uint32_t, BMFontGlyph> glyphs;           ///< Glyphs by code point.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> kernings; ///< Extra advance.

    /// The glyph of `codePoint`, or null when the font lacks it.
    const BMFontGlyph* glyph(std::uint32_t codePoint) const;
    /// The kerning amount between `first` and the following `second` (0 when none).
    int kerning(std::uint32_t first, std::uint32_t second) const;

    /// Parses a font description. Returns the font, or nothing with `error` (if given) set to
    /// a line-numbered reason: no common line, no page, a missing page id, or a binary file.
    /// Unknown lines and keys are skipped; glyphs on a page that does not exist are dropped.
    static std::optional<BMFont> parse(std::string_view text, std::string* error = nullptr);
};

} // namespace eng
