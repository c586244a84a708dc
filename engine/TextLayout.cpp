#include "engine/TextLayout.h"

#include "engine/Log.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <unordered_map>

namespace eng {

namespace {

// Bitmaps larger than this are cut: no label of a 800 x 480 game needs more.
constexpr int kMaxBitmapSide = 2048;

// Ideographs and kana may break a line anywhere.
bool breaksAnywhere(std::uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

struct Placed {
    std::uint32_t cp;
    std::size_t font; // index into the font chain
    bool provided;    // false: no font has it, font 0 draws its "missing" box
    int x;            // pen position within the line
    int advance;
};

int lineWidth(const std::vector<Placed>& line) {
    // Trailing blanks do not count towards the width.
    for (size_t i = line.size(); i-- > 0;) {
        if (line[i].cp != ' ' && line[i].cp != '\t') {
            return line[i].x + line[i].advance;
        }
    }
    return 0;
}

// The font index for a character, or -1 when none has it.
int pick(GlyphSource& glyphs, std::size_t fonts, std::uint32_t cp) {
    for (std::size_t i = 0; i < fonts; ++i) {
        if (glyphs.provides(i, cp)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

void addCoverage(TextBitmap& out, int x, int y, std::uint8_t alpha) {
    if (alpha == 0 || x < 0 || y < 0 || x >= out.width || y >= out.height) {
        return;
    }
    std::uint8_t& da = out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + 3];
    da = static_cast<std::uint8_t>(alpha + da * (255 - alpha) / 255);
}

void layOutText(const TextRequest& request, const std::vector<std::string>& files,
                GlyphSource& glyphs, TextBitmap& out) {
    out = TextBitmap{};
    const std::size_t fonts = files.size();
    const int boxWidth = std::clamp(request.boxWidth, 0, kMaxBitmapSide);
    std::vector<std::vector<Placed>> lines(1);
    std::unordered_map<std::uint32_t, int> fontOf; // -1: no font has the character
    std::vector<bool> fontUsed(fonts, false);
    fontUsed[0] = true;
    int pen = 0;
    size_t lastBreak = 0; // glyphs [0, lastBreak) of the line may stay when it wraps
    bool wrapped = false; // the current line began at a wrap, not at '\n'
    for (std::uint32_t cp : decodeUtf8(request.text)) {
        if (cp == '\r') {
            continue;
        }
        if (cp == '\n') {
            lines.emplace_back();
            pen = 0;
            lastBreak = 0;
            wrapped = false;
            continue;
        }
        if (cp == '\t') {
            cp = ' ';
        }
        auto [it, added] = fontOf.try_emplace(cp, 0);
        if (added) {
            it->second = pick(glyphs, fonts, cp);
            if (it->second < 0) {
                logOnce("ttf-glyph:" + std::to_string(cp),
                        "no installed font has U+%04X; it shows as a box (install "
                        "fonts-droid-fallback or fonts-noto-cjk)",
                        static_cast<unsigned>(cp));
            }
        }
        const bool provided = it->second >= 0;
        const std::size_t fi = provided ? static_cast<std::size_t>(it->second) : 0;
        const int advance = glyphs.advance(fi, cp);
        std::vector<Placed>& line = lines.back();
        if (!line.empty() && line.back().font == fi) {
            pen += glyphs.kerning(fi, line.back().cp, cp);
        }
        bool blank = cp == ' ';
        if (boxWidth > 0 && !blank && !line.empty() && pen + advance > boxWidth) {
            // Wrap: at the last break opportunity, or before this glyph.
            size_t cut = lastBreak > 0 ? lastBreak : line.size();
            if (breaksAnywhere(cp)) {
                cut = line.size();
            }
            std::vector<Placed> moved(line.begin() + static_cast<long>(cut), line.end());
            line.erase(line.begin() + static_cast<long>(cut), line.end());
            while (!moved.empty() && moved.front().cp == ' ') {
                moved.erase(moved.begin());
            }
            lines.emplace_back();
            std::vector<Placed>& next = lines.back();
            pen = 0;
            for (Placed p : moved) {
                p.x = pen;
                pen += p.advance;
                next.push_back(p);
            }
            lastBreak = 0;
            wrapped = true;
        }
        std::vector<Placed>& cur = lines.back();
        if (blank && cur.empty() && wrapped) {
            continue; // a wrapped line does not start with a blank
        }
        cur.push_back({cp, fi, provided, pen, advance});
        fontUsed[fi] = true;
        pen += advance;
        if (blank || breaksAnywhere(cp)) {
            lastBreak = cur.size();
        }
    }

    // Line metrics cover every font used, so that fallback glyphs fit.
    int ascent = 0, descent = 0;
    for (std::size_t i = 0; i < fonts; ++i) {
        if (fontUsed[i]) {
            ascent = std::max(ascent, glyphs.ascent(i));
            descent = std::max(descent, glyphs.descent(i));
        }
    }
    int lineHeight = std::max(glyphs.lineSkip(0), ascent + descent);
    int widest = 0;
    for (const auto& line : lines) {
        widest = std::max(widest, lineWidth(line));
    }
    out.width = std::clamp(boxWidth > 0 ? boxWidth : widest, 1, kMaxBitmapSide);
    int textHeight = lineHeight * static_cast<int>(lines.size());
    out.height = std::clamp(std::max(textHeight, request.boxHeight), 1, kMaxBitmapSide);
    out.lineCount = static_cast<int>(lines.size());
    out.lineHeight = lineHeight;
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
        out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255; // white; coverage in alpha
    }

    int blockTop = 0;
    if (request.valign == TextVAlign::Center) {
        blockTop = std::max(0, (out.height - textHeight) / 2);
    } else if (request.valign == TextVAlign::Bottom) {
        blockTop = std::max(0, out.height - textHeight);
    }
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        int w = lineWidth(line);
        int left = 0;
        if (request.align == TextAlign::Center) {
            left = (out.width - w) / 2;
        } else if (request.align == TextAlign::Right) {
            left = out.width - w;
        }
        int baseline = blockTop + static_cast<int>(li) * lineHeight + ascent;
        for (const Placed& p : line) {
            out.glyphs.push_back(
                {p.cp, left + p.x, static_cast<int>(li), files[p.font], p.provided});
            if (p.cp != ' ') {
                glyphs.drawGlyph(p.font, p.cp, left + p.x, baseline, out);
            }
        }
    }
}

} // namespace eng
