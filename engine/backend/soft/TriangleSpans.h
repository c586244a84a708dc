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
    struct Edge {
        int64_t dx, dy, ax, ay, bias;
    } edges[3];
    for (int k = 0; k < 3; ++k) {
        int64_t ax = X[k], ay = Y[k], bx = X[(k + 1) % 3], by = Y[(k + 1) % 3];
        int64_t dx = bx - ax, dy = by - ay;
        bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        edges[k] = {dx, dy, ax, ay, topLeft ? 0 : 1};
    }
    for (int row = row0; row <= row1; ++row) {
        int64_t py = int64_t{row} * 256 + 128;
        int64_t left = 0, right = w - 1;
        for (const Edge& e : edges) {
            // The edge function at pixel centre px of this row is c - dy * px.
            int64_t c = e.dx * (py - e.ay) + e.dy * e.ax - e.bias;
            if (e.dy == 0) {
                if (c < 0) {
                    left = 1, right = 0;
                }
            } else if (e.dy < 0) {
                // Both products are exact in a double, so the quotient rounds the right way.
                auto first = static_cast<int64_t>(
                    std::ceil(static_cast<double>(-c) / static_cast<double>(-e.dy)));
                left = std::max(left, ceilDiv(first - 128, 256));
            } else {
                auto last = static_cast<int64_t>(
                    std::floor(static_cast<double>(c) / static_cast<double>(e.dy)));
                right = std::min(right, floorDiv(last - 128, 256));
            }
        }
        if (left <= right) {
            span(row, static_cast<int>(left), static_cast<int>(right) + 1);
        }
    }
}

} // namespace eng::soft
