// Bitmap fonts, digit strips and particle files.
#include "ArtJobs.h"
#include "ArtShapes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace content::art {

namespace {

// The stream is closed before its state is tested, so a failure while flushing the last bytes is
// reported too. Binary mode keeps each newline as the single byte the callers wrote.
void writeText(const std::string& path, const std::string& text) {
    makeParentDirs(path);
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Filled by position in addFonts, so the field order matters. `file` must end in a four-character
// extension such as .fnt, because bitmapFont cuts exactly four characters to name the page. `face`
// is only quoted in the description; the glyphs are drawn with Font::Bold.
struct FontSpec {
    std::string file; ///< the .fnt path; its page is the same name with .png
    std::string face;
    double size;
    double outline;
    Rgb top, bottom; ///< fill colours at the top and the bottom of a glyph
};

// Renders ASCII 32 … 126 into one page and writes an AngelCode text description.
void bitmapFont(const ArtEnv& env, const FontSpec& spec) {
    // A throwaway canvas for measuring: the real page cannot be created until every glyph has been
    // measured and packed, since its height depends on that.
    Canvas probe(4, 4);
    cairo_t* pc = probe.cr();
    selectFont(pc, Font::Bold, spec.size);
    cairo_font_extents_t fe;
    cairo_font_extents(pc, &fe);
    // Room on each side of a glyph for its outline plus one pixel for antialiasing: an outline of
    // 2 gives 3.
    int pad = static_cast<int>(std::ceil(spec.outline)) + 1;
    struct Glyph {
        // bx and by run from the pen position to the top left of the ink, so by is negative for
        // ink above the baseline. w and h include the padding on both sides; x and y are the
        // cell's place on the page, set while packing.
        int code, bx, by, w, h, advance, x = 0, y = 0;
    };
    std::vector<Glyph> glyphs;
    for (int code = 32; code <= 126; ++code) {
        char s[2] = {static_cast<char>(code), 0};
        cairo_text_extents_t te;
        cairo_text_extents(pc, s, &te);
        Glyph g{code, 0, 0, 0, 0, static_cast<int>(std::lround(te.x_advance + spec.outline * 0.5))};
        // A glyph without ink, such as the space, keeps w at 0. Packing and drawing skip it, yet
        // it still gets a char line so that its advance is known.
        if (te.width > 0) {
            g.bx = static_cast<int>(std::floor(te.x_bearing));
            g.by = static_cast<int>(std::floor(te.y_bearing));
            // Rounding outwards keeps partly covered pixels. With a bearing of 1.3, a width of
            // 10.2 and a pad of 3, bx is 1, the right edge rounds up from 11.5 to 12, and w is 12
            // - 1 + 6 = 17.
            g.w = static_cast<int>(std::ceil(te.x_bearing + te.width)) - g.bx + 2 * pad;
            g.h = static_cast<int>(std::ceil(te.y_bearing + te.height)) - g.by + 2 * pad;
        }
        glyphs.push_back(g);
    }
    int pageW = spec.size > 30 ? 512 : 256;
    int x = 1, y = 1, shelf = 0;
    // Shelf packing: glyphs go left to right in code order, and a row is as tall as its tallest
    // glyph. One free pixel around each cell stops neighbours bleeding into each other when the
    // texture is filtered.
    for (Glyph& g : glyphs) {
        if (g.w == 0) {
            continue;
        }
        // On a 256 page, a 17 wide glyph at x = 240 would need 258, so it starts a new row below
        // the current shelf.
        if (x + g.w + 1 > pageW) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + 1;
        shelf = std::max(shelf, g.h);
    }
    int pageH = 16;
    // The height doubles from 16 until the last shelf and its border fit, so it stays a power of
    // two: a need of 130 gives 256.
    while (pageH < y + shelf + 1) {
        pageH *= 2;
    }
    Canvas page(pageW, pageH);
    cairo_t* cr = page.cr();
    selectFont(cr, Font::Bold, spec.size);
    int base = static_cast<int>(std::ceil(fe.ascent));
    for (const Glyph& g : glyphs) {
        if (g.w == 0) {
            continue;
        }
        char s[2] = {static_cast<char>(g.code), 0};
        // Places the pen so that the ink box starts `pad` inside the cell. With g.x = 1, pad = 3
        // and bx = 1 the pen is at 3 and the ink begins at 4, which is g.x + pad.
        double penX = g.x + pad - g.bx, penY = g.y + pad - g.by;
        cairo_new_path(cr);
        cairo_move_to(cr, penX, penY);
        cairo_text_path(cr, s);
        if (spec.outline > 0) {
            // The stroke is centred on the glyph's edge, so it is twice the wanted outline. The
            // fill must come afterwards: it covers the inner half and leaves the full outline
            // outside, and the preserved path is what it fills.
            cairo_set_line_width(cr, spec.outline * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            setColor(cr, pal::outline);
            cairo_stroke_preserve(cr);
        }
        // The gradient runs from three quarters of the ascent above the baseline down to the
        // baseline. Beyond its ends the end colours continue, so descenders take the bottom
        // colour.
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, penY - fe.ascent * 0.75, 0, penY);
        cairo_pattern_add_color_stop_rgb(fill, 0, spec.top.r, spec.top.g, spec.top.b);
        cairo_pattern_add_color_stop_rgb(fill, 1, spec.bottom.r, spec.bottom.g, spec.bottom.b);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
    }
    std::string pngName = spec.file.substr(0, spec.file.size() - 4) + ".png";
    writePng(env.root + "/" + pngName, page);

    std::ostringstream f;
    f << "info face=\"" << spec.face << "\" size=" << static_cast<int>(spec.size)
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
         "spacing=1,1\n"
      << "common lineHeight=" << static_cast<int>(std::ceil(fe.height)) << " base=" << base
      << " scaleW=" << pageW << " scaleH=" << pageH << " pages=1 packed=0\n"
      << "page id=0 file=\"" << std::filesystem::path(pngName).filename().string() << "\"\n"
      << "chars count=" << glyphs.size() << "\n";
    // Offsets lead from the pen and the top of the line to the padded cell, undoing the shift used
    // when drawing. With base 25, by -19 and pad 3, yoffset is 3; with bx 1, xoffset is -2.
    for (const Glyph& g : glyphs) {
        int xoff = g.w ? g.bx - pad : 0;
        int yoff = g.w ? base + g.by - pad : 0;
        f << "char id=" << g.code << " x=" << g.x << " y=" << g.y << " width=" << g.w
          << " height=" << g.h << " xoffset=" << xoff << " yoffset=" << yoff
          << " xadvance=" << g.advance << " page=0 chnl=15\n";
    }
    writeText(env.root + "/" + spec.file, f.str());
    if (!env.sheets.empty()) {
        std::string base2 = spec.file;
        // Slashes become underscores so that the sheet lands directly in the sheets folder instead
        // of a subfolder.
        std::replace(base2.begin(), base2.end(), '/', '_');
        writeContactSheet(env.sheets + "/font_" + base2 + ".png", spec.file, {{pngName, &page}});
    }
}

struct StripSpec {
    std::string file;
    int cellW, cellH;
    Rgb top, bottom;
    bool condensed;
};

// Ten digits 0 … 9, each centred in its own cell, the strip exactly 10 cells wide.
Canvas digitStrip(const StripSpec& spec) {
    Canvas c(spec.cellW * 10, spec.cellH);
    cairo_t* cr = c.cr();
    // A small cell gets a thin outline and no spare pixel, so that its digits fill it.
    const bool small = spec.cellH < 14;
    // The outline steps with the cell height: 26 gives 2.5, 16 gives 1.4 and 11 gives 0.8.
    double outline = spec.cellH >= 24 ? 2.5 : (spec.cellH >= 14 ? 1.4 : 0.8);
    const double spare = small ? 0 : 1;
    Font font = spec.condensed ? Font::BoldCondensed : Font::Bold;
    // Largest size at which every digit fits its cell with its outline.
    double size = spec.cellH * 1.6;
    // Tries sizes downwards in quarter steps and stops at the first that suits all ten digits, so
    // the whole strip shares one size. An 11 x 16 cell starts at 25.6 and leaves 11 - 2.8 - 1 =
    // 7.2 by 12.2 for the ink.
    for (; size > 4; size -= 0.25) {
        selectFont(cr, font, size);
        bool fits = true;
        for (int d = 0; d <= 9 && fits; ++d) {
            char s[2] = {static_cast<char>('0' + d), 0};
            cairo_text_extents_t te;
            cairo_text_extents(cr, s, &te);
            fits = te.width + 2 * outline + spare <= spec.cellW &&
                   te.height + 2 * outline + spare <= spec.cellH;
        }
        if (fits) {
            break;
        }
    }
    // Needed when no size fitted: the loop then ends on a size of 4 or less that was never
    // selected, and that size is used.
    selectFont(cr, font, size);
    for (int d = 0; d <= 9; ++d) {
        char s[2] = {static_cast<char>('0' + d), 0};
        cairo_text_extents_t te;
        cairo_text_extents(cr, s, &te);
        // Centres the ink rather than the advance box. For digit 2 in an 18 wide cell, with a
        // width of 12 and a bearing of 1, px is 36 + 3 - 1 = 38 and the ink covers 39 to 51 of the
        // cell's 36 to 54.
        double px = d * spec.cellW + (spec.cellW - te.width) / 2 - te.x_bearing;
        double py = (spec.cellH - te.height) / 2 - te.y_bearing;
        cairo_save(cr);
        // Clipping keeps an outline out of the neighbouring cell. Clips only ever shrink, so the
        // save and restore around each digit are what let the next one draw in its own cell.
        cairo_rectangle(cr, d * spec.cellW, 0, spec.cellW, spec.cellH);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, px, py);
        cairo_text_path(cr, s);
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColor(cr, pal::outline);
        cairo_stroke_preserve(cr);
        // The gradient spans the cell, not the glyph, so all digits shade alike. In a 26 high cell
        // it changes between 5.2 and 22.1 and is flat outside that.
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, spec.cellH);
        cairo_pattern_add_color_stop_rgb(fill, 0.2, spec.top.r, spec.top.g, spec.top.b);
        cairo_pattern_add_color_stop_rgb(fill, 0.85, spec.bottom.r, spec.bottom.g, spec.bottom.b);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
        cairo_restore(cr);
    }
    return c;
}

// Filled by position in addParticles. The long run of doubles means that two swapped values still
// compile, so a new field must be added at the same place in both initialisers.
struct ParticleSpec {
    std::string file;
    std::string texture; ///< relative to the particle file's folder
    double duration, maxParticles, life, lifeVar, angle, angleVar, speed, speedVar;
    double gravityX, gravityY, startSize, startSizeVar, endSize, endSizeVar;
    double posVarX, posVarY, spinStart, spinEnd;
    Rgb start, startVar, end, endVar;
};

void particleFile(const ArtEnv& env, const ParticleSpec& p) {
    std::ostringstream o;
    // Fixed notation with four decimals applies to every real below, so 46 is written as 46.0000
    // and no value turns into exponent form.
    o.setf(std::ios::fixed);
    o.precision(4);
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\">\n<dict>\n";
    auto real = [&](const char* key, double v) {
        o << "\t<key>" << key << "</key>\n\t<real>" << v << "</real>\n";
    };
    auto integer = [&](const char* key, int v) {
        o << "\t<key>" << key << "</key>\n\t<integer>" << v << "</integer>\n";
    };
    // Expands one colour into four keys, for example startColorAlpha to startColorRed.
    auto color = [&](const char* prefix, Rgb c) {
        std::string k(prefix);
        real((k + "Alpha").c_str(), c.a);
        real((k + "Blue").c_str(), c.b);
        real((k + "Green").c_str(), c.g);
        real((k + "Red").c_str(), c.r);
    };
    real("angle", p.angle);
    real("angleVariance", p.angleVar);
    integer("blendFuncDestination", 771);
    integer("blendFuncSource", 770);
    real("duration", p.duration);
    integer("emitterType", 0);
    color("finishColor", p.end);
    color("finishColorVariance", p.endVar);
    real("finishParticleSize", p.endSize);
    real("finishParticleSizeVariance", p.endSizeVar);
    real("gravityx", p.gravityX);
    real("gravityy", p.gravityY);
    real("maxParticles", p.maxParticles);
    real("maxRadius", 0);
    real("maxRadiusVariance", 0);
    real("minRadius", 0);
    real("particleLifespan", p.life);
    real("particleLifespanVariance", p.lifeVar);
    real("radialAccelVariance", 0);
    real("radialAcceleration", 0);
    real("rotatePerSecond", 0);
    real("rotatePerSecondVariance", 0);
    real("rotationEnd", p.spinEnd);
    real("rotationEndVariance", 0);
    real("rotationStart", p.spinStart);
    real("rotationStartVariance", 0);
    real("sourcePositionVariancex", p.posVarX);
    real("sourcePositionVariancey", p.posVarY);
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("speed", p.speed);
    real("speedVariance", p.speedVar);
    color("startColor", p.start);
    color("startColorVariance", p.startVar);
    real("startParticleSize", p.startSize);
    real("startParticleSizeVariance", p.startSizeVar);
    real("tangentialAccelVariance", 0);
    real("tangentialAcceleration", 0);
    // The texture name is inserted verbatim, so it must not contain characters that XML reserves,
    // such as & or <.
    o << "\t<key>textureFileName</key>\n\t<string>" << p.texture << "</string>\n";
    o << "</dict>\n</plist>\n";
    writeText(env.root + "/" + p.file, o.str());
}

void addFonts(const ArtEnv& env) {
    bitmapFont(env, {"arial-unicode-26.fnt", "DejaVu Sans Bold", 26, 2, pal::white, hex(0xdfe8f0)});
    bitmapFont(env, {"futura-48.fnt", "DejaVu Sans Bold", 48, 3, pal::goldLight, pal::gold});
}

void addStrips(const ArtEnv& env) {
    LooseFiles F(env, "digits");
    const StripSpec strips[] = {
        {"chengjiulingqu/number.png", 11, 16, pal::white, hex(0xf5e6a0), true},
        {"chengjiulingqu/zidannum.png", 9, 11, pal::white, hex(0xdfe8f0), false},
        {"chengjiulingqu/levelnum.png", 28, 36, pal::white, hex(0xcfe8f4), false},
        {"Number_Time.png", 18, 26, pal::white, hex(0xffd0c8), false},
        {"b_head_num.png", 32, 48, pal::goldLight, pal::orange, false},
    };
    // Each strip is drawn and handed over in turn; finish() comes once, after the last add.
    for (const StripSpec& s : strips) {
        F.add(s.file, digitStrip(s));
    }
    F.finish();
}

// The smoke grows from size 18 to 56 while its alpha falls from 0.75 to 0. The sparkles use angle
// 90 with a variance of 180, which covers the full circle, and shrink from 26 to 6.
void addParticles(const ArtEnv& env) {
    // Smoke rising from a damaged car: grey puffs that grow and fade.
    particleFile(env, {"part_yan.plist",
                       "fire.png",
                       3.0,
                       36,
                       1.4,
                       0.4,
                       90,
                       14,
                       46,
                       12,
                       0,
                       16,
                       18,
                       6,
                       56,
                       12,
                       10,
                       4,
                       0,
                       90,
                       {0.35, 0.35, 0.35, 0.75},
                       {0.05, 0.05, 0.05, 0.1},
                       {0.6, 0.6, 0.6, 0.0},
                       {0.05, 0.05, 0.05, 0.0}});
    // A short burst of gold sparkles around a star.
    particleFile(env, {"chengjiulingqu/xingxing.plist",
                       "sparkle1.png",
                       0.25,
                       30,
                       0.8,
                       0.25,
                       90,
                       180,
                       150,
                       60,
                       0,
                       -220,
                       26,
                       8,
                       6,
                       3,
                       6,
                       6,
                       0,
                       360,
                       {1.0, 0.9, 0.4, 1.0},
                       {0.0, 0.1, 0.2, 0.0},
                       {1.0, 1.0, 1.0, 0.0},
                       {0.0, 0.0, 0.0, 0.0}});
}

} // namespace

// Only appends names and functions; nothing is drawn or written until a job's function is called
// with an ArtEnv.
void addTypeJobs(std::vector<ArtJob>& jobs) {
    jobs.push_back({"fonts", addFonts});
    jobs.push_back({"digit strips", addStrips});
    jobs.push_back({"particles", addParticles});
}

} // namespace content::art
