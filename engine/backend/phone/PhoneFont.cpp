/*
 * Draws a text request into a bitmap with FreeType. renderText turns the requested font into a
 * list of files, fetches one face per file through face(), and hands the chain to the shared
 * layout, which calls back into FreeTypeGlyphs for metrics and pixels. The faces belong to the
 * cache in PhoneFont and the glyph source just borrows them, so closing fonts must not happen
 * during a layout.
 */
#include "engine/backend/phone/PhoneFont.h"

#include "engine/FontSearch.h"
#include "engine/Log.h"
#include "engine/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

namespace eng::phone {

namespace {

// 26.6 fixed point to whole pixels.
int pixels(FT_Pos value) {
    // Adding 32, half a pixel, rounds to nearest: 95 gives 1 and 96 gives 2.
    return static_cast<int>((value + 32) >> 6);
}

/// The chain of FreeType faces as the layout sees it.
class FreeTypeGlyphs final : public GlyphSource {
public:
    explicit FreeTypeGlyphs(std::vector<FT_Face> faces) : faces_(std::move(faces)) {}

    bool provides(std::size_t font, std::uint32_t cp) override {
        return faces_[font] != nullptr && FT_Get_Char_Index(faces_[font], cp) != 0;
    }
    int advance(std::size_t font, std::uint32_t cp) override {
        FT_Face f = faces_[font];
        if (FT_Load_Char(f, cp, FT_LOAD_DEFAULT) != 0) {
            return 0;
        }
        return pixels(f->glyph->advance.x);
    }
    int kerning(std::size_t font, std::uint32_t left, std::uint32_t right) override {
        FT_Face f = faces_[font];
        FT_Vector k{};
        if (!FT_HAS_KERNING(f) ||
            FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right),
                           FT_KERNING_DEFAULT, &k) != 0) {
            return 0;
        }
        return pixels(k.x);
    }
    int ascent(std::size_t font) override {
        return faces_[font] != nullptr ? pixels(faces_[font]->size->metrics.ascender) : 0;
    }
    int descent(std::size_t font) override {
        // FreeType's descender is negative below the baseline; the sign is flipped so the result
        // is a distance downwards.
        return faces_[font] != nullptr ? -pixels(faces_[font]->size->metrics.descender) : 0;
    }
    int lineSkip(std::size_t font) override { return pixels(faces_[font]->size->metrics.height); }
    void drawGlyph(std::size_t font, std::uint32_t cp, int penX, int baselineY,
                   TextBitmap& out) override {
        FT_Face f = faces_[font];
        if (FT_Load_Char(f, cp, FT_LOAD_RENDER) != 0) {
            return;
        }
        const FT_Bitmap& bitmap = f->glyph->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) {
            return;
        }
        // The bitmap's top is measured up from the baseline while rows here grow downwards, hence
        // the subtraction: baseline 50 with top 12 starts at row 38.
        const int gx = penX + f->glyph->bitmap_left;
        const int gy = baselineY - f->glyph->bitmap_top;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            // Rows are pitch bytes apart, which can differ from the width because of padding.
            const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
            for (unsigned x = 0; x < bitmap.width; ++x) {
                addCoverage(out, gx + static_cast<int>(x), gy + static_cast<int>(y), row[x]);
            }
        }
    }

private:
    std::vector<FT_Face> faces_;
};

} // namespace

PhoneFont::~PhoneFont() {
    closeFonts();
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
    }
}

std::string PhoneFont::resolveFontFile(const std::string& name) {
    return findFontFile(name);
}

FT_Face PhoneFont::face(const std::string& path, int size) {
    // A failed start is remembered, so later calls return null without trying or logging again.
    if (library_ == nullptr && !libraryFailed_ && FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        libraryFailed_ = true;
        log("FreeType cannot start: labels show no text");
    }
    if (library_ == nullptr) {
        return nullptr;
    }
    // The null entry goes in before the file is opened, so a failure is cached too and the file is
    // not retried until closeFonts clears the map. Size is part of the key because it is set on
    // the face itself.
    auto [it, fresh] = faces_.try_emplace({path, size}, nullptr);
    if (!fresh) {
        return it->second;
    }
    FT_Face f = nullptr;
    if (FT_New_Face(library_, path.c_str(), 0, &f) != 0) {
        logOnce("ttf:" + path, "cannot open font '%s'", path.c_str());
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size)) != 0) {
        logOnce("ttf-size:" + path, "font '%s' has no %d-pixel size", path.c_str(), size);
        FT_Done_Face(f);
        return nullptr;
    }
    it->second = f;
    return f;
}

bool PhoneFont::renderText(const TextRequest& request, TextBitmap& out) {
    out = TextBitmap{};
    const int size = std::clamp(request.size, 1, 512);
    const std::vector<std::string> files = fontFilesFor(request.font);
    std::vector<FT_Face> faces;
    for (const std::string& f : files) {
        // Null faces are kept so that indices into faces and files stay in step; just the first
        // one must be usable.
        faces.push_back(face(f, size));
    }
    if (faces.empty() || faces[0] == nullptr) {
        logOnce("ttf-none:" + request.font,
                "no usable font for '%s' (a phone's /system/fonts, or fonts-liberation)",
                request.font.c_str());
        return false;
    }
    FreeTypeGlyphs glyphs(std::move(faces));
    layOutText(request, files, glyphs, out);
    return true;
}

// Must run before the library is released, as the destructor does. The library itself stays up, so
// later requests can reopen faces.
void PhoneFont::closeFonts() {
    for (auto& [key, f] : faces_) {
        if (f != nullptr) {
            FT_Done_Face(f);
        }
    }
    faces_.clear();
}

} // namespace eng::phone
