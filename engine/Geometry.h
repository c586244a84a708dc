#pragma once

#include <cmath>

namespace eng {

/// A point or vector in some 2D space (design space unless a function says otherwise).
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { return *this = *this + o; }
    Vec2& operator-=(const Vec2& o) { return *this = *this - o; }
    constexpr bool operator==(const Vec2&) const = default;

    /// Euclidean length.
    float length() const { return std::sqrt(x * x + y * y); }
    /// Distance to another point.
    float distance(const Vec2& o) const { return (*this - o).length(); }
    /// Dot product.
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
};

/// The engine's name for a position; the same type as Vec2.
using Point = Vec2;

/// A width and a height.
struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

/// An axis-aligned rectangle: origin is the corner with the smallest x and y.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    /// True when p lies inside or on the border.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    /// True when the two rectangles overlap or touch (a shared border counts).
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
};

/// A 2x3 affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    /// The identity transform.
    static constexpr AffineTransform identity() { return {}; }
    /// A pure translation.
    static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    /// A pure scale.
    static constexpr AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// A rotation by an angle in radians, counter-clockwise in a y-up space.
    static AffineTransform rotation(float radians) {
        float s = std::sin(radians), co = std::cos(radians);
        return {co, s, -s, co, 0, 0};
    }

    /// Matrix product: (A * B) applied to p is A(B(p)).
    constexpr AffineTransform operator*(const AffineTransform& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    constexpr bool operator==(const AffineTransform&) const = default;

    /// Maps a point.
    constexpr Vec2 apply(const Vec2& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    /// Maps a direction (no translation).
    constexpr Vec2 applyVector(const Vec2& v) const {
        return {a * v.x + c * v.y, b * v.x + d * v.y};
    }
    /// The smallest axis-aligned rectangle holding the mapped rectangle.
    Rect apply(const Rect& r) const;
    /// The inverse transform (identity when the transform is singular).
    AffineTransform inverse() const;
    /// True when the transform keeps axes parallel to the axes (no rotation or skew).
    constexpr bool isAxisAligned() const { return b == 0 && c == 0; }
};

} // namespace eng
