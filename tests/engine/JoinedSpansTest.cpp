#include "engine/backend/soft/JoinedSpans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

using eng::soft::forEachJoinedSpan;
using eng::soft::forEachQuadSpan;
using eng::soft::forEachSpan;

namespace {

struct Pair {
    const char* name;
    float x[6], y[6];
    bool convex; // the two make a strictly convex quad
};

// Pairs of triangles sharing an edge, on either side of it, within a 48 x 40 target.
constexpr Pair kPairs[] = {
    {"turned square",
     {24, 38.6f, 16.3f, 24, 16.3f, 9.4f},
     {6, 13.8f, 33.5f, 6, 33.5f, 25.7f},
     true},
    {"right one first", {30, 10, 41, 10, 30, 3}, {2, 37, 35, 37, 2, 8}, true},
    {"dart: rows of two apart", {10, 10, 0, 10, 10, 20}, {0, 20, 39, 0, 20, 39}, false},
    {"off the target", {-9, 40, 60, 40, -9, -20}, {-5, 45, 10, 45, -5, 30}, true},
    {"thin",
     {3.2f, 44.7f, 44.9f, 3.2f, 44.7f, 3.1f},
     {17.1f, 18.3f, 19.6f, 17.1f, 18.3f, 16.9f},
     true},
};

constexpr int kW = 48, kH = 40;

// Checks what `walk` calls for the triangles (x[0..3), y[0..3)) and (x[3..6), y[3..6)) against
// the two triangles drawn alone: every pixel once; each call's first part one triangle's and its
// second the other's; a row whose parts meet in one call.
template <class Walk>
void expectJoined(const std::string& name, const float x[6], const float y[6], Walk&& walk) {
    std::vector<int> owner(kW * kH, 0), seen(kW * kH, 0), calls(kH, 0), pieces(kH, 0);
    for (int k = 0; k < 2; ++k) {
        forEachSpan(x + 3 * k, y + 3 * k, kW, kH, [&](int row, int x0, int x1) {
            for (int px = x0; px < x1; ++px) {
                owner[row * kW + px] = k + 1;
            }
        });
    }
    for (int row = 0; row < kH; ++row) { // runs of pixels of either triangle in the row
        for (int px = 0; px < kW; ++px) {
            pieces[row] += owner[row * kW + px] && (px == 0 || !owner[row * kW + px - 1]);
        }
    }
    walk([&](int row, int x0, int split, int x1) {
        ASSERT_LT(x0, split) << name << ", row " << row;
        ASSERT_LE(split, x1) << name << ", row " << row;
        ++calls[row];
        const int first = owner[row * kW + x0];
        const int second = split < x1 ? owner[row * kW + split] : 0;
        EXPECT_NE(first, second) << name << ", row " << row;
        for (int px = x0; px < x1; ++px) {
            EXPECT_EQ(owner[row * kW + px], px < split ? first : second)
                << name << ", row " << row << ", pixel " << px;
            ++seen[row * kW + px];
        }
    });
    for (int i = 0; i < kW * kH; ++i) {
        ASSERT_EQ(seen[i], owner[i] ? 1 : 0) << name << ", pixel " << i % kW << ", row " << i / kW;
    }
    EXPECT_EQ(calls, pieces) << name;
}

} // namespace

// The fixed pairs, by the joined walk and (where they make a convex quad) by the quad walk; the
// working rows are left empty for the next pair.
TEST(JoinedSpansTest, EachPixelOnceAndTheTwoPartsOfARowInOneCall) {
    std::vector<std::pair<int, int>> rows;
    for (const Pair& p : kPairs) {
        expectJoined(p.name, p.x, p.y,
                     [&](auto&& span) { forEachJoinedSpan(p.x, p.y, kW, kH, rows, span); });
        if (!p.convex) {
            EXPECT_FALSE(forEachQuadSpan(p.x, p.y, kW, kH, [](int, int, int, int) {})) << p.name;
            continue;
        }
        expectJoined(std::string(p.name) + " as a quad", p.x, p.y, [&](auto&& span) {
            EXPECT_TRUE(forEachQuadSpan(p.x, p.y, kW, kH, span)) << p.name;
        });
    }
}

// Turned, stretched and skewed quads whose corners lie on a half- or quarter-pixel grid (so that
// edges pass through pixel centres and corners lie on them), cut along either diagonal, their
// corners in any order and either triangle first: the quad walk gives exactly what the two
// triangles give.
TEST(JoinedSpansTest, AConvexQuadWalkedOnceGivesTheTwoTrianglesPixels) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0, 1);
    auto grid = [](float v, float steps) { return std::round(v * steps) / steps; };
    int walked = 0;
    for (int n = 0; n < 3000; ++n) {
        const float cx = 24 * unit(random) + 12, cy = 20 * unit(random) + 10;
        const float hw = 2 + 20 * unit(random), hh = 0.5f + 14 * unit(random);
        const float turn = 6.2832f * unit(random), skew = unit(random) - 0.5f;
        float qx[4], qy[4];
        for (int k = 0; k < 4; ++k) {
            const float ex = (k == 1 || k == 2 ? hw : -hw) + skew * (k < 2 ? hh : -hh);
            const float ey = k < 2 ? -hh : hh;
            const float steps = n % 2 ? 2 : 4;
            qx[k] = grid(cx + ex * std::cos(turn) - ey * std::sin(turn), steps);
            qy[k] = grid(cy + ex * std::sin(turn) + ey * std::cos(turn), steps);
        }
        // Cut along diagonal 0-2 or 1-3; each triangle's corners rotated and maybe reversed.
        const int d = static_cast<int>(random() % 2);
        int corners[6] = {d, d + 1, (d + 2) % 4, (d + 2) % 4, (d + 3) % 4, d};
        for (int t = 0; t < 2; ++t) {
            std::rotate(corners + 3 * t, corners + 3 * t + random() % 3, corners + 3 * t + 3);
            if (random() % 2) {
                std::swap(corners[3 * t + 1], corners[3 * t + 2]);
            }
        }
        if (random() % 2) {
            std::swap_ranges(corners, corners + 3, corners + 3);
        }
        float x[6], y[6];
        for (int k = 0; k < 6; ++k) {
            x[k] = qx[corners[k]];
            y[k] = qy[corners[k]];
        }
        if (!forEachQuadSpan(x, y, kW, kH, [](int, int, int, int) {})) {
            continue;
        }
        ++walked;
        const std::string name = "quad " + std::to_string(n) + " (" + std::to_string(x[0]) + ", " +
                                 std::to_string(y[0]) + ") ...";
        expectJoined(name, x, y, [&](auto&& span) { forEachQuadSpan(x, y, kW, kH, span); });
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_GT(walked, 2000); // most are walked as quads, not declined
}
