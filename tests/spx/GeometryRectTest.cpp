/*
 * Checks a rectangle of four floats whose fields have two readings. Construction, Normalize and
 * the intersection tests take them as opposite corners in either order, while Translate and
 * Transform take them as origin and size. The field checks compare stored values, so corner order
 * is part of the result.
 */
#include "spx/SPX_Rect.h"

#include <gtest/gtest.h>

namespace {

void expectFields(const SPX_Rect& r, float x1, float y1, float x2, float y2) {
    EXPECT_FLOAT_EQ(r.GetX1(), x1);
    EXPECT_FLOAT_EQ(r.GetY1(), y1);
    EXPECT_FLOAT_EQ(r.GetX2(), x2);
    EXPECT_FLOAT_EQ(r.GetY2(), y2);
}

} // namespace

TEST(SpxRect, ConstructionAndAccessors) {
    expectFields(SPX_Rect(), 0, 0, 0, 0);
    expectFields(SPX_Rect(eng::Rect(1, 2, 3, 4)), 1, 2, 3, 4);
    SPX_Rect r(5, 8, 1, 2);
    EXPECT_FLOAT_EQ(r.GetX(), 1);
    EXPECT_FLOAT_EQ(r.GetY(), 2);
    EXPECT_FLOAT_EQ(r.GetWidth(), 4);
    EXPECT_FLOAT_EQ(r.GetHeight(), 6);
    // The last two arguments are a size: x2 = 1 + 3 and y2 = 2 + 4.
    r.SetRect2(1, 2, 3, 4);
    expectFields(r, 1, 2, 4, 6);
    r.SetRect(7, 7, 7, 9);
    EXPECT_TRUE(r.IsEmpty());
    r.SetRotation(90);
    expectFields(r, 7, 7, 7, 9);
    EXPECT_EQ(r.getIRect(), eng::Rect(7, 7, 7, 9));
}

TEST(SpxRect, EqualsNormalizeScaleTranslate) {
    SPX_Rect r(5, 8, 1, 2);
    SPX_Rect same(5, 8, 1, 2);
    EXPECT_TRUE(r.Equals(&same));
    EXPECT_FALSE(r.Equals(nullptr));
    EXPECT_TRUE(r.Normalize());
    expectFields(r, 1, 2, 5, 8);
    EXPECT_FALSE(r.Equals(&same));
    SPX_Rect onlyX(5, 1, 1, 2);
    // False does not mean unchanged: the x pair is swapped all the same.
    EXPECT_FALSE(onlyX.Normalize());
    expectFields(onlyX, 1, 1, 5, 2);

    r.Scale(2, -1);
    expectFields(r, 2, -2, 10, -8);
    SPX_Rect t(10, 50, 20, 30);
    // Only the origin changes, and y is subtracted from the offset: 60 - 50 = 10.
    t.Translate(100, 60);
    expectFields(t, 110, 10, 20, 30);
}

TEST(SpxRect, TransformOnOriginAndSize) {
    struct Case {
        int t;
        float x1, y1, x2, y2;
    };
    // Bit 2 turns x into -(x + width), here -(10 + 20) = -30; bit 1 turns y into -y, without the
    // height. Bit 4 then swaps x with y and width with height, so 6 gives (50, -30, 30, 20).
    const Case cases[] = {
        {0, 10, 50, 20, 30}, {1, 10, -50, 20, 30}, {2, -30, 50, 20, 30}, {3, -30, -50, 20, 30},
        {4, 50, 10, 30, 20}, {5, -50, 10, 30, 20}, {6, 50, -30, 30, 20}, {7, -50, -30, 30, 20},
    };
    for (const Case& c : cases) {
        SPX_Rect r(10, 50, 20, 30);
        r.Transform(c.t);
        SCOPED_TRACE(c.t);
        expectFields(r, c.x1, c.y1, c.x2, c.y2);
    }
}

TEST(SpxRect, IntersectTestCountsTouching) {
    SPX_Rect r(10, 10, 20, 20);
    struct Case {
        float a, b, c, d;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, 10, 10, true},        // shared corner
        {10.5f, 0, 20, 9.5f, false}, // below, not touching
        {10, 0, 0, 10, true},        // corners given in any order
        {12, 12, 14, 14, true},      // inside
        {0, 0, 30, 30, true},        // around
        {21, 10, 30, 20, false},     // right of it
        {0, 21, 30, 30, false},      // above
        {0, 0, 9.9f, 30, false},     // left of it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.IntersectTest(c.a, c.b, c.c, c.d), c.hit) << c.a << "," << c.b;
    }
    // A gap of half a unit still separates; truncating 10.5 to 10 would make these touch.
    SPX_Rect apart(10.5f, 0, 20, 10);
    EXPECT_FALSE(apart.IntersectTest(0, 0, 10, 10));
    SPX_Rect other(20, 20, 25, 25);
    EXPECT_TRUE(r.IntersectTest(&other));
    EXPECT_FALSE(r.IntersectTest(nullptr));
}
