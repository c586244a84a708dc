#include "engine/backend/soft/JoinedSpans.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using eng::soft::forEachJoinedSpan;
using eng::soft::forEachSpan;

namespace {

struct Pair {
    const char* name;
    float x[6], y[6];
};

// Pairs of triangles sharing an edge, on either side of it, within a 48 x 40 target.
constexpr Pair kPairs[] = {
    {"turned square", {24, 38.6f, 16.3f, 24, 16.3f, 9.4f}, {6, 13.8f, 33.5f, 6, 33.5f, 25.7f}},
    {"right one first", {30, 10, 41, 10, 30, 3}, {2, 37, 35, 37, 2, 8}},
    {"dart: rows of two apart", {10, 10, 0, 10, 10, 20}, {0, 20, 39, 0, 20, 39}},
    {"off the target", {-9, 40, 60, 40, -9, -20}, {-5, 45, 10, 45, -5, 30}},
    {"thin", {3.2f, 44.7f, 44.9f, 3.2f, 44.7f, 3.1f}, {17.1f, 18.3f, 19.6f, 17.1f, 18.3f, 16.9f}},
};

} // namespace

// Every pixel of the two triangles comes once; each call's first part is one triangle's and
// its second the other's; a row whose parts meet comes in one call; the working rows are left
// empty for the next pair.
TEST(JoinedSpansTest, EachPixelOnceAndTheTwoPartsOfARowInOneCall) {
    constexpr int kW = 48, kH = 40;
    std::vector<std::pair<int, int>> rows;
    for (const Pair& p : kPairs) {
        std::vector<int> owner(kW * kH, 0), seen(kW * kH, 0), calls(kH, 0), pieces(kH, 0);
        for (int k = 0; k < 2; ++k) {
            forEachSpan(p.x + 3 * k, p.y + 3 * k, kW, kH, [&](int row, int x0, int x1) {
                for (int x = x0; x < x1; ++x) {
                    owner[row * kW + x] = k + 1;
                }
            });
        }
        for (int row = 0; row < kH; ++row) { // runs of pixels of either triangle in the row
            for (int x = 0; x < kW; ++x) {
                pieces[row] += owner[row * kW + x] && (x == 0 || !owner[row * kW + x - 1]);
            }
        }
        forEachJoinedSpan(p.x, p.y, kW, kH, rows, [&](int row, int x0, int split, int x1) {
            ASSERT_LT(x0, split) << p.name << ", row " << row;
            ASSERT_LE(split, x1) << p.name << ", row " << row;
            ++calls[row];
            const int first = owner[row * kW + x0];
            const int second = split < x1 ? owner[row * kW + split] : 0;
            EXPECT_NE(first, second) << p.name << ", row " << row;
            for (int x = x0; x < x1; ++x) {
                EXPECT_EQ(owner[row * kW + x], x < split ? first : second)
                    << p.name << ", row " << row << ", pixel " << x;
                ++seen[row * kW + x];
            }
        });
        for (int i = 0; i < kW * kH; ++i) {
            ASSERT_EQ(seen[i], owner[i] ? 1 : 0)
                << p.name << ", pixel " << i % kW << ", row " << i / kW;
        }
        EXPECT_EQ(calls, pieces) << p.name;
    }
}
