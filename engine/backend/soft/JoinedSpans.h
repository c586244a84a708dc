#pragma once

#include "engine/backend/soft/TriangleSpans.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace eng::soft {

/// Calls span(row, x0, split, x1) for every row of pixels of two triangles that share an edge
/// and lie on either side of it (corners x[0..3), y[0..3) and x[3..6), y[3..6); pixels, y
/// down; within a w x h target): where their pixels meet in a row, pixels x0 .. split - 1 are
/// the left one's and split .. x1 - 1 the right one's, in one call; a row of one triangle alone
/// comes with split == x1. Every pixel comes once, as forEachSpan gives it (rows in no set
/// order). `rows` is working space, h entries all empty between calls (kept so).
template <class Span>
void forEachJoinedSpan(const float x[6], const float y[6], int w, int h,
                       std::vector<std::pair<int, int>>& rows, Span&& span) {
    if (rows.size() < static_cast<size_t>(h)) {
        rows.assign(static_cast<size_t>(h), {0, 0});
    }
    int first = h, last = -1; // the rows the first triangle left
    forEachSpan(x, y, w, h, [&](int row, int x0, int x1) {
        rows[static_cast<size_t>(row)] = {x0, x1};
        first = std::min(first, row);
        last = std::max(last, row);
    });
    forEachSpan(x + 3, y + 3, w, h, [&](int row, int x0, int x1) {
        std::pair<int, int>& left = rows[static_cast<size_t>(row)];
        const auto [a0, a1] = left;
        left = {0, 0};
        if (a0 == a1) {
            span(row, x0, x1, x1);
        } else if (a1 == x0) {
            span(row, a0, x0, x1);
        } else if (x1 == a0) {
            span(row, x0, a0, a1);
        } else {
            span(row, a0, a1, a1);
            span(row, x0, x1, x1);
        }
    });
    for (int row = first; row <= last; ++row) {
        std::pair<int, int>& left = rows[static_cast<size_t>(row)];
        if (left.first != left.second) {
            span(row, left.first, left.second, left.second);
            left = {0, 0};
        }
    }
}

} // namespace eng::soft
