/*
 * Turns a text request into a white bitmap with glyph coverage in alpha, using SDL_ttf on
 * installed system fonts. A request's font name is mapped to a file, which heads a chain of
 * fallback fonts; each character takes the first font in the chain that has it. Characters are
 * first placed into lines, which fixes the bitmap's size, and only then drawn. Opened fonts stay
 * in a shared cache by path and size until closeFonts empties it, so repeated labels don't reopen
 * files.
 */
#include "engine/backend/sdl/SdlFont.h"

#include "engine/Log.h"
#include "engine/Utf8.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unordered_map>

namespace eng::sdl {

namespace {

// Bitmaps larger than this are cut: no label of a 800 x 480 game needs more.
constexpr int kMaxBitmapSide = 2048;

// Each list is tried from the top and the first file present wins, so the order is the order of
// preference.
const char* const kSans[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
const char* const kSansBold[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
const char* const kSerif[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
};
const char* const kMono[] = {
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};
// Tried in order for characters the chosen font lacks.
const char* const kFallbacks[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf",
};

// stat follows symbolic links, so a link to a font counts; a directory or a dangling link does
// not.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The array is taken by reference so that its length N is deduced. Gives "" when no listed file is
// there.
template <size_t N> std::string firstExisting(const char* const (&list)[N]) {
    for (const char* p : list) {
        if (fileExists(p)) {
            return p;
        }
    }
    return "";
}

std::string lower(std::string s) {
    for (char& c : s) {
        // tolower is undefined for negative values, and UTF-8 bytes above 127 are negative where
        // char is signed, hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    // The size test must come first: for a shorter string, `s.size() - n` would wrap round to a
    // huge offset.
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool ttfReady() {
    // The static runs the start-up once; its result is kept, so a failed start is not tried again
    // and later calls just return false.
    static bool ok = [] {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            log("SDL_ttf cannot start: %s", TTF_GetError());
            return false;
        }
        return true;
    }();
    return ok;
}

std::map<std::pair<std::string, int>, TTF_Font*>& openFonts() {
    static std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    return fonts;
}

// The cache owns the fonts, so callers must not close what they get.
TTF_Font* openFont(const std::string& path, int size) {
    auto& fonts = openFonts();
    auto key = std::make_pair(path, size);
    auto it = fonts.find(key);
    if (it != fonts.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) {
        logOnce("ttf:" + path, "cannot open font '%s': %s", path.c_str(), TTF_GetError());
    }
    // A failure is stored too, as null, so a bad file is not opened again for every label until
    // closeFonts clears the map.
    fonts[key] = font;
    return font;
}

// Ideographs and kana may break a line anywhere.
bool breaksAnywhere(std::uint32_t cp) {
    // Hangul syllables (U+AC00 to U+D7A3) fall between the ranges, so Korean text breaks at blanks
    // like Latin text.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// One character after layout, before drawing. `x` counts from the start of its line, because the
// line's alignment offset is known only when the line is complete.
struct Placed {
    std::uint32_t cp;
    int font;      // index into the font chain
    bool provided; // false: no font has it, the primary font draws its "missing" box
    int x;         // pen position within the line
    int advance;
};

// The two lists run in parallel: fonts[i] was opened from files[i]. A font that failed to open
// stays as null so that the indexes keep matching, and pick skips it.
struct Chain {
    std::vector<std::string> files;
    std::vector<TTF_Font*> fonts;

    // The font index for a character, or -1 when none has it.
    int pick(std::uint32_t cp) {
        for (size_t i = 0; i < fonts.size(); ++i) {
            if (fonts[i] && TTF_GlyphIsProvided32(fonts[i], cp)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

// Takes the right edge of the last character that is not blank, so kerning is already counted
// through `x`. With advances of 10, "ab" followed by two blanks is 20 wide, which keeps centred
// and right-aligned lines from shifting.
int lineWidth(const std::vector<Placed>& line) {
    // Trailing blanks do not count towards the width.
    for (size_t i = line.size(); i-- > 0;) {
        if (line[i].cp != ' ' && line[i].cp != '\t') {
            return line[i].x + line[i].advance;
        }
    }
    return 0;
}

} // namespace

// Matches on parts of the lower-case name, and the order of the tests decides: "DejaVu Sans Mono"
// is mono before anything else is tried, and "sans-serif" is kept out of the serif branch by its
// "sans". Bold is considered only for names that reach the sans lists.
std::string resolveFontFile(const std::string& name) {
    std::string n = lower(name);
    if (endsWith(n, ".ttf") || endsWith(n, ".otf") || endsWith(n, ".ttc")) {
        // Tests the name as given, not the lower-case copy, since paths may be case-sensitive.
        if (fileExists(name)) {
            return name;
        }
        // A packaged font that is missing falls back to the default face.
    }
    bool bold = n.find("bold") != std::string::npos;
    if (n.find("courier") != std::string::npos || n.find("mono") != std::string::npos) {
        return firstExisting(kMono);
    }
    if (n.find("times") != std::string::npos || n.find("georgia") != std::string::npos ||
        (n.find("serif") != std::string::npos && n.find("sans") == std::string::npos)) {
        return firstExisting(kSerif);
    }
    if (bold) {
        return firstExisting(kSansBold);
    }
    return firstExisting(kSans);
}

bool renderText(const TextRequest& request, TextBitmap& out) {
    // Cleared first, so that a false return leaves an empty bitmap rather than an earlier text.
    out = TextBitmap{};
    if (!ttfReady()) {
        return false;
    }
    int size = std::clamp(request.size, 1, 512);
    Chain chain;
    std::string primary = resolveFontFile(request.font);
    if (!primary.empty()) {
        chain.files.push_back(primary);
    }
    for (const char* f : kFallbacks) {
        // The primary font is skipped here so that it is not in the chain twice.
        if (f != primary && fileExists(f)) {
            chain.files.emplace_back(f);
        }
    }
    for (const std::string& f : chain.files) {
        chain.fonts.push_back(openFont(f, size));
    }
    // Index 0 must be usable: it draws the missing boxes and gives the base line spacing. When no
    // primary file was found, the first fallback present takes that place.
    if (chain.fonts.empty() || !chain.fonts[0]) {
        logOnce("ttf-none:" + request.font, "no usable font for '%s' (install fonts-liberation)",
                request.font.c_str());
        return false;
    }

    // Lay the glyphs out in lines.
    const int boxWidth = std::clamp(request.boxWidth, 0, kMaxBitmapSide);
    // Starts with one empty line, so `lines.back()` is valid at once and an empty text still gets
    // the height of one line.
    std::vector<std::vector<Placed>> lines(1);
    std::unordered_map<std::uint32_t, int> fontOf; // -1: no font has the character
    std::vector<bool> fontUsed(chain.fonts.size(), false);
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
        // Remembers the chosen font per character for this call, so a repeated letter does not
        // search the chain again.
        auto [it, added] = fontOf.try_emplace(cp, 0);
        if (added) {
            it->second = chain.pick(cp);
            if (it->second < 0) {
                logOnce("ttf-glyph:" + std::to_string(cp),
                        "no installed font has U+%04X; it shows as a box (install "
                        "fonts-droid-fallback or fonts-noto-cjk)",
                        static_cast<unsigned>(cp));
            }
        }
        const bool provided = it->second >= 0;
        int fi = provided ? it->second : 0;
        TTF_Font* font = chain.fonts[static_cast<size_t>(fi)];
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) {
            advance = 0;
        }
        std::vector<Placed>& line = lines.back();
        // Kerning pairs belong to a single font, so none is applied where the font changes.
        if (!line.empty() && line.back().font == fi) {
            pen += TTF_GetFontKerningSizeGlyphs32(font, line.back().cp, cp);
        }
        bool blank = cp == ' ';
        // Blanks never cause a wrap; they may hang over the edge, as lineWidth ignores them at the
        // end. An empty line never wraps either, so a glyph wider than the box still gets placed.
        // Example without kerning: box 50, advances 10, "ab cdef". At "e" the pen is 50 and 60 >
        // 50, so the line is cut after the blank (lastBreak 3); "c" and "d" move to 0 and 10, and
        // "e" lands at 20.
        if (boxWidth > 0 && !blank && !line.empty() && pen + advance > boxWidth) {
            // Wrap: at the last break opportunity, or before this glyph.
            size_t cut = lastBreak > 0 ? lastBreak : line.size();
            // An ideograph may itself start the next line, so nothing before it has to move.
            if (breaksAnywhere(cp)) {
                cut = line.size();
            }
            std::vector<Placed> moved(line.begin() + static_cast<long>(cut), line.end());
            line.erase(line.begin() + static_cast<long>(cut), line.end());
            while (!moved.empty() && moved.front().cp == ' ') {
                moved.erase(moved.begin());
            }
            // This may reallocate `lines` and leave `line` dangling, which is why the glyphs to
            // move were copied out before and the current line is fetched again below.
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
        fontUsed[static_cast<size_t>(fi)] = true;
        pen += advance;
        // The break lies after this glyph, so a blank stays at the end of the old line.
        if (blank || breaksAnywhere(cp)) {
            lastBreak = cur.size();
        }
    }

    // Line metrics cover every font used, so that fallback glyphs fit.
    int ascent = 0, descent = 0;
    for (size_t i = 0; i < chain.fonts.size(); ++i) {
        if (fontUsed[i] && chain.fonts[i]) {
            ascent = std::max(ascent, TTF_FontAscent(chain.fonts[i]));
            // SDL_ttf gives the descent as a negative number below the baseline, hence the sign
            // change.
            descent = std::max(descent, -TTF_FontDescent(chain.fonts[i]));
        }
    }
    int lineHeight = std::max(TTF_FontLineSkip(chain.fonts[0]), ascent + descent);
    int widest = 0;
    for (const auto& line : lines) {
        widest = std::max(widest, lineWidth(line));
    }
    // A box width fixes the bitmap's width even if the text is narrower; without one the widest
    // line decides. The lower bound of 1 keeps an empty text from giving a bitmap without pixels.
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
        // For a text 60 high in a bitmap of 100, centring starts at 20 and bottom alignment at 40.
        // The max matters when the bitmap was cut at kMaxBitmapSide: the text then starts at the
        // top and loses its end.
        blockTop = std::max(0, (out.height - textHeight) / 2);
    } else if (request.valign == TextVAlign::Bottom) {
        blockTop = std::max(0, out.height - textHeight);
    }
    const SDL_Color white{255, 255, 255, 255};
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        int w = lineWidth(line);
        int left = 0;
        if (request.align == TextAlign::Center) {
            // Goes negative when a line is wider than the bitmap; the bounds tests in the pixel
            // loop then cut the overhang.
            left = (out.width - w) / 2;
        } else if (request.align == TextAlign::Right) {
            left = out.width - w;
        }
        int top = blockTop + static_cast<int>(li) * lineHeight;
        for (const Placed& p : line) {
            // Recorded before the blank test and before drawing, so blanks and glyphs that fail to
            // render are listed too.
            out.glyphs.push_back({p.cp, left + p.x, static_cast<int>(li),
                                  chain.files[static_cast<size_t>(p.font)], p.provided});
            if (p.cp == ' ') {
                continue;
            }
            TTF_Font* font = chain.fonts[static_cast<size_t>(p.font)];
            SDL_Surface* glyph = TTF_RenderGlyph32_Blended(font, p.cp, white);
            if (!glyph) {
                continue;
            }
            SDL_Surface* argb = glyph;
            if (glyph->format->format != SDL_PIXELFORMAT_ARGB8888) {
                argb = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0);
                // The original is freed whether or not the conversion worked, leaving `argb` as
                // the only surface to free later.
                SDL_FreeSurface(glyph);
                if (!argb) {
                    continue;
                }
            }
            int minx = 0;
            TTF_GlyphMetrics32(font, p.cp, &minx, nullptr, nullptr, nullptr, nullptr);
            // The glyph surface starts at min(0, minx) and has the font's ascent above its
            // baseline.
            int gx = left + p.x + std::min(0, minx);
            // Puts all fonts on one baseline: with a line ascent of 20, a font whose own ascent is
            // 16 is drawn 4 pixels lower.
            int gy = top + (ascent - TTF_FontAscent(font));
            SDL_LockSurface(argb);
            for (int y = 0; y < argb->h; ++y) {
                int oy = gy + y;
                if (oy < 0 || oy >= out.height) {
                    continue;
                }
                // The pitch is in bytes and may include padding, so rows are stepped through a
                // byte pointer.
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    int ox = gx + x;
                    if (ox < 0 || ox >= out.width) {
                        continue;
                    }
                    unsigned sa = row[x] >> 24;
                    if (sa == 0) {
                        continue;
                    }
                    std::uint8_t& da = out.rgba[(static_cast<size_t>(oy) * out.width + ox) * 4 + 3];
                    // Lays the new coverage over what is there, so overlapping neighbours add up
                    // without passing 255: 128 over 128 gives 128 + 63 = 191.
                    da = static_cast<std::uint8_t>(sa + da * (255 - sa) / 255);
                }
            }
            SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
        }
    }
    return true;
}

// renderText builds its chain anew on each call, so no chain keeps a closed font; SDL_ttf itself
// stays started.
void closeFonts() {
    for (auto& [key, font] : openFonts()) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    openFonts().clear();
}

} // namespace eng::sdl
