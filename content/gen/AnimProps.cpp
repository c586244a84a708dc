// Cover objects (npc100), the player's weapon (npc200) and the projectiles (npc300 ... 304).
#include "AnimKit.h"
#include "AnimParts.h"

#include <algorithm>
#include <cmath>

namespace content::anim {

namespace {

using art::Rgb;
namespace pal = art::pal;
constexpr double kTau = 6.28318530717958647692;

void flame(cairo_t* cr, Pt base, double h, int flicker) {
    const double w = h * 0.45, lean = flicker % 2 ? h * 0.12 : -h * 0.08;
    auto tongue = [&](double scale, Rgb c) {
        cairo_move_to(cr, base.x - w * scale, base.y);
        cairo_curve_to(cr, base.x - w * scale, base.y - h * scale * 0.5, base.x + lean,
                       base.y - h * scale * 0.7, base.x + lean * 1.5, base.y - h * scale);
        cairo_curve_to(cr, base.x + w * scale * 0.6, base.y - h * scale * 0.6, base.x + w * scale,
                       base.y - h * scale * 0.3, base.x + w * scale, base.y);
        cairo_close_path(cr);
        art::setColor(cr, c);
        cairo_fill(cr);
    };
    tongue(1.0, art::alpha(pal::orange, 0.9));
    tongue(0.6, pal::yellow);
    tongue(0.3, art::hex(0xfffbe0));
}

void smoke(cairo_t* cr, Pt c, double r) {
    art::setColor(cr, {0.2, 0.2, 0.22, 0.6});
    cairo_arc(cr, c.x, c.y, r, 0, kTau);
    // Both puffs share one path and one fill, so the see-through grey is not laid down twice where
    // they overlap.
    cairo_arc(cr, c.x + r * 0.9, c.y - r * 0.5, r * 0.75, 0, kTau);
    cairo_fill(cr);
}

// ---- cover objects -------------------------------------------------------------------------

// A car facing right; stage 0 intact, 1 dented and burning a little, 2 a burnt-out wreck.
void drawCar(cairo_t* cr, Rgb paint, int stage, int flicker) {
    // The layers go from back to front: shadow, wheels, body, then windows and trim. The body has
    // to follow the wheels because it covers their upper halves. Only the fire and smoke depend on
    // flicker, so stage 0 looks the same for any value.
    groundShadow(cr, 0, 140, 10);
    const Rgb body = stage == 2 ? art::hex(0x3b3430) : paint;
    const Rgb trim = stage == 2 ? art::hex(0x2a2522) : art::darker(paint, 0.35);
    // wheels
    for (double x : {-80.0, 82.0}) {
        if (stage == 2) {
            ball(cr, {x, -18}, 14, art::hex(0x2a2522));
        } else {
            // Radius and height above the ground are both 24, so the tyre just touches y = 0.
            ball(cr, {x, -24}, 24, art::hex(0x23272c));
            ball(cr, {x, -24}, 11, pal::steel);
        }
    }
    // body and cabin
    plate(cr,
          {Pt{-140, -30}, Pt{-136, -72}, Pt{-60, -80}, Pt{-30, -122}, Pt{62, -122}, Pt{92, -80},
           Pt{138, -72}, Pt{142, -30}},
          body, 3, 4);
    if (stage == 1) { // dents
        plate(cr, {Pt{-120, -66}, Pt{-96, -58}, Pt{-100, -44}, Pt{-124, -48}},
              art::darker(body, 0.25), 2, 0);
        plate(cr, {Pt{100, -70}, Pt{126, -62}, Pt{120, -46}, Pt{104, -52}}, art::darker(body, 0.25),
              2, 0);
    }
    // windows
    const Rgb windowColor = stage == 0 ? art::hex(0x4fb3d9) : art::hex(0x1b1f24);
    // Only intact glass gets the light rim; a rim of 0 leaves the dark windows flat.
    plate(cr, {Pt{-50, -82}, Pt{-26, -114}, Pt{8, -114}, Pt{8, -82}}, windowColor, 2.5,
          stage == 0 ? 2.5 : 0);
    plate(cr, {Pt{16, -82}, Pt{16, -114}, Pt{56, -114}, Pt{80, -82}}, windowColor, 2.5,
          stage == 0 ? 2.5 : 0);
    if (stage == 0) {
        limb(cr, {-36, -100}, {-24, -112}, 3, art::hex(0xe8fbff));
        limb(cr, {24, -100}, {34, -112}, 3, art::hex(0xe8fbff));
    } else if (stage == 1) {
        limb(cr, {20, -112}, {40, -88}, 2, art::hex(0x9fd6ea)); // cracked glass
        limb(cr, {40, -88}, {60, -100}, 2, art::hex(0x9fd6ea));
    }
    // trim, lights, door line
    limb(cr, {-134, -46}, {138, -46}, 4, trim);
    limb(cr, {12, -80}, {12, -36}, 2, trim);
    if (stage < 2) {
        plate(cr, {Pt{128, -70}, Pt{140, -68}, Pt{140, -56}, Pt{128, -58}}, pal::yellow, 2, 0);
        plate(cr, {Pt{-140, -70}, Pt{-130, -70}, Pt{-130, -58}, Pt{-140, -58}}, pal::red, 2, 0);
    }
    if (stage == 1) {
        flame(cr, {96, -78}, 30, flicker);
    } else if (stage == 2) {
        flame(cr, {-20, -120}, 40, flicker);
        // The flicker + 1 puts this flame in the opposite phase, so the two fires lean to
        // different sides in the same frame.
        flame(cr, {90, -78}, 28, flicker + 1);
        // The smoke drifts 6 px to the right from one frame to the next.
        smoke(cr, {-10.0 + flicker * 6, -170}, 22);
    }
}

// The order is the rectangle number, so entries must not be swapped. All three stages share these
// boxes, which follow the outline of the intact body, and the last one reaches far beyond it on
// every side.
std::vector<Box> carRects() {
    return {boxOf({-50, -122, 80, -80}),   // 0 cabin
            boxOf({60, -82, 142, -30}),    // 1 bonnet
            boxOf({-140, -82, 60, -30}),   // 2 body
            boxOf({-140, -48, 142, 0}),    // 3 wheels
            boxOf({-230, -220, 230, 50})}; // 4 blast area
}

// The origin is the middle of the bottom edge, with the drum rising to y = -100. The lid is
// painted after the side and hoops so that its ellipse hides the straight upper edge. The hazard
// flag only adds the sign, which fits between the hoops at -78 and -24; the action name decides
// about damage.
void drawBarrel(cairo_t* cr, Rgb paint, bool hazard) {
    groundShadow(cr, 0, 42, 7);
    art::shape(cr, [](cairo_t* k) { art::roundRect(k, -34, -100, 68, 100, 8); },
               {paint, 3, 4, 5, 0});
    for (double y : {-78.0, -24.0})
        limb(cr, {-32, y}, {32, y}, 4, art::darker(paint, 0.3));
    art::shape(cr, [](cairo_t* k) { art::ellipse(k, 0, -100, 34, 7); },
               {art::lighter(paint, 0.15), 2.5, 0, 0, 0});
    if (hazard) { // a flame sign: it explodes
        plate(cr, {Pt{0, -68}, Pt{18, -38}, Pt{-18, -38}}, pal::yellow, 2, 0);
        plate(cr, {Pt{0, -60}, Pt{6, -44}, Pt{-6, -44}}, pal::outline, 0, 0);
    }
}

// Four bands from the top down to the ground, each starting where the one above ends, so no shot
// height falls between two of them. The fifth box is the wide one around the drum, in the same
// slot as the car's blast area.
std::vector<Box> barrelRects() {
    return {boxOf({-34, -104, 34, -70}), boxOf({-34, -70, 34, -40}), boxOf({-34, -40, 34, -14}),
            boxOf({-34, -14, 34, 0}), boxOf({-170, -200, 170, 50})};
}

// Row 0 lies at the bottom with five bags and each higher row has one fewer, so rows should stay
// at 5 or below. Later rows are painted over the ones beneath.
void drawSandbags(cairo_t* cr, int rows) {
    groundShadow(cr, 0, 140, 9);
    const Rgb bag = pal::sand;
    for (int r = 0; r < rows; ++r) {
        const int n = 5 - r;
        // Rows are 34 px apart but bags are 40 px high, so each row sinks 6 px into the one below.
        // Centres lie at -22, -56 and -90.
        const double w = 52, y = -22.0 - r * 34;
        for (int i = 0; i < n; ++i) {
            // Centres the row on x = 0. Five bags run from -104 to 104 and four from -78 to 78,
            // which shifts each row by half a bag, as in brickwork.
            const double x = -(n - 1) * w * 0.5 + i * w;
            art::shape(cr, [&](cairo_t* k) { art::roundRect(k, x - 28, y - 20, 56, 40, 16); },
                       {i % 2 ? bag : art::darker(bag, 0.06), 3, 3, 4, 0});
            limb(cr, {x - 14, y - 2}, {x + 14, y - 2}, 2, art::darker(bag, 0.25));
        }
    }
}

std::vector<Box> sandbagRects(int rows) {
    // Upper edge of the top row: -76 for two rows, -110 for three. The second box runs from top +
    // 30 to -40, so at least two rows are needed; with one row, top would be -42 and that box
    // would turn upside down.
    const double top = -22.0 - (rows - 1) * 34 - 20;
    return {boxOf({-80, top, 80, top + 30}), boxOf({-110, top + 30, 110, -40}),
            boxOf({-135, -40, 135, -15}), boxOf({-135, -15, 135, 0}), boxOf({-160, -160, 160, 40})};
}

void drawCrates(cairo_t* cr) {
    groundShadow(cr, 0, 110, 9);
    const Rgb wood = art::hex(0xb07a3e);
    // x is the middle of the crate, y its bottom edge and s its side length, so a crate is stacked
    // by passing the top of the one below as y.
    auto crate = [&](double x, double y, double s) {
        art::shape(cr, [&](cairo_t* k) { cairo_rectangle(k, x - s / 2, y - s, s, s); },
                   {wood, 3, 4, 5, 0});
        limb(cr, {x - s / 2 + 6, y - s + 6}, {x + s / 2 - 6, y - 6}, 7, art::darker(wood, 0.25));
        limb(cr, {x - s / 2 + 6, y - 6}, {x + s / 2 - 6, y - s + 6}, 7, art::darker(wood, 0.25));
        plate(cr,
              {Pt{x - s / 2, y - s}, Pt{x + s / 2, y - s}, Pt{x + s / 2, y - s + 10},
               Pt{x - s / 2, y - s + 10}},
              art::darker(wood, 0.15), 2, 0);
    };
    crate(-45, 0, 90);
    crate(52, 0, 80);
    // Stands on the left crate, whose top is at -90. It spans x from -55 to 15 and so bridges the
    // gap between the lower two, which lies between 0 and 12.
    crate(-20, -90, 70);
}

std::vector<Box> crateRects() {
    // Box 0 is exactly the upper crate. The next three span both lower crates and the gap between
    // them, so moving a crate in drawCrates means changing these numbers too.
    return {boxOf({-55, -160, 15, -90}), boxOf({-90, -90, 92, -50}), boxOf({-90, -50, 92, -15}),
            boxOf({-90, -15, 92, 0}), boxOf({-150, -200, 150, 40})};
}

void drawBarrier(cairo_t* cr) {
    groundShadow(cr, 0, 125, 9);
    const Rgb concrete = art::hex(0xa4a49c);
    plate(cr,
          {Pt{-120, 0}, Pt{-108, -30}, Pt{-80, -44}, Pt{-72, -92}, Pt{72, -92}, Pt{80, -44},
           Pt{108, -30}, Pt{120, 0}},
          concrete, 3, 4);
    for (int i = 0; i < 5; ++i) { // hazard stripes
        // Stripes are 14 px wide with 14 px of concrete between them, and slant 10 px to the left
        // on the way down. The five start at -64, -36, -8, 20 and 48, which keeps them inside the
        // upper wall.
        const double x = -64 + i * 28;
        plate(cr, {Pt{x, -86}, Pt{x + 14, -86}, Pt{x + 4, -62}, Pt{x - 10, -62}},
              i % 2 ? pal::outline : pal::yellow, 0, 0);
    }
    limb(cr, {-100, -26}, {100, -26}, 3, art::darker(concrete, 0.3));
}

std::vector<Box> barrierRects() {
    // The bands widen downward with the sloping foot of the barrier: half widths 72, 80, 110 and
    // 120.
    return {boxOf({-72, -92, 72, -62}), boxOf({-80, -62, 80, -40}), boxOf({-110, -40, 110, -15}),
            boxOf({-120, -15, 120, 0}), boxOf({-150, -160, 150, 40})};
}

} // namespace

// Each picture is first registered with frame(), which returns its number, and action() then lists
// those numbers. The order of the action() calls is the contract with the cover table: a new
// action in the middle would shift every later variant. Names may repeat, as "baozha" does, so
// they cannot identify a variant.
Sheet coverSheet() {
    Sheet sheet("npc100", {-260, -260, 260, 60});
    auto frame = [&](const Painter& p, const std::vector<Box>& r) { return sheet.frame(p, r); };
    // The action number is the variant the battle's cover table picks; shots and blasts
    // damage only actions named "baozha": the explosive barrel and the three cars.
    const int barrel = frame([](cairo_t* cr) { drawBarrel(cr, pal::red, true); }, barrelRects());
    const int steelBarrel =
        frame([](cairo_t* cr) { drawBarrel(cr, pal::steel, false); }, barrelRects());
    const int olive = frame([](cairo_t* cr) { drawBarrel(cr, pal::olive, false); }, barrelRects());
    sheet.action("baozha", {barrel}, 200);    // 0 explosive barrel
    sheet.action("tong", {steelBarrel}, 200); // 1 steel drum
    sheet.action("tong_olive", {olive}, 200); // 2 olive drum
    const Rgb cars[3] = {art::hex(0xeeeeea), pal::yellow, pal::red};
    for (const Rgb& paint : cars) { // 3 ... 5 white, 6 ... 8 yellow, 9 ... 11 red
        // The number works out as 3 + 3 * colour + stage, so the burnt-out yellow car is 3 + 3 + 2
        // = 8.
        for (int stage = 0; stage < 3; ++stage) {
            std::vector<int> frames;
            // The intact car has no fire, so a second frame would be identical.
            for (int f = 0; f < (stage == 0 ? 1 : 2); ++f)
                frames.push_back(
                    frame([&](cairo_t* cr) { drawCar(cr, paint, stage, f); }, carRects()));
            sheet.action("baozha", frames, 120);
        }
    }
    // One registered frame can serve several actions: the low sandbags appear as 12 and 15, the
    // barrier as 13 and 17.
    const int low = frame([](cairo_t* cr) { drawSandbags(cr, 2); }, sandbagRects(2));
    const int high = frame([](cairo_t* cr) { drawSandbags(cr, 3); }, sandbagRects(3));
    const int crates = frame([](cairo_t* cr) { drawCrates(cr); }, crateRects());
    const int barrier = frame([](cairo_t* cr) { drawBarrier(cr); }, barrierRects());
    sheet.action("shadai_low", {low}, 200);      // 12
    sheet.action("zhangai_low", {barrier}, 200); // 13
    sheet.action("shadai", {high}, 200);         // 14 sandbags
    sheet.action("shadai_b", {low}, 200);        // 15
    sheet.action("xiangzi", {crates}, 200);      // 16 crates
    sheet.action("zhangai", {barrier}, 200);     // 17 concrete barrier
    return sheet;
}

// ---- the player's weapon ----------------------------------------------------------------------

namespace {

// A gun seen from behind and below: stock at the bottom right, barrel toward the crosshair.
struct GunLook {
    // The accent colours whatever marks the kind: cylinder, pump, rail, dot, drum hub or coils.
    // Kind 0 draws nothing with it.
    Rgb body, accent;
    double bodyW, barrelW, barrelLen; // widths in px, barrel part of the axis (0 ... 1)
    int kind; // 0 pistol, 1 revolver, 2 pump shotgun, 3 heavy shotgun, 4 rifle, 5 carbine,
              // 6 smg, 7 machine gun, 8 energy gun
};

// The index is the gun number and thereby fixes the action numbers in weaponSheet, so the rows
// must keep their order.
const GunLook kGuns[9] = {
    {art::hex(0x3a414b), pal::steel, 40, 14, 0.45, 0},
    {art::hex(0x5a5f66), pal::gold, 42, 16, 0.5, 1},
    {art::hex(0x6b4a2b), pal::steelDark, 44, 18, 0.55, 2},
    {art::hex(0x2e3338), pal::red, 52, 24, 0.5, 3},
    {art::hex(0x6b4a2b), pal::olive, 44, 14, 0.5, 4},
    {art::hex(0x5b6b3a), pal::sand, 42, 13, 0.5, 5},
    {art::hex(0x2a2e33), pal::cyan, 40, 14, 0.4, 6},
    {art::hex(0x3d4650), pal::yellow, 56, 20, 0.45, 7},
    {art::hex(0xe8e8ec), pal::cyan, 50, 18, 0.45, 8},
};

// These two points define the axis of every gun. It runs up and to the left at about 45 degrees
// and is roughly 244 px long.
const Pt kStock{72, 165};
const Pt kMuzzle{-100, -8};

void drawHand(cairo_t* cr, Pt c, double r) {
    ball(cr, c, r, art::hex(0x4a3b2a)); // glove
    limb(cr, c + Pt{-r * 0.5, -r * 0.2}, c + Pt{r * 0.3, -r * 0.6}, r * 0.35, art::hex(0x6b5840));
}

// Every part is placed through at(), in gun coordinates, so one set of fractions fits all nine
// guns and recoil moves the whole picture. Painting order matters: sleeves first, so the gun
// covers them, then stock, body, barrel and extras, then the hands on top, and the flash last.
void drawGun(cairo_t* cr, const GunLook& g, double recoil, bool flash, int sway) {
    const Pt back = kMuzzle - kStock;
    const double len = std::hypot(back.x, back.y);
    // u points from stock to muzzle and n is perpendicular to it, toward the upper right. Negative
    // `across` values therefore lie on the lower left side, where the grip and the magazines are.
    const Pt u = back * (1.0 / len), n = {-u.y, u.x};
    // Recoil pushes the gun back along its own axis: 10 gives a shift of about 7 px right and 7 px
    // down. Sway is a plain vertical offset.
    const Pt shift = u * (-recoil) + Pt{0, static_cast<double>(sway)};
    // t is a fraction of the axis, 0 at the stock and 1 at the muzzle, while `across` is in
    // pixels. Without any shift, at(0.5, 0) is (-14, 78.5).
    auto at = [&](double t, double across) { return kStock + shift + u * (t * len) + n * across; };
    const double tb = 1.0 - g.barrelLen; // where the barrel starts
    // stock and body: wide near the player, narrowing (seen in perspective)
    const double bw = g.bodyW * 0.85, rw = g.barrelW * 0.8;
    const Pt grip = at(0.22, -bw * 0.9);
    // For the pistol and revolver the second hand sits just across from the grip. For the others
    // it lies slightly past the start of the barrel, so it moves with barrelLen.
    const Pt fore = (g.kind == 0 || g.kind == 1) ? at(0.3, bw * 0.9) : at(tb + 0.08, -rw * 1.3);
    // the hero's sleeves (blue jacket) reach in from the bottom right
    limb(cr, Pt{150, 215} + shift, grip + Pt{10, 12}, 30, pal::blue);
    limb(cr, Pt{40, 225} + shift, fore + Pt{8, 14}, 28, art::darker(pal::blue, 0.15));
    // Pistol, revolver and smg have no shoulder stock. For the rest it ends at 0.2 while the body
    // begins at 0.15, so the overlap hides the seam.
    if (g.kind != 0 && g.kind != 1 && g.kind != 6)
        plate(cr, {at(-0.02, -bw * 0.9), at(0.2, -bw), at(0.2, bw), at(-0.02, bw * 0.9)},
              art::darker(g.body, 0.2), 3, 3);
    plate(cr, {at(0.15, -bw), at(tb, -bw * 0.7), at(tb, bw * 0.7), at(0.15, bw)}, g.body, 3, 4);
    // barrel
    plate(cr, {at(tb - 0.02, -rw), at(1.0, -rw * 0.7), at(1.0, rw * 0.7), at(tb - 0.02, rw)},
          pal::steelDark, 2.5, 2);
    ball(cr, at(1.0, 0), rw * 0.65, art::hex(0x1b1f24));
    switch (g.kind) {
    case 1: // revolver cylinder
        ball(cr, at(tb - 0.05, 0), bw * 0.75, g.accent);
        break;
    case 2: // pump
    case 3:
        plate(cr,
              {at(tb + 0.1, -rw * 1.4), at(tb + 0.3, -rw * 1.3), at(tb + 0.3, rw * 1.3),
               at(tb + 0.1, rw * 1.4)},
              g.accent, 2.5, 2);
        // Both shotguns share the pump; only the heavy one gets the red line along its barrel.
        if (g.kind == 3) {
            limb(cr, at(tb + 0.05, -rw * 0.5), at(0.98, -rw * 0.5), 3, pal::red);
        }
        break;
    case 4: // rifle: curved magazine and rail
    case 5:
        plate(cr,
              {at(tb - 0.12, -bw * 0.6), at(tb - 0.04, -bw * 0.6), at(tb - 0.02, -bw * 1.9),
               at(tb - 0.14, -bw * 1.7)},
              art::hex(0x2a2f36), 2.5, 2);
        limb(cr, at(0.3, -bw * 0.1), at(tb, -bw * 0.1), 4, g.accent);
        // The carbine is the rifle plus this scope, which sits on the positive side, opposite the
        // magazine.
        if (g.kind == 5) { // scope
            plate(cr,
                  {at(0.35, bw * 1.3), at(0.55, bw * 1.2), at(0.55, bw * 0.5), at(0.35, bw * 0.6)},
                  art::hex(0x23272c), 2.5, 2);
            ball(cr, at(0.56, bw * 0.85), 5, art::hex(0x4fb3d9));
        }
        break;
    case 6: // smg: straight magazine, cyan dot
        plate(cr,
              {at(0.45, -bw * 0.6), at(0.52, -bw * 0.6), at(0.5, -bw * 2.0), at(0.43, -bw * 2.0)},
              art::hex(0x1b1f24), 2.5, 1);
        ball(cr, at(0.3, -bw * 0.2), 4, g.accent);
        break;
    case 7: // machine gun: drum and carry handle
        ball(cr, at(0.4, -bw * 1.1), bw * 0.8, art::hex(0x2a2f36));
        ball(cr, at(0.4, -bw * 1.1), bw * 0.3, g.accent);
        limb(cr, at(0.3, bw * 1.1), at(0.5, bw * 1.1), 5, art::hex(0x23272c));
        break;
    case 8: // energy gun: glowing coils
        for (int i = 0; i < 4; ++i) {
            // With a barrel start of 0.55 the coils land at 0.61, 0.69, 0.77 and 0.85, all short
            // of the muzzle at 1.
            const double t = tb + 0.06 + i * 0.08;
            limb(cr, at(t, -rw * 1.5), at(t, rw * 1.5), 5, g.accent);
        }
        limb(cr, at(0.2, 0), at(tb, 0), 5, g.accent);
        // A thin pale line over the wider accent line makes the strip look lit from within.
        limb(cr, at(0.2, 0), at(tb, 0), 2, art::hex(0xe8fbff));
        break;
    default:
        break;
    }
    // the hands: one on the grip, one under the barrel (pistols: both on the grip)
    drawHand(cr, grip, 17);
    drawHand(cr, fore, 16);
    if (flash) {
        // muzzleFlash takes degrees, so the radians are converted back; the result is about
        // -134.8, up and to the left.
        const double deg = std::atan2(u.y, u.x) / kDeg;
        // The two shotguns and the machine gun get the longer flash.
        muzzleFlash(cr, at(1.02, 0), deg, g.kind == 2 || g.kind == 3 || g.kind == 7 ? 70 : 52);
        if (g.kind == 8) {
            art::setColor(cr, art::alpha(pal::cyan, 0.7));
            cairo_arc(cr, at(1.02, 0).x, at(1.02, 0).y, 20, 0, kTau);
            cairo_fill(cr);
        }
    }
}

std::vector<Box> gunRects(double recoil) {
    // Repeats the axis and recoil arithmetic of drawGun so that the boxes follow the painted
    // muzzle; a change to the shift there has to be made here as well. A recoil of 10 moves the
    // muzzle from (-100, -8) to about (-93, -1). Sway is left out, so the boxes stay still while
    // the idle gun bobs by one pixel.
    const Pt back = kMuzzle - kStock;
    const Pt u = back * (1.0 / std::hypot(back.x, back.y));
    const Pt m = kMuzzle + u * (-recoil);
    // 0 where a thrown grenade leaves, 1 the muzzle (its lower left corner starts the casing)
    return {boxOf({m.x + 20, m.y + 10, m.x + 44, m.y + 34}),
            boxOf({m.x - 5, m.y - 5, m.x + 5, m.y + 5})};
}

// The sleeve starts at a fixed point and ends at the hand, so the arm stretches as the hand moves.
// The grenade is painted before the glove, which then covers its lower part as if gripping it.
void drawGrenadeHand(cairo_t* cr, Pt hand, bool holding) {
    limb(cr, {120, 215}, hand + Pt{12, 16}, 30, pal::blue); // sleeve of the blue jacket
    if (holding) {
        ball(cr, hand + Pt{-6, -14}, 14, pal::olive);
        limb(cr, hand + Pt{-12, -30}, hand + Pt{2, -30}, 4, pal::steel);
        limb(cr, hand + Pt{2, -30}, hand + Pt{10, -22}, 3, pal::steel); // lever
    }
    drawHand(cr, hand, 17);
}

} // namespace

Sheet weaponSheet() {
    Sheet sheet("npc200", {-220, -120, 240, 260});
    // Each gun adds its idle action first and its firing action second, which yields 2g and 2g +
    // 1: gun 4 has 8 and 9. The grenade actions must stay after this loop to become 18 and 19.
    for (int g = 0; g < 9; ++g) {
        const GunLook& look = kGuns[g];
        std::vector<int> idle;
        for (int i = 0; i < 2; ++i)
            idle.push_back(
                sheet.frame([&](cairo_t* cr) { drawGun(cr, look, 0, false, i); }, gunRects(0)));
        std::vector<std::pair<int, int>> fire;
        // The kick is strongest in the first frame, the only one with a flash, and fades toward
        // the idle position at 0.
        const double recoil[] = {10, 5, 2};
        for (int i = 0; i < 3; ++i) {
            fire.emplace_back(
                sheet.frame([&](cairo_t* cr) { drawGun(cr, look, recoil[i], i == 0, 0); },
                            gunRects(recoil[i])),
                i == 0 ? 30 : 40);
        }
        sheet.action("gun" + std::to_string(g), idle, 300);
        sheet.action("gun" + std::to_string(g) + "_fire", fire);
    }
    // 18 grenade in hand, 19 the throw; rectangle 0 is the hand
    auto handRects = [](Pt hand) {
        // Keeps the two-box layout of gunRects. The second box is centred 30 px above the hand, at
        // the height of the grenade's lever.
        return std::vector<Box>{boxOf({hand.x - 14, hand.y - 30, hand.x + 14, hand.y}),
                                boxOf({hand.x - 5, hand.y - 35, hand.x + 5, hand.y - 25})};
    };
    std::vector<int> hold;
    for (int i = 0; i < 2; ++i) {
        const Pt hand{-30, 40.0 + i};
        hold.push_back(
            sheet.frame([&](cairo_t* cr) { drawGrenadeHand(cr, hand, true); }, handRects(hand)));
    }
    std::vector<std::pair<int, int>> toss;
    // The hand starts low on the right, swings up and to the left, then drops a little as it
    // follows through. Only the first frame holds the grenade, so it has left the hand by the
    // second.
    const Pt path[3] = {{10, 70}, {-60, 0}, {-80, 20}};
    for (int i = 0; i < 3; ++i) {
        toss.emplace_back(sheet.frame([&](cairo_t* cr) { drawGrenadeHand(cr, path[i], i == 0); },
                                      handRects(path[i])),
                          i == 0 ? 60 : 50);
    }
    sheet.action("grenade", hold, 300);
    sheet.action("grenade_throw", toss);
    return sheet;
}

// ---- projectiles ----------------------------------------------------------------------------

namespace {

void drawGrenade(cairo_t* cr, int frame) {
    cairo_save(cr);
    // Each frame turns the grenade by 0.8 radians, about 46 degrees, around the origin. The
    // restore at the end keeps that turn from reaching later drawing.
    cairo_rotate(cr, frame * 0.8);
    ball(cr, {0, 2}, 12, pal::olive);
    limb(cr, {-6, 1}, {6, 1}, 2, art::darker(pal::olive, 0.3));
    limb(cr, {-4, -12}, {4, -12}, 5, pal::steel);
    limb(cr, {4, -12}, {10, -4}, 3, pal::steel);
    cairo_restore(cr);
}

void drawBomb(cairo_t* cr, int frame) {
    plate(cr, {Pt{-10, -40}, Pt{10, -40}, Pt{6, -30}, Pt{-6, -30}}, pal::steelDark, 2, 0); // fins
    limb(cr, {-14, -40}, {14, -40}, 3, pal::steelDark);
    // Nose down, from y = -34 to 26, the same extent as the body boxes in projectileSheet. It
    // covers the lower ends of the fins.
    art::shape(cr, [](cairo_t* k) { art::ellipse(k, 0, -4, 13, 30); },
               {art::hex(0x4a5630), 2.5, 3, 3, 0});
    limb(cr, {-12, -14}, {12, -14}, 3, pal::yellow);
    // A pale streak above the fins on odd frames only, so it blinks during the fall.
    if (frame % 2) {
        art::setColor(cr, art::alpha(pal::white, 0.5));
        cairo_rectangle(cr, -1, -60, 2, 16);
        cairo_fill(cr);
    }
}

// A missile pointing down (+y): the battle turns it toward the player.
void drawMissile(cairo_t* cr, bool big, int frame) {
    // Every length is multiplied by s, so the big missile is the same shape at 1.25 times the
    // size, with its nose tip at y = 35 instead of 28.
    const double s = big ? 1.25 : 1.0;
    const Rgb body = big ? art::hex(0xd9dcd8) : pal::steel;
    // Flame height cycles through 18, 26 and 34 before scaling, so three frames make a full cycle.
    // It is painted first so that the fins and hull lie over anything near its base.
    flame(cr, {0, -30 * s}, (18 + 8 * (frame % 3)) * s, frame);
    cairo_save(cr);
    cairo_scale(cr, 1, -1); // the flame above points away from the nose
    cairo_restore(cr);
    plate(cr,
          {Pt{-12 * s, -26 * s}, Pt{-4 * s, -18 * s}, Pt{4 * s, -18 * s}, Pt{12 * s, -26 * s},
           Pt{12 * s, -14 * s}, Pt{-12 * s, -14 * s}},
          pal::steelDark, 2, 0);
    art::shape(cr, [&](cairo_t* k) { art::roundRect(k, -7 * s, -26 * s, 14 * s, 40 * s, 4 * s); },
               {body, 2.5, 2, 2, 0});
    plate(cr, {Pt{-7 * s, 14 * s}, Pt{7 * s, 14 * s}, Pt{0, 28 * s}}, big ? pal::red : pal::yellow,
          2.5, 1);
}

void drawThrownBomb(cairo_t* cr, int frame) {
    ball(cr, {0, 3}, 14, art::hex(0x2a2f36));
    limb(cr, {4, -10}, {10, -18}, 3, art::hex(0x8a7f55)); // fuse
    // The spark at the end of the fuse shows on even frames, so it blinks when two frames
    // alternate.
    if (frame % 2 == 0) {
        art::setColor(cr, pal::yellow);
        cairo_arc(cr, 11, -20, 4, 0, kTau);
        cairo_fill(cr);
    }
}

} // namespace

// Each pass of the loop picks a painter and four boxes for the kind, then registers both as one
// frame. A kind outside 300 to 303 gets the thrown bomb, while the sheet is still named after the
// number passed in.
Sheet projectileSheet(int kind) {
    Sheet sheet("npc" + std::to_string(kind), {-80, -90, 80, 90});
    std::vector<int> frames;
    // Missiles need three frames for their flame cycle; the others alternate between two.
    for (int f = 0; f < (kind >= 302 && kind <= 303 ? 3 : 2); ++f) {
        std::vector<Box> r;
        Painter paint;
        switch (kind) {
        case 300: // rectangle 0: the blast area (the grenade lands at half size)
            // The painter outlives this case block and runs through `paint` further down, so it
            // carries its own copy of f.
            paint = [f](cairo_t* cr) { drawGrenade(cr, f); };
            r = {boxOf({-170, -120, 170, 70}), boxOf({-13, -14, 13, 14}), boxOf({-13, -14, 13, 14}),
                 boxOf({-13, -14, 13, 14})};
            break;
        case 301:
            paint = [f](cairo_t* cr) { drawBomb(cr, f); };
            // Box 0 is again much larger than the bomb, while the other three match its painted
            // body.
            r = {boxOf({-120, -130, 120, 60}), boxOf({-13, -34, 13, 26}), boxOf({-13, -34, 13, 26}),
                 boxOf({-13, -34, 13, 26})};
            break;
        case 302:
        case 303: { // turned toward the player, so the zones are squares about the centre
            const bool big = kind == 303;
            paint = [f, big](cairo_t* cr) { drawMissile(cr, big, f); };
            // Both missile sizes share these boxes; a square about the centre covers the same
            // reach for each quarter turn.
            r = {boxOf({-16, -16, 16, 16}), boxOf({-22, -22, 22, 22}), boxOf({-22, -22, 22, 22}),
                 boxOf({-22, -22, 22, 22})};
            break;
        }
        default:
            paint = [f](cairo_t* cr) { drawThrownBomb(cr, f); };
            r = {boxOf({-16, -14, 16, 18}), boxOf({-16, -14, 16, 18}), boxOf({-16, -14, 16, 18}),
                 boxOf({-16, -14, 16, 18})};
            break;
        }
        frames.push_back(sheet.frame(paint, r));
    }
    // The grenade and the thrown bomb use the larger frame time of 80, the falling bomb and the
    // missiles 50.
    sheet.action("fly", frames, kind == 300 || kind == 304 ? 80 : 50);
    return sheet;
}

} // namespace content::anim
