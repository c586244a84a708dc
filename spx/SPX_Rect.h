#pragma once

#include "engine/Geometry.h"

/// Four floats x1, y1, x2, y2: mostly two corners; the collide-rectangle path keeps an
/// origin-and-size rectangle (x, y, width, height) in the same fields, the form that
/// getIRect, Transform and Translate are written for.
class SPX_Rect {
public:
    /// All zero.
    SPX_Rect() = default;
    /// Copies origin x, origin y, width, height into x1, y1, x2, y2.
    explicit SPX_Rect(const eng::Rect& r);
    SPX_Rect(float x1, float y1, float x2, float y2);

    void SetRect(float x1, float y1, float x2, float y2);
    /// Stores x, y, x + w, y + h.
    void SetRect2(float x, float y, float w, float h);
    float GetX1() const { return x1_; }
    float GetY1() const { return y1_; }
    float GetX2() const { return x2_; }
    float GetY2() const { return y2_; }
    /// min(x1, x2).
    float GetX() const;
    /// min(y1, y2).
    float GetY() const;
    /// |x2 - x1|.
    float GetWidth() const;
    /// |y2 - y1|.
    float GetHeight() const;
    /// True when all four fields are equal; false for null.
    bool Equals(const SPX_Rect* other) const;
    /// True when x1 = x2 or y1 = y2.
    bool IsEmpty() const;
    /// Orders the corners (x1 <= x2, y1 <= y2); true when y1 and y2 were swapped.
    bool Normalize();
    /// x1, x2 times sx; y1, y2 times sy.
    void Scale(float sx, float sy);
    /// Origin-and-size form: x1 += dx, y1 = dy - y1 (a y-down offset turned up around dy).
    void Translate(float dx, float dy);
    /// Origin-and-size form: bit 2 mirrors x (x1 = -x1 - x2), bit 1 mirrors y (y1 = -y1),
    /// bit 4 exchanges x with y and width with height, in that order.
    void Transform(int t);
    /// Origin-and-size form as an engine rectangle: origin (x1, y1), size (x2, y2).
    eng::Rect getIRect() const;
    /// Corner form: true when the rectangle with corners (a, b), (c, d) overlaps or touches.
    bool IntersectTest(float a, float b, float c, float d) const;
    /// The same with another rectangle's corners; false for null.
    bool IntersectTest(const SPX_Rect* other) const;
    /// Has no effect (kept for callers).
    void SetRotation(float) {}

private:
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};
