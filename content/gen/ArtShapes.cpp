/*
 * Draws cartoon artwork as cairo vector paths: guns, character busts, vehicles, item icons, blast
 * and smoke effects, car parts and bar fills. Larger figures are laid out in a fixed unit space
 * that is scaled to fit the caller's box, while small icons work out their coordinates as
 * fractions of a size around a centre point. Parts are painted back to front, so the order of
 * calls inside a function decides what covers what. Nothing drawn depends on an earlier call:
 * variation comes from the arguments, and random detail from generators that are seeded anew each
 * time.
 */
#include "ArtShapes.h"

#include <algorithm>
#include <cmath>

namespace content::art {

namespace {

// Paints parts given in a unit space scaled by `s`: outline and rims stay in pixels.
struct Parts {
    cairo_t* cr;
    // Pixels per unit. It must equal the factor already given to cairo_scale and must not be zero,
    // because the line widths are divided by it.
    double s;
    // Silhouette mode: the fill and rim passed for a part are ignored, so a whole figure comes out
    // in one flat dark colour with the same outline width as the coloured version.
    bool dark = false;
    // Dividing by s cancels the scaling of the context: at s = 2 the outline is 1.2 units wide,
    // which cairo turns back into 2.4 px. The rim is given in pixels too, and the width after it
    // follows at 1.3 times that, so the default 2 also yields 2.6 px. A rim of 0 sets both to
    // zero.
    void operator()(Rgb fill, const Path& p, double rim = 2.0) const {
        if (dark) {
            shape(cr, p, {hex(0x232a33), 2.4 / s, 0, 0, 0, hex(0x11151a)});
        } else {
            shape(cr, p, {fill, 2.4 / s, rim / s, rim * 1.3 / s, 0});
        }
    }
};

const Rgb kWood = hex(0x9a6332);
const Rgb kMetal = hex(0x4a535e);

} // namespace

// Looks up the colour that tells one gun from another. An index outside 0 to 8 is clamped to the
// nearest end, so -1 gives the first entry and 12 the last. The table needs one entry per gun, and
// the clamp bound has to grow along with it.
Rgb gunAccent(int gun) {
    static const Rgb accents[] = {pal::cyan,   pal::gold,     pal::red,   kWood,    pal::green,
                                  pal::orange, hex(0xb8753a), pal::olive, pal::gold};
    return accents[std::clamp(gun, 0, 8)];
}

// Fits the gun into a w by h box without distortion and centres it. Both sizes must be above zero:
// a zero scale is an invalid matrix to cairo and puts the context into an error state that
// cairo_restore does not clear. A new gun needs a row in ext, a higher clamp bound here and in
// gunAccent, and its own case before the default.
void drawGun(cairo_t* cr, int gun, double w, double h, bool silhouette) {
    // Design extents (length, height) of each gun in its unit space.
    static const double ext[9][2] = {{62, 42}, {68, 44},  {122, 36}, {124, 38}, {92, 46},
                                     {98, 46}, {120, 46}, {126, 34}, {128, 50}};
    // Clamping has to come before ext is indexed. It also means that only 8 can reach the default
    // case below.
    gun = std::clamp(gun, 0, 8);
    double L = ext[gun][0], H = ext[gun][1];
    // The tighter direction sets the scale. Gun 0 measures 62 by 42, so in a box of 124 by 63 the
    // candidates are 2 and 1.5; 1.5 wins, the gun becomes 93 by 63, and the translation moves it
    // 15.5 px right and 0 down.
    double s = std::min(w / L, h / H);
    cairo_save(cr);
    cairo_translate(cr, (w - L * s) / 2, (h - H * s) / 2);
    cairo_scale(cr, s, s);
    Parts P{cr, s, silhouette};
    Rgb acc = gunAccent(gun);
    // Returns a path builder to be run later by P. It captures by value because the arguments of
    // this lambda are gone by the time the builder runs; captured by reference they would dangle.
    auto rect = [](double x, double y, double ww, double hh, double r = 1.5) {
        return [=](cairo_t* c) { roundRect(c, x, y, ww, hh, r); };
    };
    switch (gun) {
    case 0: // compact pistol
        // The grip goes first so that the frame and slide painted after it hide its top edge. The
        // other guns use the same layering, with details such as the accent strip placed over the
        // body they sit on.
        P(kMetal, [](cairo_t* c) { polygon(c, {13, 20, 29, 20, 25, 41, 9, 41}); });
        P(hex(0x2a3038), rect(10, 15, 40, 7));
        P(pal::steel, rect(6, 5, 52, 11, 2));
        P(acc, rect(40, 7, 10, 3, 1));
        P(kMetal, rect(56, 8, 5, 5, 1));
        P(hex(0x2a3038), [](cairo_t* c) {
            // Starting a new sub-path stops cairo_arc from drawing a line to the arc from an
            // earlier point. With y pointing down, the angles 0 to pi trace the lower half, from y
            // 22 to 27, and closing the path adds the flat top. The result is a filled half disc,
            // not a thin loop.
            cairo_new_sub_path(c);
            cairo_arc(c, 33, 22, 5, 0, M_PI);
            cairo_close_path(c);
        });
        break;
    case 1: // heavy pistol
        P(kMetal, [](cairo_t* c) { polygon(c, {12, 22, 30, 22, 26, 43, 8, 43}); });
        P(pal::goldLight, rect(14, 25, 11, 14, 2));
        P(hex(0x2a3038), rect(9, 17, 44, 7));
        P(pal::steel, rect(5, 4, 58, 14, 2));
        P(acc, [](cairo_t* c) { polygon(c, {20, 6, 52, 6, 52, 10, 20, 10}); });
        P(kMetal, rect(61, 6, 6, 8, 1));
        break;
    case 2:   // pump shotgun, steel
    case 3: { // pump shotgun, wood
        // Both shotguns share one geometry, and their rows in ext differ by just two units each
        // way. This flag swaps the colour of the stock and of the sliding fore-end, so a change to
        // a coordinate here affects both guns.
        bool wood = gun == 3;
        P(wood ? kWood : kMetal, [](cairo_t* c) {
            polygon(c, {0, 12, 24, 8, 26, 20, 4, 30, 0, 30});
        });
        P(kMetal, [](cairo_t* c) { polygon(c, {24, 16, 34, 16, 30, 34, 20, 34}); });
        P(pal::steel, rect(22, 5, 30, 14, 2));
        P(hex(0x2a3038), rect(44, 12, 66, 5, 2));
        P(pal::steel, rect(44, 6, 78, 6, 2));
        P(wood ? kWood : acc, rect(64, 11, 28, 9, 3));
        P(kMetal, rect(118, 5, 4, 8, 1));
        break;
    }
    case 4: // compact submachine gun
        P(kMetal, [](cairo_t* c) { polygon(c, {0, 14, 18, 14, 18, 19, 4, 19, 4, 28, 0, 28}); });
        P(hex(0x2a3038), [](cairo_t* c) { polygon(c, {30, 22, 42, 22, 40, 46, 30, 46}); });
        P(kMetal, [](cairo_t* c) { polygon(c, {40, 20, 50, 20, 46, 36, 38, 36}); });
        P(pal::steel, rect(16, 8, 54, 15, 3));
        P(acc, rect(22, 11, 20, 4, 1));
        P(kMetal, [](cairo_t* c) { polygon(c, {60, 22, 68, 22, 66, 38, 60, 38}); });
        P(kMetal, rect(68, 11, 22, 6, 1.5));
        P(hex(0x2a3038), rect(30, 3, 22, 5, 1));
        break;
    case 5: // boxy submachine gun
        P(kMetal, [](cairo_t* c) { polygon(c, {0, 10, 6, 10, 6, 32, 0, 32}); });
        P(kMetal, rect(0, 10, 22, 5, 1));
        P(kMetal, rect(0, 27, 22, 5, 1));
        P(hex(0x2a3038), [](cairo_t* c) { polygon(c, {26, 24, 38, 24, 34, 46, 24, 46}); });
        P(pal::steel, rect(20, 6, 60, 20, 3));
        P(hex(0x2a3038), [](cairo_t* c) { polygon(c, {48, 24, 60, 24, 60, 44, 50, 44}); });
        P(acc, rect(26, 10, 24, 5, 1));
        P(kMetal, rect(78, 11, 19, 7, 2));
        break;
    case 6: // assault rifle with wood and a curved magazine
        P(kMetal, [](cairo_t* c) { polygon(c, {0, 12, 22, 12, 22, 16, 6, 16, 6, 26, 0, 26}); });
        P(kWood, [](cairo_t* c) { polygon(c, {26, 20, 36, 20, 32, 38, 22, 38}); });
        // The magazine is built from curves to get its bend. Its top lies at y 20, and the
        // receiver painted next reaches down to y 21, so the joint is hidden. Painting it after
        // the receiver would show the top edge.
        P(hex(0xc0502a), [](cairo_t* c) {
            cairo_move_to(c, 46, 20);
            cairo_line_to(c, 58, 20);
            cairo_curve_to(c, 60, 30, 64, 38, 70, 44);
            cairo_line_to(c, 60, 46);
            cairo_curve_to(c, 54, 40, 48, 32, 46, 20);
            cairo_close_path(c);
        });
        P(pal::steel, rect(20, 8, 48, 13, 2));
        P(kWood, rect(64, 10, 26, 9, 3));
        P(kMetal, rect(88, 11, 31, 4, 1.5));
        P(kMetal, rect(84, 6, 22, 4, 1));
        break;
    case 7: // long scoped rifle
        P(kWood, [](cairo_t* c) {
            cairo_move_to(c, 0, 14);
            cairo_line_to(c, 30, 12);
            cairo_line_to(c, 100, 13);
            cairo_line_to(c, 100, 20);
            cairo_line_to(c, 36, 20);
            cairo_curve_to(c, 28, 22, 14, 30, 2, 32);
            cairo_close_path(c);
        });
        P(pal::steel, rect(30, 9, 36, 8, 2));
        P(kMetal, rect(66, 10, 60, 4, 1.5));
        P(hex(0x2a3038), rect(34, 1, 34, 7, 3));
        P(pal::cyan, rect(64, 2, 5, 5, 1));
        P(kMetal, [](cairo_t* c) { polygon(c, {42, 8, 46, 8, 46, 10, 42, 10}); });
        break;
    default: { // the super gun: heavy, gold and glowing
        P(hex(0x2a3038), [](cairo_t* c) { polygon(c, {0, 16, 24, 12, 28, 26, 6, 36, 0, 36}); });
        P(kMetal, [](cairo_t* c) { polygon(c, {30, 28, 44, 28, 40, 48, 28, 48}); });
        P(pal::gold, rect(22, 6, 58, 26, 5));
        P(hex(0x2a3038), rect(70, 10, 46, 14, 4));
        P(pal::cyan, rect(76, 12, 6, 10, 2));
        P(pal::cyan, rect(88, 12, 6, 10, 2));
        P(pal::cyan, rect(100, 12, 6, 10, 2));
        P(pal::steel, rect(114, 8, 14, 18, 3));
        P(pal::red, rect(30, 10, 20, 6, 2));
        P(kMetal, rect(50, 0, 28, 7, 2));
        break;
    }
    }
    // Undoes the translation and scale, so the caller's coordinate system is back as it was. Each
    // case must therefore leave the switch by break and not by return.
    cairo_restore(cr);
}

namespace {

// Builds an eye from stacked ellipses: white, iris, pupil and highlight. There is no clipping, so
// the sizes have to keep the iris inside the white. At s = 1 the iris shifts 4 to the side and has
// a radius of 5.5, reaching 9.5 of the 11 available.
void eye(cairo_t* cr, double cx, double cy, double s, bool lookLeft, Rgb iris) {
    shape(cr, [&](cairo_t* c) { ellipse(c, cx, cy, 11 * s, 8 * s); }, {pal::white, 2, 0, 0, 0});
    double dx = (lookLeft ? -4 : 4) * s;
    cairo_save(cr);
    ellipse(cr, cx + dx, cy + 0.5 * s, 5.5 * s, 6 * s);
    setColor(cr, iris);
    cairo_fill(cr);
    ellipse(cr, cx + dx, cy + 0.5 * s, 2.8 * s, 3 * s);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    // The highlight is offset to the upper left of the pupil whichever way the eye looks, so the
    // light seems to come from the same side in both cases.
    ellipse(cr, cx + dx - 1.8 * s, cy - 2 * s, 1.5 * s, 1.5 * s);
    setColor(cr, pal::white);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Strokes one line twice: first in the outline colour at width + 2, then in the brow colour at
// width. That leaves a border of 1 unit on each side. The first stroke must preserve the path,
// because a plain cairo_stroke clears it and the second would draw nothing.
void brow(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c) {
    cairo_save(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width + 2);
    setColor(cr, pal::outline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width);
    setColor(cr, c);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Strokes the current path with round caps and joins, and consumes it. Cap, join, width and colour
// stay set afterwards, so callers wrap their use in cairo_save and cairo_restore. To stroke a
// curve twice, the path has to be built again in between.
void stroke(cairo_t* cr, Rgb c, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, width);
    setColor(cr, c);
    cairo_stroke(cr);
}

} // namespace

// Paints a head and shoulders portrait in a space of 300 by 400 units, going from neck to torso,
// clothing, ears, head, hair and face. Each stage overlaps the one before, so the order matters.
// Unlike in Parts, widths are not divided by s here, so outlines grow and shrink with the figure.
void drawBust(cairo_t* cr, Person who, double w, double h, bool lookLeft) {
    double s = std::min(w / 300, h / 400);
    cairo_save(cr);
    // Centred across but aligned to the bottom edge, so that the chest is cut off by the frame
    // with no gap under it. In a box of 300 by 600 the scale is 1 and the bust moves down by 200,
    // leaving the free space above the head.
    cairo_translate(cr, (w - 300 * s) / 2, h - 400 * s);
    cairo_scale(cr, s, s);
    // The colours that differ between people, gathered so that the shared steps for neck, torso,
    // ears, head, eyes and brows need no switch of their own.
    struct Look {
        Rgb jacket, shirt, hair, skin, iris;
    };
    Look look;
    // This switch has no default. A new Person needs a case here to set its colours, and one in
    // the clothing and hair switches below to be more than a bare head on a plain torso.
    switch (who) {
    case Person::Hero:
    case Person::HeroFull:
        look = {pal::blue, pal::olive, hex(0x3a2a1e), pal::skin, hex(0x4a6a2a)};
        break;
    case Person::Girl:
        look = {hex(0xe8e2d0), pal::khaki, hex(0x7a4a2a), hex(0xf0bf94), hex(0x2f6fb8)};
        break;
    case Person::BlackDragon:
        look = {hex(0x22262c), pal::red, hex(0x8a9098), hex(0xd49a6a), hex(0x8a1a1a)};
        break;
    case Person::Angel:
        look = {hex(0xf4f4f0), pal::gold, hex(0xf2d27a), hex(0xf2c6a0), hex(0x43a6e8)};
        break;
    case Person::Thug:
        look = {hex(0x5a6068), hex(0x8a7f55), hex(0x2a201a), hex(0xc88a5a), hex(0x3a2a1a)};
        break;
    }
    // Shoulders and chest.
    auto torso = [&](cairo_t* c) {
        // The path ends at y 402, just past the 400 units of the design. With a width of 3 the
        // bottom outline starts at 400.5, so no line shows along the lower edge of the frame. The
        // clothing panels stop at 402 for the same reason.
        cairo_move_to(c, 12, 402);
        cairo_curve_to(c, 14, 330, 40, 296, 110, 284);
        cairo_line_to(c, 190, 284);
        cairo_curve_to(c, 260, 296, 286, 330, 288, 402);
        cairo_close_path(c);
    };
    // Neck.
    shape(cr, [](cairo_t* c) { roundRect(c, 122, 222, 56, 80, 14); }, {look.skin, 2.5, 0, 6, 0});
    shape(cr, torso, {look.jacket, 3, 5, 9, 0});
    switch (who) {
    case Person::Hero:
    case Person::HeroFull:
        // Open blue jacket over an olive shirt, dog tags.
        shape(cr,
              [](cairo_t* c) {
                  polygon(c, {116, 284, 184, 284, 168, 402, 132, 402});
              },
              {look.shirt, 2.5, 3, 5, 0});
        cairo_save(cr);
        // The chain is a V whose lowest point, at (150, 340), lies just under the top of the tag.
        // The tag starts at y 338 and is painted afterwards, so it covers the tip. Move the two
        // together.
        cairo_move_to(cr, 132, 290);
        cairo_line_to(cr, 150, 340);
        cairo_line_to(cr, 168, 290);
        stroke(cr, hex(0xc8ccd0), 2.5);
        cairo_restore(cr);
        flat(
            cr, [](cairo_t* c) { roundRect(c, 143, 338, 14, 20, 3); }, hex(0xd0d4d8), 2);
        shape(cr,
              [](cairo_t* c) {
                  polygon(c, {110, 284, 132, 284, 120, 340});
              },
              {darker(pal::blue, 0.2), 2.5, 0, 0, 0});
        shape(cr,
              [](cairo_t* c) {
                  polygon(c, {190, 284, 168, 284, 180, 340});
              },
              {darker(pal::blue, 0.2), 2.5, 0, 0, 0});
        break;
    case Person::Girl:
        // Medic vest with a red cross armband.
        shape(cr,
              [](cairo_t* c) {
                  polygon(c, {120, 284, 180, 284, 176, 402, 124, 402});
              },
              {pal::khaki, 2.5, 3, 5, 0});
        shape(cr, [](cairo_t* c) { roundRect(c, 30, 336, 46, 34, 6); }, {pal::white, 2.5, 0, 4, 0});
        flat(
            cr,
            [](cairo_t* c) {
                // The two bars cross at (53, 353), which is also the centre of the white patch
                // painted before them. Shifting the armband means shifting all three rectangles by
                // the same amount.
                roundRect(c, 48, 340, 10, 26, 1);
                roundRect(c, 40, 348, 26, 10, 1);
            },
            pal::red, 0);
        break;
    case Person::BlackDragon: {
        // High collar and a gold dragon emblem.
        shape(cr,
              [](cairo_t* c) {
                  // The left collar panel. The right one mirrors it about x = 150, so each x
                  // becomes 300 - x: 96 turns into 204 and 60 into 240. Both panels meet at (150,
                  // 402), and an edit to one side has to be repeated on the other.
                  polygon(c, {96, 230, 130, 284, 150, 402, 60, 402, 70, 300});
              },
              {hex(0x2c3138), 3, 3, 6, 0});
        shape(cr,
              [](cairo_t* c) {
                  polygon(c, {204, 230, 170, 284, 150, 402, 240, 402, 230, 300});
              },
              {hex(0x2c3138), 3, 3, 6, 0});
        cairo_save(cr);
        // The dragon's body is one S-shaped curve drawn twice, 9 units wide in the outline colour
        // and then 5 wide in gold, which leaves a dark border of 2 on each side. The curve is
        // repeated in full because the first stroke clears the path.
        cairo_move_to(cr, 200, 330);
        cairo_curve_to(cr, 240, 310, 250, 350, 222, 356);
        cairo_curve_to(cr, 196, 362, 206, 392, 240, 386);
        stroke(cr, pal::outline, 9);
        cairo_move_to(cr, 200, 330);
        cairo_curve_to(cr, 240, 310, 250, 350, 222, 356);
        cairo_curve_to(cr, 196, 362, 206, 392, 240, 386);
        stroke(cr, pal::gold, 5);
        cairo_restore(cr);
        flat(
            cr,
            [](cairo_t* c) {
                polygon(c, {196, 322, 210, 316, 204, 332});
            },
            pal::gold, 2);
        break;
    }
    case Person::Angel:
        // Pilot suit, white and gold, with a collar stripe and wings badge.
        shape(cr,
              [](cairo_t* c) {
                  polygon(c, {112, 284, 188, 284, 180, 300, 120, 300});
              },
              {pal::gold, 2.5, 2, 3, 0});
        shape(cr, [](cairo_t* c) { roundRect(c, 146, 300, 8, 102, 2); }, {pal::gold, 2, 0, 0, 0});
        flat(
            cr,
            [](cairo_t* c) {
                // The two wings of the badge mirror each other about x = 150, for example 236 and
                // 64. They share one path, so a single call paints both.
                polygon(c, {190, 340, 236, 330, 226, 344, 196, 350});
                polygon(c, {110, 340, 64, 330, 74, 344, 104, 350});
            },
            pal::gold, 2);
        break;
    case Person::Thug:
        // Tank top, bare shoulders.
        shape(cr,
              [](cairo_t* c) {
                  // Repeats the torso outline point for point, to cover the jacket colour painted
                  // earlier with skin. If the torso shape changes, this copy must follow, or the
                  // first coat will show at the edges.
                  cairo_move_to(c, 12, 402);
                  cairo_curve_to(c, 14, 330, 40, 296, 110, 284);
                  cairo_line_to(c, 190, 284);
                  cairo_curve_to(c, 260, 296, 286, 330, 288, 402);
                  cairo_close_path(c);
              },
              {hex(0xc88a5a), 3, 5, 9, 0});
        shape(cr,
              [](cairo_t* c) {
                  // The tank top takes the jacket colour, since the torso painted in that colour
                  // is now hidden under skin.
                  polygon(c, {92, 290, 124, 286, 150, 316, 176, 286, 208, 290, 224, 402, 76, 402});
              },
              {look.jacket, 2.5, 3, 5, 0});
        break;
    }
    // Ears and head.
    shape(cr,
          [](cairo_t* c) {
              // The ears come before the head, which then covers their inner part. The left one
              // spans x 77 to 103 and the head's edge lies near 88, so about 11 units stick out.
              ellipse(c, 90, 176, 13, 20);
              ellipse(c, 210, 176, 13, 20);
          },
          {look.skin, 2.5, 0, 3, 0});
    auto head = [](cairo_t* c) {
        cairo_move_to(c, 150, 88);
        cairo_curve_to(c, 200, 88, 214, 120, 212, 170);
        cairo_curve_to(c, 210, 228, 182, 262, 150, 262);
        cairo_curve_to(c, 118, 262, 90, 228, 88, 170);
        cairo_curve_to(c, 86, 120, 100, 88, 150, 88);
        cairo_close_path(c);
    };
    shape(cr, head, {look.skin, 3, 4, 7, 0});
    // Hair.
    switch (who) {
    case Person::Hero:
    case Person::HeroFull:
        shape(cr,
              [](cairo_t* c) {
                  // The hair is painted over the finished head. Its lower edge zigzags between y
                  // 110 and 128 to form the fringe, and the eyes and brows come later, so they end
                  // up on top of any hair that reaches them.
                  cairo_move_to(c, 86, 160);
                  cairo_curve_to(c, 76, 90, 120, 66, 160, 70);
                  cairo_curve_to(c, 204, 72, 226, 104, 214, 162);
                  cairo_curve_to(c, 202, 130, 190, 118, 176, 112);
                  cairo_line_to(c, 168, 128);
                  cairo_line_to(c, 150, 110);
                  cairo_line_to(c, 128, 128);
                  cairo_curve_to(c, 110, 126, 96, 140, 86, 160);
                  cairo_close_path(c);
              },
              {look.hair, 3, 3, 5, 0});
        break;
    case Person::Girl:
        shape(cr,
              [](cairo_t* c) {
                  cairo_move_to(c, 84, 200);
                  cairo_curve_to(c, 66, 110, 110, 70, 150, 72);
                  cairo_curve_to(c, 196, 72, 234, 110, 216, 200);
                  cairo_curve_to(c, 230, 240, 250, 260, 244, 300);
                  cairo_curve_to(c, 230, 270, 214, 250, 210, 150);
                  cairo_curve_to(c, 180, 140, 130, 130, 92, 150);
                  cairo_close_path(c);
              },
              {look.hair, 3, 3, 5, 0});
        // Goggles on the forehead.
        shape(cr, [](cairo_t* c) { roundRect(c, 92, 108, 116, 18, 8); },
              {hex(0x3d4650), 2.5, 0, 0, 0});
        shape(cr,
              [](cairo_t* c) {
                  // The lenses follow the strap so that they cover it. They are placed at 124 and
                  // 176, the same distance of 26 on either side of the face's centre line.
                  ellipse(c, 124, 112, 20, 16);
                  ellipse(c, 176, 112, 20, 16);
              },
              {pal::cyan, 3, 3, 4, 0});
        break;
    case Person::BlackDragon:
        shape(cr,
              [](cairo_t* c) {
                  cairo_move_to(c, 88, 150);
                  cairo_curve_to(c, 86, 86, 130, 74, 160, 76);
                  cairo_curve_to(c, 200, 78, 220, 100, 212, 150);
                  cairo_curve_to(c, 190, 110, 130, 104, 88, 150);
                  cairo_close_path(c);
              },
              {look.hair, 3, 3, 5, 0});
        break;
    case Person::Angel:
        shape(cr,
              [](cairo_t* c) {
                  cairo_move_to(c, 82, 230);
                  cairo_curve_to(c, 60, 120, 104, 68, 150, 70);
                  cairo_curve_to(c, 200, 70, 240, 120, 218, 230);
                  cairo_curve_to(c, 214, 170, 200, 130, 170, 118);
                  cairo_curve_to(c, 150, 140, 120, 150, 96, 150);
                  cairo_curve_to(c, 90, 180, 88, 210, 82, 230);
                  cairo_close_path(c);
              },
              {look.hair, 3, 3, 5, 0});
        // Headset.
        cairo_save(cr);
        // Angles grow clockwise on screen because y points down, so the sweep from 1.05 pi to 1.95
        // pi passes through 1.5 pi, the point (150, 100) at the top of the head. The band is drawn
        // twice, wide and dark and then narrower in gold, to give it a border.
        cairo_arc(cr, 150, 170, 70, M_PI * 1.05, M_PI * 1.95);
        stroke(cr, pal::outline, 9);
        cairo_arc(cr, 150, 170, 70, M_PI * 1.05, M_PI * 1.95);
        stroke(cr, pal::gold, 5);
        cairo_restore(cr);
        shape(cr, [](cairo_t* c) { roundRect(c, 76, 160, 18, 34, 6); }, {pal::gold, 2.5, 0, 3, 0});
        break;
    case Person::Thug:
        // Red bandana with knot.
        shape(cr,
              [](cairo_t* c) {
                  cairo_move_to(c, 86, 150);
                  cairo_curve_to(c, 84, 84, 130, 76, 150, 76);
                  cairo_curve_to(c, 180, 76, 216, 88, 214, 150);
                  cairo_curve_to(c, 170, 128, 130, 128, 86, 150);
                  cairo_close_path(c);
              },
              {pal::red, 3, 3, 5, 0});
        flat(
            cr,
            [](cairo_t* c) {
                // The knot sits at the right edge of the bandana, where the cloth ends at x 214.
                // It starts at x 210, so the two overlap and no gap opens between them.
                polygon(c, {210, 130, 244, 118, 236, 142, 246, 160, 212, 148});
            },
            darker(pal::red, 0.1), 2.5);
        break;
    }
    // Face.
    double eyeY = 180;
    Rgb browC = darker(look.hair, 0.2);
    // Decides the slope of the brows. For a stern face the inner ends drop to y 168 while the
    // outer ones stay at 160, which reads as a frown; otherwise inner and outer ends lie at 162
    // and 164, almost level.
    bool stern = who == Person::BlackDragon || who == Person::Thug;
    eye(cr, 126, eyeY, 1.0, lookLeft, look.iris);
    eye(cr, 174, eyeY, 1.0, lookLeft, look.iris);
    brow(cr, 110, stern ? 160 : 164, 140, stern ? 168 : 162, 5, browC);
    brow(cr, 160, stern ? 168 : 162, 190, stern ? 160 : 164, 5, browC);
    // Guards the line settings changed by the stroke calls for nose, mouth and scar. It pairs with
    // the first of the two restores at the end; the second one undoes the scaling of the whole
    // bust.
    cairo_save(cr);
    cairo_move_to(cr, 150, 190);
    cairo_line_to(cr, 144, 212);
    cairo_line_to(cr, 152, 214);
    stroke(cr, darker(look.skin, 0.35), 2.5);
    if (who == Person::BlackDragon) {
        // Thin moustache and a sneer.
        cairo_move_to(cr, 128, 228);
        cairo_curve_to(cr, 140, 222, 160, 222, 172, 228);
        stroke(cr, hex(0x5a6068), 4);
        cairo_move_to(cr, 134, 238);
        cairo_line_to(cr, 168, 234);
        stroke(cr, pal::outline, 3);
    } else if (who == Person::Thug) {
        cairo_move_to(cr, 134, 236);
        cairo_curve_to(cr, 146, 232, 156, 240, 168, 232);
        stroke(cr, pal::outline, 3);
        // The scar across the cheek.
        cairo_move_to(cr, 180, 196);
        cairo_line_to(cr, 196, 228);
        stroke(cr, hex(0x9a4a3a), 4);
        for (int i = 0; i < 3; ++i) {
            // Each stitch moves 6 right and 8 down from the last, following the slant of the scar:
            // the first runs from (181, 206) to (193, 202), the third from (193, 222) to (205,
            // 218). All three collect in one path and are stroked together after the loop.
            cairo_move_to(cr, 181 + i * 6, 206 + i * 8);
            cairo_line_to(cr, 193 + i * 6, 202 + i * 8);
        }
        stroke(cr, hex(0x9a4a3a), 2);
        // Stubble.
        Rand r(7);
        for (int i = 0; i < 60; ++i) {
            // Angles between 0.15 pi and 0.85 pi point downwards on screen, which keeps the dots
            // around the jaw. An angle of half pi with a distance of 50 puts a dot at (150, 250),
            // just above the chin at 262.
            double a = r.range(0.15, 0.85) * M_PI, d = r.range(40, 58);
            ellipse(cr, 150 + std::cos(a) * d * 1.05, 200 + std::sin(a) * d, 1.2, 1.2);
        }
        // The 60 dots are filled as one path, so places where they overlap do not get darker
        // despite the half-transparent colour.
        setColor(cr, alpha(pal::outline, 0.5));
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, 134, 234);
        cairo_curve_to(cr, 144, 242, 158, 242, 168, 234);
        stroke(cr, pal::outline, 3);
    }
    cairo_restore(cr);
    cairo_restore(cr);
}

// Draws the grenade around (cx, cy) with its proportions taken from s. The body sits 0.08 s below
// the centre, which leaves room for the cap, the lever and the ring above it.
void drawGrenade(cairo_t* cr, double cx, double cy, double s) {
    shape(cr, [&](cairo_t* c) { ellipse(c, cx, cy + s * 0.08, s * 0.32, s * 0.4); },
          {pal::olive, 2.5, s / 20, s / 14, 0});
    cairo_save(cr);
    for (int i = -1; i <= 1; ++i) {
        // The grooves lie 0.14 s apart around the middle of the body. Their half-length of 0.3 s
        // is chosen to fit it: at the outer two grooves the ellipse is almost exactly that wide,
        // so longer lines would poke out through the outline.
        cairo_move_to(cr, cx - s * 0.3, cy + s * 0.08 + i * s * 0.14);
        cairo_line_to(cr, cx + s * 0.3, cy + s * 0.08 + i * s * 0.14);
    }
    setColor(cr, alpha(pal::outline, 0.55));
    // The lower limit keeps the grooves visible on small icons. For s = 20 the formula gives 0.5
    // px and 1 is used; from s = 40 upwards the width grows with the icon. The other icons limit
    // their line widths in the same way.
    cairo_set_line_width(cr, std::max(1.0, s / 40));
    cairo_stroke(cr);
    cairo_restore(cr);
    shape(cr, [&](cairo_t* c) { roundRect(c, cx - s * 0.14, cy - s * 0.4, s * 0.28, s * 0.14, 2); },
          {pal::steel, 2, 0, 0, 0});
    shape(cr, [&](cairo_t* c) { roundRect(c, cx + s * 0.08, cy - s * 0.42, s * 0.1, s * 0.4, 2); },
          {pal::steel, 2, 0, 0, 0});
    cairo_save(cr);
    cairo_arc(cr, cx - s * 0.2, cy - s * 0.38, s * 0.08, 0, 2 * M_PI);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, std::max(1.5, s / 30));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawMagazine(cairo_t* cr, double cx, double cy, double s) {
    // A slightly curved box magazine with two brass rounds showing at the top.
    double w = s * 0.56;
    // The rounds go first so that the box covers their lower ends. They reach from 0.5 s to 0.34 s
    // above the centre and the box starts at 0.4 s, so the upper 0.1 s stays visible.
    for (int i = 0; i < 2; ++i) {
        double bx = cx - w * 0.3 + i * w * 0.36;
        shape(cr, [&](cairo_t* c) { roundRect(c, bx, cy - s * 0.5, w * 0.26, s * 0.16, w * 0.1); },
              {pal::gold, std::max(1.5, s / 40), s / 60, s / 50, 0});
    }
    shape(cr,
          [&](cairo_t* c) {
              cairo_move_to(c, cx - w / 2, cy - s * 0.4);
              cairo_line_to(c, cx + w / 2, cy - s * 0.4);
              cairo_curve_to(c, cx + w * 0.55, cy, cx + w * 0.7, cy + s * 0.25, cx + w * 0.85,
                             cy + s * 0.48);
              cairo_line_to(c, cx - w * 0.1, cy + s * 0.5);
              cairo_curve_to(c, cx - w * 0.3, cy + s * 0.25, cx - w * 0.45, cy, cx - w / 2,
                             cy - s * 0.4);
              cairo_close_path(c);
          },
          {pal::steelDark, std::max(2.0, s / 30), s / 26, s / 18, 0});
    cairo_save(cr);
    for (int i = 0; i < 3; ++i) {
        double y = cy - s * 0.2 + i * s * 0.18;
        // The start of each rib moves right by 0.06 w per step and its end by 0.08 w, so the ribs
        // lean and widen along with the bend of the box.
        cairo_move_to(cr, cx - w * 0.32 + i * w * 0.06, y);
        cairo_line_to(cr, cx + w * 0.34 + i * w * 0.08, y);
    }
    cairo_set_line_width(cr, std::max(1.0, s / 45));
    setColor(cr, alpha(lighter(pal::steel, 0.3), 0.8));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Draws a shield with a cross on it, in the face colour given by the caller. The outline runs down
// the right side and back up the left with mirrored control points, so an offset changed on one
// side must be changed with the opposite sign on the other.
void drawShieldIcon(cairo_t* cr, double cx, double cy, double s, Rgb face) {
    auto p = [&](cairo_t* c) {
        cairo_move_to(c, cx, cy - s * 0.5);
        cairo_curve_to(c, cx + s * 0.2, cy - s * 0.38, cx + s * 0.3, cy - s * 0.4, cx + s * 0.4,
                       cy - s * 0.4);
        cairo_curve_to(c, cx + s * 0.42, cy + s * 0.05, cx + s * 0.3, cy + s * 0.35, cx,
                       cy + s * 0.5);
        cairo_curve_to(c, cx - s * 0.3, cy + s * 0.35, cx - s * 0.42, cy + s * 0.05, cx - s * 0.4,
                       cy - s * 0.4);
        cairo_curve_to(c, cx - s * 0.3, cy - s * 0.4, cx - s * 0.2, cy - s * 0.38, cx,
                       cy - s * 0.5);
        cairo_close_path(c);
    };
    shape(cr, p, {face, std::max(2.0, s / 22), s / 18, s / 12, 0});
    cairo_save(cr);
    cairo_move_to(cr, cx, cy - s * 0.36);
    cairo_line_to(cr, cx, cy + s * 0.36);
    cairo_move_to(cr, cx - s * 0.28, cy - s * 0.08);
    cairo_line_to(cr, cx + s * 0.28, cy - s * 0.08);
    setColor(cr, alpha(pal::white, 0.7));
    cairo_set_line_width(cr, std::max(1.5, s / 18));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Takes its size from the width alone, with the height fixed at 0.7 of it. The handle is painted
// before the case, which hides its lower end: for w = 100 the handle spans 43.4 to 29.4 above the
// centre and the case begins at 35, so 8.4 remains in view.
void drawMedkit(cairo_t* cr, double cx, double cy, double w) {
    double h = w * 0.7;
    shape(cr, [&](cairo_t* c) { roundRect(c, cx - w * 0.18, cy - h * 0.62, w * 0.36, h * 0.2, 4); },
          {pal::steelDark, 2.5, 0, 0, 0});
    shape(cr, [&](cairo_t* c) { roundRect(c, cx - w / 2, cy - h / 2, w, h, w * 0.1); },
          {pal::white, 2.5, w / 30, w / 20, 0});
    flat(
        cr,
        [&](cairo_t* c) {
            // The bars mix fractions of w and h so that the arms come out nearly equal. For w =
            // 100 and h = 70 the upright is 16 by 44.8 and the crossbar 46 by 15.4. Changing the
            // 0.7 ratio above would stretch the cross.
            roundRect(c, cx - w * 0.08, cy - h * 0.32, w * 0.16, h * 0.64, 2);
            roundRect(c, cx - w * 0.23, cy - h * 0.11, w * 0.46, h * 0.22, 2);
        },
        pal::red, 0);
}

void drawVest(cairo_t* cr, double cx, double cy, double s) {
    shape(cr,
          [&](cairo_t* c) {
              cairo_move_to(c, cx - s * 0.22, cy - s * 0.5);
              cairo_line_to(c, cx - s * 0.08, cy - s * 0.5);
              cairo_curve_to(c, cx - s * 0.04, cy - s * 0.36, cx + s * 0.04, cy - s * 0.36,
                             cx + s * 0.08, cy - s * 0.5);
              cairo_line_to(c, cx + s * 0.22, cy - s * 0.5);
              cairo_line_to(c, cx + s * 0.38, cy - s * 0.22);
              cairo_line_to(c, cx + s * 0.34, cy + s * 0.5);
              cairo_line_to(c, cx - s * 0.34, cy + s * 0.5);
              cairo_line_to(c, cx - s * 0.38, cy - s * 0.22);
              cairo_close_path(c);
          },
          {pal::olive, std::max(2.0, s / 24), s / 20, s / 12, 0});
    for (int i = 0; i < 2; ++i) {
        // Two rows of pouches, 0.22 s apart and 0.16 s tall. For s = 100 they start 2 and 24 below
        // the centre, leaving a gap of 6, and the lower row ends at 40, above the hem at 50.
        double y = cy + s * (0.02 + i * 0.22);
        shape(cr,
              [&](cairo_t* c) {
                  roundRect(c, cx - s * 0.3, y, s * 0.26, s * 0.16, 3);
                  roundRect(c, cx + s * 0.04, y, s * 0.26, s * 0.16, 3);
              },
              {darker(pal::olive, 0.15), 2, 0, s / 30, 0});
    }
}

// Draws the plane with its nose to the left in a space of 220 by 100 units, fitted and centred as
// in drawGun. The frame number affects just the exhaust flame.
void drawPlane(cairo_t* cr, double w, double h, int frame) {
    double s = std::min(w / 220, h / 100);
    cairo_save(cr);
    cairo_translate(cr, (w - 220 * s) / 2, (h - 100 * s) / 2);
    cairo_scale(cr, s, s);
    Parts P{cr, s};
    // Exhaust flame at the tail (right), flickering.
    double flame = frame % 2 ? 34 : 24;
    glow(cr, 200, 52, flame, alpha(pal::orange, 0.8));
    P(
        pal::yellow,
        [&](cairo_t* c) {
            polygon(c, {190, 46, 190 + flame, 52, 190, 58});
        },
        0);
    // Rear wing, body, cockpit, front wing.
    P(darker(pal::olive, 0.15), [](cairo_t* c) {
        // The far wing is painted before the body, which covers its root, and the near wing after
        // the body, so that it lies in front. This order is what gives the flat shapes their
        // depth.
        polygon(c, {150, 44, 196, 14, 208, 16, 184, 48});
    });
    P(
        pal::olive,
        [](cairo_t* c) {
            cairo_move_to(c, 12, 54);
            cairo_curve_to(c, 20, 38, 60, 36, 100, 38);
            cairo_line_to(c, 196, 42);
            cairo_line_to(c, 196, 62);
            cairo_line_to(c, 60, 70);
            cairo_curve_to(c, 30, 70, 14, 64, 12, 54);
            cairo_close_path(c);
        },
        3);
    P(pal::cyan, [](cairo_t* c) {
        cairo_move_to(c, 40, 42);
        cairo_curve_to(c, 50, 26, 80, 26, 92, 38);
        cairo_close_path(c);
    });
    P(darker(pal::olive, 0.2), [](cairo_t* c) { polygon(c, {80, 58, 150, 58, 126, 92, 104, 92}); });
    P(pal::steelDark, [](cairo_t* c) { roundRect(c, 96, 70, 34, 9, 3); });
    P(pal::red, [](cairo_t* c) { ellipse(c, 150, 50, 6, 6); });
    P(
        pal::yellow,
        [](cairo_t* c) {
            polygon(c, {10, 54, 24, 48, 24, 60});
        },
        0);
    cairo_restore(cr);
}

// The path starts at the origin and the context is moved to (tx, ty), so the fingertip lands on
// the target whatever the size. The size s must not be zero, since widths are divided by the scale
// k.
void drawHand(cairo_t* cr, double tx, double ty, double s) {
    // Glove pointing up-left, fingertip at (tx, ty).
    double k = s / 70;
    cairo_save(cr);
    cairo_translate(cr, tx, ty);
    cairo_scale(cr, k, k);
    shape(cr,
          [](cairo_t* c) {
              cairo_move_to(c, 0, 0);
              cairo_curve_to(c, 6, -4, 12, 0, 12, 6);
              cairo_line_to(c, 28, 26);
              cairo_curve_to(c, 40, 22, 56, 28, 62, 40);
              cairo_curve_to(c, 70, 54, 64, 66, 50, 68);
              cairo_line_to(c, 30, 68);
              cairo_curve_to(c, 18, 62, 14, 50, 18, 40);
              cairo_line_to(c, -2, 12);
              cairo_curve_to(c, -6, 6, -4, 2, 0, 0);
              cairo_close_path(c);
          },
          {pal::white, 3 / k, 2 / k, 4 / k, 3 / k});
    cairo_move_to(cr, 34, 40);
    cairo_curve_to(cr, 40, 36, 48, 38, 52, 44);
    cairo_set_line_width(cr, 2 / k);
    setColor(cr, pal::steel);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A gift that is not ready keeps its shape but gets darkened colours and no glow. The glow has to
// be painted first so that it shines out from behind the box.
void drawGift(cairo_t* cr, double cx, double cy, double s, bool ready) {
    Rgb box = ready ? pal::red : darker(pal::red, 0.35);
    Rgb ribbon = ready ? pal::gold : darker(pal::gold, 0.35);
    if (ready) {
        glow(cr, cx, cy, s * 0.7, alpha(pal::goldLight, 0.9));
    }
    shape(cr,
          [&](cairo_t* c) { roundRect(c, cx - s * 0.36, cy - s * 0.05, s * 0.72, s * 0.45, 3); },
          {box, 2.5, 2, 3, 2});
    shape(cr, [&](cairo_t* c) { roundRect(c, cx - s * 0.42, cy - s * 0.2, s * 0.84, s * 0.18, 3); },
          {box, 2.5, 2, 3, 0});
    // The ribbon runs from the top of the lid at -0.2 s to the bottom of the box at 0.4 s. It must
    // come after both, and its height of 0.6 s depends on their sizes.
    flat(
        cr, [&](cairo_t* c) { cairo_rectangle(c, cx - s * 0.07, cy - s * 0.2, s * 0.14, s * 0.6); },
        ribbon, 2);
    flat(
        cr,
        [&](cairo_t* c) {
            ellipse(c, cx - s * 0.14, cy - s * 0.28, s * 0.14, s * 0.08);
            ellipse(c, cx + s * 0.14, cy - s * 0.28, s * 0.14, s * 0.08);
        },
        ribbon, 2);
}

void drawJeep(cairo_t* cr, double w, double h) {
    double s = std::min(w / 360, h / 200);
    cairo_save(cr);
    cairo_translate(cr, (w - 360 * s) / 2, (h - 200 * s) / 2);
    cairo_scale(cr, s, s);
    Parts P{cr, s};
    cairo_save(cr);
    // The ground shadow comes first, so the jeep stands on it. Its centre at y 186 matches the
    // lowest point of the tyres, 150 + 36.
    ellipse(cr, 180, 186, 170, 12);
    setColor(cr, {0, 0, 0, 0.25});
    cairo_fill(cr);
    cairo_restore(cr);
    P(
        pal::olive,
        [](cairo_t* c) {
            cairo_move_to(c, 14, 150);
            cairo_line_to(c, 20, 100);
            cairo_line_to(c, 120, 96);
            cairo_line_to(c, 150, 50);
            cairo_line_to(c, 170, 50);
            cairo_line_to(c, 190, 96);
            cairo_line_to(c, 330, 104);
            cairo_line_to(c, 346, 150);
            cairo_close_path(c);
        },
        4);
    P(pal::cyan, [](cairo_t* c) { polygon(c, {152, 58, 166, 58, 180, 94, 136, 94}); });
    P(pal::khaki, [](cairo_t* c) { roundRect(c, 30, 72, 80, 26, 6); });
    P(pal::steelDark, [](cairo_t* c) { roundRect(c, 8, 130, 344, 16, 6); });
    P(pal::yellow, [](cairo_t* c) { roundRect(c, 334, 110, 12, 12, 3); });
    P(pal::white, [](cairo_t* c) { ellipse(c, 250, 122, 14, 14); });
    P(pal::steelDark, [](cairo_t* c) { roundRect(c, 60, 30, 8, 70, 3); });
    // The wheels are painted last so that they cover the chassis bar, which ends at y 146. Each
    // hub follows its own tyre at the same centre.
    for (double x : {80.0, 280.0}) {
        P(
            hex(0x23282e), [x](cairo_t* c) { ellipse(c, x, 150, 36, 36); }, 3);
        P(pal::steel, [x](cairo_t* c) { ellipse(c, x, 150, 16, 16); });
    }
    cairo_restore(cr);
}

// Draws the mecha in a space of 300 by 320 units. The enemy flag changes colours alone, so both
// versions share one outline. Limbs are placed by mirroring around x = 150.
void drawMecha(cairo_t* cr, double w, double h, bool enemy) {
    double s = std::min(w / 300, h / 320);
    cairo_save(cr);
    cairo_translate(cr, (w - 300 * s) / 2, (h - 320 * s) / 2);
    cairo_scale(cr, s, s);
    Parts P{cr, s};
    Rgb body = enemy ? hex(0x2a2e34) : pal::steel;
    Rgb trim = enemy ? pal::red : pal::cyan;
    Rgb armour = enemy ? hex(0x3d4650) : pal::olive;
    // Legs.
    for (int side : {-1, 1}) {
        // With side at -1 and 1 this gives leg centres of 100 and 200. The torso painted next
        // starts covering the legs at y 190, where they begin, and runs down to 200, so the hips
        // show no gap.
        double x = 150 + side * 50;
        P(
            darker(body, 0.1), [x](cairo_t* c) { roundRect(c, x - 18, 190, 36, 80, 8); }, 3);
        P(
            armour,
            [x](cairo_t* c) {
                polygon(c, {x - 30, 262, x + 30, 262, x + 38, 312, x - 38, 312});
            },
            3);
    }
    // Torso and shoulders.
    P(
        body, [](cairo_t* c) { roundRect(c, 80, 100, 140, 100, 20); }, 4);
    P(
        armour,
        [](cairo_t* c) {
            polygon(c, {96, 110, 204, 110, 190, 170, 110, 170});
        },
        3);
    for (int side : {-1, 1}) {
        double x = 150 + side * 98;
        P(
            armour, [x](cairo_t* c) { ellipse(c, x, 112, 40, 34); }, 4);
        P(
            darker(body, 0.1), [x](cairo_t* c) { roundRect(c, x - 16, 130, 32, 80, 8); }, 3);
        P(
            pal::steelDark,
            [x, side](cairo_t* c) { roundRect(c, x - 22 + side * 6, 200, 44, 40, 8); }, 3);
        P(hex(0x23282e), [x, side](cairo_t* c) { roundRect(c, x - 6 + side * 6, 236, 12, 30, 3); });
    }
    // Head with visor.
    P(
        body, [](cairo_t* c) { roundRect(c, 116, 40, 68, 62, 16); }, 3);
    P(trim, [](cairo_t* c) { roundRect(c, 124, 60, 52, 16, 6); });
    // Centred on the visor and painted over it, so the light also tints the head around it. The
    // chest light comes afterwards and is not affected.
    glow(cr, 150, 68, 30, alpha(trim, 0.5));
    P(trim, [](cairo_t* c) { ellipse(c, 150, 140, 14, 14); });
    cairo_restore(cr);
}

// Paints a blast from three layers, largest first: an orange star, a smaller yellow star and a
// pale disc in the middle. The opacity multiplies the alpha of all three, so a caller can fade the
// whole blast with one value.
void burst(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
           double rotation, double opacity) {
    auto star = [&](double ro, double ri) {
        return [=](cairo_t* c) {
            cairo_new_sub_path(c);
            for (int i = 0; i < points * 2; ++i) {
                // The outline has twice as many corners as points, alternating between the outer
                // and the inner radius. With 8 points there are 16 corners, 22.5 degrees apart;
                // even ones form the tips. A rotation of 0 puts the first tip on the right.
                double a = rotation + i * M_PI / points;
                double r = i % 2 ? ri : ro;
                double px = cx + std::cos(a) * r, py = cy + std::sin(a) * r;
                i == 0 ? cairo_move_to(c, px, py) : cairo_line_to(c, px, py);
            }
            cairo_close_path(c);
        };
    };
    cairo_save(cr);
    // cairo_save does not cover the path, so anything left over from the caller is dropped here;
    // otherwise it would be filled together with the star.
    cairo_new_path(cr);
    star(rOuter, rInner)(cr);
    setColor(cr, alpha(pal::orange, 0.9 * opacity));
    cairo_fill(cr);
    star(rOuter * 0.72, rInner * 0.7)(cr);
    setColor(cr, alpha(pal::yellow, opacity));
    cairo_fill(cr);
    ellipse(cr, cx, cy, rInner * 0.8, rInner * 0.8);
    setColor(cr, alpha(hex(0xfffbe8), opacity));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Paints a soft disc of light that fades to nothing at radius r. A radius of zero or less draws
// nothing. The caller should have no open path, because cairo_arc would join it with a line and
// the fill would include it.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    if (r <= 0) {
        return;
    }
    cairo_save(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, c.a);
    // Alpha falls to 45 percent at half the radius and to zero at the rim, which makes the centre
    // look brighter than an even fade would. The stops share one RGB value, so only the opacity
    // changes.
    cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, c.a * 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // cairo_set_source holds its own reference to the pattern, so the one from its creation has to
    // be released here or it would leak on each call.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Builds a cloud from overlapping circles: an outline, then the fill, then lighter spots. The same
// seed gives the same cloud. With r = 40 the centres lie up to 22 from the middle and the radii
// run from 14 to 22, so the cloud can reach 44 sideways plus the outline.
void puffCloud(cairo_t* cr, double cx, double cy, double r, Rgb c, unsigned seed, int puffs) {
    Rand rnd(seed);
    cairo_save(cr);
    cairo_new_path(cr);
    for (int i = 0; i < puffs; ++i) {
        double a = rnd.range(0, 2 * M_PI), d = rnd.range(0, r * 0.55);
        double pr = r * rnd.range(0.35, 0.55);
        ellipse(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.8, pr, pr);
    }
    // With the winding rule, areas where circles overlap stay filled; under the even-odd rule they
    // would turn into holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The path is needed twice, and cairo_stroke clears it. The copy belongs to this function and
    // must be destroyed before it returns.
    cairo_path_t* path = cairo_copy_path(cr);
    setColor(cr, alpha(pal::outline, c.a * 0.8));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Filling after the stroke hides the lines inside the cloud and the inner half of the border,
    // so of the 4 px stroke 2 px remain around the outside.
    cairo_append_path(cr, path);
    setColor(cr, c);
    cairo_fill(cr);
    // Light side on the upper left of each puff.
    rnd = Rand(seed);
    for (int i = 0; i < puffs; ++i) {
        double a = rnd.range(0, 2 * M_PI), d = rnd.range(0, r * 0.55);
        double pr = r * rnd.range(0.35, 0.55);
        // The spot has half the radius of its puff and moves a quarter of it up and to the left.
        // Its far edge lies about 0.85 of the radius from the puff's centre, so it stays within
        // the puff.
        ellipse(cr, cx + std::cos(a) * d - pr * 0.25, cy + std::sin(a) * d * 0.8 - pr * 0.25,
                pr * 0.5, pr * 0.5);
    }
    setColor(cr, alpha(lighter(c, 0.3), c.a * 0.6));
    cairo_fill(cr);
    cairo_path_destroy(path);
    cairo_restore(cr);
}

} // namespace content::art

namespace content::art {

// Draws one of ten gun parts in a square of 100 units centred on (cx, cy), over a faint cyan glow.
// The size s must be above zero, since Parts divides by the scale.
void drawGunPiece(cairo_t* cr, int k, double cx, double cy, double s) {
    double u = s / 100;
    cairo_save(cr);
    cairo_translate(cr, cx - 50 * u, cy - 50 * u);
    cairo_scale(cr, u, u);
    Parts P{cr, u};
    glow(cr, 50, 50, 48, alpha(pal::cyan, 0.35));
    // Larger numbers wrap around, so 23 draws the same part as 3. The default case takes 9, and
    // also a negative remainder such as the -3 that C++ gives for -3 % 10.
    switch (k % 10) {
    case 0: // barrel
        P(pal::steel, [](cairo_t* c) { roundRect(c, 10, 40, 80, 20, 6); });
        P(pal::gold, [](cairo_t* c) { roundRect(c, 76, 34, 16, 32, 4); });
        break;
    case 1: // scope
        P(pal::steelDark, [](cairo_t* c) { roundRect(c, 14, 36, 72, 26, 12); });
        P(pal::cyan, [](cairo_t* c) { ellipse(c, 80, 49, 8, 12); });
        P(pal::gold, [](cairo_t* c) { roundRect(c, 40, 60, 20, 14, 3); });
        break;
    case 2: // stock
        P(pal::gold, [](cairo_t* c) {
            polygon(c, {12, 30, 70, 40, 88, 40, 88, 62, 60, 62, 14, 76});
        });
        break;
    case 3: // grip
        P(pal::steelDark, [](cairo_t* c) { polygon(c, {34, 20, 66, 20, 58, 84, 30, 84}); });
        P(pal::gold, [](cairo_t* c) { roundRect(c, 36, 30, 22, 8, 2); });
        break;
    case 4: // energy magazine (gold, unlike the plain magazine item)
        P(pal::gold, [](cairo_t* c) { roundRect(c, 32, 16, 36, 68, 6); });
        for (int i = 0; i < 3; ++i) {
            P(pal::cyan, [i](cairo_t* c) { roundRect(c, 38, 26 + i * 18, 24, 9, 2); });
        }
        break;
    case 5: // trigger group
        P(pal::steel, [](cairo_t* c) { roundRect(c, 18, 30, 64, 22, 5); });
        P(pal::steelDark, [](cairo_t* c) {
            cairo_new_sub_path(c);
            // As with the trigger guard of the compact pistol, this is a filled lower half disc.
            // The gold trigger is painted after it, or it would be hidden.
            cairo_arc(c, 50, 52, 18, 0, M_PI);
            cairo_close_path(c);
        });
        P(pal::gold, [](cairo_t* c) { polygon(c, {46, 52, 54, 52, 50, 66}); });
        break;
    case 6: // muzzle brake
        P(pal::steelDark, [](cairo_t* c) { roundRect(c, 20, 32, 60, 36, 6); });
        for (int i = 0; i < 3; ++i) {
            P(pal::cyan, [i](cairo_t* c) { roundRect(c, 28 + i * 16, 40, 8, 20, 2); });
        }
        break;
    case 7: // energy coil
        for (int i = 0; i < 4; ++i) {
            // Four bars, 14 wide and 17 apart, leave gaps of 3 and span x 18 to 83. Even ones are
            // gold and odd ones cyan, so the row starts with gold.
            P(i % 2 ? pal::cyan : pal::gold,
              [i](cairo_t* c) { roundRect(c, 18 + i * 17, 28, 14, 44, 5); });
        }
        break;
    case 8: // sight
        P(pal::gold, [](cairo_t* c) { polygon(c, {20, 66, 80, 66, 66, 40, 34, 40}); });
        P(pal::red, [](cairo_t* c) { ellipse(c, 50, 34, 10, 10); });
        break;
    default: // power core
        P(pal::steel, [](cairo_t* c) { roundRect(c, 22, 22, 56, 56, 10); });
        P(pal::cyan, [](cairo_t* c) { ellipse(c, 50, 50, 18, 18); });
        glow(cr, 50, 50, 26, alpha(pal::white, 0.7));
        break;
    }
    cairo_restore(cr);
}

// Draws an irregular fragment whose shape depends on the seed. The vertex count is drawn first,
// then an angle and a distance for each corner, so adding or reordering draws changes the shape
// that belongs to every seed.
void drawShard(cairo_t* cr, double cx, double cy, double s, Rgb c, unsigned seed) {
    Rand r(seed);
    int n = 5 + static_cast<int>(r.range(0, 3));
    std::vector<double> pts;
    for (int i = 0; i < n; ++i) {
        // The corners are spread evenly and then shifted by up to 0.3 radians. With 5 corners the
        // step is about 1.26, so neighbours stay at least 0.66 apart and keep their order, which
        // prevents the outline from crossing itself.
        double a = i * 2 * M_PI / n + r.range(-0.3, 0.3);
        double d = s * r.range(0.28, 0.5);
        pts.push_back(cx + std::cos(a) * d);
        pts.push_back(cy + std::sin(a) * d);
    }
    shape(cr,
          [&](cairo_t* k) {
              cairo_new_sub_path(k);
              // The points are stored flat as x, y, x, y, hence the step of 2; the first pair
              // opens the path and the others extend it.
              for (size_t i = 0; i < pts.size(); i += 2) {
                  i == 0 ? cairo_move_to(k, pts[i], pts[i + 1])
                         : cairo_line_to(k, pts[i], pts[i + 1]);
              }
              cairo_close_path(k);
          },
          {c, 2.5, s / 16, s / 10, 0});
}

// Draws a loose car part in a box from (0, 0) to (w, h). There is no scaling here: coordinates are
// fractions of the box, so parts stretch with it while outlines keep their width. The colour c is
// used by parts 1 and 2; the others have fixed colours.
void drawCarPart(cairo_t* cr, int part, double w, double h, Rgb c) {
    double cx = w / 2, cy = h / 2;
    switch (part) {
    case 0:
        // Both radii come from h, so the disc stays round in a wide box. For w = 80 and h = 40 it
        // is centred at (40, 20) with a radius of 16.8.
        shape(cr, [&](cairo_t* k) { ellipse(k, cx, cy, h * 0.42, h * 0.42); },
              {hex(0x23282e), 2.5, 2, 3, 0});
        shape(cr, [&](cairo_t* k) { ellipse(k, cx, cy, h * 0.2, h * 0.2); },
              {pal::steel, 2, 0, 2, 0});
        break;
    case 1:
        shape(cr,
              [&](cairo_t* k) {
                  polygon(k, {w * 0.12, h * 0.2, w * 0.8, h * 0.12, w * 0.9, h * 0.85, w * 0.16,
                              h * 0.9});
              },
              {c, 2.5, 2, 3, 0});
        shape(cr,
              [&](cairo_t* k) {
                  polygon(k, {w * 0.2, h * 0.26, w * 0.7, h * 0.2, w * 0.74, h * 0.45, w * 0.22,
                              h * 0.5});
              },
              {alpha(pal::cyan, 0.8), 2, 0, 0, 0});
        break;
    case 2:
        shape(cr,
              [&](cairo_t* k) {
                  polygon(k, {w * 0.06, h * 0.5, w * 0.4, h * 0.2, w * 0.94, h * 0.3, w * 0.8,
                              h * 0.8, w * 0.2, h * 0.78});
              },
              {c, 2.5, 2, 3, 0});
        break;
    case 3:
        shape(cr, [&](cairo_t* k) { roundRect(k, w * 0.06, h * 0.36, w * 0.88, h * 0.3, 5); },
              {pal::steel, 2.5, 2, 3, 0});
        shape(cr, [&](cairo_t* k) { roundRect(k, w * 0.1, h * 0.42, w * 0.14, h * 0.16, 2); },
              {pal::yellow, 2, 0, 0, 0});
        break;
    default:
        // Any other part number gives a glassy shard. The seed is fixed, so its shape is the same
        // each time and only its size follows h.
        drawShard(cr, cx, cy, h * 0.9, alpha(lighter(pal::cyan, 0.3), 0.85), 91);
        break;
    }
}

// Fills a bar from (0, 0) with a base colour, a lighter band near the top and a darker one over
// the lowest 28 percent. There is no save and restore here, so the source colour of the context is
// changed afterwards.
void drawBarFill(cairo_t* cr, double w, double h, Rgb fill) {
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 1, w, h * 0.3);
    setColor(cr, alpha(lighter(fill, 0.45), 0.9));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h * 0.72, w, h * 0.28);
    setColor(cr, darker(fill, 0.3));
    cairo_fill(cr);
    // Notches every 10 px read as segments when the bar shrinks.
    for (double x = 10; x < w; x += 10) {
        // Notches are counted from the left edge, so they stay in place as w changes: a width of
        // 35 has them at 10, 20 and 30. A bar of 10 or less gets none, and the fill below then has
        // an empty path and paints nothing.
        cairo_rectangle(cr, x, 0, 1, h);
    }
    setColor(cr, alpha(darker(fill, 0.35), 0.5));
    cairo_fill(cr);
}

} // namespace content::art
