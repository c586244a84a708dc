#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng::soft {

/// Calls span(y, x0, x1) for every row of pixels whose centres lie in the triangle with
/// corners (x[k], y[k]) (pixels, y down), pixels x0 .. x1 - 1, within a w x h target.
/// Pixels on an edge belong to the triangle when the edge is a top or a left one, so two
/// triangles that share an edge draw each of its pixels once.
template <class Span>
void forEachSpan(const float x[3], const float y[3], int w, int h, Span&& span) {
    // Positions in 1/256 pixel, kept in a range where the edge products fit 64 bits.
    static constexpr float kLimit = 1 << 15;
    auto fixed = [](float p) {
        return static_cast<int64_t>(std::lround(std::clamp(p, -kLimit, kLimit) * 256.0f));
    };
    int64_t X[3] = {fixed(x[0]), fixed(x[1]), fixed(x[2])};
    int64_t Y[3] = {fixed(y[0]), fixed(y[1]), fixed(y[2])};
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) {
        return;
    }
    if (area < 0) { // one winding: inside, every edge function is positive
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }
    auto floorDiv = [](int64_t a, int64_t b) { // b > 0
        return a >= 0 ? a / b : -((-a + b - 1) / b);
    };
    auto ceilDiv = [&](int64_t a, int64_t b) { return -floorDiv(-a, b); };
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    int row0 = static_cast<int>(std::max<int64_t>(0, ceilDiv(minY - 128, 256)));
    int row1 = static_cast<int>(std::min<int64_t>(h - 1, floorDiv(maxY - 128, 256)));
    if (row0 > row1) {
        return;
    }
    // Each edge bounds a row's pixels on one side: pixel centre px (1/256 pixel) is inside
    // when c - dy * px >= 0, c growing by dx * 256 a row. The bound c / dy is walked down the
    // rows as a quotient and a remainder, without a division per row.
    struct Bound {
        int kind;        // 0: the whole row or none (a horizontal edge), -1: a left bound, 1: right
        int64_t c, step; // c at the current row (horizontal edges) and its step
        int64_t q, r, d; // numerator / d as quotient and remainder 0 <= r < d
        int64_t stepQ, stepR; // the numerator's step per row, the same way
    } bounds[3];
    for (int k = 0; k < 3; ++k) {
        int64_t ax = X[k], ay = Y[k], bx = X[(k + 1) % 3], by = Y[(k + 1) % 3];
        int64_t dx = bx - ax, dy = by - ay;
        bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        int64_t py = int64_t{row0} * 256 + 128;
        int64_t c = dx * (py - ay) + dy * ax - (topLeft ? 0 : 1);
        Bound& e = bounds[k];
        e = {dy == 0 ? 0 : dy < 0 ? -1 : 1, c, dx * 256, 0, 0, 1, 0, 0};
        if (dy != 0) {
            // Left bounds: px >= -c / -dy (rounded up); right bounds: px <= c / dy (down).
            int64_t num = dy < 0 ? -c : c, step = dy < 0 ? -dx * 256 : dx * 256;
            e.d = dy < 0 ? -dy : dy;
            e.q = floorDiv(num, e.d);
            e.r = num - e.q * e.d;
            e.stepQ = floorDiv(step, e.d);
            e.stepR = step - e.stepQ * e.d;
        }
    }
    for (int row = row0; row <= row1; ++row) {
        int64_t left = 0, right = w - 1;
        for (Bound& e : bounds) {
            if (e.kind == 0) {
                if (e.c < 0) {
                    left = 1, right = 0;
                }
                e.c += e.step;
                continue;
            }
            if (e.kind < 0) {
                int64_t first = e.q + (e.r != 0);                // the first centre inside
                left = std::max(left, (first - 128 + 255) >> 8); // its pixel, rounded up
            } else {
                right = std::min(right, (e.q - 128) >> 8); // the last centre's pixel
            }
            e.q += e.stepQ;
            e.r += e.stepR;
            if (e.r >= e.d) {
                e.r -= e.d;
                ++e.q;
            }
        }
        if (left <= right) {
            span(row, static_cast<int>(left), static_cast<int>(right) + 1);
        }
    }
}

} // namespace eng::soft
