/*
 * Turns a text request into a bitmap with SDL_ttf. renderText gets the candidate font files for
 * the requested name, opens them through a cache shared by all calls, and hands them to layOutText
 * behind a glyph source that answers metric questions and draws single glyphs. The cache owns the
 * fonts; the glyph source borrows them for one call. closeFonts empties the cache, so it must not
 * run while a text is being laid out.
 */
#include "engine/backend/sdl/SdlFont.h"

#include "engine/FontSearch.h"
#include "engine/Log.h"
#include "engine/TextLayout.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace eng::sdl {

namespace {

// The static's initialiser runs once, so a failed start is remembered and not tried again.
bool ttfReady() {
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
    // A failed open is stored as null too, so later requests for this path and size skip the disk
    // until closeFonts clears the entry.
    fonts[key] = font;
    return font;
}

/// The chain of SDL_ttf fonts as the layout sees it.
class TtfGlyphs final : public GlyphSource {
public:
    explicit TtfGlyphs(std::vector<TTF_Font*> fonts) : fonts_(std::move(fonts)) {}

    bool provides(std::size_t font, std::uint32_t cp) override {
        return fonts_[font] != nullptr && TTF_GlyphIsProvided32(fonts_[font], cp) != 0;
    }
    int advance(std::size_t font, std::uint32_t cp) override {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(fonts_[font], cp, &minx, &maxx, &miny, &maxy, &advance) != 0) {
            return 0;
        }
        return advance;
    }
    int kerning(std::size_t font, std::uint32_t left, std::uint32_t right) override {
        return TTF_GetFontKerningSizeGlyphs32(fonts_[font], left, right);
    }
    int ascent(std::size_t font) override {
        return fonts_[font] != nullptr ? TTF_FontAscent(fonts_[font]) : 0;
    }
    int descent(std::size_t font) override {
        // SDL_ttf gives the descent as a negative number below the baseline; the sign is flipped,
        // so -5 becomes 5.
        return fonts_[font] != nullptr ? -TTF_FontDescent(fonts_[font]) : 0;
    }
    int lineSkip(std::size_t font) override { return TTF_FontLineSkip(fonts_[font]); }
    void drawGlyph(std::size_t font, std::uint32_t cp, int penX, int baselineY,
                   TextBitmap& out) override;

private:
    std::vector<TTF_Font*> fonts_;
};

void TtfGlyphs::drawGlyph(std::size_t font, std::uint32_t cp, int penX, int baselineY,
                          TextBitmap& out) {
    TTF_Font* f = fonts_[font];
    SDL_Surface* glyph = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
    if (!glyph) {
        return;
    }
    SDL_Surface* argb = glyph;
    if (glyph->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0);
        // From here argb is the one surface left to free, whether or not a conversion took place.
        SDL_FreeSurface(glyph);
        if (!argb) {
            return;
        }
    }
    // With penX 10, a minx of -2 starts the copy at 8, while a minx of 3 leaves it at 10 because
    // the surface already holds that gap.
    int minx = 0;
    TTF_GlyphMetrics32(f, cp, &minx, nullptr, nullptr, nullptr, nullptr);
    // The glyph surface starts at min(0, minx) and has the font's ascent above its baseline.
    const int gx = penX + std::min(0, minx);
    const int gy = baselineY - TTF_FontAscent(f);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // The pitch counts bytes and may include padding, so the row is found on a byte pointer
        // before the cast to pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            // The glyph is drawn in white, so its shape is in the alpha, the top byte: 0x80FFFFFF
            // adds a coverage of 128.
            addCoverage(out, gx + x, gy + y, static_cast<std::uint8_t>(row[x] >> 24));
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
}

} // namespace

std::string resolveFontFile(const std::string& name) {
    return findFontFile(name);
}

bool renderText(const TextRequest& request, TextBitmap& out) {
    out = TextBitmap{};
    if (!ttfReady()) {
        return false;
    }
    int size = std::clamp(request.size, 1, 512);
    const std::vector<std::string> files = fontFilesFor(request.font);
    std::vector<TTF_Font*> fonts;
    for (const std::string& f : files) {
        // Fonts that fail to open stay in the list as null, keeping its indexes in step with
        // files.
        fonts.push_back(openFont(f, size));
    }
    // The first font must open; a later one may be null, and provides then reports that it has no
    // glyphs.
    if (fonts.empty() || !fonts[0]) {
        logOnce("ttf-none:" + request.font, "no usable font for '%s' (install fonts-liberation)",
                request.font.c_str());
        return false;
    }
    TtfGlyphs glyphs(std::move(fonts));
    layOutText(request, files, glyphs, out);
    return true;
}

void closeFonts() {
    for (auto& [key, font] : openFonts()) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    // Without this, openFont would hand out pointers to closed fonts.
    openFonts().clear();
}

} // namespace eng::sdl
