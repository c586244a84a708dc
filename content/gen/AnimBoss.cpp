// The bosses: the walking mech (12), the tanks (15, and 11 in desert paint), the helicopter
// (13) and the heavy mech with two cannons (14). Origin at the ground under the centre.
// Rectangle 0 is always the weak spot and is drawn to look like one.
#include "AnimKit.h"
#include "AnimParts.h"

#include <algorithm>
#include <cmath>

namespace content::anim {

namespace {

using art::Rgb;
namespace pal = art::pal;
constexpr double kTau = 6.28318530717958647692;

// Mirrors a box about the vertical axis through the origin (for figures drawn facing left).
Box mirrored(const Box& b) {
    // The two x values swap places as well as signs, so that x1 stays the smaller one: {10, -5,
    // 30, 0} becomes {-30, -5, -10, 0}.
    return {-b.x2, b.y1, -b.x1, b.y2};
}

// The glint runs along the edge between the first two points, from 25% to 55% of its length and a
// little below it. With glint on, the list therefore needs at least two points and has to begin
// with the top edge.
void glass(cairo_t* cr, std::initializer_list<Pt> pts, bool glint = true) {
    plate(cr, pts, art::hex(0x4fb3d9), 2.5, 3);
    if (glint) {
        const Pt a = *pts.begin();
        const Pt b = *(pts.begin() + 1);
        limb(cr, a + (b - a) * 0.25 + Pt{2, 5}, a + (b - a) * 0.55 + Pt{2, 5}, 3,
             art::hex(0xe8fbff));
    }
}

// A yellow-black warning ring: marks a weak spot.
void targetRing(cairo_t* cr, Pt c, double r) {
    // Eight wedges of 45 degrees, each closed through the centre, yellow for even i and dark for
    // odd. The circle is stroked last, so it covers their outer edges.
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, c.x, c.y);
        cairo_arc(cr, c.x, c.y, r, i * kTau / 8, (i + 1) * kTau / 8);
        cairo_close_path(cr);
        art::setColor(cr, i % 2 ? pal::outline : pal::yellow);
        cairo_fill(cr);
    }
    cairo_arc(cr, c.x, c.y, r, 0, kTau);
    art::setColor(cr, pal::outline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// Both circles belong to one path that is filled once. Two separate fills would show a darker
// patch where the translucent colours overlap.
void smokePuff(cairo_t* cr, Pt c, double r, double a) {
    art::setColor(cr, {0.22, 0.22, 0.24, a});
    cairo_arc(cr, c.x, c.y, r, 0, kTau);
    cairo_arc(cr, c.x + r * 0.8, c.y - r * 0.4, r * 0.8, 0, kTau);
    cairo_fill(cr);
}

// Three discs painted from the largest to the smallest, each on top of the one before: r = 20
// gives radii 20, 12.4 and 6. The inner centres lie slightly lower, so the glow is thicker at the
// top.
void fireball(cairo_t* cr, Pt c, double r) {
    art::setColor(cr, art::alpha(pal::orange, 0.85));
    cairo_arc(cr, c.x, c.y, r, 0, kTau);
    cairo_fill(cr);
    art::setColor(cr, pal::yellow);
    cairo_arc(cr, c.x, c.y + r * 0.1, r * 0.62, 0, kTau);
    cairo_fill(cr);
    art::setColor(cr, art::hex(0xfffbe0));
    cairo_arc(cr, c.x, c.y + r * 0.15, r * 0.3, 0, kTau);
    cairo_fill(cr);
}

// ---- walking mechs -------------------------------------------------------------------------

struct MechPose {
    double phase = 0;  // walk cycle, radians
    double stride = 0; // leg swing, degrees
    double bob = 0;    // body up (negative y) in px
    double aim = 0;    // cannon angle
    int flash = 0;     // bit 0 first cannon, bit 1 second
    // Pixels the muzzle moves back along x; unlike the other lengths it is not multiplied by the
    // size.
    double recoil = 0;
    double slump = 0; // death: 0 ... 1
    // From 1 on there is smoke and one fireball, from 2 on a second fireball, and they grow with
    // the stage.
    int fire = 0;     // death: burning stage
};

struct MechLook {
    bool heavy; // kind 14: bigger, two shoulder cannons, a hatch in the middle
    Rgb armour, armourDark;
    double s; // size
};

// The joints and muzzles of one pose. drawMech and mechRects both take them from mechGeo, so the
// hit rectangles follow the legs and barrels that are drawn.
struct MechGeo {
    Pt hip, kneeB, footB, kneeF, footF, body, muzzle1, muzzle2;
    double bw, bh; // body half width, height
};

// Works out the legs as if the hip were at the origin, then moves everything up until the lower
// foot stands on the ground at y = 0. As y grows downwards, up is negative throughout.
MechGeo mechGeo(const MechLook& m, const MechPose& p) {
    MechGeo g;
    const double s = m.s;
    const double thigh = 75 * s, shin = 80 * s;
    // Thigh and shin stay 40 degrees apart (swing + 18 and swing - 22), so a leg swings with a
    // fixed bend in the knee. `lift` raises just the foot.
    auto leg = [&](double swing, Pt& knee, Pt& foot, double lift) {
        knee = Pt{0, 0} + down(swing + 18) * thigh;
        foot = knee + down(swing - 22) * shin;
        foot.y -= lift;
    };
    // The legs swing against each other around 9 and -9 degrees, so the feet stay apart even when
    // standing. With a stride of 22 they reach 31 and -31 a quarter of the way through the cycle.
    const double swF = p.stride * std::sin(p.phase) + 9, swB = -p.stride * std::sin(p.phase) - 9;
    Pt kF, fF, kB, fB;
    // The front foot is lifted while the cosine is positive, the back foot while it is negative,
    // so at most one is off the ground. The comparison counts as 0 or 1: a standing mech has phase
    // 0 and cosine 1, and without this factor its front foot would hang 14 * s in the air.
    leg(swF, kF, fF, std::max(0.0, std::cos(p.phase)) * 14 * s * (p.stride > 0));
    leg(swB, kB, fB, std::max(0.0, -std::cos(p.phase)) * 14 * s * (p.stride > 0));
    const double lowest = std::max(fF.y, fB.y);
    const double slumpDrop = p.slump * 70 * s;
    // The lower foot ends up at y = 0 when bob and slump are 0. A positive bob raises the whole
    // figure, feet included; a full slump lowers the hip by 70 * s.
    g.hip = {0, -lowest - p.bob + slumpDrop};
    g.kneeF = g.hip + kF;
    g.footF = g.hip + fF;
    g.kneeB = g.hip + kB;
    g.footB = g.hip + fB;
    if (p.slump > 0) { // knees fold forward, feet stay
        // The hip is sinking, so feet placed from it would go into the ground. They are pinned to
        // y = 0 instead, and the knees are measured from them: at size 1 a slump of 0.5 puts a
        // knee 25 px ahead of its foot and 60 px above it, a slump of 1 puts it 40 px ahead and 40
        // px above.
        g.footF = {fF.x, 0};
        g.footB = {fB.x, 0};
        g.kneeF =
            g.footF + Pt{30 * s * p.slump + 10 * s, -std::max(30.0 * s, (shin - 40 * s * p.slump))};
        g.kneeB =
            g.footB + Pt{30 * s * p.slump + 10 * s, -std::max(30.0 * s, (shin - 40 * s * p.slump))};
    }
    g.bw = (m.heavy ? 95 : 70) * s;
    g.bh = (m.heavy ? 150 : 115) * s;
    g.body = g.hip + Pt{0, -12 * s};
    if (m.heavy) {
        // The flash test counts as 0 or 1, so of the two cannons only the one that fires recoils.
        g.muzzle1 = g.body + Pt{g.bw + 95 * s - p.recoil * ((p.flash & 1) != 0), -g.bh - 18 * s};
        g.muzzle2 = g.body + Pt{g.bw + 75 * s - p.recoil * ((p.flash & 2) != 0), -g.bh + 18 * s};
    } else {
        g.muzzle1 = g.body + Pt{g.bw + 85 * s - p.recoil, -g.bh * 0.35} + fwd(p.aim) * 0;
        // With a single cannon both muzzles are the same point, so neither is left unset.
        g.muzzle2 = g.muzzle1;
    }
    return g;
}

// Draws the mech facing right, from back to front, since later shapes cover earlier ones: shadow,
// back leg, body with its guns, front leg, and fire last. Points on the body are given as
// fractions of its half width and height, measured from the middle of its lower edge, so they keep
// their place when the size changes.
void drawMech(cairo_t* cr, const MechLook& m, const MechPose& p) {
    const MechGeo g = mechGeo(m, p);
    const double s = m.s;
    groundShadow(cr, 0, g.bw * 1.3, 10 * s);
    const Rgb dark = m.armourDark;
    // Thickens the legs of the heavy mech: at its size of 1.05 the factor is 1.68, and a thigh 30
    // wide becomes about 50.
    const double legW = (m.heavy ? 1.6 : 1.0) * s;
    // back leg
    limb(cr, g.hip, g.kneeB, 30 * legW, dark);
    limb(cr, g.kneeB, g.footB, 24 * legW, dark);
    plate(cr,
          {g.footB + Pt{-30 * s, 0}, g.footB + Pt{-22 * s, -16 * s}, g.footB + Pt{34 * s, -16 * s},
           g.footB + Pt{44 * s, 0}},
          art::darker(dark, 0.2));
    // body
    const Pt b = g.body;
    const double bw = g.bw, bh = g.bh;
    if (m.heavy) {
        plate(cr,
              {b + Pt{-bw, -bh * 0.15}, b + Pt{-bw * 0.8, -bh}, b + Pt{bw * 0.8, -bh},
               b + Pt{bw, -bh * 0.15}, b + Pt{bw * 0.6, 0}, b + Pt{-bw * 0.6, 0}},
              m.armour, 3, 4);
        // hip skirt and a shoulder pad: it reads as armour, not as a box
        plate(cr,
              {b + Pt{-bw * 0.7, -bh * 0.05}, b + Pt{bw * 0.7, -bh * 0.05},
               b + Pt{bw * 0.55, bh * 0.12}, b + Pt{-bw * 0.55, bh * 0.12}},
              dark, 3, 3);
        plate(cr,
              {b + Pt{-bw * 1.12, -bh * 0.95}, b + Pt{-bw * 0.55, -bh * 1.05},
               b + Pt{-bw * 0.5, -bh * 0.6}, b + Pt{-bw * 1.05, -bh * 0.55}},
              art::lighter(m.armour, 0.12), 3, 3);
        // The stripes start at 0.98, 0.84 and 0.70 of the half width to the left, so all three lie
        // on the shoulder pad.
        for (int i = 0; i < 3; ++i)
            limb(cr, b + Pt{-bw * (0.98 - i * 0.14), -bh * 0.9},
                 b + Pt{-bw * (0.95 - i * 0.14), -bh * 0.7}, 3, pal::yellow);
        // armour plates with rivets
        plate(cr,
              {b + Pt{-bw * 0.75, -bh * 0.9}, b + Pt{-bw * 0.2, -bh * 0.9},
               b + Pt{-bw * 0.2, -bh * 0.25}, b + Pt{-bw * 0.75, -bh * 0.25}},
              art::lighter(m.armour, 0.08), 2, 2);
        for (int i = 0; i < 4; ++i) {
            ball(cr, b + Pt{-bw * 0.68 + i * bw * 0.14, -bh * 0.82}, 2.5 * s, pal::steel);
        }
        // the pilot hatch: the weak spot
        plate(cr,
              {b + Pt{-bw * 0.05, -bh * 0.8}, b + Pt{bw * 0.6, -bh * 0.8},
               b + Pt{bw * 0.6, -bh * 0.35}, b + Pt{-bw * 0.05, -bh * 0.35}},
              art::hex(0x2a2f36), 2.5, 2);
        // The middle of the hatch: (-0.05 + 0.6) / 2 = 0.275 across and (0.8 + 0.35) / 2 = 0.575
        // up. mechRects repeats the four hatch numbers for rectangle 0, so a hatch that moves has
        // to move there too.
        targetRing(cr, b + Pt{bw * 0.275, -bh * 0.575}, 26 * s);
        glass(cr, {b + Pt{bw * 0.14, -bh * 0.63}, b + Pt{bw * 0.41, -bh * 0.63},
                   b + Pt{bw * 0.41, -bh * 0.52}, b + Pt{bw * 0.14, -bh * 0.52}});
        // two cannons: on the shoulder and under the arm
        const Pt c1 = b + Pt{bw * 0.2, -bh - 18 * s};
        plate(cr,
              {c1 + Pt{-50 * s, -26 * s}, c1 + Pt{34 * s, -26 * s}, c1 + Pt{34 * s, 26 * s},
               c1 + Pt{-50 * s, 26 * s}},
              dark, 3, 3);
        limb(cr, c1 + Pt{-30 * s, 24 * s}, c1 + Pt{-30 * s, 40 * s}, 14 * s,
             pal::steelDark); // mount
        // The barrel reaches from the fixed housing to the muzzle, so recoil shortens it while the
        // housing stays in place.
        plate(cr,
              {c1 + Pt{30 * s, -13 * s}, g.muzzle1 + Pt{0, -13 * s}, g.muzzle1 + Pt{0, 13 * s},
               c1 + Pt{30 * s, 13 * s}},
              pal::steelDark, 2.5, 2);
        limb(cr, g.muzzle1 + Pt{-6 * s, -10 * s}, g.muzzle1 + Pt{-6 * s, 10 * s}, 6 * s, pal::red);
        // The height has to match that of muzzle2 in mechGeo, or the barrel would be drawn askew;
        // the same holds for c1 and muzzle1.
        const Pt c2 = b + Pt{bw * 0.9, -bh + 18 * s};
        plate(cr,
              {c2 + Pt{-40 * s, -24 * s}, c2 + Pt{24 * s, -24 * s}, c2 + Pt{24 * s, 24 * s},
               c2 + Pt{-40 * s, 24 * s}},
              dark, 3, 3);
        plate(cr,
              {c2 + Pt{20 * s, -12 * s}, g.muzzle2 + Pt{0, -12 * s}, g.muzzle2 + Pt{0, 12 * s},
               c2 + Pt{20 * s, 12 * s}},
              pal::steelDark, 2.5, 2);
        limb(cr, g.muzzle2 + Pt{-6 * s, -9 * s}, g.muzzle2 + Pt{-6 * s, 9 * s}, 6 * s, pal::red);
        if (p.flash & 1)
            muzzleFlash(cr, g.muzzle1, 0, 70 * s);
        if (p.flash & 2)
            muzzleFlash(cr, g.muzzle2, 0, 60 * s);
    } else {
        plate(cr,
              {b + Pt{-bw, -bh * 0.2}, b + Pt{-bw * 0.85, -bh}, b + Pt{bw * 0.55, -bh},
               b + Pt{bw, -bh * 0.55}, b + Pt{bw * 0.8, 0}, b + Pt{-bw * 0.7, 0}},
              m.armour, 3, 4);
        plate(cr,
              {b + Pt{-bw * 0.8, -bh * 0.85}, b + Pt{-bw * 0.2, -bh * 0.85},
               b + Pt{-bw * 0.2, -bh * 0.15}, b + Pt{-bw * 0.8, -bh * 0.15}},
              art::lighter(m.armour, 0.08), 2, 2);
        limb(cr, b + Pt{-bw * 0.7, -bh * 0.3}, b + Pt{-bw * 0.3, -bh * 0.3}, 5 * s, pal::yellow);
        // the cockpit glass: the weak spot, with the pilot behind it
        glass(cr, {b + Pt{bw * 0.05, -bh * 0.92}, b + Pt{bw * 0.5, -bh * 0.92},
                   b + Pt{bw * 0.82, -bh * 0.58}, b + Pt{bw * 0.05, -bh * 0.58}});
        // Drawn after the glass, which would otherwise cover the pilot.
        ball(cr, b + Pt{bw * 0.3, -bh * 0.72}, 9 * s, pal::skin);
        // arm cannon
        const Pt sh = b + Pt{bw * 0.45, -bh * 0.35};
        ball(cr, sh, 16 * s, dark);
        plate(cr,
              {sh + Pt{0, -14 * s}, g.muzzle1 + Pt{-25 * s, -14 * s},
               g.muzzle1 + Pt{-25 * s, 14 * s}, sh + Pt{0, 14 * s}},
              dark, 3, 3);
        // The sleeve above ends 25 * s before the muzzle and the barrel begins 27 * s before it,
        // so they overlap by 2 * s and show no gap. Both are measured from the muzzle and move
        // back with the recoil.
        plate(cr,
              {g.muzzle1 + Pt{-27 * s, -8 * s}, g.muzzle1 + Pt{0, -8 * s}, g.muzzle1 + Pt{0, 8 * s},
               g.muzzle1 + Pt{-27 * s, 8 * s}},
              pal::steelDark, 2.5, 1.5);
        if (p.flash)
            muzzleFlash(cr, g.muzzle1, 0, 60 * s);
    }
    // front leg
    limb(cr, g.hip, g.kneeF, 32 * legW, m.armour);
    // Covers the joint where the two front leg segments meet; the hip gets the same below, after
    // both legs and the body are drawn.
    ball(cr, g.kneeF, 15 * legW, dark);
    limb(cr, g.kneeF, g.footF, 26 * legW, m.armour);
    plate(cr,
          {g.footF + Pt{-30 * s, 0}, g.footF + Pt{-22 * s, -16 * s}, g.footF + Pt{34 * s, -16 * s},
           g.footF + Pt{44 * s, 0}},
          dark);
    ball(cr, g.hip, 18 * s, dark);
    // The first fireball has a radius of 18, 26 and 34 times s in stages 1 to 3; the second
    // appears in stage 2 with 20 and grows to 26. The smoke rises by 10 * s per stage.
    if (p.fire > 0) {
        smokePuff(cr, b + Pt{-bw * 0.3, -bh - 10 * s * p.fire}, 22 * s, 0.7);
        fireball(cr, b + Pt{bw * 0.2, -bh * 0.6}, (10 + 8 * p.fire) * s);
        if (p.fire > 1)
            fireball(cr, b + Pt{-bw * 0.5, -bh * 0.3}, (8 + 6 * p.fire) * s);
    }
}

// The order of the rectangles carries their meaning: 0 weak spot, 1 body, 2 thighs, 3 shins and
// feet, then the muzzles and guns. New ones belong at the end, so that the existing indices stay
// as they are.
std::vector<Box> mechRects(const MechLook& m, const MechPose& p) {
    const MechGeo g = mechGeo(m, p);
    const double s = m.s;
    const Pt b = g.body;
    const double bw = g.bw, bh = g.bh;
    const Xform id;
    Box weak = m.heavy
                   ? boxOf({b.x - bw * 0.05, b.y - bh * 0.8, b.x + bw * 0.6, b.y - bh * 0.35})
                   : boxOf({b.x + bw * 0.05, b.y - bh * 0.92, b.x + bw * 0.75, b.y - bh * 0.58});
    Box body = boxOf({b.x - bw, b.y - bh, b.x + bw, b.y});
    Box upper = boxAround(id, {g.hip, g.kneeF, g.kneeB}, 18 * s);
    // 44 * s and -30 * s are the toe and the heel of the foot plates in drawMech; without them the
    // box would stop at the ankles.
    Box lower = boxAround(
        id, {g.kneeF, g.kneeB, g.footF, g.footB, g.footF + Pt{44 * s, 0}, g.footB + Pt{-30 * s, 0}},
        8 * s);
    std::vector<Box> r{weak, body, upper, lower};
    // A muzzle is a point, so it is given as a box of 12 by 12 px around it, whatever the size of
    // the mech.
    const Box muzzle1 = boxOf({g.muzzle1.x - 6, g.muzzle1.y - 6, g.muzzle1.x + 6, g.muzzle1.y + 6});
    const Box muzzle2 = boxOf({g.muzzle2.x - 6, g.muzzle2.y - 6, g.muzzle2.x + 6, g.muzzle2.y + 6});
    r.push_back(muzzle1); // 4: the muzzle (kind 12)
    if (m.heavy) {
        r.push_back(boxOf({b.x + bw * 0.2 - 40 * s, b.y - bh - 40 * s, b.x + bw,
                           b.y - bh + 40 * s})); // 5: the guns
        // Repeats rectangle 4. That way 0 to 4 mean the same for both mechs, and the heavy one
        // still has its two muzzles side by side.
        r.push_back(muzzle1);                    // 6, 7: the two muzzles (kind 14)
        r.push_back(muzzle2);
    }
    return r;
}

// Makes all frames of one mech, then names the actions as lists of them. Each pose goes through
// the frame helper, which stores picture and rectangles together and returns the number the
// actions use. Kind 14 gets the heavy look, any other kind the light one.
Sheet mechSheet(int kind) {
    const bool heavy = kind == 14;
    const MechLook m{heavy, heavy ? art::hex(0x4a4f57) : art::hex(0x7a8a4a),
                     heavy ? art::hex(0x2c3036) : art::hex(0x4d5a2c), heavy ? 1.05 : 1.0};
    // The area reaches equally far left and right of the origin, so the mirrored figure has as
    // much room as the unmirrored one.
    Sheet sheet("npc" + std::to_string(kind), {-320, -420, 320, 40});
    // kind 14 faces left: drawn facing right and mirrored, rectangles with it
    auto frame = [&](const MechPose& p) {
        std::vector<Box> r = mechRects(m, p);
        if (heavy) {
            for (Box& b : r)
                b = mirrored(b);
        }
        return sheet.frame(
            [&](cairo_t* cr) {
                if (heavy)
                    cairo_scale(cr, -1, 1);
                drawMech(cr, m, p);
            },
            r);
    };
    std::vector<int> idle, walk, walkFire;
    std::vector<std::pair<int, int>> attack, death;
    for (int i = 0; i < 2; ++i) {
        MechPose p;
        p.bob = i * 3;
        idle.push_back(frame(p));
    }
    for (int i = 0; i < 4; ++i) {
        MechPose p;
        // The heavy mech fires its first cannon in frame 1 and its second in frame 3 (flash 1,
        // then 2). The light one fires its only cannon in both.
        p.flash = heavy ? (i == 1 ? 1 : (i == 3 ? 2 : 0)) : (i % 2);
        p.recoil = p.flash ? 10 : 0;
        attack.emplace_back(frame(p), 60);
    }
    for (int i = 0; i < 6; ++i) {
        MechPose p;
        // Six steps of 60 degrees. The step at 360 would repeat the first frame, so it is left out
        // and the loop closes evenly.
        p.phase = i / 6.0 * kTau;
        p.stride = 22;
        // The absolute value makes the body rise twice per cycle, once for each leg.
        p.bob = 4 * std::fabs(std::sin(p.phase));
        walk.push_back(frame(p));
        // The pose is kept and only the shot is added, so frame i of both walks has the same legs
        // and one can take over from the other in mid-stride. For the heavy mech i = 1 gives 1 + 0
        // = 1 and i = 4 gives 1 + 1 = 2; the other frames give 0.
        p.flash = heavy ? (i % 3 == 1 ? 1 + (i / 3) : 0) : (i % 2);
        p.recoil = p.flash ? 8 : 0;
        walkFire.push_back(frame(p));
    }
    for (int i = 0; i < 6; ++i) {
        MechPose p;
        // The slump runs 0, 0.25, 0.5, 0.75, 1, 1 while the fire is already at its last stage from
        // the third frame on. The last frame, with the mech fully down, is held longer than the
        // others.
        p.slump = std::min(1.0, i / 4.0);
        p.fire = std::min(3, i + 1);
        death.emplace_back(frame(p), i == 5 ? 400 : 120);
    }
    if (heavy) {
        sheet.action("idle", idle, 200);
        sheet.action("attack", attack);
        sheet.action("walk_fire", walkFire, 60);
        sheet.action("death", death);
        sheet.action("walk", walk, 60);
    } else {
        sheet.action("idle", idle, 200);
        sheet.action("attack", attack);
        // The light mech has no frames of its own for "stand" and reuses the idle ones; the heavy
        // mech has no such action.
        sheet.action("stand", idle, 200);
        sheet.action("death", death);
        sheet.action("walk", walk, 60);
        sheet.action("walk_fire", walkFire, 60);
    }
    return sheet;
}

// ---- tanks ----------------------------------------------------------------------------------

struct TankPose {
    int tread = 0;    // tread animation step 0 ... 3
    double shake = 0; // hull vibration, px up
    double recoil = 0;
    bool flash = false;
    int fire = 0;          // death stage
    // Any value above 0 also tilts the turret.
    double turretLift = 0; // death: turret blown up
};

// Draws the tank facing right. All parts except the shadow are measured from y0, so a shake moves
// the whole tank and leaves its shadow on the ground; the turret and cannon hang on ty, so they
// can lift off alone.
void drawTank(cairo_t* cr, Rgb armour, const TankPose& p) {
    const Rgb dark = art::darker(armour, 0.35);
    groundShadow(cr, 0, 190, 12);
    const double y0 = -p.shake;
    // tracks
    art::shape(cr, [&](cairo_t* k) { art::roundRect(k, -180, y0 - 58, 360, 58, 29); },
               {art::hex(0x2a2f36), 3, 2, 2, 0});
    for (int i = 0; i < 6; ++i)
        ball(cr, {-145.0 + i * 58, y0 - 29}, 20, pal::steel);
    art::setColor(cr, pal::outline);
    for (int i = 0; i < 24; ++i) { // tread links move with the step
        // The links are 15 px apart and move 4 px per step, and the remainder brings those that
        // pass the end back to the start: link 23 at step 3 gives 357 % 345 = 12, so x = -158.
        // Going from step 3 to step 0 looks like a move of 3 px, since the pattern repeats every
        // 15, and the loop shows no jerk.
        const double x = -170 + ((i * 15 + p.tread * 4) % 345);
        cairo_rectangle(cr, x, y0 - 61, 6, 6);
        cairo_rectangle(cr, x, y0 - 3, 6, 5);
    }
    cairo_fill(cr);
    // hull
    plate(cr,
          {Pt{-195, y0 - 58}, Pt{-170, y0 - 108}, Pt{150, y0 - 108}, Pt{200, y0 - 70},
           Pt{190, y0 - 58}},
          armour, 3, 4);
    for (int i = 0; i < 6; ++i)
        ball(cr, {-120.0 + i * 50, y0 - 70}, 3, art::lighter(armour, 0.3));
    // the engine grille at the back: the weak spot
    plate(cr, {Pt{-176, y0 - 104}, Pt{-112, y0 - 104}, Pt{-112, y0 - 80}, Pt{-181, y0 - 80}},
          art::hex(0x2a2f36), 2.5, 1);
    for (int i = 0; i < 5; ++i)
        limb(cr, {-170.0 + i * 13, y0 - 100}, {-172.0 + i * 13, y0 - 84}, 3, pal::orange);
    targetRing(cr, {-144, y0 - 118}, 9);
    // turret and cannon
    const double ty = y0 - 108 - p.turretLift;
    cairo_save(cr);
    if (p.turretLift > 0) {
        cairo_translate(cr, 0, ty);
        // Between the two translations the turn is about (0, ty), the foot of the turret;
        // otherwise it would swing around the ground point. The angle is in radians, and negative
        // lifts the muzzle by about 14 degrees. The restore below ends the tilt before the fire is
        // drawn.
        cairo_rotate(cr, -0.25);
        cairo_translate(cr, 0, -ty);
    }
    // Comes before the turret, which covers the rear end of the barrel. With the largest recoil of
    // 16 that end moves from x = 60 to 44 and is still hidden.
    plate(cr,
          {Pt{60 - p.recoil, ty - 34}, Pt{250 - p.recoil, ty - 34}, Pt{250 - p.recoil, ty - 20},
           Pt{60 - p.recoil, ty - 20}},
          pal::steelDark, 3, 2);
    plate(cr,
          {Pt{236 - p.recoil, ty - 38}, Pt{258 - p.recoil, ty - 38}, Pt{258 - p.recoil, ty - 16},
           Pt{236 - p.recoil, ty - 16}},
          dark, 2.5, 1);
    plate(cr, {Pt{-90, ty}, Pt{-70, ty - 52}, Pt{50, ty - 56}, Pt{95, ty - 24}, Pt{80, ty}}, armour,
          3, 4);
    plate(cr, {Pt{-40, ty - 52}, Pt{10, ty - 54}, Pt{10, ty - 66}, Pt{-40, ty - 64}}, dark, 2.5, 2);
    limb(cr, {-60, ty - 30}, {40, ty - 32}, 4, pal::yellow);
    if (p.flash)
        muzzleFlash(cr, {258 - p.recoil, ty - 27}, 0, 80);
    cairo_restore(cr);
    if (p.fire > 0) {
        // Both the smoke and the first fireball sit over the engine grille; the second one, from
        // stage 2 on, breaks out under the turret.
        smokePuff(cr, {-140, y0 - 130.0 - p.fire * 12}, 26, 0.75);
        fireball(cr, {-140, y0 - 108}, 14.0 + p.fire * 6);
        if (p.fire > 1)
            fireball(cr, {20, y0 - 120}, 10.0 + p.fire * 7);
    }
}

// These numbers repeat those of drawTank, so a part that moves there has to move here too. y0 and
// ty are worked out the same way, which lets the boxes follow the shake and the lifted turret.
std::vector<Box> tankRects(const TankPose& p) {
    const double y0 = -p.shake, ty = y0 - 108 - p.turretLift;
    // Goes up to y0 - 128 so that it takes in the warning ring above the grille, which has its
    // centre at y0 - 118 and a radius of 9.
    return {boxOf({-182, y0 - 128, -108, y0 - 78}),                     // 0 engine grille
            boxOf({-90, ty - 66, 95, ty}),                              // 1 turret
            boxOf({-195, y0 - 108, 200, y0 - 58}),                      // 2 hull
            boxOf({-180, y0 - 58, 180, 0}),                             // 3 tracks
            boxOf({250 - p.recoil, ty - 33, 262 - p.recoil, ty - 21})}; // 4 muzzle
}

// Both tanks share their poses and timing and differ in paint alone.
Sheet tankSheet(int kind) {
    const Rgb armour = kind == 11 ? art::hex(0xa8925c) : pal::olive;
    Sheet sheet("npc" + std::to_string(kind), {-260, -340, 380, 40});
    auto frame = [&](const TankPose& p) {
        return sheet.frame([&](cairo_t* cr) { drawTank(cr, armour, p); }, tankRects(p));
    };
    std::vector<int> idle, drive, driveFire;
    std::vector<std::pair<int, int>> attack, death;
    for (int i = 0; i < 2; ++i) {
        TankPose p;
        p.shake = i;
        idle.push_back(frame(p));
    }
    // The cannon kicks back fully in the frame of the flash, then slides forward over two frames
    // and is at rest again when the action repeats.
    const double recoil[] = {0, 16, 10, 4};
    for (int i = 0; i < 4; ++i) {
        TankPose p;
        p.recoil = recoil[i];
        p.flash = i == 1;
        attack.emplace_back(frame(p), i == 1 ? 60 : 80);
    }
    for (int i = 0; i < 4; ++i) {
        TankPose p;
        p.tread = i;
        p.shake = i % 2;
        drive.push_back(frame(p));
        // Adds the shot to the pose just used for driving, so tracks and shake match frame by
        // frame in both actions.
        p.flash = i == 1;
        p.recoil = i == 1 ? 16 : (i == 2 ? 8 : 0);
        driveFire.push_back(frame(p));
    }
    for (int i = 0; i < 6; ++i) {
        TankPose p;
        p.fire = std::min(3, i + 1);
        // The fire burns for two frames before the turret comes off. After that the lift is 14, 28
        // and then 40, where the cap replaces 42 and 56.
        p.turretLift = i < 2 ? 0 : std::min(40.0, (i - 1) * 14.0);
        death.emplace_back(frame(p), i == 5 ? 400 : 120);
    }
    sheet.action("idle", idle, 120);
    sheet.action("attack", attack);
    sheet.action("stand", idle, 120);
    sheet.action("death", death);
    sheet.action("drive", drive, 40);
    sheet.action("drive_fire", driveFire, 40);
    return sheet;
}

// ---- the helicopter (faces left) -------------------------------------------------------

struct HeliPose {
    int rotor = 0;   // 0 ... 3
    double tilt = 0; // degrees, negative = nose down
    double bob = 0;
    bool gunFlash = false;
    bool rocketFlash = false;
    bool smoke = false;
};

// Used for the picture and for the rectangles alike, so both tilt and bob together. The pivot lies
// inside the fuselage; turning about the origin on the ground would swing the helicopter sideways.
Xform heliXform(const HeliPose& p) {
    Xform x;
    x.deg = p.tilt;
    x.pivot = {0, -90};
    x.shift = {0, -p.bob};
    return x;
}

// The shapes are laid out facing left from the start, so unlike the heavy mech this one needs no
// mirroring. Once the transform is applied, all coordinates are those of the level helicopter.
void drawHeli(cairo_t* cr, const HeliPose& p) {
    const Rgb body = art::hex(0x55613a), dark = art::hex(0x39422a);
    cairo_save(cr);
    heliXform(p).applyTo(cr);
    // tail boom, fin and tail rotor
    plate(cr, {Pt{80, -118}, Pt{250, -112}, Pt{250, -100}, Pt{80, -82}}, body, 3, 3);
    plate(cr, {Pt{232, -112}, Pt{262, -160}, Pt{278, -160}, Pt{262, -100}}, dark, 3, 2);
    art::setColor(cr, art::alpha(pal::steel, 0.6));
    // The radius switches between 26 and 18 from frame to frame, which makes the tail rotor
    // flicker as if it were turning.
    cairo_arc(cr, 262, -122, 26 - (p.rotor % 2) * 8, 0, kTau);
    cairo_fill(cr);
    // fuselage
    art::shape(cr,
               [](cairo_t* k) {
                   cairo_move_to(k, -150, -88);
                   cairo_curve_to(k, -150, -140, -80, -150, 0, -150);
                   cairo_line_to(k, 70, -145);
                   cairo_curve_to(k, 110, -140, 120, -100, 100, -70);
                   cairo_line_to(k, -40, -45);
                   cairo_curve_to(k, -110, -45, -150, -60, -150, -88);
                   cairo_close_path(k);
               },
               {body, 3, 4, 5, 0});
    // the cockpit glass and the pilot: the weak spot
    art::shape(cr,
               [](cairo_t* k) {
                   cairo_move_to(k, -148, -90);
                   cairo_curve_to(k, -146, -128, -110, -138, -78, -136);
                   cairo_line_to(k, -70, -92);
                   cairo_close_path(k);
               },
               {art::hex(0x4fb3d9), 2.5, 3, 3, 0});
    ball(cr, {-98, -112}, 10, pal::skin);
    plate(cr, {Pt{-108, -120}, Pt{-88, -120}, Pt{-88, -112}, Pt{-108, -112}}, pal::outline, 1,
          0); // visor
    limb(cr, {-136, -118}, {-116, -130}, 3, art::hex(0xe8fbff));
    targetRing(cr, {-112, -146}, 7);
    // engine housing and rotor mast
    plate(cr, {Pt{-30, -150}, Pt{-20, -172}, Pt{60, -172}, Pt{80, -148}}, dark, 3, 3);
    limb(cr, {10, -172}, {10, -186}, 8, pal::steelDark);
    // stub wing with a rocket pod
    plate(cr, {Pt{-40, -78}, Pt{30, -78}, Pt{36, -68}, Pt{-44, -68}}, dark, 2.5, 2);
    plate(cr, {Pt{-60, -66}, Pt{20, -66}, Pt{20, -46}, Pt{-60, -46}}, art::hex(0x3a414b), 2.5, 2);
    for (int i = 0; i < 3; ++i)
        ball(cr, {-60, -60.0 + i * 7}, 3, pal::red);
    // nose gun
    limb(cr, {-120, -52}, {-158, -48}, 5, pal::steelDark);
    // skids
    limb(cr, {-60, -45}, {-70, -8}, 4, pal::steelDark);
    limb(cr, {40, -50}, {50, -8}, 4, pal::steelDark);
    limb(cr, {-120, -6}, {90, -6}, 5, pal::steelDark);
    // main rotor: a blurred disc and blades at the frame's angle
    art::setColor(cr, art::alpha(pal::steel, 0.25));
    cairo_save(cr);
    // The scale stretches a unit circle into a flat ellipse 460 wide and 20 high. Cairo fixes the
    // points of a path when they are added, so the restore before the fill leaves the ellipse as
    // it is and only ends the scale.
    cairo_translate(cr, 10, -188);
    cairo_scale(cr, 230, 10);
    cairo_arc(cr, 0, 0, 1, 0, kTau);
    cairo_restore(cr);
    cairo_fill(cr);
    // How far a blade reaches sideways at each of the four steps, negative to the left. The second
    // blade takes the entry two steps on, with its sign turned and a little shorter: at step 0 the
    // ends are at 10 + 225 = 235 and 10 + 40 * 0.9 = 46.
    const double reach[4] = {225, 120, -40, -170};
    const double r1 = reach[p.rotor % 4], r2 = reach[(p.rotor + 2) % 4];
    limb(cr, {10, -189}, {10 + r1, -189}, 5, art::hex(0x2a2f36));
    limb(cr, {10, -189}, {10 - r2 * 0.9, -189}, 5, art::hex(0x2a2f36));
    ball(cr, {10, -189}, 6, pal::steel);
    if (p.gunFlash)
        muzzleFlash(cr, {-160, -48}, 170, 40);
    if (p.rocketFlash) {
        muzzleFlash(cr, {-64, -56}, 180, 50);
        smokePuff(cr, {30, -56}, 14, 0.6);
    }
    if (p.smoke) {
        smokePuff(cr, {50, -185}, 20, 0.7);
        smokePuff(cr, {100, -200}, 16, 0.55);
        fireball(cr, {40, -160}, 12);
    }
    cairo_restore(cr);
}

// The corners are given for the level helicopter, as in drawHeli, and go through the same
// transform. The middle of rectangle 4 is (-64, -56), the point where the rocket flash is drawn.
std::vector<Box> heliRects(const HeliPose& p) {
    const Xform x = heliXform(p);
    return {boxAround(x, {Pt{-150, -140}, Pt{-72, -88}}, 2), // 0 cockpit and pilot
            boxAround(x, {Pt{-70, -150}, Pt{110, -48}}, 0),  // 1 fuselage
            boxAround(x, {Pt{80, -160}, Pt{278, -84}}, 0),   // 2 tail
            boxAround(x, {Pt{-30, -190}, Pt{80, -148}}, 0),  // 3 engine and rotor hub
            boxAround(x, {Pt{-72, -64}, Pt{-56, -48}}, 0)};  // 4 the rocket pod's mouth
}

Sheet heliSheet() {
    Sheet sheet("npc13", {-320, -320, 360, 40});
    auto frame = [&](const HeliPose& p) {
        return sheet.frame([&](cairo_t* cr) { drawHeli(cr, p); }, heliRects(p));
    };
    std::vector<int> hover, hover2, fly, gun, rockets, retreat;
    for (int i = 0; i < 4; ++i) {
        // One pose serves six frames per rotor step, so each block has to reset what the previous
        // one changed: the bob goes back to 0 before "fly", and each flash is cleared after its
        // own frame. Smoke is set last, and stays out of the other actions because the next round
        // starts with a new pose.
        HeliPose p;
        p.rotor = i;
        p.bob = (i == 1 || i == 2) ? 2 : 0;
        hover.push_back(frame(p));
        p.bob = i < 2 ? 4 : 0;
        p.tilt = 3;
        hover2.push_back(frame(p));
        p.bob = 0;
        p.tilt = -9;
        fly.push_back(frame(p));
        p.tilt = 0;
        // The gun flashes in frames 0 and 2, while the rockets below flash in frame 1 alone, so
        // there is one launch per run of that action.
        p.gunFlash = i % 2 == 0;
        gun.push_back(frame(p));
        p.gunFlash = false;
        p.rocketFlash = i == 1;
        p.tilt = -3;
        rockets.push_back(frame(p));
        p.rocketFlash = false;
        p.tilt = -16;
        p.smoke = true;
        retreat.push_back(frame(p));
    }
    sheet.action("hover", hover, 40);
    sheet.action("gun", gun, 40);
    sheet.action("fly", fly, 30);
    sheet.action("rockets", rockets, 60);
    sheet.action("hover2", hover2, 40);
    // The same frames as "hover", each shown a little longer.
    sheet.action("hover3", hover, 50);
    sheet.action("retreat", retreat, 30);
    return sheet;
}

} // namespace

// Picks the sheet builder for a boss kind. Kinds 12 and 14 arrive at the mechs through the
// default, and so would an unknown kind, which gets the light mech under its own number.
Sheet bossSheet(int kind) {
    switch (kind) {
    case 11:
    case 15:
        return tankSheet(kind);
    case 13:
        return heliSheet();
    default:
        return mechSheet(kind);
    }
}

} // namespace content::anim
