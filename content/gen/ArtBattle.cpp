// Battle art: the atlases gameList (HUD, pause, tutorial) and gameTxList (effects, items,
// debris), and the battle's loose files.
#include "ArtJobs.h"
#include "ArtShapes.h"

#include <cmath>
#include <string>

namespace content::art {

namespace {

// A square HUD button w × h at the canvas's origin: plate, icon, optional caption; `on` lights
// the rim yellow.
template <class Icon>
void hudButtonFace(cairo_t* cr, double w, double h, bool pressed, bool on,
                   const std::string& caption, Icon icon) {
    // A pressed face moves down 2 px while its last style value drops by 2, from 3.5 to 1.5, so
    // the two add up to 6.5 in both states. Change them together to keep the pressed and released
    // pictures matched.
    double top = pressed ? 5 : 3;
    Rgb base = pressed ? darker(pal::navy, 0.3) : pal::navy;
    // The glow goes down before the plate, so the plate covers its middle and it shows mainly as a
    // halo around the rim, with a faint trace through the plate's 0.92 opacity.
    if (on) {
        glow(cr, w / 2, h / 2, w * 0.55, alpha(pal::yellow, 0.7));
    }
    shape(cr, [&](cairo_t* k) { roundRect(k, 4, top, w - 8, h - 10, 16); },
          {alpha(base, 0.92), 2.5, 2.5, 3.5, pressed ? 1.5 : 3.5});
    cairo_save(cr);
    // The ring follows the plate 3.5 px further in: x is 4 + 3.5, the width w - 8 less 7, and the
    // height h - 10 less 7. A change to the plate's rectangle must be carried over here.
    roundRect(cr, 7.5, top + 3.5, w - 15, h - 17, 13);
    // The lit state wins over the pressed one: a button that is both gets the yellow rim, though
    // its plate is still dark and lowered.
    setColor(cr, on ? pal::yellow : (pressed ? darker(pal::cyan, 0.35) : pal::cyan));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // With a caption the icon moves up and shrinks to make room. On an 84 px button the plate is
    // 74 px high, so a 41.4 px icon centred 31.1 px below its top ends at 51.8 px, just where the
    // caption strip (0.7 of 74) begins. Without a caption it sits in the middle at 0.62 of the
    // height.
    double iconCy = caption.empty() ? top + (h - 10) / 2 : top + (h - 10) * 0.42;
    icon(cr, w / 2, iconCy, (h - 10) * (caption.empty() ? 0.62 : 0.56));
    if (!caption.empty()) {
        TextStyle st;
        st.size = 13;
        st.outline = 2;
        textIn(cr, caption, 6, top + (h - 10) * 0.7, w - 12, (h - 10) * 0.3, st);
    }
}

template <class Icon>
void hudButton(Canvas& c, bool pressed, bool on, const std::string& caption, Icon icon) {
    // The face takes the canvas's own size, so the frame size given to the atlas is also the
    // button's size.
    hudButtonFace(c.cr(), c.width(), c.height(), pressed, on, caption, icon);
}

// A HUD button whose count the HUD writes beside it: the face fills the canvas's right
// `faceW` px, and a round badge centred at (badgeX, badgeY) of the canvas (at the count's
// place) holds the number, so that it reads as this button's.
template <class Icon>
void hudButtonWithCount(Canvas& c, double faceW, double badgeX, double badgeY, bool pressed,
                        bool on, const std::string& caption, Icon icon) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // Only the face is shifted. For a 112 px canvas with an 84 px face the shift is 28, which puts
    // the plate's left edge at x 32; a badge centred at x 17 with radius 15 ends at that same
    // edge.
    cairo_translate(cr, c.width() - faceW, 0);
    hudButtonFace(cr, faceW, c.height(), pressed, on, caption, icon);
    // Ends the shift before the badge is drawn, because badgeX and badgeY count from the canvas's
    // corner and not from the face's.
    cairo_restore(cr);
    const double r = 15;
    shape(cr, [&](cairo_t* k) { ellipse(k, badgeX, badgeY, r, r); },
          {pressed ? darker(pal::navy, 0.3) : pal::navy, 2.5, 2, 2.5, pressed ? 1.0 : 2.0});
    cairo_save(cr);
    // A smaller copy of the face's ring, again 3.5 px inside the edge and with the same choice of
    // colours, so that badge and button change state together.
    ellipse(cr, badgeX, badgeY, r - 3.5, r - 3.5);
    setColor(cr, on ? pal::yellow : (pressed ? darker(pal::cyan, 0.35) : pal::cyan));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Fills the whole canvas, so a bar has to be given the size of the trough it lies on, as the 136 x
// 20 health pair is.
void bar(Canvas& c, Rgb fill) {
    drawBarFill(c.cr(), c.width(), c.height(), fill);
}

// The empty track behind a bar. `extraRight` keeps that many pixels on the right free for
// something else: the boss bar passes 35 on a 256 px canvas, which leaves a 221 px trough, the
// width of boss_hp_up.png.
void trough(Canvas& c, double extraRight = 0) {
    cairo_t* cr = c.cr();
    double w = c.width() - extraRight, h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, hex(0x141a22, 0.9));
    cairo_fill(cr);
    // A stroke lies half on each side of its path, so the path is set in by 0.75, half the line
    // width. On the edge itself the canvas would cut off the outer half.
    cairo_rectangle(cr, 0.75, 0.75, w - 1.5, h - 1.5);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, 2, h - 3, w - 4, 1);
    setColor(cr, alpha(pal::white, 0.18));
    cairo_fill(cr);
}

void crosshair(Canvas& c) {
    cairo_t* cr = c.cr();
    double cx = c.width() / 2.0, cy = c.height() / 2.0, r = c.width() * 0.36;
    // Two passes over the same path: a 9 px dark line, then a 4.5 px red one on top, which leaves
    // a dark border of 2.25 px on each side. The order matters, since the wide line would hide the
    // narrow one.
    for (int pass = 0; pass < 2; ++pass) {
        Rgb col = pass == 0 ? pal::outline : pal::red;
        double lw = pass == 0 ? 9 : 4.5;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        for (int i = 0; i < 4; ++i) {
            double a = i * M_PI / 2;
            // The move starts a separate subpath, so the arm isn't joined to the circle or to the
            // arm before it. At 128 px the radius is 46.1, and an arm runs from 20.7 to 59.9 px
            // from the centre, crossing the ring and leaving the middle open for the dot.
            cairo_move_to(cr, cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45);
            cairo_line_to(cr, cx + std::cos(a) * r * 1.3, cy + std::sin(a) * r * 1.3);
        }
        cairo_set_line_width(cr, lw);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, col);
        cairo_stroke(cr);
    }
    shape(cr, [&](cairo_t* k) { ellipse(k, cx, cy, 6, 6); }, {pal::red, 3, 0, 0, 0});
    // cairo_arc draws a line from the current point if there is one, so the path is cleared first
    // to keep the inner ring from being tied to whatever was drawn before.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.7, 0, 2 * M_PI);
    cairo_set_line_width(cr, 2);
    setColor(cr, alpha(pal::white, 0.8));
    cairo_stroke(cr);
}

void hitFlash(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // The gradient starts at a circle and not at a point, so the middle of the screen stays clear.
    // At 800 x 480 the tint begins 168 px from the centre and would be full at 496 px; a corner is
    // 466 px away, about 0.91 of the way, and gets an opacity near 0.76.
    cairo_pattern_t* g =
        cairo_pattern_create_radial(w / 2, h / 2, h * 0.35, w / 2, h / 2, w * 0.62);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.85, 0.1, 0.08, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 0.85, 0.1, 0.08, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.6, 0.02, 0.02, 0.85);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the pattern after cairo_set_source, so this only
    // gives up the one from the create call. Without it each flash would leak a pattern.
    cairo_pattern_destroy(g);
}

void caption(cairo_t* cr, const std::string& s, double x, double y, double w, double h, double size,
             Rgb fill = pal::white) {
    TextStyle st;
    st.size = size;
    st.fill = fill;
    // The outline grows with the letters but stays at least 2 px: size 40 gets 5 px, size 26 gets
    // 3.25 px, and anything up to size 16 gets 2 px.
    st.outline = std::max(2.0, size / 8);
    textIn(cr, s, x, y, w, h, st);
}

void ribbon(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    // Both ends are cut inward by this much at half height, so content must keep clear of it. On
    // the 48 px ribbon of the coin bonus the notch is 16.8 px and its tip lies at x 18.8, just
    // left of the coin, which starts at x 20.
    double notch = h * 0.35;
    shape(cr,
          [&](cairo_t* k) {
              polygon(k, {x, y, x + w, y, x + w - notch, y + h / 2, x + w, y + h, x, y + h,
                          x + notch, y + h / 2});
          },
          {c, 2.5, 2.5, 3.5, 3});
}

void shield(Canvas& c, bool hit) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    shape(cr, [&](cairo_t* k) { roundRect(k, 8, 6, w - 16, h - 12, 34); },
          {pal::steel, 3, 5, 8, 0});
    shape(cr, [&](cairo_t* k) { roundRect(k, 60, 36, w - 120, 150, 20); },
          {alpha(hex(0x9fe6f7), 0.55), 3, 0, 0, 0});
    // The clip holds the light streaks and the cracks inside the window. It is needed because the
    // streaks slant 120 px to the left on their way down: the first one would end at x -20, while
    // the window begins at x 60.
    cairo_save(cr);
    roundRect(cr, 60, 36, w - 120, 150, 20);
    cairo_clip(cr);
    for (int i = 0; i < 3; ++i) {
        double x0 = 100 + i * 60;
        polygon(cr, {x0, 36, x0 + 30, 36, x0 - 90, 186, x0 - 120, 186});
    }
    setColor(cr, alpha(pal::white, 0.35));
    cairo_fill(cr);
    if (hit) {
        // The fixed seed gives the same cracks on each run. Nine cracks start at one point, 40
        // degrees apart with a jitter of 0.2 radians either way, and each takes four steps with a
        // random offset; whatever leaves the window is cut by the clip.
        Rand r(42);
        cairo_new_path(cr);
        for (int k = 0; k < 9; ++k) {
            double a = k * 2 * M_PI / 9 + r.range(-0.2, 0.2);
            double x = w * 0.56, y = 110;
            cairo_move_to(cr, x, y);
            for (int seg = 1; seg <= 4; ++seg) {
                x += std::cos(a) * 24 + r.range(-8, 8);
                y += std::sin(a) * 18 + r.range(-6, 6);
                cairo_line_to(cr, x, y);
            }
        }
        cairo_set_line_width(cr, 2.5);
        setColor(cr, alpha(pal::white, 0.95));
        cairo_stroke(cr);
    }
    // Lifts the window's clip; the stripe, the rivets and the burst lie partly or wholly outside
    // it and would otherwise be cut away.
    cairo_restore(cr);
    // Hazard stripe and rivets on the lower plate.
    cairo_save(cr);
    roundRect(cr, 40, h - 80, w - 80, 40, 8);
    // The preserving form keeps the rounded strip as the current path, so the yellow fill below
    // can use it again. A plain cairo_clip would clear the path and leave nothing to fill.
    cairo_clip_preserve(cr);
    setColor(cr, pal::yellow);
    cairo_fill(cr);
    // Stripes 22 px wide every 44 px leave equal yellow gaps, and each leans 40 px left over the
    // strip's 40 px height, which is 45 degrees. The loop runs past the strip's right end at x 480
    // because the stripe that starts at 504 comes back to 464 at the bottom and fills that corner.
    for (double x = 20; x < w; x += 44) {
        polygon(cr, {x, h - 80, x + 22, h - 80, x - 18, h - 40, x - 40, h - 40});
    }
    setColor(cr, pal::outline);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    // The strip's border is drawn after the clip is gone; inside the clip the outer half of the
    // 2.5 px line would be lost.
    roundRect(cr, 40, h - 80, w - 80, 40, 8);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, pal::outline);
    cairo_stroke(cr);
    cairo_restore(cr);
    for (double x : {32.0, w - 32}) {
        for (double y : {30.0, h / 2, h - 30}) {
            flat(
                cr, [&](cairo_t* k) { ellipse(k, x, y, 6, 6); }, lighter(pal::steel, 0.3), 2);
        }
    }
    if (hit) {
        // Placed on the point where the cracks meet and drawn last, outside the window's clip, so
        // its rays can reach over the frame.
        burst(cr, w * 0.56, 110, 44, 16, 8, 0.3, 1);
    }
}

void guide(Canvas& c) {
    // The girl, pointing: a bust that looks left (toward the middle of the screen).
    cairo_t* cr = c.cr();
    drawBust(cr, Person::Girl, c.width(), c.height(), true);
}

void addGameList(const ArtEnv& env) {
    Atlas A("gameList.plist", "gameList.png");
    // The crosshair, the hit flash and the bar fills are also saved as loose files by
    // addBattleFiles. Both places use the same functions and sizes, so change a size in both.
    crosshair(A.frame("gun_hit_zx.png", 128, 128));
    hitFlash(A.frame("roleonhit.png", 800, 480));
    {
        Canvas& c = A.frame("ui_htf_bg.png", 228, 76);
        cairo_t* cr = c.cr();
        panel(cr, 0, 0, 228, 76, 16, 0.78);
        // Heart for health.
        shape(cr,
              [](cairo_t* k) {
                  cairo_move_to(k, 32, 44);
                  cairo_curve_to(k, 12, 32, 14, 14, 26, 16);
                  cairo_curve_to(k, 30, 16, 32, 20, 32, 22);
                  cairo_curve_to(k, 32, 20, 34, 16, 38, 16);
                  cairo_curve_to(k, 50, 14, 52, 32, 32, 44);
                  cairo_close_path(k);
              },
              {pal::red, 2.5, 2, 2, 0});
    }
    trough(A.frame("ui_hp_bg.png", 136, 20));
    bar(A.frame("ui_hp_top.png", 136, 20), pal::green);
    trough(A.frame("ui_fdy_bg.png", 111, 16));
    bar(A.frame("ui_fdy_top.png", 111, 16), pal::cyan);
    drawShieldIcon(A.frame("ui_fy.png", 28, 28).cr(), 14, 14, 24, pal::cyan);
    // The gun panel repeats the scheme of hudButtonFace with its own numbers: a plate that drops 2
    // px when pressed and a ring 3.5 px inside it.
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas& c = A.frame(pressed ? "ui_gun_bg_1.png" : "ui_gun_bg.png", 150, 96);
        cairo_t* cr = c.cr();
        double top = pressed ? 4 : 2;
        shape(cr, [&](cairo_t* k) { roundRect(k, 3, top, 144, 88, 16); },
              {alpha(pressed ? darker(pal::navy, 0.3) : pal::navy, 0.9), 2.5, 2.5, 3.5,
               pressed ? 1.5 : 3});
        cairo_save(cr);
        roundRect(cr, 6.5, top + 3.5, 137, 81, 13);
        setColor(cr, pressed ? darker(pal::cyan, 0.35) : pal::cyan);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_restore(cr);
        TextStyle st;
        st.size = 13;
        // One style serves both labels and is changed in between: "LV" starts at x 16 with align
        // 0, and "WEAPON" is anchored at x 140 with align 1, so it runs to the left and stays on
        // the 150 px canvas.
        st.align = 0;
        st.outline = 2;
        st.fill = pal::yellow;
        text(cr, "LV", 16, top + 20, st);
        st.fill = pal::white;
        st.align = 1;
        text(cr, "WEAPON", 140, top + 20, st);
    }
    for (int g = 0; g < 9; ++g) {
        Canvas& c = A.frame(num("ui_gun_%d.png", g), 140, 76);
        cairo_save(c.cr());
        // The 128 x 64 gun is centred in a 140 x 76 frame, which leaves 6 px on each side for
        // anything that goes slightly beyond its box.
        cairo_translate(c.cr(), 6, 6);
        drawGun(c.cr(), g, 128, 64);
        cairo_restore(c.cr());
    }
    padlock(A.frame("gun_luck.png", 36, 40).cr(), 18, 20, 34);
    // What the second picture of a pair means differs by button. Reload, pause and air strike pass
    // `p` as `pressed` and get a lowered, darker face; grenade and shield pass it as `on` and get
    // a yellow rim on an unpressed face. Mind the order of the two flags when adding a button.
    for (int p = 0; p < 2; ++p) {
        hudButton(A.frame(p ? "ui_block_1.png" : "ui_block.png", 84, 84), p, false, "RELOAD",
                  [](cairo_t* cr, double cx, double cy, double s) { drawMagazine(cr, cx, cy, s); });
        // The grenade count stands at (688, 55), top left, left of the button's right-bottom
        // corner (790, 5); the air-support count at (695, 249), left of its right edge (800, 240
        // at mid-height). The badges lie under those numbers.
        hudButtonWithCount(
            A.frame(p ? "ui_lei_1.png" : "ui_lei.png", 112, 84), 84, 17, 44, false, p, "GRENADE",
            [](cairo_t* cr, double cx, double cy, double s) { drawGrenade(cr, cx, cy, s); });
        hudButton(A.frame(p ? "uip_pause_1.png" : "uip_pause.png", 60, 60), p, false, "",
                  [](cairo_t* cr, double cx, double cy, double s) {
                      flat(
                          cr,
                          [&](cairo_t* k) {
                              roundRect(k, cx - s * 0.32, cy - s * 0.4, s * 0.22, s * 0.8, 2);
                              roundRect(k, cx + s * 0.1, cy - s * 0.4, s * 0.22, s * 0.8, 2);
                          },
                          pal::white, 2);
                  });
        hudButtonWithCount(A.frame(p ? "ui_kx_1.png" : "ui_kx.png", 122, 84), 100, 23, 44, p, false,
                           "AIR STRIKE", [](cairo_t* cr, double cx, double cy, double s) {
                               cairo_save(cr);
                               // drawPlane works from a top left corner while icons are given a
                               // centre, hence the shift by half the plane's size. It is 2.2 times
                               // as wide as high, the same proportion as the 220 x 100 plane
                               // frames.
                               cairo_translate(cr, cx - s * 1.1, cy - s * 0.5);
                               drawPlane(cr, s * 2.2, s * 1.0, 0);
                               cairo_restore(cr);
                           });
        hudButton(A.frame(p ? "ui_dun_1.png" : "ui_dun.png", 84, 84), false, p, "SHIELD",
                  [p](cairo_t* cr, double cx, double cy, double s) {
                      drawShieldIcon(cr, cx, cy, s, p ? pal::cyan : pal::steel);
                  });
        Canvas& g = A.frame(p ? "libao2.png" : "libao1.png", 72, 72);
        drawGift(g.cr(), 36, 34, 56, p);
    }
    {
        Canvas& c = A.frame("ui_head.png", 64, 64);
        cairo_t* cr = c.cr();
        shape(cr, [](cairo_t* k) { ellipse(k, 32, 36, 22, 24); }, {pal::skin, 2.5, 2, 3, 0});
        shape(cr,
              [](cairo_t* k) {
                  cairo_move_to(k, 8, 26);
                  cairo_curve_to(k, 10, 6, 50, 2, 58, 20);
                  cairo_line_to(k, 56, 28);
                  cairo_curve_to(k, 40, 22, 20, 22, 8, 26);
                  cairo_close_path(k);
              },
              {pal::red, 2.5, 2, 3, 0});
        flat(
            cr,
            [](cairo_t* k) {
                ellipse(k, 24, 38, 3, 3.5);
                ellipse(k, 40, 38, 3, 3.5);
            },
            pal::outline, 0);
        cairo_move_to(cr, 24, 50);
        cairo_line_to(cr, 40, 50);
        cairo_set_line_width(cr, 2.5);
        setColor(cr, pal::outline);
        cairo_stroke(cr);
    }
    {
        Canvas& c = A.frame("xie.png", 18, 30);
        cairo_t* cr = c.cr();
        cairo_move_to(cr, 14, 4);
        cairo_line_to(cr, 4, 26);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        strokeOutlined(cr, 7, 3.5, pal::white);
    }
    {
        Canvas& c = A.frame("boss_hp_down.png", 256, 30);
        // Leaves x 221 to 256 free for the skull plate, which starts at 223, so the red fill never
        // runs under it.
        trough(c, 35);
        cairo_t* cr = c.cr();
        // A skull plate to the right of the bar.
        shape(cr, [](cairo_t* k) { roundRect(k, 223, 1, 32, 28, 6); }, {pal::red, 2, 0, 2, 0});
        shape(cr,
              [](cairo_t* k) {
                  ellipse(k, 239, 13, 9, 8);
                  roundRect(k, 234, 17, 10, 8, 2);
              },
              {pal::white, 1.5, 0, 0, 0});
        flat(
            cr,
            [](cairo_t* k) {
                ellipse(k, 235.5, 13, 2.5, 2.5);
                ellipse(k, 242.5, 13, 2.5, 2.5);
            },
            pal::outline, 0);
    }
    bar(A.frame("boss_hp_up.png", 221, 30), pal::red);
    trough(A.frame("npc_hpp_down.png", 70, 12));
    bar(A.frame("npc_hpp_top.png", 70, 12), pal::red);
    for (int p = 0; p < 2; ++p) {
        buttonFace(A.frame(p ? "pause_in_1.png" : "pause_in.png", 200, 70).cr(), 200, 70,
                   "CONTINUE", p);
        buttonFace(A.frame(p ? "pause_back_1.png" : "pause_back.png", 200, 70).cr(), 200, 70,
                   "MAIN MENU", p);
    }
    guide(A.frame("in_help.png", 220, 300));
    // Comes after the last frame has been drawn, since it writes out the atlas collected so far.
    A.write(env.root, env.sheets);
}

// Paints step `i` of `n`, with the fire standing on a base line at 0.85 of the height. `n` must be
// at least 2, because the time t divides by n - 1.
void explosionFrame(Canvas& c, int i, int n) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    double t = double(i) / (n - 1);
    double base = h * 0.85;
    double cx = w / 2;
    // The first three frames are a growing flash with radii 22, 42 and 62, and they return before
    // the fire and smoke formulas. Those expect t to be at least 0.2: with 12 frames, frame 3 has
    // t = 0.27. More than 16 frames would push it below 0.2 and give fire above 1 and negative
    // smoke.
    if (i < 3) {
        double r = 22 + i * 20;
        glow(cr, cx, base - r * 0.6, r * 1.6, alpha(pal::yellow, 0.9));
        burst(cr, cx, base - r * 0.6, r, r * 0.45, 10, i * 0.4, 1);
        return;
    }
    // Fire falls from 1 at t = 0.2 to 0 at t = 0.75. Smoke rises to 1 at t = 0.6 and then thins
    // out to 0.15 in the last frame, so the cloud outlives the flames but is still faintly there
    // at the end.
    double fire = std::max(0.0, 1 - (t - 0.2) / 0.55);
    double smoke = std::min(1.0, (t - 0.2) / 0.4) * (1 - 0.85 * std::max(0.0, (t - 0.6) / 0.4));
    double r = w * (0.26 + 0.14 * t);
    double cy = base - r * 0.7 - t * h * 0.12;
    // Layers go from back to front: smoke, orange, yellow, then the bright core. The 0.02 limits
    // skip layers too faint to see, which also keeps a negative or zero strength from being drawn.
    if (smoke > 0.02) {
        puffCloud(cr, cx, cy - r * 0.15, r * 1.05, alpha(hex(0x4a4a48), 0.92 * smoke), 17, 9);
    }
    if (fire > 0.02) {
        puffCloud(cr, cx, cy + r * 0.1, r * 1.1 * (0.6 + 0.4 * fire), alpha(pal::orange, fire), 23,
                  8);
        puffCloud(cr, cx, cy + r * 0.15, r * 0.7 * (0.5 + 0.5 * fire), alpha(pal::yellow, fire), 29,
                  6);
        glow(cr, cx, cy + r * 0.2, r * 0.5 * fire, alpha(hex(0xfffbe8), fire));
    }
    // Flying sparks.
    Rand rnd(31 + i);
    for (int k = 0; k < 10; ++k) {
        // With y pointing down, negative angles point up, so the sparks stay in the upper half.
        // Their generator is seeded with the frame number, which makes them flicker from frame to
        // frame instead of following a path.
        double a = -M_PI * rnd.range(0.05, 0.95);
        double d = r * (0.8 + t * 0.8) * rnd.range(0.7, 1.1);
        double x = cx + std::cos(a) * d, y = base - r * 0.5 + std::sin(a) * d;
        ellipse(cr, x, y, 2.5, 2.5);
    }
    setColor(cr, alpha(pal::yellow, std::max(0.0, 1 - t)));
    cairo_fill(cr);
}

void addGameTxList(const ArtEnv& env) {
    Atlas A("gameTxList.plist", "gameTxList.png");
    puffCloud(A.frame("kong.png", 48, 48).cr(), 24, 26, 20, alpha(pal::sand, 0.95), 5, 6);
    for (int i = 0; i <= 20; ++i) {
        Canvas& c = A.frame(num("tx_t_%d.png", i), 48, 48);
        cairo_t* cr = c.cr();
        // t runs from 0 to 1 over 21 frames, and the cloud and chips fade with 1 - t, so the last
        // frame is fully transparent.
        double t = i / 20.0;
        double groundY = 48 * 0.85;
        if (i < 4) {
            burst(cr, 24, groundY - 4, 12 + i * 3, 5, 6, i * 0.5, 1 - i * 0.2);
        }
        puffCloud(cr, 24, groundY - 4 - 14 * t, 6 + 12 * t, alpha(pal::khaki, 0.95 * (1 - t)), 11,
                  5);
        // The same seed in each frame gives every chip the same two speeds each time, so it
        // follows one curve through the animation. Seeding with `i` would make the chips jump
        // about.
        Rand rnd(3);
        for (int k = 0; k < 5; ++k) {
            double vx = rnd.range(-1, 1) * 16, vy = rnd.range(0.6, 1) * 30;
            // A throw with gravity: a chip leaves the ground at vy and is back at t = vy / 40, so
            // speeds of 18 to 30 land between 0.45 and 0.75. The test below leaves out chips at or
            // under the ground, which includes all of them in frame 0.
            double x = 24 + vx * t, y = groundY - vy * t + 40 * t * t;
            if (y < groundY) {
                ellipse(cr, x, y, 1.8, 1.8);
            }
        }
        setColor(cr, alpha(darker(pal::khaki, 0.4), 1 - t));
        cairo_fill(cr);
    }
    {
        cairo_t* cr = A.frame("tx_dk_0.png", 16, 8).cr();
        shape(cr, [](cairo_t* k) { roundRect(k, 1, 1, 14, 6, 2); }, {pal::gold, 1.5, 1, 1, 0});
    }
    for (int i = 0; i < 8; ++i) {
        // The burst swells to 27 px in frame 3, just inside the 28 px from centre to edge, then
        // shrinks. The table needs one entry for each pass of the loop.
        static const double radius[] = {10, 18, 25, 27, 25, 20, 14, 8};
        burst(A.frame(num("bao_%d.png", i), 56, 56).cr(), 28, 28, radius[i], radius[i] * 0.42, 8,
              i * 0.35, i < 6 ? 1 : 0.6);
    }
    for (int i = 0; i < 8; ++i) {
        Canvas& c = A.frame(num("tx_xue_1_%d.png", i), 64, 64);
        cairo_t* cr = c.cr();
        double t = i / 7.0;
        // Full strength up to frame 4, then 0.75, 0.5 and 0.25 in frames 5 to 7.
        double fade = i < 5 ? 1 : 1 - (i - 4) / 4.0;
        Rgb blood = alpha(hex(0x8a1a1a), fade);
        flat(
            cr, [&](cairo_t* k) { ellipse(k, 32, 32, 8 + 6 * t, 7 + 5 * t); }, blood, 0);
        // Seeded alike in each frame, so a drop keeps its direction and only moves outward and
        // shrinks as t grows.
        Rand rnd(9);
        for (int k = 0; k < 9; ++k) {
            double a = rnd.range(0, 2 * M_PI), d = (8 + 20 * t) * rnd.range(0.6, 1.1);
            double r = rnd.range(2, 4.5) * (1 - 0.5 * t);
            ellipse(cr, 32 + std::cos(a) * d, 32 + std::sin(a) * d, r, r);
        }
        setColor(cr, blood);
        cairo_fill(cr);
        if (i < 3) {
            burst(cr, 32, 32, 12 + i * 4, 5, 6, 0.2, 0.8 - i * 0.25);
        }
    }
    for (int i = 0; i <= 6; ++i) {
        Canvas& c = A.frame(num("end_up_%d.png", i), 160, 160);
        cairo_t* cr = c.cr();
        flat(
            cr, [](cairo_t* k) { ellipse(k, 80, 72, 52, 52); }, alpha(pal::navy, 0.8), 3);
        cairo_new_path(cr);
        // The ring starts at the top and, with y down, runs clockwise by a sixth of a turn per
        // frame: frame 3 is half full and frame 6 is closed, when colour and caption switch to the
        // finished state.
        cairo_arc(cr, 80, 72, 46, -M_PI / 2, -M_PI / 2 + 2 * M_PI * i / 6.0);
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, i == 6 ? pal::green : pal::yellow);
        if (i > 0) {
            cairo_stroke(cr);
        }
        // Frame 0 skips the stroke, so its path is still pending here and has to be dropped before
        // the magazine is drawn.
        cairo_new_path(cr);
        drawMagazine(cr, 80, 72, 54);
        caption(cr, i == 6 ? "READY" : "RELOADING", 10, 128, 140, 28, 20,
                i == 6 ? pal::green : pal::white);
    }
    for (int i = 0; i < 12; ++i) {
        // The count passed must equal the loop's, or the last frame won't reach t = 1 and the
        // smoke stops short of its faintest.
        explosionFrame(A.frame(num("tx_ball_0_%d.png", i), 192, 192), i, 12);
    }
    glow(A.frame("jn_9.png", 64, 64).cr(), 32, 32, 30, alpha(pal::cyan, 0.9));
    burst(A.frame("tx_onHit_2.png", 64, 64).cr(), 32, 32, 28, 10, 6, 0, 1);
    {
        cairo_t* cr = A.frame("bg_djbox_0.png", 64, 64).cr();
        shape(cr, [](cairo_t* k) { roundRect(k, 8, 12, 48, 42, 4); }, {pal::khaki, 2.5, 2, 3, 0});
        flat(
            cr, [](cairo_t* k) { cairo_rectangle(k, 8, 28, 48, 6); }, darker(pal::khaki, 0.3), 2);
    }
    for (int i = 0; i < 5; ++i) {
        Canvas& c = A.frame(num("npc_tong_%d.png", i), 36, 36);
        if (i == 4) {
            cairo_t* cr = c.cr();
            // The ring is left open on purpose of its shape: the arc covers 5.3 radians, about 304
            // degrees, and leaves a gap of some 56 degrees.
            cairo_arc(cr, 18, 18, 12, 0.3, 5.6);
            strokeOutlined(cr, 7, 4, pal::steel);
        } else {
            drawShard(c.cr(), 18, 18, 30, i % 2 ? pal::red : pal::olive, 100 + i);
        }
    }
    A.frame("nullimage.png", 4, 4);
    for (int i = 0; i < 4; ++i) {
        Canvas& c = A.frame(num("npc_xue_%d.png", i), 96, 40);
        cairo_t* cr = c.cr();
        // Here the seed changes with `i`, so the four pictures are different stains and not steps
        // of one movement.
        Rand rnd(60 + i);
        cairo_new_path(cr);
        ellipse(cr, 48, 22, 30 + i * 3, 10 + i);
        for (int k = 0; k < 6; ++k) {
            ellipse(cr, 48 + rnd.range(-36, 36), 22 + rnd.range(-8, 8), rnd.range(4, 9),
                    rnd.range(2, 5));
        }
        setColor(cr, hex(0x6a1212, 0.9));
        // All the blots are filled as one path, so their overlaps don't become darker than the 0.9
        // opacity of the rest.
        cairo_fill(cr);
        ellipse(cr, 40, 18, 10, 3);
        setColor(cr, hex(0xa83030, 0.6));
        cairo_fill(cr);
    }
    for (int i = 0; i < 2; ++i) {
        drawPlane(A.frame(num("kx_%d.png", i), 220, 100).cr(), 220, 100, i);
    }
    shield(A.frame("game_dun_0.png", 520, 390), false);
    shield(A.frame("game_dun_1.png", 520, 390), true);
    glow(A.frame("fly_ball_0.png", 48, 48).cr(), 24, 24, 22, alpha(pal::orange, 0.95));
    for (int i = 0; i < 6; ++i) {
        Canvas& c = A.frame(num("dian_%d.png", i), 72, 120);
        cairo_t* cr = c.cr();
        Rand rnd(70 + i);
        double fade = i < 4 ? 1 : 0.5;
        glow(cr, 36, 60, 34, alpha(pal::cyan, 0.5 * fade));
        for (int pass = 0; pass < 2; ++pass) {
            // Started afresh in each pass with the same seed, so the thin white core runs through
            // exactly the same zigzag as the wide cyan line below it. One generator shared by both
            // passes would pull them apart.
            Rand path(80 + i);
            cairo_new_path(cr);
            double x = 36;
            cairo_move_to(cr, x, 4);
            for (double y = 16; y <= 116; y += 12) {
                x = 36 + path.range(-16, 16);
                cairo_line_to(cr, x, y);
            }
            cairo_set_line_width(cr, pass == 0 ? 9 : 3.5);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            setColor(cr, pass == 0 ? alpha(pal::cyan, 0.85 * fade) : alpha(pal::white, fade));
            cairo_stroke(cr);
        }
        (void)rnd;
    }
    drawHand(A.frame("addhp_arm.png", 72, 72).cr(), 8, 6, 64);
    coin(A.frame("ui_god_0.png", 36, 36).cr(), 18, 18, 15);
    {
        cairo_t* cr = A.frame("tx_boohead.png", 150, 40).cr();
        caption(cr, "HEADSHOT!", 2, 2, 146, 36, 26, pal::yellow);
    }
    {
        Canvas& c = A.frame("dj_box.png", 120, 170);
        cairo_t* cr = c.cr();
        shape(cr,
              [](cairo_t* k) {
                  cairo_move_to(k, 6, 60);
                  cairo_curve_to(k, 10, 0, 110, 0, 114, 60);
                  cairo_curve_to(k, 100, 50, 86, 50, 80, 60);
                  cairo_curve_to(k, 70, 50, 50, 50, 40, 60);
                  cairo_curve_to(k, 34, 50, 20, 50, 6, 60);
                  cairo_close_path(k);
              },
              {pal::khaki, 2.5, 3, 4, 0});
        cairo_new_path(cr);
        for (double x : {8.0, 40.0, 80.0, 112.0}) {
            cairo_move_to(cr, x, 60);
            // The cords draw together towards x 60: those from 8 and 112 end at 41.8 and 78.2,
            // within the crate's 34 to 86. They end 2 px below its top edge, and the crate, drawn
            // afterwards, covers the ends.
            cairo_line_to(cr, 60 + (x - 60) * 0.35, 110);
        }
        cairo_set_line_width(cr, 2);
        setColor(cr, pal::outline);
        cairo_stroke(cr);
        shape(cr, [](cairo_t* k) { roundRect(k, 34, 108, 52, 56, 4); },
              {pal::olive, 2.5, 2.5, 3.5, 0});
        flat(
            cr,
            [](cairo_t* k) {
                cairo_rectangle(k, 34, 130, 52, 6);
                cairo_rectangle(k, 57, 108, 6, 56);
            },
            darker(pal::olive, 0.3), 1.5);
    }
    for (int i = 0; i < 8; ++i) {
        double t = i / 7.0;
        puffCloud(A.frame(num("tx_boxyan_%d.png", i), 120, 70).cr(), 60, 48 - 8 * t, 18 + 22 * t,
                  alpha(pal::sand, 0.95 * (1 - t * 0.85)), 41, 7);
    }
    glow(A.frame("bos_ball_0.png", 48, 48).cr(), 24, 24, 22, alpha(pal::red, 0.95));
    {
        // Centred at (580, 390) beside the HUD's combo count (48 px high from y 350): the word
        // keeps to the picture's lower 56 px, so that it stands level with the count.
        cairo_t* cr = A.frame("ball_0.png", 160, 88).cr();
        caption(cr, "COMBO", 4, 36, 152, 48, 40, pal::gold);
    }
    {
        cairo_t* cr = A.frame("ts_money.png", 400, 56).cr();
        ribbon(cr, 2, 4, 396, 48, pal::navy);
        coin(cr, 36, 28, 16);
        caption(cr, "BONUS COINS", 58, 6, 220, 44, 26, pal::gold);
    }
    {
        cairo_t* cr = A.frame("rw_go.png", 560, 120).cr();
        ribbon(cr, 4, 6, 552, 108, pal::red);
        caption(cr, "TARGET MISSION", 40, 12, 480, 50, 40, pal::white);
        caption(cr, "Take out every officer in a red beret!", 50, 62, 460, 40, 22, pal::goldLight);
    }
    {
        cairo_t* cr = A.frame("yuebuzu.png", 320, 80).cr();
        ribbon(cr, 2, 6, 316, 68, pal::red);
        caption(cr, "NOT ENOUGH COINS!", 30, 10, 260, 60, 28, pal::white);
    }
    {
        cairo_t* cr = A.frame("tx_dj_0.png", 96, 96).cr();
        // A dash and a gap make 22 px, and the circle of radius 42 is about 264 px round, so 12 of
        // them fit and no broken dash shows at the seam. Changing the radius or the dashes upsets
        // this.
        double dash[] = {14, 8};
        cairo_arc(cr, 48, 48, 42, 0, 2 * M_PI);
        cairo_set_dash(cr, dash, 2, 0);
        strokeOutlined(cr, 7, 4, pal::gold);
    }
    glow(A.frame("tx_dj_1.png", 96, 96).cr(), 48, 48, 46, alpha(pal::goldLight, 0.85));
    for (int i = 0; i < 6; ++i) {
        Canvas& c = A.frame(num("allPass%d.png", i), 520, 180);
        cairo_t* cr = c.cr();
        double t = i / 5.0;
        glow(cr, 260, 90, 120 + 130 * t, alpha(pal::goldLight, 0.5 + 0.4 * t));
        for (int k = 0; k < 12; ++k) {
            double a = k * M_PI / 6 + t * 0.5;
            // Twelve thin wedges, 30 degrees apart, turn by 0.1 radians per frame. Their length of
            // 300 is more than the 275 px from the centre to a corner, so the ends lie outside the
            // picture.
            polygon(cr, {260, 90, 260 + std::cos(a - 0.08) * 300, 90 + std::sin(a - 0.08) * 300,
                         260 + std::cos(a + 0.08) * 300, 90 + std::sin(a + 0.08) * 300});
        }
        setColor(cr, alpha(pal::yellow, 0.25 + 0.2 * t));
        cairo_fill(cr);
        ribbon(cr, 40, 50, 440, 84, pal::navy);
        caption(cr, "ALL CLEAR!", 80, 52, 360, 80, 34 + 10 * t, pal::gold);
        // One more star appears in each frame until all five stand in frame 4; the second
        // condition keeps frame 5 from adding a sixth. They are spaced evenly around x 260, the
        // middle.
        for (int k = 0; k <= i && k < 5; ++k) {
            star(cr, 120 + k * 70, 30, 18, true);
        }
    }
    static const char* fly[] = {"fly_%d.png", "boss_4_%d.png"};
    for (int set = 0; set < 2; ++set) {
        int sz = set ? 64 : 56;
        for (int i = 0; i < 5; ++i) {
            Canvas& c = A.frame(num(fly[set], i), sz, sz);
            // Only piece 2 of the first set is a plain bar; the other nine pieces of the two sets
            // are shards, coloured and numbered by set.
            if (i == 2 && set == 0) {
                flat(
                    c.cr(), [](cairo_t* k) { roundRect(k, 4, 24, 48, 8, 3); }, pal::steelDark, 2.5);
            } else {
                drawShard(c.cr(), sz / 2.0, sz / 2.0, sz * 0.85, set ? hex(0x2a2e34) : pal::steel,
                          200 + set * 10 + i);
            }
        }
    }
    static const struct {
        const char* fmt;
        std::uint32_t color;
    } cars[] = {
        {"baicar_%d.png", 0xeeeeea}, {"hongcar_%d.png", 0xd8423a}, {"huangcar_%d.png", 0xf2c230}};
    // Each colour yields the same five parts, so a new car needs only a row with its name pattern
    // and colour.
    for (const auto& car : cars) {
        for (int i = 0; i < 5; ++i) {
            drawCarPart(A.frame(num(car.fmt, i), 64, 48).cr(), i, 64, 48, hex(car.color));
        }
    }
    for (int i = 0; i <= 12; ++i) {
        Canvas& c = A.frame(num("dj_gun_%d.png", i), 100, 100);
        cairo_t* cr = c.cr();
        // Indices 0 to 9 are the gun pieces; 10, 11 and 12 are a yellow ring, a grenade and a
        // magazine. The ring is drawn once more with the same numbers as a loose file in
        // addBattleFiles.
        if (i < 10) {
            drawGunPiece(cr, i, 50, 50, 92);
        } else if (i == 10) {
            cairo_arc(cr, 50, 50, 36, 0, 2 * M_PI);
            cairo_set_line_width(cr, 6);
            setColor(cr, alpha(pal::yellow, 0.9));
            cairo_stroke(cr);
        } else if (i == 11) {
            drawGrenade(cr, 50, 52, 70);
        } else {
            drawMagazine(cr, 50, 52, 72);
        }
    }
    A.write(env.root, env.sheets);
}

void addBattleFiles(const ArtEnv& env) {
    LooseFiles F(env, "battle");
    {
        Canvas c(800, 480);
        hitFlash(c);
        // The canvas is handed over by move, so all drawing on it must be finished before this
        // call. The blocks keep each canvas in its own scope, which rules out using it again by
        // mistake.
        F.add("roleonhit.png", std::move(c));
    }
    {
        Canvas c(136, 20);
        bar(c, pal::green);
        F.add("ui_hp_top.png", std::move(c));
    }
    {
        Canvas c(128, 128);
        crosshair(c);
        F.add("gun_hit_zx.png", std::move(c));
    }
    {
        Canvas c(111, 16);
        bar(c, pal::cyan);
        F.add("ui_fdy_top.png", std::move(c));
    }
    {
        Canvas c(70, 12);
        bar(c, pal::red);
        F.add("npc_hpp_top.png", std::move(c));
    }
    {
        Canvas c(221, 30);
        bar(c, pal::red);
        F.add("boss_hp_up.png", std::move(c));
    }
    {
        Canvas c(380, 220);
        panel(c.cr(), 0, 0, 380, 220, 22, 1.0);
        cairo_t* cr = c.cr();
        flat(
            cr, [](cairo_t* k) { roundRect(k, 20, 14, 340, 6, 3); }, pal::cyan, 0);
        F.add("to_bg.png", std::move(c));
    }
    {
        Canvas c(120, 56);
        buttonFace(c.cr(), 120, 56, "YES", false, hex(0x2f7a3a));
        F.add("to_yes.png", std::move(c));
    }
    {
        Canvas c(120, 56);
        buttonFace(c.cr(), 120, 56, "NO", false, hex(0x8a2a24));
        F.add("to_no.png", std::move(c));
    }
    {
        // Smoke particle texture: a soft white puff (tinted by the particle colours).
        Canvas c(32, 32);
        glow(c.cr(), 16, 16, 16, alpha(pal::white, 1));
        F.add("fire.png", std::move(c));
    }
    for (const char* name : {"ball.png", "bullet.png"}) {
        Canvas c(32, 32);
        glow(c.cr(), 16, 16, 16, alpha(pal::white, 1));
        // The second, smaller glow on top makes the core denser than in fire.png, which has only
        // the wide one.
        glow(c.cr(), 16, 16, 8, alpha(pal::white, 1));
        F.add(name, std::move(c));
    }
    {
        Canvas c(100, 100);
        cairo_arc(c.cr(), 50, 50, 36, 0, 2 * M_PI);
        cairo_set_line_width(c.cr(), 6);
        setColor(c.cr(), alpha(pal::yellow, 0.9));
        cairo_stroke(c.cr());
        F.add("dj_gun_10.png", std::move(c));
    }
    {
        Canvas c(72, 72);
        drawHand(c.cr(), 8, 6, 64);
        F.add("addhp_arm.png", std::move(c));
    }
    F.finish();
}

} // namespace

void addBattleJobs(std::vector<ArtJob>& jobs) {
    // Only the name and the function are stored here; nothing is drawn until a job is called with
    // its ArtEnv. Each job builds and writes its own output and takes nothing from the other two.
    jobs.push_back({"gameList", addGameList});
    jobs.push_back({"gameTxList", addGameTxList});
    jobs.push_back({"battle files", addBattleFiles});
}

} // namespace content::art
