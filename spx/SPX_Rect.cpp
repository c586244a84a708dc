/*
 * Does the arithmetic of a float rectangle whose four fields are read either as two corners or as
 * origin and size. Nothing in the object records which form it holds, so the caller must keep to
 * methods of the matching form.
 */
#include "spx/SPX_Rect.h"

#include <algorithm>
#include <cmath>
#include <utility>

SPX_Rect::SPX_Rect(const eng::Rect& r)
    : x1_(r.origin.x), y1_(r.origin.y), x2_(r.size.width), y2_(r.size.height) {}

SPX_Rect::SPX_Rect(float x1, float y1, float x2, float y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

void SPX_Rect::SetRect(float x1, float y1, float x2, float y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
}

void SPX_Rect::SetRect2(float x, float y, float w, float h) {
    SetRect(x, y, x + w, y + h);
}

float SPX_Rect::GetX() const {
    return std::min(x1_, x2_);
}

float SPX_Rect::GetY() const {
    return std::min(y1_, y2_);
}

float SPX_Rect::GetWidth() const {
    return std::fabs(x2_ - x1_);
}

float SPX_Rect::GetHeight() const {
    return std::fabs(y2_ - y1_);
}

bool SPX_Rect::Equals(const SPX_Rect* other) const {
    return other != nullptr && x1_ == other->x1_ && y1_ == other->y1_ && x2_ == other->x2_ &&
           y2_ == other->y2_;
}

bool SPX_Rect::IsEmpty() const {
    return x1_ == x2_ || y1_ == y2_;
}

// The result reports the y swap alone; exchanging x1 and x2 still returns false.
bool SPX_Rect::Normalize() {
    if (x1_ > x2_) {
        std::swap(x1_, x2_);
    }
    if (y1_ > y2_) {
        std::swap(y1_, y2_);
        return true;
    }
    return false;
}

void SPX_Rect::Scale(float sx, float sy) {
    x1_ *= sx;
    x2_ *= sx;
    y1_ *= sy;
    y2_ *= sy;
}

void SPX_Rect::Translate(float dx, float dy) {
    x1_ += dx;
    y1_ = dy - y1_;
}

// The x mirror needs the width in x2, so it has to run before the exchange. For (10, 20, 30, 40)
// and t = 6, x1 becomes -10 - 30 = -40, then the exchange gives (20, -40, 40, 30).
void SPX_Rect::Transform(int t) {
    if (t == 0) {
        return;
    }
    if ((t & 2) != 0) {
        x1_ = -x1_ - x2_;
    }
    if ((t & 1) != 0) {
        y1_ = -y1_;
    }
    if ((t & 4) != 0) {
        std::swap(x1_, y1_);
        std::swap(x2_, y2_);
    }
}

eng::Rect SPX_Rect::getIRect() const {
    return eng::Rect(x1_, y1_, x2_, y2_);
}

// Corners may come in either order. The comparisons are strict, so (0, 0)-(10, 10) and (10,
// 10)-(20, 20) count as meeting.
bool SPX_Rect::IntersectTest(float a, float b, float c, float d) const {
    float left = std::min(x1_, x2_), right = std::max(x1_, x2_);
    float bottom = std::min(y1_, y2_), top = std::max(y1_, y2_);
    return !(bottom > std::max(b, d) || std::min(b, d) > top || left > std::max(a, c) ||
             right < std::min(a, c));
}

bool SPX_Rect::IntersectTest(const SPX_Rect* other) const {
    return other != nullptr && IntersectTest(other->x1_, other->y1_, other->x2_, other->y2_);
}
