#pragma once
// Drawing kit of the art generator: canvases, the palette of ART.md and the house style
// (flat fills with one light and one shadow tone, a dark outline, a soft drop shadow, bold
// captions with an outline). Every picture of the game is drawn with these, so the look
// stays one.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content::art {

/// A colour with straight (not premultiplied) alpha, components 0 … 1.
struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
};

/// The colour 0xRRGGBB with alpha `a`.
constexpr Rgb hex(std::uint32_t rgb, double a = 1.0) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

/// Mixes `c` toward white by t (0 … 1).
Rgb lighter(Rgb c, double t);
/// Mixes `c` toward black by t (0 … 1).
Rgb darker(Rgb c, double t);
/// `c` with alpha a.
Rgb alpha(Rgb c, double a);
/// Linear mix of a and b (t = 0 gives a).
Rgb mix(Rgb a, Rgb b, double t);

/// The palette of ART.md.
namespace pal {
inline constexpr Rgb outline = hex(0x1b1f24);
inline constexpr Rgb olive = hex(0x5b6b3a);
inline constexpr Rgb khaki = hex(0x8a7f55);
inline constexpr Rgb sand = hex(0xc2b280);
inline constexpr Rgb steel = hex(0x6f7a85);
inline constexpr Rgb steelDark = hex(0x3d4650);
inline constexpr Rgb red = hex(0xd8423a);
inline constexpr Rgb yellow = hex(0xf2c230);
inline constexpr Rgb gold = hex(0xf5b800);
inline constexpr Rgb goldLight = hex(0xfff1a6);
inline constexpr Rgb navy = hex(0x1f2d44);
inline constexpr Rgb cyan = hex(0x43c6e8);
inline constexpr Rgb green = hex(0x3fbf4f);
inline constexpr Rgb white = hex(0xffffff);
inline constexpr Rgb black = hex(0x000000);
inline constexpr Rgb skin = hex(0xe0a878);
inline constexpr Rgb orange = hex(0xf08a24);
inline constexpr Rgb blue = hex(0x2f6fb8);
} // namespace pal

/// An ARGB32 Cairo image, transparent when made. Owns its surface and context.
class Canvas {
public:
    Canvas(int width, int height);
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    /// The drawing context (origin top left, y down, units = pixels).
    cairo_t* cr() const { return cr_; }
    /// The surface (flushed before its pixels are read).
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Straight-alpha RGBA bytes, row by row, for the image writers.
    std::vector<std::uint8_t> rgba() const;

private:
    int width_ = 0;
    int height_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

/// A path builder: called with the context (and a transform already applied).
using Path = std::function<void(cairo_t*)>;

/// How `shape` paints a path.
struct Style {
    Rgb fill;
    double outline = 2.5;  ///< outline width; 0 = none
    double light = 3.0;    ///< width of the light rim (top left); 0 = none
    double shadow = 4.0;   ///< width of the shadow rim (bottom right); 0 = none
    double dropShadow = 0; ///< offset of the soft drop shadow; 0 = none
    Rgb outlineColor = pal::outline;
};

void setColor(cairo_t* cr, Rgb c);
/// Strokes the current path as an `outer`-wide outline-coloured band with an `inner`-wide
/// band of colour c on top, then clears the path (the current cap and dash apply to both).
void strokeOutlined(cairo_t* cr, double outer, double inner, Rgb c);
/// Adds a rounded rectangle to the current path.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
/// Adds a polygon through the points (x0, y0, x1, y1, …).
void polygon(cairo_t* cr, std::initializer_list<double> xy);
/// Adds an ellipse centred on (cx, cy).
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

/// Paints `path` in the house style: drop shadow, base with light and shadow rims, outline.
void shape(cairo_t* cr, const Path& path, const Style& style);
/// A flat fill with outline only (small details).
void flat(cairo_t* cr, const Path& path, Rgb fill, double outline = 2.0);

/// Which font family a caption uses.
enum class Font { Bold, BoldCondensed, Regular };

/// A caption: text drawn at (x, y) where y is the baseline; `align` 0 = left, 0.5 = centred,
/// 1 = right. Width 0 for `outline` draws no outline.
struct TextStyle {
    double size = 24;
    Rgb fill = pal::white;
    double outline = 3;
    Rgb outlineColor = pal::outline;
    double align = 0.5;
    Font font = Font::Bold;
};
void text(cairo_t* cr, const std::string& s, double x, double y, const TextStyle& st);
/// Text centred in the box (x, y, w, h), shrunk until it fits the width.
void textIn(cairo_t* cr, const std::string& s, double x, double y, double w, double h,
            TextStyle st);
/// Text wrapped at width `w`, lines `lineGap` apart, first baseline at y.
void textWrapped(cairo_t* cr, const std::string& s, double x, double y, double w, double lineGap,
                 const TextStyle& st);
/// Advance width of `s` in the style's font and size.
double textWidth(cairo_t* cr, const std::string& s, const TextStyle& st);
/// Selects the font and size of a style on the context (font options fixed for
/// reproducible output).
void selectFont(cairo_t* cr, Font font, double size);

/// A button face: rounded navy plate with cyan rim and a caption; `pressed` is darker and
/// drawn 2 px lower. `accent` replaces navy for special buttons.
void buttonFace(cairo_t* cr, double w, double h, const std::string& caption, bool pressed,
                Rgb accent = pal::navy, double textSize = 0);
/// A translucent navy panel with a light rim.
void panel(cairo_t* cr, double x, double y, double w, double h, double radius = 14,
           double opacity = 0.86);
/// A gold coin centred on (cx, cy).
void coin(cairo_t* cr, double cx, double cy, double r);
/// A five-pointed gold star with a glint (`filled` false draws an empty slot).
void star(cairo_t* cr, double cx, double cy, double r, bool filled);
/// A steel padlock centred on (cx, cy), about `s` px tall.
void padlock(cairo_t* cr, double cx, double cy, double s);

/// Small deterministic generator for textures (noise, scatter), seeded per picture.
class Rand {
public:
    explicit Rand(std::uint32_t seed) : state_(seed * 2654435761u + 1013904223u) {}
    /// Uniform in [0, 1).
    double next();
    /// Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    std::uint64_t state_;
};

} // namespace content::art
