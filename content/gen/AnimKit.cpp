/*
 * Builds the house style from layered cairo strokes and fills, for painters that pass in a context
 * and frame coordinates. The ground is y = 0 and up is negative. The helpers add to the current
 * path and then consume it, so they expect an empty path on entry: cairo would join or fill any
 * leftover piece along with the new one.
 */
#include "AnimKit.h"

#include <vector>

namespace content::anim {

Box boxAround(const Xform& xf, std::initializer_list<Pt> pts, double pad) {
    // Starts inside out so that the first point sets every side; an empty list leaves it inverted.
    Box b{1e9, 1e9, -1e9, -1e9};
    for (Pt p : pts) {
        const Pt q = xf.apply(p);
        b.add(q.x, q.y);
    }
    return b.grown(pad);
}

void limb(cairo_t* cr, Pt a, Pt b, double w, art::Rgb fill) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    // The dark stroke is 5 px wider, which leaves a 2.5 px outline on each side once the fill
    // covers its middle.
    cairo_set_line_width(cr, w + 5);
    art::setColor(cr, art::pal::outline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, w);
    art::setColor(cr, fill);
    cairo_stroke(cr);
    // light edge on the upper left side of the limb
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The lower bound avoids a division by zero when a equals b.
    const double len = std::max(1e-6, std::hypot(dx, dy));
    double nx = dy / len, ny = -dx / len; // a normal
    // Swapping a and b therefore keeps the light on the same side.
    if (nx + ny > 0) {                    // pick the one toward the top left
        nx = -nx;
        ny = -ny;
    }
    const double off = w * 0.28;
    cairo_move_to(cr, a.x + nx * off, a.y + ny * off);
    cairo_line_to(cr, b.x + nx * off, b.y + ny * off);
    cairo_set_line_width(cr, w * 0.3);
    art::setColor(cr, art::lighter(fill, 0.3));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void ball(cairo_t* cr, Pt c, double r, art::Rgb fill) {
    art::shape(cr, [&](cairo_t* k) { cairo_arc(k, c.x, c.y, r, 0, 2 * 3.14159265358979323846); },
               {fill, 2.5, r * 0.22, r * 0.22, 0});
}

void muzzleFlash(cairo_t* cr, Pt p, double dirDeg, double size) {
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    cairo_rotate(cr, dirDeg * kDeg);
    auto star = [&](double len, double wide) {
        cairo_move_to(cr, 0, -wide);
        cairo_line_to(cr, len * 0.35, -wide * 1.6);
        cairo_line_to(cr, len, 0);
        cairo_line_to(cr, len * 0.35, wide * 1.6);
        cairo_line_to(cr, 0, wide);
        cairo_line_to(cr, len * 0.15, wide * 2.6);
        cairo_line_to(cr, -len * 0.1, 0);
        cairo_line_to(cr, len * 0.15, -wide * 2.6);
        cairo_close_path(cr);
    };
    star(size, size * 0.18);
    art::setColor(cr, art::alpha(art::pal::orange, 0.9));
    cairo_fill(cr);
    star(size * 0.7, size * 0.11);
    art::setColor(cr, art::pal::yellow);
    cairo_fill(cr);
    cairo_arc(cr, size * 0.12, 0, size * 0.12, 0, 6.2832);
    art::setColor(cr, art::hex(0xfffbe0));
    cairo_fill(cr);
    cairo_restore(cr);
}

void groundShadow(cairo_t* cr, double cx, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, 0);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 6.2832);
    // The path keeps its stretched shape after the restore. Both radii must be non-zero, or cairo
    // rejects the scale.
    cairo_restore(cr);
    art::setColor(cr, {0, 0, 0, 0.22});
    cairo_fill(cr);
}

void plate(cairo_t* cr, std::initializer_list<Pt> pts, art::Rgb fill, double outline, double rim) {
    std::vector<Pt> v(pts);
    art::shape(cr,
               [&](cairo_t* k) {
                   // Needs at least one point.
                   cairo_move_to(k, v[0].x, v[0].y);
                   for (std::size_t i = 1; i < v.size(); ++i)
                       cairo_line_to(k, v[i].x, v[i].y);
                   cairo_close_path(k);
               },
               {fill, outline, rim, rim, 0});
}

} // namespace content::anim
