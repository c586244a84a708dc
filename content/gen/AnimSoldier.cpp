// The four soldier classes, drawn from one skeleton: facing right, origin at the soles,
// about 145 px from the soles to the top of the head.
#include "AnimKit.h"
#include "AnimParts.h"

#include <algorithm>
#include <cmath>

namespace content::anim {

namespace {

using art::Rgb;
namespace pal = art::pal;

// Decides more than the drawing: soldierSheet also picks the second attack by it, and gives Heavy
// and Elite a second shot in the first one. Changing a class's gun therefore changes its
// animations.
enum class Gun { Rifle, Heavy, Smg, Elite };
// Visor also makes drawTorso add the lights on the armour.
enum class Headgear { Helmet, HeavyHelmet, Beret, Visor };

// What tells the classes apart.
struct Build {
    // buildOf fills this struct by position, so inserting or reordering members silently shifts
    // the values there.
    Rgb cloth, clothDark, vest, boots, headColor;
    Headgear head;
    Gun gun;
    // Pixel lengths before size is applied. torsoW is the full width: class 2 gets a half width of
    // 44 * 0.5 * 1.05 = 23.1.
    double torsoW = 30, limbW = 11, headR = 18, size = 1.0;
    bool armband = false;
};

// A number other than 2, 3 or 4 gets the default rifle build; nothing is rejected.
Build buildOf(int cls) {
    switch (cls) {
    case 2:
        return {pal::steel,
                pal::steelDark,
                art::hex(0x4f5a66),
                art::hex(0x2a2f36),
                art::hex(0x59636e),
                Headgear::HeavyHelmet,
                Gun::Heavy,
                44,
                15,
                19,
                1.05};
    case 3:
        return {pal::khaki,
                art::darker(pal::khaki, 0.25),
                art::hex(0x6e6446),
                art::hex(0x3b3426),
                pal::red,
                Headgear::Beret,
                Gun::Smg,
                33,
                12,
                18,
                1.0,
                true};
    case 4:
        return {art::hex(0x363a41),
                art::hex(0x24272c),
                art::hex(0x454b54),
                art::hex(0x141518),
                art::hex(0x25282d),
                Headgear::Visor,
                Gun::Elite,
                35,
                13,
                18,
                1.0};
    default:
        return {pal::olive,
                art::darker(pal::olive, 0.25),
                art::hex(0x4a5630),
                art::hex(0x3b3426),
                art::hex(0x56663a),
                Headgear::Helmet,
                Gun::Rifle,
                33,
                12,
                18,
                1.0};
    }
}

// One pose of the skeleton. Limb angles use `down` (0 = straight down, + = forward).
struct Pose {
    double lean = 0;              // torso, degrees forward of upright
    double headTilt = 0;          // extra head tilt
    // Shin angles are measured from the vertical as well, not from the thigh, so a straight leg
    // has equal values. A shin angle below the thigh's bends the knee forward.
    double thighB = 0, shinB = 0; // back leg
    double thighF = 0, shinF = 0; // front leg
    double aim = 0;               // gun, fwd angle (0 = level, + = down)
    double recoil = 0;            // gun pushed back along its axis, px
    bool flash = false;
    // Applied to the finished figure; solve ignores it, so it can lift the feet off the ground
    // line.
    Xform body;           // falling or flinching of the whole figure
    int arms = 0;         // 0 both hands on the gun, 1 throwing, 2 limp
    double throwDeg = 0;  // throwing arm, fwd angle of the forearm
    bool grenade = false; // a grenade in the throwing hand
    double squash = 0;    // breathing: torso shorter by px
};

// Lengths before size is applied. With straight legs the shoulder is 31 + 31 + 38 = 100 px up; a
// neck of 3, then 2 plus the radius of 18, put the head centre at 123, and the Helmet arc tops out
// near 145.
constexpr double kThigh = 31, kShin = 31, kTorso = 38;

// Joint positions before the body transform, with the ground at y = 0 and negative y above it.
// drawSoldier lets Cairo apply the transform, while zones passes it to boxAround.
struct Skeleton {
    Pt hip, kneeB, footB, kneeF, footF, shoulder, neck, headC;
    Pt butt, muzzle, handR, handF, elbowR, elbowF;
    double headR;
};

// Finds the elbow from shoulder s, hand h and the two bone lengths by the law of cosines. With
// both bones 22 and a hand 22 away, the upper arm turns 60 degrees off the line to the hand, to
// one side or the other.
Pt elbowFor(Pt s, Pt h, double u, double f) {
    const Pt d = h - s;
    double dist = std::hypot(d.x, d.y);
    // The lower limit avoids dividing by zero when hand and shoulder coincide, and the upper one
    // keeps an out-of-reach arm almost straight. The hand itself is not moved, so the drawn
    // forearm stretches to meet it.
    dist = std::clamp(dist, 1.0, (u + f) * 0.999);
    const double base = std::atan2(d.y, d.x);
    const double a =
        std::acos(std::clamp((u * u + dist * dist - f * f) / (2 * u * dist), -1.0, 1.0));
    // bend the elbow downward (larger y)
    const Pt e1{s.x + u * std::cos(base + a), s.y + u * std::sin(base + a)};
    const Pt e2{s.x + u * std::cos(base - a), s.y + u * std::sin(base - a)};
    return e1.y > e2.y ? e1 : e2;
}

// Used both for the muzzle point in solve and for the outline in drawGun, so the flash sits at the
// end of the drawn barrel.
double gunLength(Gun g) {
    switch (g) {
    case Gun::Heavy:
        return 74;
    case Gun::Smg:
        return 46;
    case Gun::Elite:
        return 64;
    default:
        return 62;
    }
}

// Depends on nothing but its arguments. drawSoldier and zones each call it with the same pose,
// which is what makes the hit boxes match the picture.
Skeleton solve(const Build& b, const Pose& p) {
    Skeleton k;
    const double s = b.size;
    // Place the hip so that the lowest knee or foot rests on the ground (y = 0).
    const Pt kB = down(p.thighB) * (kThigh * s), fB = kB + down(p.shinB) * (kShin * s);
    const Pt kF = down(p.thighF) * (kThigh * s), fF = kF + down(p.shinF) * (kShin * s);
    // A knee counts as 4 px lower than its joint to allow for its thickness. Standing straight, a
    // foot decides: 62 px at size 1. In the kneeling attack the back knee does, at about 30.7 + 4
    // = 34.7, so the hip drops to that height.
    const double lowest = std::max({kB.y + 4, fB.y, kF.y + 4, fF.y});
    k.hip = {0, -lowest};
    k.kneeB = k.hip + kB;
    k.footB = k.hip + fB;
    k.kneeF = k.hip + kF;
    k.footF = k.hip + fF;
    // Unit vector along the spine. A positive lean gives a positive x, which is forward because
    // the figure faces right.
    const Pt up = {std::sin(p.lean * kDeg), -std::cos(p.lean * kDeg)};
    k.shoulder = k.hip + up * ((kTorso - p.squash) * s);
    k.headR = b.headR * s;
    const Pt upHead = {std::sin((p.lean + p.headTilt) * kDeg),
                       -std::cos((p.lean + p.headTilt) * kDeg)};
    k.neck = k.shoulder + up * (3 * s);
    k.headC = k.neck + upHead * (k.headR + 2 * s);
    const Pt g = fwd(p.aim);
    // The gun direction turned a quarter: for a level gun it points straight down, so both hands
    // sit slightly below the gun's axis.
    const Pt perp = {-g.y, g.x};
    // The muzzle and the gripping hands are measured from the butt, so recoil moves them together
    // and the elbows bend to follow. Recoil is in plain pixels and is not multiplied by size.
    k.butt = k.shoulder + Pt{2 * s, 7 * s} - g * (p.recoil + 6 * s);
    k.muzzle = k.butt + g * (gunLength(b.gun) * s);
    k.handR = k.butt + g * (14 * s) + perp * (5 * s);
    k.handF = k.butt + g * ((b.gun == Gun::Smg ? 28 : 36) * s) + perp * (4 * s);
    // A throw takes only the front hand off the gun, whereas limp arms take both. The reach of 40
    // is less than the 44 of the two bones, so the elbow stays a little bent.
    if (p.arms == 1) {
        k.handF = k.shoulder + fwd(p.throwDeg) * (40 * s);
    } else if (p.arms == 2) {
        k.handR = k.shoulder + down(p.lean - 40) * (40 * s);
        k.handF = k.shoulder + down(p.lean + 30) * (40 * s);
    }
    // Has to come after the hands have been overridden above, or the elbows would belong to the
    // old grip.
    k.elbowR = elbowFor(k.shoulder, k.handR, 22 * s, 22 * s);
    k.elbowF = elbowFor(k.shoulder, k.handF, 22 * s, 22 * s);
    return k;
}

void drawGun(cairo_t* cr, const Build& b, const Skeleton& k, const Pose& p) {
    const double s = b.size;
    const Pt g = fwd(p.aim);
    const Pt n = {-g.y, g.x}; // toward the bottom of the gun
    // Gun coordinates: along runs from the butt to the muzzle, across is positive on the
    // underside, and both are scaled by size.
    auto at = [&](double along, double across) {
        return k.butt + g * (along * s) + n * (across * s);
    };
    // Barrel points are given as L minus something, so changing a length in gunLength moves the
    // muzzle end and leaves the grip in place.
    const double L = gunLength(b.gun);
    const Rgb metal = art::hex(0x3a424b);
    const Rgb barrel = art::hex(0x56606b);
    switch (b.gun) {
    case Gun::Heavy:
        plate(cr, {at(0, -5), at(20, -7), at(L - 18, -5), at(L - 18, 5), at(20, 8), at(0, 7)},
              metal);
        plate(cr, {at(L - 20, -3.5), at(L, -3.5), at(L, 3.5), at(L - 20, 3.5)}, barrel, 2.0, 1);
        plate(cr, {at(22, 7), at(36, 7), at(36, 22), at(22, 22)}, pal::olive); // ammo box
        limb(cr, at(30, 20), at(12, 26), 3, pal::gold);                        // belt
        break;
    case Gun::Smg:
        plate(cr,
              {at(0, -4), at(L - 8, -4), at(L - 8, 3), at(16, 4), at(12, 13), at(6, 13), at(6, 4),
               at(0, 4)},
              metal);
        plate(cr, {at(L - 10, -2.5), at(L, -2.5), at(L, 2.5), at(L - 10, 2.5)}, barrel, 1.5, 0);
        break;
    case Gun::Elite:
        plate(cr,
              {at(0, -5), at(L - 14, -5), at(L - 14, 4), at(24, 5), at(20, 14), at(13, 14),
               at(12, 5), at(0, 6)},
              art::hex(0x1d2024));
        plate(cr, {at(L - 16, -2.5), at(L, -2.5), at(L, 2.5), at(L - 16, 2.5)}, barrel, 1.5, 0);
        limb(cr, at(8, -1), at(L - 18, -1), 2, pal::cyan);
        break;
    default:
        plate(cr,
              {at(0, -4), at(10, -5), at(L - 16, -4), at(L - 16, 3), at(26, 4), at(22, 14),
               at(16, 14), at(16, 4), at(0, 6)},
              art::hex(0x6b4a2b));
        plate(cr, {at(10, -5), at(L - 16, -5), at(L - 16, 1), at(10, 1)}, metal, 2.0, 1.5);
        plate(cr, {at(L - 18, -2.5), at(L, -2.5), at(L, 2.5), at(L - 18, 2.5)}, barrel, 1.5, 0);
        break;
    }
    // Reached only when the gun is drawn, so a flash has no effect in a pose with limp arms.
    if (p.flash)
        muzzleFlash(cr, k.muzzle, p.aim, b.gun == Gun::Heavy ? 40 : 30);
}

void drawHead(cairo_t* cr, const Build& b, const Skeleton& k, const Pose& p) {
    const double r = k.headR;
    const Pt c = k.headC;
    ball(cr, c, r, pal::skin);
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    // From here on the origin is the head centre and offsets are multiples of r, so the headgear
    // tilts and scales with the head.
    cairo_rotate(cr, (p.lean + p.headTilt) * kDeg);
    // eye and brow, facing right
    art::setColor(cr, pal::outline);
    cairo_arc(cr, r * 0.5, r * 0.05, r * 0.13, 0, 6.2832);
    cairo_fill(cr);
    switch (b.head) {
    case Headgear::Helmet:
        art::shape(cr,
                   [&](cairo_t* x) {
                       // With y pointing down, an arc from pi to two pi passes over the top, from
                       // left to right. The lines then close the dome along the brim.
                       cairo_arc(x, 0, -r * 0.1, r * 1.12, 3.14159, 6.28318);
                       cairo_line_to(x, r * 1.25, -r * 0.05);
                       cairo_line_to(x, -r * 1.2, -r * 0.05);
                       cairo_close_path(x);
                   },
                   {b.headColor, 2.5, 2.5, 2.5, 0});
        limb(cr, {-r * 0.9, -r * 0.15}, {r * 1.0, -r * 0.15}, 3, art::darker(b.headColor, 0.3));
        break;
    case Headgear::HeavyHelmet:
        art::shape(cr,
                   [&](cairo_t* x) {
                       cairo_arc(x, 0, -r * 0.05, r * 1.18, 3.14159, 6.28318);
                       cairo_line_to(x, r * 1.18, r * 0.55);
                       cairo_line_to(x, r * 0.2, r * 0.55);
                       cairo_line_to(x, r * 0.2, -r * 0.05);
                       cairo_line_to(x, -r * 1.18, -r * 0.05);
                       cairo_close_path(x);
                   },
                   {b.headColor, 2.5, 2.5, 2.5, 0});
        limb(cr, {r * 0.4, r * 0.15}, {r * 1.05, r * 0.15}, 3, art::hex(0x1b1f24)); // slit
        break;
    case Headgear::Beret:
        art::shape(cr,
                   [&](cairo_t* x) {
                       // A unit circle under a scale gives the ellipse. The path survives
                       // cairo_restore because it is not part of the saved state, while restoring
                       // the scale keeps an outline from being stretched.
                       cairo_save(x);
                       cairo_translate(x, -r * 0.15, -r * 0.7);
                       cairo_rotate(x, -0.25);
                       cairo_scale(x, r * 1.15, r * 0.5);
                       cairo_arc(x, 0, 0, 1, 0, 6.2832);
                       cairo_restore(x);
                   },
                   {pal::red, 2.5, 2, 2, 0});
        art::setColor(cr, pal::gold);
        cairo_arc(cr, r * 0.45, -r * 0.75, r * 0.16, 0, 6.2832);
        cairo_fill(cr);
        limb(cr, {r * 0.15, -r * 0.05}, {r * 0.95, -r * 0.05}, 4, pal::outline); // shades
        break;
    case Headgear::Visor:
        // This circle is larger than the head and covers the skin and eye drawn earlier, so the
        // visor strips have to follow it.
        art::shape(cr, [&](cairo_t* x) { cairo_arc(x, 0, 0, r * 1.12, 0, 6.2832); },
                   {b.headColor, 2.5, 2.5, 2.5, 0});
        art::setColor(cr, art::alpha(pal::cyan, 0.35));
        cairo_rectangle(cr, r * 0.05, -r * 0.45, r * 1.25, r * 0.6);
        cairo_fill(cr);
        limb(cr, {r * 0.25, -r * 0.15}, {r * 1.0, -r * 0.15}, 5, pal::cyan);
        limb(cr, {r * 0.35, -r * 0.2}, {r * 0.8, -r * 0.2}, 1.5, art::hex(0xe8fbff));
        break;
    }
    cairo_restore(cr);
}

void drawTorso(cairo_t* cr, const Build& b, const Skeleton& k) {
    const double hw = b.torsoW * 0.5 * b.size;
    const Pt axis = k.shoulder - k.hip;
    const double len = std::hypot(axis.x, axis.y);
    // Torso coordinates: u runs from hip to shoulder and n points forward when upright, since u =
    // (0, -1) gives n = (1, 0). The division needs a torso of nonzero length, so squash must stay
    // below kTorso.
    const Pt u = axis * (1.0 / len), n = {-u.y, u.x};
    auto at = [&](double along, double across) { return k.hip + u * along + n * across; };
    plate(cr, {at(-4, -hw * 0.9), at(len + 4, -hw), at(len + 4, hw), at(-4, hw * 0.9)}, b.cloth);
    // vest with pouches
    plate(cr, {at(4, -hw * 0.8), at(len - 2, -hw * 0.85), at(len - 2, hw * 0.85), at(4, hw * 0.8)},
          b.vest, 2.0, 2.0);
    limb(cr, at(2, -hw), at(2, hw), 4, art::hex(0x2a2418)); // belt
    if (b.head == Headgear::Visor) {                        // the elite's armour lights
        limb(cr, at(len * 0.62, -hw * 0.5), at(len * 0.62, hw * 0.5), 3, pal::cyan);
        ball(cr, at(len * 0.85, hw * 0.55), 3.5, pal::cyan);
    }
    if (b.armband) {
        const Pt s = k.shoulder;
        limb(cr, s + (k.elbowF - s) * 0.45, s + (k.elbowF - s) * 0.62, b.limbW * b.size + 1,
             pal::red);
    }
}

// Paints from far to near, since later strokes cover earlier ones; the darker cloth marks the
// limbs on the far side.
void drawSoldier(cairo_t* cr, const Build& b, const Pose& p) {
    const Skeleton k = solve(b, p);
    const double lw = b.limbW * b.size;
    // ground shadow stays on the ground while the body falls
    const Pt head = p.body.apply(k.headC), foot = p.body.apply(k.footF);
    // Drawn before the body transform so that it is not rotated. Up to 45 degrees the factor 0
    // keeps it under the origin; beyond that it moves midway between head and front foot and
    // widens. In the death sequence the change comes between -38 and -64 degrees.
    groundShadow(cr, (head.x + foot.x) * 0.5 * (std::fabs(p.body.deg) > 45 ? 1 : 0),
                 std::fabs(p.body.deg) > 45 ? 70 : 30 * b.size, 6);
    cairo_save(cr);
    p.body.applyTo(cr);
    // back leg, back arm, torso, head, front leg, gun, front arm
    limb(cr, k.hip, k.kneeB, lw + 2, b.clothDark);
    limb(cr, k.kneeB, k.footB, lw + 1, b.clothDark);
    limb(cr, k.footB, k.footB + Pt{9 * b.size, 0}, 8 * b.size, b.boots);
    limb(cr, k.shoulder, k.elbowR, lw, b.clothDark);
    limb(cr, k.elbowR, k.handR, lw - 1, b.clothDark);
    ball(cr, k.handR, 4.5 * b.size, pal::skin);
    drawTorso(cr, b, k);
    drawHead(cr, b, k, p);
    limb(cr, k.hip, k.kneeF, lw + 2, b.cloth);
    limb(cr, k.kneeF, k.footF, lw + 1, b.cloth);
    limb(cr, k.footF, k.footF + Pt{10 * b.size, 0}, 8 * b.size, b.boots);
    // Limp arms have let go of the gun, so it is left out from the third death frame on.
    if (p.arms != 2)
        drawGun(cr, b, k, p);
    // Follows the gun so that the front hand lies over it.
    limb(cr, k.shoulder, k.elbowF, lw, b.cloth);
    limb(cr, k.elbowF, k.handF, lw - 1, b.cloth);
    ball(cr, k.handF, 4.5 * b.size, pal::skin);
    if (p.grenade) {
        ball(cr, k.handF + Pt{0, -6}, 6, pal::olive);
        limb(cr, k.handF + Pt{-2, -13}, k.handF + Pt{3, -13}, 2, pal::steel);
    }
    // The front arm has just covered the torso layer, so the band is painted again on top of the
    // sleeve.
    if (b.armband) {
        const Pt s = k.shoulder;
        limb(cr, s + (k.elbowF - s) * 0.5, s + (k.elbowF - s) * 0.68, lw + 1, pal::red);
    }
    cairo_restore(cr);
}

// Hit zones: 0 the head, 1 the chest, 2 the hips, 3 the legs; they follow the body.
std::vector<Box> zones(const Build& b, const Pose& p) {
    // Solves the pose again instead of sharing the drawing's skeleton, so a change to how a pose
    // is drawn outside solve has to be repeated here.
    const Skeleton k = solve(b, p);
    const double hw = b.torsoW * 0.5 * b.size;
    const Pt axis = k.shoulder - k.hip;
    const double len = std::hypot(axis.x, axis.y);
    const Pt u = axis * (1.0 / len), n = {-u.y, u.x};
    auto at = [&](double along, double across) { return k.hip + u * along + n * across; };
    const Xform& x = p.body;
    const double r = k.headR * 1.08;
    const Pt c = k.headC;
    // All four corners are passed because any of them can become the outermost once the body is
    // turned. The factor 1.08 leaves some room for headgear: a radius of 18 becomes 19.44.
    Box head = boxAround(x, {c + Pt{-r, -r}, c + Pt{r, -r}, c + Pt{-r, r}, c + Pt{r, r}}, 1);
    Box chest =
        boxAround(x, {at(len * 0.5, -hw), at(len * 0.5, hw), at(len + 3, -hw), at(len + 3, hw)}, 1);
    // Shares its upper edge, at half the torso, with the chest and its lower points, 40% down the
    // thighs, with the legs, so there is no gap between zones.
    Box hips = boxAround(x,
                         {at(-4, -hw), at(-4, hw), at(len * 0.5, -hw), at(len * 0.5, hw),
                          k.hip + (k.kneeF - k.hip) * 0.4, k.hip + (k.kneeB - k.hip) * 0.4},
                         1);
    Box legs = boxAround(x,
                         {k.hip + (k.kneeF - k.hip) * 0.4, k.hip + (k.kneeB - k.hip) * 0.4, k.kneeF,
                          k.kneeB, k.footF, k.footB, k.footF + Pt{10, 0}},
                         5);
    // The position in this list is the zone number that ends up in the sprite file, so the order
    // must be kept.
    return {head, chest, hips, legs};
}

} // namespace

Sheet soldierSheet(int cls) {
    const Build b = buildOf(cls);
    // The area has to hold the fallen figure as well as the standing one. A body about 145 px tall
    // tips over to the left, which is why it reaches 200 px sideways.
    Sheet sheet("npc" + std::to_string(cls), {-200, -200, 200, 40});
    auto frame = [&](const Pose& p) {
        // Drawing and hit zones get the same pose. Capturing it by reference works because
        // Sheet::frame runs the painter before it returns, so callers may change the pose
        // afterwards.
        return sheet.frame([&](cairo_t* cr) { drawSoldier(cr, b, p); }, zones(b, p));
    };
    // The back leg is straight and the front knee slightly bent: a spread of 9 gives the front leg
    // a thigh at 9 and a shin at 5.4 degrees.
    auto stand = [](double spread) {
        Pose p;
        p.thighB = -spread;
        p.shinB = -spread;
        p.thighF = spread;
        p.shinF = spread * 0.6;
        return p;
    };

    // 0 idle: breathing
    std::vector<int> idle;
    for (int i = 0; i < 3; ++i) {
        Pose p = stand(9);
        p.squash = i == 1 ? 1.5 : (i == 2 ? 0.7 : 0);
        p.aim = 28 - i;
        idle.push_back(frame(p));
    }
    // 1 attack: aim, fire, recoil (the heavy gun fires twice)
    std::vector<std::pair<int, int>> attack1;
    {
        // One pose is altered from frame to frame, so whatever is not reset, such as the lean,
        // carries over.
        Pose p = stand(11);
        p.lean = 4;
        p.aim = 2;
        // The single entry before the shot; the rotation further down counts on there being
        // exactly one.
        attack1.emplace_back(frame(p), 60);
        p.flash = true;
        p.recoil = 5;
        attack1.emplace_back(frame(p), 40);
        p.flash = false;
        p.recoil = 2;
        p.aim = -1;
        attack1.emplace_back(frame(p), 40);
        if (b.gun == Gun::Heavy || b.gun == Gun::Elite) {
            p.flash = true;
            p.recoil = 5;
            p.aim = 1;
            attack1.emplace_back(frame(p), 40);
            p.flash = false;
            p.recoil = 1;
            attack1.emplace_back(frame(p), 40);
        }
    }
    // 2 death: thrown back, knees give, falls on his back, lies still
    std::vector<std::pair<int, int>> death;
    {
        // Both arrays run in step with the loop and need six entries each. Negative angles tip the
        // figure backward, and the whole sequence lasts 480 ms.
        const double angles[] = {0, -14, -38, -64, -86, -90};
        const int delays[] = {60, 60, 50, 50, 60, 200};
        for (int i = 0; i < 6; ++i) {
            Pose p = stand(i == 0 ? 10 : 4);
            p.lean = i == 0 ? -14 : -6;
            p.headTilt = i == 0 ? -18 : -8;
            p.aim = i == 0 ? -35 : 40;
            p.arms = i >= 2 ? 2 : 0;
            if (i == 1 || i == 2) {
                p.thighF = 24;
                p.shinF = -6;
            }
            p.body.deg = angles[i];
            p.body.pivot = {0, 0};
            // Once lying, the body's axis would run along the ground line, so it is raised by
            // nearly half the torso width: 33 * 0.45 = 14.85 px for the default build.
            p.body.shift = {0, i >= 4 ? -b.torsoW * 0.45 : 0.0};
            death.emplace_back(frame(p), delays[i]);
        }
    }
    // walks: six frames of a leg cycle
    auto walk = [&](double swing, double bend, double lean, double crouch, double aim) {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i) {
            // Six equal steps of one turn. A seventh would repeat the first, so leaving it out
            // makes the loop run smoothly.
            const double ph = i / 6.0 * 2 * 3.14159265358979323846;
            Pose p;
            p.lean = lean;
            p.aim = aim + std::sin(ph * 2) * 2;
            // The thighs swing in opposition: with a swing of 30 and no crouch, the second frame
            // has them at about 26 and -26 degrees.
            p.thighF = swing * std::sin(ph) + crouch;
            p.thighB = -swing * std::sin(ph) + crouch;
            // The cosine is positive while the front thigh moves forward, so a leg folds as it
            // swings through and straightens on the way back. In the first frame the front knee
            // has the full bend and the back one none. The extra 1.6 * crouch folds both shins
            // back under the hips: a crouch of 22 puts thighs near 22 and shins near -13.
            p.shinF = p.thighF - bend * (0.5 + 0.5 * std::cos(ph)) - crouch * 1.6;
            p.shinB = p.thighB - bend * (0.5 - 0.5 * std::cos(ph)) - crouch * 1.6;
            out.push_back(frame(p));
        }
        return out;
    };
    const std::vector<int> walkFast = walk(30, 45, 10, 0, 18);
    const std::vector<int> walkSlow = walk(18, 25, 3, 0, 30);
    const std::vector<int> walkAlt = walk(24, 35, 14, 22, -4);
    // 4 second attack: kneeling fire, a braced burst, or (the marked target) a throw
    std::vector<std::pair<int, int>> attack2;
    if (b.gun == Gun::Smg) {
        // The arm starts up and behind the shoulder and ends just below level in front. The
        // grenade leaves the hand at the third entry, and that is the one rotated to the front
        // below.
        const double arm[] = {-150, -120, -40, 10};
        for (int i = 0; i < 4; ++i) {
            Pose p = stand(12);
            p.lean = i < 2 ? -8 : 10;
            p.aim = 60;
            p.arms = 1;
            p.throwDeg = arm[i];
            p.grenade = i < 2;
            attack2.emplace_back(frame(p), i == 1 ? 100 : 50);
        }
    } else if (b.gun == Gun::Heavy) {
        for (int i = 0; i < 4; ++i) {
            Pose p = stand(16);
            p.lean = 10;
            p.aim = (i % 2 ? -4 : 4);
            // Quiet and firing frames alternate, starting with a quiet one, so the first shot is
            // the second entry.
            p.flash = i % 2 == 1;
            p.recoil = p.flash ? 4 : 1;
            attack2.emplace_back(frame(p), 30);
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            Pose p;
            // The front thigh is almost level over an upright shin, while the back shin lies along
            // the ground. No hip height is set, as solve lowers the hip until the knee touches.
            p.thighF = 84;
            p.shinF = 0;
            p.thighB = 8;
            p.shinB = -88;
            p.lean = 6;
            p.aim = 0;
            p.flash = i == 1;
            p.recoil = i == 1 ? 5 : (i == 2 ? 2 : 0);
            attack2.emplace_back(frame(p), i == 0 ? 70 : 40);
        }
    }
    // 5 hit: a flinch
    std::vector<std::pair<int, int>> hit;
    {
        Pose p = stand(9);
        p.lean = -12;
        p.headTilt = -16;
        p.aim = -20;
        p.body.deg = -5;
        hit.emplace_back(frame(p), 40);
        // The second entry is about halfway back to upright, which eases the return to another
        // action.
        p.lean = -6;
        p.headTilt = -8;
        p.aim = 0;
        p.body.deg = -2;
        hit.emplace_back(frame(p), 60);
    }

    // The battle resolves an attack on every game frame on which a looping attack reports
    // its end, that is while the first item after a wrap is shown: start both attacks with the
    // shot (or the release of the bomb) and give it no delay of its own, so the flash shows
    // when the player is hit and a cycle resolves as few attacks as the game's extra delay
    // allows.
    std::rotate(attack1.begin(), attack1.begin() + 1, attack1.end());
    // The throw has two wind-up entries and the other attacks one; the throw's order becomes 2, 3,
    // 0, 1. A change to the number of lead-in entries needs a matching change here.
    std::rotate(attack2.begin(), attack2.begin() + (b.gun == Gun::Smg ? 2 : 1), attack2.end());
    // Has to follow the rotation, when the front entry is the shot. The rifle's attack then has
    // delays of 0, 40 and 60, or 100 ms per cycle.
    attack1.front().second = 0;
    attack2.front().second = 0;
    // The order of these calls sets the action indices, from idle at 0 to walk_crouch at 6 and
    // walk_slow at 7. The second attack stays at 4 under either name.
    sheet.action("idle", idle, 200);
    sheet.action("attack", attack1);
    sheet.action("death", death);
    sheet.action("walk", walkFast, 40);
    sheet.action(b.gun == Gun::Smg ? "throw" : "attack2", attack2);
    sheet.action("hit", hit);
    sheet.action("walk_crouch", walkAlt, 50);
    sheet.action("walk_slow", walkSlow, 60);
    // The sheet owns its tiles through unique_ptr, so it is moved out and cannot be copied.
    // Nothing has been written to disk at this point; that is left to Sheet::write.
    return sheet;
}

} // namespace content::anim
