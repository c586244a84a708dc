#pragma once
// Small drawing helpers shared by the animation painters: limbs, points, transforms.
#include "AnimSheet.h"
#include "ArtPaint.h"

#include <cmath>

namespace content::anim {

inline constexpr double kDeg = 3.14159265358979323846 / 180.0;

/// A point in frame coordinates.
struct Pt {
    double x = 0, y = 0;
    Pt operator+(Pt o) const { return {x + o.x, y + o.y}; }
    Pt operator-(Pt o) const { return {x - o.x, y - o.y}; }
    Pt operator*(double k) const { return {x * k, y * k}; }
};

/// Unit vector of an angle in degrees: 0 points down (+y), positive turns toward +x.
inline Pt down(double deg) {
    return {std::sin(deg * kDeg), std::cos(deg * kDeg)};
}
/// Unit vector of an angle in degrees: 0 points forward (+x), positive turns downward.
inline Pt fwd(double deg) {
    return {std::cos(deg * kDeg), std::sin(deg * kDeg)};
}

/// A rotation by `deg` (clockwise on screen) about `pivot`, then a shift: how a whole figure
/// falls or tilts. Painters apply it to the context, rectangles to their points.
struct Xform {
    double deg = 0;
    Pt pivot{}, shift{};
    Pt apply(Pt p) const {
        const double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
        const Pt d = p - pivot;
        return Pt{pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c} + shift;
    }
    void applyTo(cairo_t* cr) const {
        cairo_translate(cr, shift.x + pivot.x, shift.y + pivot.y);
        cairo_rotate(cr, deg * kDeg);
        cairo_translate(cr, -pivot.x, -pivot.y);
    }
};

/// The box around the transformed points.
Box boxAround(const Xform& xf, std::initializer_list<Pt> pts, double pad);

/// A limb from a to b, `w` wide with round ends, in the house style (outline, light edge).
void limb(cairo_t* cr, Pt a, Pt b, double w, art::Rgb fill);
/// A filled circle with outline and a light spot toward the top left.
void ball(cairo_t* cr, Pt c, double r, art::Rgb fill);
/// A muzzle flash at `p` pointing along `dirDeg` (fwd angle), `size` px long.
void muzzleFlash(cairo_t* cr, Pt p, double dirDeg, double size);
/// A soft shadow ellipse on the ground under a unit.
void groundShadow(cairo_t* cr, double cx, double rx, double ry);
/// A closed polygon through points, painted in the house style.
void plate(cairo_t* cr, std::initializer_list<Pt> pts, art::Rgb fill, double outline = 2.5,
           double rim = 2.5);

} // namespace content::anim
