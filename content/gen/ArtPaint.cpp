/*
 * Draws the vector building blocks of the art with cairo, from colour arithmetic and basic
 * outlines up to bevelled shapes, text, buttons, panels and icons. The outline helpers only append
 * to the context's current path, and the caller then fills or strokes it. Shaded pieces go through
 * shape, which replays a path callback at several offsets to build shadow, bevel and outline. Text
 * runs through selectFont, which uses font faces loaded once and shared by all callers. A Canvas
 * owns the cairo surface and context, and its rgba converts the finished pixels to plain RGBA
 * bytes.
 */
#include "ArtPaint.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace content::art {

// Moves each channel the fraction t of its way to 1 and keeps alpha: 0.2 with t = 0.5 becomes 0.6.
Rgb lighter(Rgb c, double t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}
Rgb darker(Rgb c, double t) {
    return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a};
}
Rgb alpha(Rgb c, double a) {
    return {c.r, c.g, c.b, a};
}
// Alpha is blended like the colours, and t is not clamped, so a value outside 0 to 1 extrapolates.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        throw std::runtime_error("canvas of size " + std::to_string(width) + "x" +
                                 std::to_string(height));
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    // cairo reports failure through an error state instead of a null pointer, and a context made
    // on a failed surface carries that error, so one check covers both calls.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cairo: cannot create a canvas");
    }
}

// The source is left with null handles, which its destructor skips, so each surface is released
// once.
Canvas::Canvas(Canvas&& other) noexcept
    : width_(other.width_), height_(other.height_),
      surface_(std::exchange(other.surface_, nullptr)), cr_(std::exchange(other.cr_, nullptr)) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    if (this != &other) {
        this->~Canvas();
        width_ = other.width_;
        height_ = other.height_;
        surface_ = std::exchange(other.surface_, nullptr);
        cr_ = std::exchange(other.cr_, nullptr);
    }
    return *this;
}

Canvas::~Canvas() {
    if (cr_) {
        cairo_destroy(cr_);
    }
    if (surface_) {
        cairo_surface_destroy(surface_);
    }
}

std::vector<std::uint8_t> Canvas::rgba() const {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::vector<std::uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        // The stride is in bytes and may be larger than width * 4, so rows are located by it and
        // not by the width.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        std::uint8_t* o = out.data() + static_cast<size_t>(y) * width_ * 4;
        for (int x = 0; x < width_; ++x) {
            std::uint32_t p = row[x];
            unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // ARGB32 stores colours multiplied by alpha, so they are divided back out, with a / 2
            // added for rounding. A stored red of 64 at alpha 128 gives (64 * 255 + 64) / 128 =
            // 128. Opaque pixels need no change, and fully transparent ones become black, which
            // also avoids dividing by zero.
            if (a != 0 && a != 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            } else if (a == 0) {
                r = g = b = 0;
            }
            o[x * 4 + 0] = static_cast<std::uint8_t>(r);
            o[x * 4 + 1] = static_cast<std::uint8_t>(g);
            o[x * 4 + 2] = static_cast<std::uint8_t>(b);
            o[x * 4 + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

void setColor(cairo_t* cr, Rgb c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Strokes the current path twice, the wide outline first and the colour on top, then clears it.
// With outer 8 and inner 4, a rim of 2 shows on each side, so outer must be the larger.
void strokeOutlined(cairo_t* cr, double outer, double inner, Rgb c) {
    cairo_set_line_width(cr, outer);
    setColor(cr, pal::outline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, inner);
    setColor(cr, c);
    cairo_stroke(cr);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side so that the corner arcs cannot overlap: a 40 by
    // 10 box asked for 14 gets 5. cairo joins the arcs with the straight edges by itself.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, std::initializer_list<double> xy) {
    auto it = xy.begin();
    cairo_new_sub_path(cr);
    bool first = true;
    // Coordinates are taken in pairs; an odd number left at the end is ignored.
    while (it != xy.end() && std::next(it) != xy.end()) {
        double x = *it++;
        double y = *it++;
        if (first) {
            cairo_move_to(cr, x, y);
            first = false;
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Scaling by zero would make the matrix singular and put the whole context into an error
    // state.
    if (rx <= 0 || ry <= 0) {
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The scale is undone before the caller strokes, so the line width stays even around the
    // ellipse. The path itself survives the restore.
    cairo_restore(cr);
}

namespace {

// Replaces the current path with the callback's path, moved by (dx, dy). cairo_restore brings back
// the matrix but not the old path, so the moved outline remains for the caller to fill, clip or
// stroke.
void trace(cairo_t* cr, const Path& path, double dx, double dy) {
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    cairo_new_path(cr);
    path(cr);
    cairo_restore(cr);
}

} // namespace

// Layers a shape from back to front: drop shadow, bevelled body, outline. The path callback is run
// several times, so it must add the same outline on each call and leave painting to this function.
void shape(cairo_t* cr, const Path& path, const Style& st) {
    cairo_save(cr);
    if (st.dropShadow > 0) {
        double d = st.dropShadow;
        // Two faint copies at different offsets imitate a soft edge. For an opaque fill they
        // darken by 0.16 and 0.2, or about 0.33 where they overlap; a translucent fill weakens
        // both.
        trace(cr, path, d * 0.5, d * 0.7);
        setColor(cr, {0, 0, 0, 0.16 * st.fill.a});
        cairo_fill(cr);
        trace(cr, path, d, d * 1.3);
        setColor(cr, {0, 0, 0, 0.2 * st.fill.a});
        cairo_fill(cr);
    }
    Rgb lightC = lighter(st.fill, 0.32);
    Rgb shadowC = darker(st.fill, 0.3);
    cairo_save(cr);
    trace(cr, path, 0, 0);
    cairo_clip(cr);
    // The body is clipped to the path and first flooded with the colour of its outermost band.
    // Later copies, shifted inward, cover all but a strip of it.
    setColor(cr, st.light > 0 ? lightC : (st.shadow > 0 ? shadowC : st.fill));
    cairo_paint(cr);
    if (st.light > 0) {
        // Shifting the copy right and down leaves a light strip of this width along the top and
        // left edges.
        trace(cr, path, st.light, st.light);
        setColor(cr, st.shadow > 0 ? shadowC : st.fill);
        cairo_fill(cr);
    }
    if (st.shadow > 0) {
        cairo_save(cr);
        // This second clip protects the light strip from the fill below, which is shifted up and
        // left to leave the dark strip at the bottom and right.
        if (st.light > 0) {
            trace(cr, path, st.light, st.light);
            cairo_clip(cr);
        }
        trace(cr, path, -st.shadow, -st.shadow);
        setColor(cr, st.fill);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    // The outline comes after the clip is lifted, because a stroke is centred on the edge and its
    // outer half would otherwise be cut off.
    if (st.outline > 0) {
        trace(cr, path, 0, 0);
        cairo_set_line_width(cr, st.outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, alpha(st.outlineColor, st.outlineColor.a * st.fill.a));
        cairo_stroke(cr);
    }
    // The path is not part of cairo's saved state, so it is cleared here to keep it out of the
    // caller's next drawing.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void flat(cairo_t* cr, const Path& path, Rgb fill, double outline) {
    shape(cr, path, {fill, outline, 0, 0, 0});
}

namespace {

std::string findFont(std::initializer_list<const char*> names) {
    // Names form the outer loop, so an earlier name found in any folder beats a later name.
    for (const char* name : names) {
        for (const char* dir :
             {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/liberation/",
              "/usr/share/fonts/truetype/liberation2/"}) {
            std::string p = std::string(dir) + name;
            if (std::filesystem::exists(p)) {
                return p;
            }
        }
    }
    std::ostringstream msg;
    msg << "no system font found among";
    for (const char* name : names) {
        msg << ' ' << name;
    }
    msg << " (install fonts-dejavu-core or fonts-liberation, see scripts/deps)";
    throw std::runtime_error(msg.str());
}

cairo_font_face_t* loadFace(const std::string& file) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    // Naming the file and face index selects that exact font instead of leaving the choice to
    // fontconfig matching.
    FcPatternAddInteger(pattern, FC_INDEX, 0);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot load font " + file);
    }
    return face;
}

struct Faces {
    cairo_font_face_t* bold;
    cairo_font_face_t* condensed;
    cairo_font_face_t* regular;
};

const Faces& faces() {
    // Loaded on first use; if several threads arrive together, one loads and the others wait. The
    // faces are kept until the program ends, and a failed load throws and is tried again on the
    // next call.
    static const Faces f{
        loadFace(findFont({"DejaVuSans-Bold.ttf", "LiberationSans-Bold.ttf"})),
        loadFace(findFont({"DejaVuSansCondensed-Bold.ttf", "LiberationSansNarrow-Bold.ttf",
                           "DejaVuSans-Bold.ttf"})),
        loadFace(findFont({"DejaVuSans.ttf", "LiberationSans-Regular.ttf"})),
    };
    return f;
}

} // namespace

void selectFont(cairo_t* cr, Font font, double size) {
    const Faces& f = faces();
    cairo_set_font_face(cr, font == Font::Bold      ? f.bold
                            : font == Font::Regular ? f.regular
                                                    : f.condensed);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    // With hinting off, glyph shapes and advances scale smoothly with size, which the fitting in
    // textIn depends on.
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, opts);
    cairo_font_options_destroy(opts);
}

double textWidth(cairo_t* cr, const std::string& s, const TextStyle& st) {
    cairo_save(cr);
    selectFont(cr, st.font, st.size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_restore(cr);
    // This is the advance, not the inked width, so the outline is not counted and callers add it
    // where it matters.
    return ext.x_advance;
}

void text(cairo_t* cr, const std::string& s, double x, double y, const TextStyle& st) {
    cairo_save(cr);
    selectFont(cr, st.font, st.size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_new_path(cr);
    // y is the baseline. An align of 0 starts the text at x, 0.5 centres it there and 1 ends it
    // there.
    cairo_move_to(cr, x - st.align * ext.x_advance, y);
    cairo_text_path(cr, s.c_str());
    if (st.outline > 0) {
        // Half of the stroke lies inside the glyphs and is covered by the fill, so the width is
        // doubled to leave the requested outline visible.
        cairo_set_line_width(cr, st.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColor(cr, st.outlineColor);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, st.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void textIn(cairo_t* cr, const std::string& s, double x, double y, double w, double h,
            TextStyle st) {
    // Shrinks in half steps until text and outline fit, but stops at about size 6, where a long
    // caption may still overflow.
    while (st.size > 6 && textWidth(cr, s, st) + 2 * st.outline > w) {
        st.size -= 0.5;
    }
    st.align = 0.5;
    // The baseline sits 0.36 of the size below the middle, which roughly centres capitals: size 20
    // in a box 40 high puts it at 27.2.
    text(cr, s, x + w / 2, y + h / 2 + st.size * 0.36, st);
}

void textWrapped(cairo_t* cr, const std::string& s, double x, double y, double w, double lineGap,
                 const TextStyle& st) {
    std::istringstream words(s);
    std::string word, line;
    double baseline = y;
    double anchorX = x + st.align * w;
    while (words >> word) {
        std::string candidate = line.empty() ? word : line + " " + word;
        // Lines are filled greedily. A word wider than w is never split but gets a line of its
        // own, and runs of spaces or newlines count as one space.
        if (!line.empty() && textWidth(cr, candidate, st) > w) {
            text(cr, line, anchorX, baseline, st);
            baseline += lineGap;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) {
        text(cr, line, anchorX, baseline, st);
    }
}

void buttonFace(cairo_t* cr, double w, double h, const std::string& caption, bool pressed,
                Rgb accent, double textSize) {
    // A pressed face moves down 2 units at the same height: for h = 60 it spans 4 to 58 instead of
    // 2 to 56. The ring and caption are placed from top, so they sink with it.
    double top = 2 + (pressed ? 2 : 0);
    double bh = h - 6;
    double r = std::min(14.0, bh / 2.5);
    Rgb base = pressed ? darker(accent, 0.3) : accent;
    shape(cr, [&](cairo_t* c) { roundRect(c, 3, top, w - 6, bh, r); },
          {base, 2.5, 2.5, 3.5, pressed ? 1.5 : 3.0});
    cairo_save(cr);
    roundRect(cr, 6.5, top + 3.5, w - 13, bh - 7, std::max(2.0, r - 3));
    setColor(cr, pressed ? darker(pal::cyan, 0.35) : pal::cyan);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (!caption.empty()) {
        TextStyle st;
        // Without a given size the caption takes half the face height, up to 30, and textIn may
        // shrink it further.
        st.size = textSize > 0 ? textSize : std::min(bh * 0.5, 30.0);
        st.outline = std::max(1.5, st.size / 9);
        st.fill = pressed ? hex(0xd8e4ee) : pal::white;
        textIn(cr, caption, 10, top, w - 20, bh, st);
    }
}

void panel(cairo_t* cr, double x, double y, double w, double h, double radius, double opacity) {
    cairo_save(cr);
    // The inset of 2 keeps the outer half of the 3-wide outline within the given box. Opacity
    // applies to the fill only.
    roundRect(cr, x + 2, y + 2, w - 4, h - 4, radius);
    setColor(cr, alpha(pal::navy, opacity));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, pal::outline);
    cairo_stroke(cr);
    roundRect(cr, x + 5, y + 5, w - 10, h - 10, std::max(2.0, radius - 3));
    setColor(cr, alpha(lighter(pal::cyan, 0.4), 0.75));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    shape(cr, [&](cairo_t* c) { ellipse(c, cx, cy, r, r); },
          {pal::gold, std::max(1.5, r / 8), r / 7, r / 6, 0});
    cairo_save(cr);
    ellipse(cr, cx, cy, r * 0.62, r * 0.62);
    setColor(cr, darker(pal::gold, 0.22));
    cairo_set_line_width(cr, std::max(1.0, r / 9));
    cairo_stroke(cr);
    // An embossed star on the face.
    cairo_new_path(cr);
    // Ten points, 36 degrees apart from the top, alternate between the outer and inner radius to
    // form five tips.
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5;
        double rr = (i % 2 ? 0.2 : 0.45) * r;
        double px = cx + std::cos(a) * rr, py = cy + std::sin(a) * rr;
        i == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
    setColor(cr, darker(pal::gold, 0.15));
    cairo_fill(cr);
    ellipse(cr, cx - r * 0.38, cy - r * 0.4, r * 0.22, r * 0.14);
    setColor(cr, alpha(pal::goldLight, 0.95));
    cairo_fill(cr);
    cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double r, bool filled) {
    auto path = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        for (int i = 0; i < 10; ++i) {
            double a = -M_PI / 2 + i * M_PI / 5;
            double rr = (i % 2 ? 0.45 : 1.0) * r;
            double px = cx + std::cos(a) * rr, py = cy + std::sin(a) * rr;
            i == 0 ? cairo_move_to(c, px, py) : cairo_line_to(c, px, py);
        }
        cairo_close_path(c);
    };
    if (filled) {
        shape(cr, path, {pal::gold, std::max(1.5, r / 9), r / 8, r / 7, 0});
        cairo_save(cr);
        ellipse(cr, cx - r * 0.25, cy - r * 0.3, r * 0.16, r * 0.1);
        setColor(cr, pal::white);
        cairo_fill(cr);
        cairo_restore(cr);
    } else {
        shape(cr, path, {alpha(pal::steelDark, 0.85), std::max(1.5, r / 9), 0, r / 8, 0});
    }
}

// Fits the lock around a square of side s centred on (cx, cy), drawing the shackle before the
// body.
void padlock(cairo_t* cr, double cx, double cy, double s) {
    double bw = s * 0.8, bh = s * 0.55;
    double top = cy - s / 2;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, top + s * 0.3, s * 0.25, M_PI, 2 * M_PI);
    // The legs end at 0.48 s while the body starts at 0.45 s, so the body, drawn later, hides
    // their ends.
    cairo_line_to(cr, cx + s * 0.25, top + s * 0.48);
    cairo_move_to(cr, cx - s * 0.25, top + s * 0.48);
    cairo_line_to(cr, cx - s * 0.25, top + s * 0.3);
    cairo_set_line_width(cr, s * 0.16);
    setColor(cr, pal::outline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.09);
    setColor(cr, lighter(pal::steel, 0.25));
    cairo_stroke(cr);
    cairo_restore(cr);
    shape(cr, [&](cairo_t* c) { roundRect(c, cx - bw / 2, cy + s / 2 - bh, bw, bh, s * 0.08); },
          {pal::steel, std::max(1.5, s / 16), s / 16, s / 12, 0});
    cairo_save(cr);
    ellipse(cr, cx, cy + s / 2 - bh * 0.6, s * 0.07, s * 0.07);
    // The round hole and its slot share one path and are filled together as a keyhole.
    cairo_rectangle(cr, cx - s * 0.03, cy + s / 2 - bh * 0.6, s * 0.06, bh * 0.35);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    cairo_restore(cr);
}

double Rand::next() {
    // An xorshift step, so equal states give equal sequences. The state must not be zero, as it
    // would then stay zero.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // Dropping 11 of the 64 bits leaves 53, as many as a double holds exactly; dividing by 2^53
    // gives a value from 0 up to but not including 1.
    return static_cast<double>((state_ * 2685821657736338717ull) >> 11) *
           (1.0 / 9007199254740992.0);
}

} // namespace content::art
