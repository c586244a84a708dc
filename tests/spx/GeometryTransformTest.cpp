/*
 * Checks the transform tables and the tile placement matrix against small integer matrices built
 * independently from the three transform bits. Ids become matrices through matrixOf, are combined
 * with mul and turned back into ids by idOf, and the result must equal what the SPX functions
 * answer. The way back works only because the eight matrices differ, which the first test
 * establishes.
 */
#include "spx/SPX_Transform.h"
#include "tests/spx/TileCorners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// 2x2 integer matrices, column vectors: {m00, m01, m10, m11}.
using Mat = std::array<int, 4>;

// The product p * q applies q first and p second, so a later step goes on the left.
Mat mul(const Mat& p, const Mat& q) {
    return {p[0] * q[0] + p[1] * q[2], p[0] * q[1] + p[1] * q[3], p[2] * q[0] + p[3] * q[2],
            p[2] * q[1] + p[3] * q[3]};
}

// M(k) = X^c * H^b * V^a, built from the definition.
Mat matrixOf(int k) {
    const Mat I = {1, 0, 0, 1}, V = {1, 0, 0, -1}, H = {-1, 0, 0, 1}, X = {0, 1, 1, 0};
    Mat m = I;
    // The bit order matters because X does not commute with V or H. For k = 5, V then X gives {0,
    // -1, 1, 0}, the clockwise turn; X then V would give the anticlockwise one.
    if (k & 1) {
        m = mul(V, m);
    }
    if (k & 2) {
        m = mul(H, m);
    }
    if (k & 4) {
        m = mul(X, m);
    }
    return m;
}

int idOf(const Mat& m) {
    for (int k = 0; k < 8; ++k) {
        if (matrixOf(k) == m) {
            return k;
        }
    }
    return -1;
}

} // namespace

TEST(SpxTransform, EightDistinctMatricesWithTheirNames) {
    for (int k = 0; k < 8; ++k) {
        // If two ids shared a matrix, idOf would answer the lower one and the higher k would fail
        // here.
        EXPECT_EQ(idOf(matrixOf(k)), k);
    }
    // In y-down coordinates a clockwise turn maps the x axis onto +y.
    EXPECT_EQ(matrixOf(SPX_TRANS_ROT90), (Mat{0, -1, 1, 0}));
    EXPECT_EQ(matrixOf(SPX_TRANS_ROT270), (Mat{0, 1, -1, 0}));
    EXPECT_EQ(matrixOf(SPX_TRANS_ROT180), (Mat{-1, 0, 0, -1}));
}

TEST(SpxTransform, CompositionTableMatchesTheMatricesForAll64Pairs) {
    for (int a = 0; a < 8; ++a) {
        for (int b = 0; b < 8; ++b) {
            int out = -1;
            ASSERT_EQ(SPX_GetTransform(a, b, out), 0);
            EXPECT_EQ(out, idOf(mul(matrixOf(b), matrixOf(a)))) << a << " then " << b;
        }
    }
    int out = 3;
    EXPECT_EQ(SPX_GetTransform(5, 6, out), 0);
    EXPECT_EQ(out, 0);
    for (auto [a, b] : {std::pair{8, 0}, {0, 8}, {-1, 0}, {0, -1}}) {
        // A rejected id returns 4 and must leave the output as it was, hence the marker value.
        out = 42;
        EXPECT_EQ(SPX_GetTransform(a, b, out), 4);
        EXPECT_EQ(out, 42);
    }
}

TEST(SpxTransform, RotateTableIsCompositionWithTheOperation) {
    // Indexed by operation number, so the order here must match the codes SPX_GetRotate takes.
    const int opId[4] = {SPX_TRANS_ROT270, SPX_TRANS_ROT90, SPX_TRANS_MIRROR_HORIZONTAL,
                         SPX_TRANS_MIRROR_VERTICAL};
    for (int t = 0; t < 8; ++t) {
        for (int op = 0; op < 4; ++op) {
            int out = -1;
            ASSERT_EQ(SPX_GetRotate(t, op, out), 0);
            EXPECT_EQ(out, idOf(mul(matrixOf(opId[op]), matrixOf(t)))) << t << " op " << op;
        }
        int turned = t;
        for (int i = 0; i < 4; ++i) {
            // Input and output are the same variable, so each turn feeds the next: 0 goes to 5, 3,
            // 6 and back to 0.
            SPX_GetRotate(turned, SPX_ROTATE_CLOCKWISE, turned);
        }
        EXPECT_EQ(turned, t);
    }
    int out = 9;
    EXPECT_EQ(SPX_GetRotate(0, 1, out), 0);
    EXPECT_EQ(out, 5);
    out = 9;
    EXPECT_EQ(SPX_GetRotate(2, 4, out), 4);
    EXPECT_EQ(SPX_GetRotate(8, 0, out), 4);
    EXPECT_EQ(SPX_GetRotate(0, -1, out), 4);
    EXPECT_EQ(out, 9);
}

TEST(SpxTransform, TileMatrixTurnsTheTileInsideItsBox) {
    // W and H differ so that mixing up the sides under a swap shows.
    const float a = 10, b = -20, W = 16, H = 8;
    const eng::Vec2 corners[4] = {{0, 0}, {0, H}, {W, H}, {W, 0}};
    for (int t = 0; t < 8; ++t) {
        eng::AffineTransform m = SPX_TileMatrix(t, a, b, W, H);
        // The same from the definition: M(t) in y-down space, then the box's top-left corner
        // moved to (a, -b) and y turned up.
        const Mat mt = matrixOf(t);
        // The turned tile's smallest x and y; subtracting them moves its box to start at zero. For
        // t = 5, minX = -H = -8 and minY = 0, so corner (0, 0) lands at x = 10 + 8 = 18.
        const float minX = std::min(0.0f, mt[0] * W) + std::min(0.0f, mt[1] * H);
        const float minY = std::min(0.0f, mt[2] * W) + std::min(0.0f, mt[3] * H);
        for (const eng::Vec2& q : corners) {
            eng::Vec2 got = m.apply(q);
            eng::Vec2 want = spxtest::tileCorner(t, a, b, W, H, q.x, q.y);
            EXPECT_FLOAT_EQ(got.x, want.x) << "t " << t;
            EXPECT_FLOAT_EQ(got.y, want.y) << "t " << t;
            const float downX = mt[0] * q.x + mt[1] * q.y - minX;
            const float downY = mt[2] * q.x + mt[3] * q.y - minY;
            EXPECT_FLOAT_EQ(got.x, a + downX) << "t " << t;
            EXPECT_FLOAT_EQ(got.y, b - downY) << "t " << t;
        }
    }
    // Transforms 0 and 2 are the plain and the left-right mirrored placement, exactly.
    EXPECT_EQ(SPX_TileMatrix(0, a, b, W, H), (eng::AffineTransform{1, 0, 0, -1, a, b}));
    EXPECT_EQ(SPX_TileMatrix(2, a, b, W, H), (eng::AffineTransform{-1, 0, 0, -1, a + W, b}));
    // An id out of range gives the identity, which ignores the position and does not flip y.
    EXPECT_EQ(SPX_TileMatrix(8, a, b, W, H), eng::AffineTransform::identity());
    EXPECT_EQ(SPX_TileMatrix(-1, a, b, W, H), eng::AffineTransform::identity());
}
