#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng::soft {

namespace span_walk {

// Positions in 1/256 pixel, kept in a range where the edge products fit 64 bits.
inline int64_t toFixed(float p) {
    static constexpr float kLimit = 1 << 15;
    return static_cast<int64_t>(std::lround(std::clamp(p, -kLimit, kLimit) * 256.0f));
}

inline int64_t floorDiv(int64_t a, int64_t b) { // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

inline int64_t ceilDiv(int64_t a, int64_t b) {
    return -floorDiv(-a, b);
}

/// The rows whose pixel centres lie between minY and maxY (1/256 pixel), within 0 .. h - 1.
inline void rowsBetween(int64_t minY, int64_t maxY, int h, int& row0, int& row1) {
    row0 = static_cast<int>(std::max<int64_t>(0, ceilDiv(minY - 128, 256)));
    row1 = static_cast<int>(std::min<int64_t>(h - 1, floorDiv(maxY - 128, 256)));
}

/// One edge (ax, ay) -> (bx, by) of a polygon wound so that its inside lies where every edge
/// function is positive, bounding each row's pixels on one side, walked down the rows from
/// row0. Pixels on the edge are inside when it is a top or a left edge.
struct EdgeBound {
    // Pixel centre px (1/256 pixel) is inside when c - dy * px >= 0, c growing by dx * 256 a
    // row. The bound c / dy is walked down the rows as a quotient and a remainder, without a
    // division per row.
    int kind;        // 0: the whole row or none (a horizontal edge), -1: a left bound, 1: right
    int64_t c, step; // c at the current row (horizontal edges) and its step
    int64_t q, r, d; // numerator / d as quotient and remainder 0 <= r < d
    int64_t stepQ, stepR; // the numerator's step per row, the same way

    EdgeBound(int64_t ax, int64_t ay, int64_t bx, int64_t by, int row0) {
        const int64_t dx = bx - ax, dy = by - ay;
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        const int64_t py = int64_t{row0} * 256 + 128;
        kind = dy == 0 ? 0 : dy < 0 ? -1 : 1;
        c = dx * (py - ay) + dy * ax - (topLeft ? 0 : 1);
        step = dx * 256;
        q = r = stepQ = stepR = 0;
        d = 1;
        if (dy != 0) {
            // Left bounds: px >= -c / -dy (rounded up); right bounds: px <= c / dy (down).
            const int64_t num = dy < 0 ? -c : c, by256 = dy < 0 ? -dx * 256 : dx * 256;
            d = dy < 0 ? -dy : dy;
            q = floorDiv(num, d);
            r = num - q * d;
            stepQ = floorDiv(by256, d);
            stepR = by256 - stepQ * d;
        }
    }

    /// Narrows the current row's pixels left .. right to this edge's inside, then moves to the
    /// next row.
    void clip(int64_t& left, int64_t& right) {
        if (kind == 0) {
            if (c < 0) {
                left = 1, right = 0;
            }
            c += step;
            return;
        }
        if (kind < 0) {
            const int64_t first = q + (r != 0);              // the first centre inside
            left = std::max(left, (first - 128 + 255) >> 8); // its pixel, rounded up
        } else {
            right = std::min(right, (q - 128) >> 8); // the last centre's pixel
        }
        q += stepQ;
        r += stepR;
        if (r >= d) {
            r -= d;
            ++q;
        }
    }
};

} // namespace span_walk

/// Calls span(y, x0, x1) for every row of pixels whose centres lie in the triangle with
/// corners (x[k], y[k]) (pixels, y down), pixels x0 .. x1 - 1, within a w x h target.
/// Pixels on an edge belong to the triangle when the edge is a top or a left one, so two
/// triangles that share an edge draw each of its pixels once.
template <class Span>
void forEachSpan(const float x[3], const float y[3], int w, int h, Span&& span) {
    using namespace span_walk;
    int64_t X[3] = {toFixed(x[0]), toFixed(x[1]), toFixed(x[2])};
    int64_t Y[3] = {toFixed(y[0]), toFixed(y[1]), toFixed(y[2])};
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) {
        return;
    }
    if (area < 0) { // one winding: inside, every edge function is positive
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }
    int row0, row1;
    rowsBetween(std::min({Y[0], Y[1], Y[2]}), std::max({Y[0], Y[1], Y[2]}), h, row0, row1);
    if (row0 > row1) {
        return;
    }
    EdgeBound bounds[3] = {EdgeBound(X[0], Y[0], X[1], Y[1], row0),
                           EdgeBound(X[1], Y[1], X[2], Y[2], row0),
                           EdgeBound(X[2], Y[2], X[0], Y[0], row0)};
    for (int row = row0; row <= row1; ++row) {
        int64_t left = 0, right = w - 1;
        for (EdgeBound& e : bounds) {
            e.clip(left, right);
        }
        if (left <= right) {
            span(row, static_cast<int>(left), static_cast<int>(right) + 1);
        }
    }
}

} // namespace eng::soft
