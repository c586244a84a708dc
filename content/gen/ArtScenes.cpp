// Backgrounds: the five battle scenes and the front-end screens, 800 x 480 JPEG.
#include "ArtJobs.h"
#include "ArtShapes.h"

#include <cmath>
#include <string>

namespace content::art {

// Paints the battle landscapes and front-end backgrounds with Cairo and hands the finished
// canvases to LooseFiles for writing. Each picture is built back to front: later layers hide the
// lower edges of earlier ones, so the order of statements is the depth order. The small painters
// share the context's single current path, which has to be empty before a new figure is added.
// Scatter and noise come from Rand with fixed seeds, so a picture comes out the same on each run.
// Control runs from addSceneJobs through addBackgrounds, which picks a painter by index; battle
// scenes go through drawLandscape.
const char* sceneName(int scene) {
    // The order has to match the switch in drawLandscape and the number in level_bg_N.jpg. The
    // strings are literals, so the returned pointer stays valid for the whole run.
    static const char* names[] = {"DESERT OUTPOST", "RUINED CITY", "JUNGLE RIVER", "SNOW BASE",
                                  "NIGHT FORTRESS"};
    // An index outside 0 to 4 yields the first name instead of reading past the array.
    return names[scene < 0 || scene > 4 ? 0 : scene];
}

namespace {

// Fills the full 800 px width between y0 and y1. The rectangle joins whatever path is current, so
// that path must be empty; cairo_fill clears it again, which lets callers add a new figure
// directly afterwards.
void band(cairo_t* cr, double y0, double y1, Rgb c) {
    cairo_rectangle(cr, 0, y0, 800, y1 - y0);
    setColor(cr, c);
    cairo_fill(cr);
}

// A ridge line across the picture from noise, filled down to `bottom`.
void ridge(cairo_t* cr, double base, double amp, double bottom, Rgb c, unsigned seed,
           double step = 40, double outline = 2.5) {
    // The noise only lifts the line: with base 200 and amp 16 the points lie between y = 184 and
    // 200, so `base` is the lowest the crest can get.
    Rand r(seed);
    cairo_new_path(cr);
    // Starting at -10 and ending at 830 keeps the upright sides, and their outline, outside the
    // picture.
    cairo_move_to(cr, -10, bottom);
    for (double x = -10; x <= 820; x += step) {
        cairo_line_to(cr, x, base - r.range(0, amp));
    }
    // The loop stops at 820 at the latest, so this extra point fixes the right end at 830 for
    // whatever step is used. With step 60 the last loop point is x = 770.
    cairo_line_to(cr, 830, base - r.range(0, amp));
    cairo_line_to(cr, 830, bottom);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill_preserve(cr);
    if (outline > 0) {
        cairo_set_line_width(cr, outline);
        setColor(cr, alpha(pal::outline, 0.6));
        cairo_stroke(cr);
    }
    // With outline 0 nothing has consumed the path kept by cairo_fill_preserve, and it would leak
    // into the next figure.
    cairo_new_path(cr);
}

// Scatters n flat ellipses that grow toward the bottom, which gives the ground depth. They form
// one path filled once, so a translucent colour does not get darker where spots overlap.
void speckle(cairo_t* cr, double y0, double y1, int n, Rgb c, unsigned seed, double rmin,
             double rmax) {
    Rand r(seed);
    cairo_new_path(cr);
    for (int i = 0; i < n; ++i) {
        double y = r.range(y0, y1);
        // k runs from 0 at y0 to 1 at y1, and the lower limit of 1 avoids dividing by zero for an
        // empty range. For 250 to 480, a spot at y = 365 has k = 0.5 and a size factor of 0.6 +
        // 0.4 = 1.0.
        double k = (y - y0) / std::max(1.0, y1 - y0);
        double rad = r.range(rmin, rmax) * (0.6 + 0.8 * k);
        ellipse(cr, r.range(0, 800), y, rad * 2.2, rad);
    }
    setColor(cr, c);
    cairo_fill(cr);
}

// Here y is the top of the lowest row, and further rows stack upward.
void sandbags(cairo_t* cr, double x, double y, int cols, int rows) {
    for (int row = 0; row < rows; ++row) {
        // Odd rows have one bag fewer and start half a bag to the right, like brickwork. With cols
        // 6 and rows 2 at x = 520, the lower row has six bags from 520 and the upper one five from
        // 535.
        for (int i = 0; i < cols - row % 2; ++i) {
            // Bags are 32 x 16 but placed 30 and 14 px apart, so neighbours overlap by 2 px and
            // leave no gaps.
            double bx = x + i * 30 + (row % 2) * 15, by = y - row * 14;
            shape(cr, [&](cairo_t* k) { roundRect(k, bx, by, 32, 16, 7); },
                  {pal::khaki, 2, 1.5, 2, 0});
        }
    }
}

// Draws a wall from `top` to `bottom` with randomly lit window slots. One generator serves roof
// and windows in turn, so changing the number of roof points also changes which windows appear.
void building(cairo_t* cr, double x, double w, double top, double bottom, Rgb c, unsigned seed,
              bool ruined, Rgb window) {
    Rand r(seed);
    cairo_new_path(cr);
    cairo_move_to(cr, x, bottom);
    cairo_line_to(cr, x, top);
    if (ruined) {
        // Four broken roof points at 20, 40, 60 and 80 % of the width. Offsets are added to `top`,
        // so the roof sinks below that height but does not rise above it.
        for (double t = 0.2; t < 1.0; t += 0.2) {
            cairo_line_to(cr, x + w * t, top + r.range(0, 40));
        }
    }
    cairo_line_to(cr, x + w, top + (ruined ? r.range(10, 50) : 0));
    cairo_line_to(cr, x + w, bottom);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, alpha(pal::outline, 0.7));
    // The stroke consumes the wall path, so the window rectangles below start from an empty one.
    cairo_stroke(cr);
    // Windows begin 50 px down because a ruined roof can sink by almost that much; starting higher
    // would leave windows hanging in the sky.
    for (double wy = top + 50; wy < bottom - 20; wy += 34) {
        // The limit keeps the 12 px window inside the right wall. A 70 px wide building gets
        // columns at x + 12 and x + 40; x + 68 is already past x + 50.
        for (double wx = x + 12; wx < x + w - 20; wx += 28) {
            if (r.next() < (ruined ? 0.6 : 0.8)) {
                cairo_rectangle(cr, wx, wy, 12, 16);
            }
        }
    }
    setColor(cr, window);
    cairo_fill(cr);
}

// (x, y) is the foot of the trunk and s scales everything but the outline, rim and corner sizes.
// All fronds start at the crown, 60 * s above the foot.
void tree(cairo_t* cr, double x, double y, double s, Rgb leaf) {
    shape(cr, [&](cairo_t* k) { roundRect(k, x - 4 * s, y - 60 * s, 8 * s, 60 * s, 3); },
          {hex(0x5a3a22), 2, 0, 2, 0});
    for (int i = 0; i < 5; ++i) {
        // Fans the five fronds around straight up, which is -pi/2 because y points down. i = 2 is
        // upright and the outer two lean 1.1 radians to either side.
        double a = -M_PI / 2 + (i - 2) * 0.55;
        shape(cr,
              [&](cairo_t* k) {
                  cairo_move_to(k, x, y - 60 * s);
                  // The amounts added to y (14 * s, then 26 * s) pull the outer half down so the
                  // frond droops. The upright one ends only 4 * s above the crown: -30 * s + 26 *
                  // s.
                  cairo_curve_to(
                      k, x + std::cos(a - 0.3) * 30 * s, y - 60 * s + std::sin(a - 0.3) * 30 * s,
                      x + std::cos(a) * 50 * s, y - 60 * s + std::sin(a) * 40 * s + 14 * s,
                      x + std::cos(a) * 56 * s, y - 60 * s + std::sin(a) * 30 * s + 26 * s);
                  cairo_curve_to(k, x + std::cos(a) * 30 * s, y - 60 * s + std::sin(a) * 20 * s,
                                 x + std::cos(a + 0.3) * 10 * s, y - 60 * s, x, y - 60 * s);
                  cairo_close_path(k);
              },
              {leaf, 2, 0, 2, 0});
    }
}

// (x, y) is the ground point. Tiers are painted from the bottom up, each narrower and overlapping
// the one below: half widths are 30, 24 and 18 times s.
void pine(cairo_t* cr, double x, double y, double s, Rgb c) {
    for (int i = 0; i < 3; ++i) {
        double ty = y - (20 + i * 22) * s;
        shape(cr,
              [&](cairo_t* k) {
                  polygon(k, {x, ty - 30 * s, x + (30 - i * 6) * s, ty + 10 * s,
                              x - (30 - i * 6) * s, ty + 10 * s});
              },
              {c, 2, 0, 2, 0});
    }
    // The snow cap peaks at 96 * s, just above the top tier's tip at 64 * s + 30 * s = 94 * s, so
    // it covers the tip. Moving the tiers means moving the cap.
    flat(
        cr,
        [&](cairo_t* k) {
            polygon(k, {x, y - 96 * s, x + 10 * s, y - 82 * s, x - 10 * s, y - 82 * s});
        },
        pal::white, 1.5);
}

void desert(cairo_t* cr) {
    band(cr, 0, 80, hex(0x7cc0e0));
    band(cr, 80, 140, hex(0x9ed0e0));
    band(cr, 140, 200, hex(0xe8d8b0));
    // The glow goes down before the sun disc at the same centre, so the disc keeps a hard edge.
    glow(cr, 640, 70, 70, alpha(hex(0xfff6d0), 0.9));
    flat(
        cr, [](cairo_t* k) { ellipse(k, 640, 70, 30, 30); }, hex(0xfff3c0), 0);
    // Mesas.
    shape(cr,
          [](cairo_t* k) {
              polygon(k, {40, 200, 80, 130, 210, 126, 250, 200});
          },
          {hex(0xc98a5a), 2.5, 0, 6, 0});
    shape(cr,
          [](cairo_t* k) {
              polygon(k, {520, 200, 560, 150, 700, 146, 740, 200});
          },
          {hex(0xb87a4a), 2.5, 0, 6, 0});
    // This ridge closes at y = 240, but the sand band from 220 covers its lower part, so only the
    // crest and its outline remain visible.
    ridge(cr, 200, 16, 240, hex(0xd8b880), 11, 60);
    band(cr, 220, 480, pal::sand);
    ridge(cr, 236, 10, 480, hex(0xcdbb8a), 12, 80, 0);
    speckle(cr, 250, 480, 90, alpha(hex(0xa8955f), 0.55), 13, 3, 9);
    // Outpost: tower, tents, sandbags.
    shape(cr,
          [](cairo_t* k) {
              polygon(k, {330, 216, 340, 120, 348, 120, 342, 216});
              polygon(k, {392, 216, 382, 120, 390, 120, 400, 216});
          },
          {hex(0x6a4a2a), 2, 0, 0, 0});
    shape(cr, [](cairo_t* k) { roundRect(k, 326, 96, 80, 30, 3); }, {pal::khaki, 2.5, 2, 3, 0});
    shape(cr,
          [](cairo_t* k) {
              polygon(k, {320, 98, 366, 78, 412, 98});
          },
          {pal::olive, 2.5, 2, 3, 0});
    shape(cr,
          [](cairo_t* k) {
              polygon(k, {430, 218, 470, 178, 510, 218});
          },
          {pal::olive, 2.5, 3, 4, 0});
    shape(cr,
          [](cairo_t* k) {
              polygon(k, {150, 222, 196, 176, 242, 222});
          },
          {hex(0x7a8a4a), 2.5, 3, 4, 0});
    sandbags(cr, 520, 210, 6, 2);
    sandbags(cr, 20, 214, 5, 2);
    for (int i = 0; i < 3; ++i) {
        double x = 720 + i * 24;
        shape(cr, [&](cairo_t* k) { roundRect(k, x, 190, 22, 30, 4); },
              {i == 1 ? pal::red : pal::olive, 2, 1.5, 2, 0});
        flat(
            cr, [&](cairo_t* k) { cairo_rectangle(k, x, 200, 22, 3); }, pal::outline, 0);
    }
    // The pole starts at the tip of the roof (366, 78), and the flag hangs from its top end at y =
    // 40, so these three move together.
    cairo_move_to(cr, 366, 78);
    cairo_line_to(cr, 366, 40);
    cairo_set_line_width(cr, 3);
    setColor(cr, pal::outline);
    cairo_stroke(cr);
    flat(
        cr,
        [](cairo_t* k) {
            polygon(k, {367, 40, 400, 48, 367, 56});
        },
        pal::red, 2);
    // Tire tracks.
    cairo_new_path(cr);
    // Both tracks use the same curve, 22 px apart, and run from -10 to 820 so that the line ends
    // stay outside the picture.
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, -10, 360 + i * 22);
        cairo_curve_to(cr, 200, 320 + i * 22, 500, 420 + i * 22, 820, 350 + i * 22);
    }
    cairo_set_line_width(cr, 6);
    setColor(cr, alpha(hex(0xa8955f), 0.6));
    cairo_stroke(cr);
}

void city(cairo_t* cr) {
    band(cr, 0, 90, hex(0x7a8a9a));
    band(cr, 90, 160, hex(0x94a0aa));
    band(cr, 160, 240, hex(0xb0b4b0));
    Rgb far = hex(0x6a7480), near = hex(0x4f5860);
    Rand r(21);
    for (double x = -20; x < 800; x += 90) {
        // The seed comes from the position, so each far building breaks differently: x = -20 gives
        // 100, x = 70 gives 190. Adding 20 first keeps the value from going negative before the
        // conversion to unsigned.
        building(cr, x, 70, 70 + r.range(0, 60), 220, far, 100 + unsigned(x + 20), true,
                 hex(0x3a4048));
    }
    for (double x = 20; x < 800; x += 170) {
        building(cr, x, 110, 110 + r.range(0, 50), 240, near, 300 + unsigned(x), true,
                 hex(0x2a3038));
    }
    glow(cr, 600, 120, 90, alpha(hex(0xf08a24), 0.35));
    puffCloud(cr, 600, 90, 50, alpha(hex(0x4a4e52), 0.8), 5, 7);
    // The street starts at 236 and covers the feet of the near buildings, which reach down to 240.
    // The next band lays a lighter strip over its first 14 px.
    band(cr, 236, 480, hex(0x6a6e70));
    band(cr, 236, 250, hex(0x8a8e8a));
    // Road markings and cracks.
    for (double x = 20; x < 800; x += 120) {
        polygon(cr, {x, 360, x + 60, 360, x + 56, 370, x - 4, 370});
    }
    setColor(cr, alpha(pal::white, 0.7));
    cairo_fill(cr);
    Rand c(23);
    cairo_new_path(cr);
    for (int i = 0; i < 14; ++i) {
        double x = c.range(0, 800), y = c.range(260, 470);
        // Each crack wanders up to 20 px sideways per step but always moves down, by 4 to 14 px,
        // so four steps give a drop of 16 to 56 px.
        cairo_move_to(cr, x, y);
        for (int k = 0; k < 4; ++k) {
            x += c.range(-20, 20);
            y += c.range(4, 14);
            cairo_line_to(cr, x, y);
        }
    }
    cairo_set_line_width(cr, 2);
    setColor(cr, alpha(pal::outline, 0.6));
    cairo_stroke(cr);
    // Rubble heaps.
    for (int i = 0; i < 4; ++i) {
        // The rubble continues with the generator used for the cracks, so changing the number or
        // length of cracks also moves the heaps.
        double x = 80 + i * 200 + c.range(-30, 30);
        for (int k = 0; k < 6; ++k) {
            drawShard(cr, x + c.range(-40, 40), 246 + c.range(-6, 10), c.range(18, 30),
                      k % 2 ? hex(0x8a8078) : hex(0x7a7470), 400 + i * 10 + k);
        }
    }
}

void jungle(cairo_t* cr) {
    band(cr, 0, 90, hex(0x8ac8b0));
    band(cr, 90, 170, hex(0xa8d8b8));
    ridge(cr, 150, 50, 260, hex(0x3f7a4a), 31, 30);
    for (int i = 0; i < 9; ++i) {
        // Tree size cycles through 1.1, 1.3 and 1.5 while the leaf colour alternates, so the same
        // combination returns only after six trees.
        tree(cr, 20 + i * 95, 200, 1.1 + (i % 3) * 0.2, i % 2 ? hex(0x3f8a3a) : hex(0x4f9a40));
    }
    // The river across the field.
    band(cr, 200, 250, hex(0x3f8aa8));
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        double y = 208 + i * 7;
        // Each ripple is 60 px long and sits 120 px right and 7 px below the one before, from (30,
        // 208) to (630, 243), which keeps them all inside the river band.
        cairo_move_to(cr, 30 + i * 120, y);
        cairo_line_to(cr, 90 + i * 120, y);
    }
    cairo_set_line_width(cr, 3);
    setColor(cr, alpha(pal::white, 0.55));
    cairo_stroke(cr);
    // A jetty on the far bank and a small boat.
    shape(cr,
          [](cairo_t* k) {
              polygon(k, {470, 226, 590, 226, 574, 242, 486, 242});
          },
          {hex(0x8a5a32), 2.5, 2, 3, 0});
    flat(
        cr, [](cairo_t* k) { roundRect(k, 520, 212, 30, 14, 3); }, pal::olive, 2);
    // The posts come before the deck, which hides their tops; the near bank painted afterwards
    // covers their feet.
    for (double x : {80.0, 110.0, 140.0, 170.0}) {
        flat(
            cr, [x](cairo_t* k) { cairo_rectangle(k, x, 222, 6, 34); }, hex(0x6a4a2a), 2);
    }
    shape(cr, [](cairo_t* k) { cairo_rectangle(k, 70, 218, 116, 8); }, {hex(0x9a6a3a), 2, 1, 2, 0});
    // The near bank's crest lies between y = 248 and 256, so it overlaps the river's straight
    // lower edge at 250 and breaks it up.
    ridge(cr, 256, 8, 480, hex(0x6a8a3a), 33, 50);
    band(cr, 262, 480, hex(0x6f8f3f));
    speckle(cr, 270, 480, 80, alpha(hex(0x4f6f2a), 0.6), 35, 3, 8);
    // Reeds.
    Rand r(37);
    cairo_new_path(cr);
    for (int i = 0; i < 40; ++i) {
        // The roots straddle the edge of the bank, and the tips reach 14 to 28 px up over the
        // water.
        double x = r.range(0, 800), y = r.range(250, 262);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + r.range(-6, 6), y - r.range(14, 28));
    }
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0x3f6a2a));
    cairo_stroke(cr);
}

void snow(cairo_t* cr) {
    band(cr, 0, 100, hex(0xa8c8e0));
    band(cr, 100, 180, hex(0xc8dcea));
    shape(cr,
          [](cairo_t* k) {
              polygon(k, {-20, 210, 140, 70, 260, 160, 380, 60, 560, 190, 680, 90, 840, 210});
          },
          {hex(0x8a9aae), 2.5, 0, 8, 0});
    flat(
        cr,
        [](cairo_t* k) {
            // The first point of each cap is a peak of the mountain polygon above: (140, 70),
            // (380, 60) and (680, 90). Changing a peak means changing its cap.
            polygon(k, {140, 70, 100, 106, 130, 100, 160, 112, 180, 88});
            polygon(k, {380, 60, 340, 96, 372, 90, 400, 104, 420, 90});
            polygon(k, {680, 90, 646, 118, 676, 114, 700, 124, 714, 112});
        },
        pal::white, 2);
    // Hangars with snow roofs.
    for (int i = 0; i < 2; ++i) {
        double x = 120 + i * 380;
        shape(cr, [&](cairo_t* k) { roundRect(k, x, 160, 180, 60, 4); },
              {pal::steel, 2.5, 2, 4, 0});
        shape(cr,
              [&](cairo_t* k) {
                  cairo_move_to(k, x - 6, 162);
                  cairo_curve_to(k, x + 40, 110, x + 140, 110, x + 186, 162);
                  cairo_close_path(k);
              },
              {pal::white, 2.5, 0, 4, 0});
        flat(
            cr, [&](cairo_t* k) { roundRect(k, x + 60, 180, 60, 40, 2); }, pal::steelDark, 2);
    }
    // Radar mast behind the second hangar.
    cairo_move_to(cr, 740, 200);
    cairo_line_to(cr, 740, 130);
    cairo_set_line_width(cr, 5);
    setColor(cr, pal::outline);
    cairo_stroke(cr);
    shape(cr,
          [](cairo_t* k) {
              // Without a new sub-path, cairo_arc would draw a line from the current point to the
              // start of the arc. Closing the half circle then adds the straight edge, and the
              // dish opens to the upper right.
              cairo_new_sub_path(k);
              cairo_arc(k, 740, 120, 28, M_PI * 0.15, M_PI * 1.15);
              cairo_close_path(k);
          },
          {lighter(pal::steel, 0.4), 2.5, 2, 3, 0});
    for (int i = 0; i < 6; ++i) {
        // The extra 30 px on odd trees makes the spacing alternate between 180 and 120 px: x = 40,
        // 220, 340 and so on.
        pine(cr, 40 + i * 150 + (i % 2) * 30, 226, 0.8, hex(0x2f5a4a));
    }
    band(cr, 226, 480, hex(0xeef4f8));
    ridge(cr, 232, 8, 480, hex(0xe2ecf4), 41, 70, 0);
    speckle(cr, 250, 480, 70, alpha(hex(0xb8cce0), 0.6), 43, 4, 10);
    // Fence posts.
    cairo_new_path(cr);
    for (double x = 10; x < 800; x += 60) {
        cairo_rectangle(cr, x, 206, 5, 26);
    }
    cairo_rectangle(cr, 0, 212, 800, 3);
    setColor(cr, pal::steelDark);
    cairo_fill(cr);
}

void night(cairo_t* cr) {
    band(cr, 0, 120, hex(0x141c30));
    band(cr, 120, 200, hex(0x1f2d44));
    Rand r(51);
    cairo_new_path(cr);
    for (int i = 0; i < 70; ++i) {
        ellipse(cr, r.range(0, 800), r.range(0, 180), 1.3, 1.3);
    }
    setColor(cr, alpha(pal::white, 0.85));
    cairo_fill(cr);
    flat(
        cr, [](cairo_t* k) { ellipse(k, 120, 70, 34, 34); }, hex(0xf0ecd8), 0);
    // A second disc in the colour of the upper sky band cuts the moon to a crescent. It has to
    // match that band, and the whole moon must stay above y = 120, where the sky colour changes.
    flat(
        cr, [](cairo_t* k) { ellipse(k, 134, 62, 30, 30); }, hex(0x141c30), 0);
    // Searchlights.
    for (int i = 0; i < 2; ++i) {
        double x = 260 + i * 300;
        // The i * 260 term tilts the beams apart: the one from x = 260 ends between 100 and 170 at
        // the top, the one from x = 560 between 660 and 730.
        polygon(cr, {x, 150, x - 160 + i * 260, -10, x - 90 + i * 260, -10});
        setColor(cr, alpha(hex(0xfff6c0), 0.16));
        cairo_fill(cr);
    }
    // Fortress wall with towers and red lights.
    shape(cr,
          [](cairo_t* k) {
              polygon(k, {-10, 230, -10, 160, 810, 160, 810, 230});
          },
          {hex(0x2a3040), 2.5, 0, 5, 0});
    // Battlements are 22 px wide every 40 px and share the wall's colour; they reach down to y =
    // 162, past the wall's top edge at 160, so no gap shows.
    for (double x = 0; x < 800; x += 40) {
        flat(
            cr, [&](cairo_t* k) { cairo_rectangle(k, x, 148, 22, 14); }, hex(0x2a3040), 2);
    }
    for (double x : {100.0, 380.0, 660.0}) {
        shape(cr, [&](cairo_t* k) { cairo_rectangle(k, x, 100, 60, 130); },
              {hex(0x323a4c), 2.5, 2, 5, 0});
        glow(cr, x + 30, 120, 14, alpha(pal::red, 0.9));
        flat(
            cr, [&](cairo_t* k) { roundRect(k, x + 22, 112, 16, 10, 2); }, pal::red, 1.5);
    }
    band(cr, 230, 480, hex(0x2f3428));
    ridge(cr, 238, 8, 480, hex(0x383e30), 53, 70, 0);
    speckle(cr, 250, 480, 70, alpha(hex(0x22261e), 0.6), 55, 3, 9);
    sandbags(cr, 300, 226, 7, 1);
    glow(cr, 420, 214, 16, alpha(pal::red, 0.7));
    // Barbed wire line.
    cairo_new_path(cr);
    for (double x = 0; x < 800; x += 16) {
        // Each zigzag ends at (x + 16, 236), exactly where the next one begins, so the wire looks
        // continuous.
        cairo_move_to(cr, x, 236);
        cairo_line_to(cr, x + 8, 230);
        cairo_line_to(cr, x + 16, 236);
    }
    cairo_set_line_width(cr, 1.5);
    setColor(cr, hex(0x8a9098));
    cairo_stroke(cr);
}

} // namespace

// Scenes are painted in fixed 800 x 480 coordinates and scaled to w x h, line widths included;
// another aspect ratio stretches them. Several shapes run past the edges and no clip is set here,
// so a caller using only part of a larger canvas has to clip first.
void drawLandscape(cairo_t* cr, int scene, double w, double h) {
    cairo_save(cr);
    cairo_scale(cr, w / 800, h / 480);
    // Ground colour under everything, so that no gap between layers shows black.
    static const std::uint32_t ground[] = {0xc2b280, 0x6a6e70, 0x6f8f3f, 0xeef4f8, 0x2f3428};
    band(cr, 0, 480, hex(ground[scene < 0 || scene > 4 ? 0 : scene]));
    switch (scene) {
    case 0:
        desert(cr);
        break;
    case 1:
        city(cr);
        break;
    case 2:
        jungle(cr);
        break;
    case 3:
        snow(cr);
        break;
    default:
        night(cr);
        break;
    }
    // Undoes the scale, so the caller's later drawing keeps its own units.
    cairo_restore(cr);
}

namespace {

// Holes start half a spacing from the edge (12 of 24 px), which centres the grid on the 800 x 480
// area.
void pegboard(cairo_t* cr, Rgb base, Rgb hole) {
    band(cr, 0, 480, base);
    cairo_new_path(cr);
    for (double y = 12; y < 480; y += 24) {
        for (double x = 12; x < 800; x += 24) {
            ellipse(cr, x, y, 2.2, 2.2);
        }
    }
    setColor(cr, hole);
    cairo_fill(cr);
}

void armory(cairo_t* cr) {
    pegboard(cr, hex(0x1f2d44), hex(0x162034));
    // Carousel strip at the top, work bench at the bottom.
    band(cr, 0, 104, hex(0x15203a));
    cairo_rectangle(cr, 0, 102, 800, 4);
    setColor(cr, pal::cyan);
    cairo_fill(cr);
    // The bench extends past the left, right and bottom edges, so only its upper outline and light
    // rim are visible.
    shape(cr, [](cairo_t* k) { cairo_rectangle(k, -10, 390, 820, 100); },
          {hex(0x3d4650), 2.5, 3, 0, 0});
    for (double x = 0; x < 800; x += 50) {
        // Each stripe is 24 px wide and leans 16 px to the left over its 16 px height, which gives
        // 45 degree hazard marks every 50 px.
        polygon(cr, {x, 392, x + 24, 392, x + 8, 408, x - 16, 408});
    }
    setColor(cr, alpha(pal::yellow, 0.75));
    cairo_fill(cr);
}

void mapTable(cairo_t* cr) {
    band(cr, 0, 480, hex(0x1a2a3e));
    cairo_new_path(cr);
    for (double x = 0; x <= 800; x += 40) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, 480);
    }
    for (double y = 0; y <= 480; y += 40) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 800, y);
    }
    cairo_set_line_width(cr, 1);
    setColor(cr, alpha(pal::cyan, 0.16));
    // All grid lines are stroked as one path, so the translucent colour does not get brighter at
    // the crossings.
    cairo_stroke(cr);
    // Contour lines of a terrain map.
    Rand r(61);
    for (int hill = 0; hill < 4; ++hill) {
        double cx = r.range(80, 720), cy = r.range(80, 400);
        for (int k = 1; k <= 5; ++k) {
            cairo_new_path(cr);
            // Rings of one hill cannot cross: each step adds 26 and 18 px to the radii, while the
            // noise varies by less than 8 and 6.
            ellipse(cr, cx, cy, k * 26 + r.range(0, 8), k * 18 + r.range(0, 6));
            cairo_set_line_width(cr, 1.5);
            setColor(cr, alpha(pal::cyan, 0.2));
            cairo_stroke(cr);
        }
    }
    glow(cr, 400, 240, 420, alpha(pal::black, 0));
}

void title(cairo_t* cr) {
    band(cr, 0, 80, hex(0x3a2a4a));
    band(cr, 80, 150, hex(0x8a3a3a));
    band(cr, 150, 210, hex(0xd8703a));
    band(cr, 210, 260, hex(0xf2b050));
    glow(cr, 420, 250, 150, alpha(hex(0xfff1a6), 0.8));
    Rand r(71);
    for (double x = -10; x < 800; x += 60) {
        // The window colour equals the sky band from 210 to 260, so the openings look as if the
        // sunset shines through the ruins.
        building(cr, x, 50, 170 + r.range(0, 70), 300, hex(0x2a2030), 700 + unsigned(x + 10), true,
                 hex(0xf2b050));
    }
    ridge(cr, 300, 20, 480, hex(0x3a3028), 73, 60);
    band(cr, 320, 480, hex(0x4a3a2c));
    speckle(cr, 330, 480, 60, alpha(hex(0x2f2620), 0.7), 75, 3, 10);
    puffCloud(cr, 120, 220, 60, alpha(hex(0x3a3038), 0.7), 77, 7);
    puffCloud(cr, 700, 200, 70, alpha(hex(0x3a3038), 0.7), 79, 7);
}

void help(cairo_t* cr) {
    armory(cr);
    // A translucent dark layer over the whole armory picture pushes it back, so the panel and its
    // text stand out.
    band(cr, 0, 480, alpha(hex(0x0d1420), 0.55));
    panel(cr, 30, 20, 740, 400, 24, 0.92);
    TextStyle t;
    t.size = 36;
    t.fill = pal::gold;
    t.outline = 4;
    text(cr, "HOW TO PLAY", 400, 66, t);
    struct Row {
        const char* head;
        const char* body;
    };
    const Row rows[] = {
        {"AIM & FIRE", "Touch the battlefield to shoot there. Hold for automatic guns."},
        {"HEADSHOTS", "Hit the head for extra damage and combo bonus coins."},
        {"RELOAD", "Tap the magazine button, or empty the magazine to reload."},
        {"GRENADES", "Arm a grenade, then tap where it should land."},
        {"SHIELD", "Raise the shield to block bullets. You cannot shoot behind it."},
        {"AIR STRIKE", "Call a plane to bomb the whole field."},
        {"WEAPONS", "Switch guns in the gun list; buy and upgrade them in the armory."},
        {"TARGETS", "On target missions, take out the officers in red berets."},
    };
    // Baselines are 38 px apart, so the eight rows end at 112 + 7 * 38 = 378, inside the panel's
    // lower edge at 420. A ninth would land at 416, too close to that edge.
    double y = 112;
    for (const Row& row : rows) {
        TextStyle h;
        h.size = 18;
        h.fill = pal::cyan;
        h.align = 0;
        h.outline = 2;
        text(cr, row.head, 64, y, h);
        // Copying the heading style keeps the left alignment; the fields that differ are then
        // overridden.
        TextStyle b = h;
        b.fill = pal::white;
        b.outline = 0;
        b.font = Font::BoldCondensed;
        b.size = 16;
        // The text is neither wrapped nor shrunk here, so a line has to fit between x = 210 and
        // the panel's right edge at 770.
        text(cr, row.body, 210, y, b);
        y += 38;
    }
}

constexpr int kShakeMargin = 6;

// Paints the pictures first to last, both included: 0 to 4 are battle scenes, 5 to 8 front-end
// screens. The first index goes into the contact sheet title, which keeps the titles of the two
// jobs apart.
void addBackgrounds(const ArtEnv& env, int first, int last) {
    LooseFiles F(env, "backgrounds" + std::to_string(first));
    for (int s = first; s <= last; ++s) {
        // A battle background is 6 px wider than the screen on every side: the battle layer
        // shakes by up to 5 px when the player is hit, and no black edge may show.
        const bool battle = s < 5;
        // The margin counts on both sides, so a battle canvas is 812 x 492.
        Canvas c(battle ? 800 + 2 * kShakeMargin : 800, battle ? 480 + 2 * kShakeMargin : 480);
        std::string name;
        if (battle) {
            // The scene is stretched over the margin instead of being padded: the factors are 812
            // / 800 = 1.015 and 492 / 480 = 1.025. drawLandscape is then called at its native size
            // and adds no further scaling.
            cairo_scale(c.cr(), c.width() / 800.0, c.height() / 480.0);
            drawLandscape(c.cr(), s, 800, 480);
            name = "level_bg_" + std::to_string(s) + ".jpg";
        } else if (s == 5) {
            armory(c.cr());
            name = "chengjiulingqu/EqutLayer_bg.jpg";
        } else if (s == 6) {
            mapTable(c.cr());
            name = "chengjiulingqu/LevelLayer_bg.jpg";
        } else if (s == 7) {
            title(c.cr());
            name = "chengjiulingqu/cglayer_bg.jpg";
        } else {
            help(c.cr());
            name = "chengjiulingqu/help_bg.jpg";
        }
        // The canvas is moved into F, which keeps it for the contact sheet, so c must not be used
        // after this.
        F.add(name, std::move(c));
    }
    // Has to follow the last add, since the sheet shows what was added up to then; nothing writes
    // it when F goes out of scope.
    F.finish();
}

} // namespace

// The two index ranges do not overlap, so the jobs write different files and can run at the same
// time. The lambdas capture nothing and receive the environment only when run.
void addSceneJobs(std::vector<ArtJob>& jobs) {
    jobs.push_back({"battle backgrounds", [](const ArtEnv& env) { addBackgrounds(env, 0, 4); }});
    jobs.push_back({"front-end backgrounds", [](const ArtEnv& env) { addBackgrounds(env, 5, 8); }});
}

} // namespace content::art
