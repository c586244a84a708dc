#pragma once

#include "engine/backend/soft/TriangleSpans.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng::soft {

/// For two triangles as forEachJoinedSpan takes them that share an edge and make a strictly
/// convex quad: calls span(row, x0, split, x1) as forEachJoinedSpan does, walking the quad's four
/// outer edges and the shared one down its rows once, and returns true (a pixel centre on an
/// outer edge or corner is the quad's as the top-left rule gives it to one of the triangles).
/// Calls nothing and returns false for any other pair.
template <class Span>
bool forEachQuadSpan(const float x[6], const float y[6], int w, int h, Span&& span) {
    using namespace span_walk;
    int64_t X[6], Y[6];
    for (int k = 0; k < 6; ++k) {
        X[k] = toFixed(x[k]);
        Y[k] = toFixed(y[k]);
    }
    auto same = [&](int i, int j) { return X[i] == X[j] && Y[i] == Y[j]; };
    int a = -1, b = -1, s1 = -1, s2 = -1; // the quad: a, s1, b, s2 around, s1 - s2 shared
    for (int i = 0; i < 3 && a < 0; ++i) {
        for (int j = 3; j < 6; ++j) {
            const int p = i, q = (i + 1) % 3, r = j, t = 3 + (j - 2) % 3;
            if ((same(p, r) && same(q, t)) || (same(p, t) && same(q, r))) {
                a = (i + 2) % 3, s1 = p, s2 = q, b = 3 + (j - 1) % 3;
                break;
            }
        }
    }
    if (a < 0) {
        return false;
    }
    auto turn = [&](int o, int p, int q) { // o -> p -> q
        return (X[p] - X[o]) * (Y[q] - Y[p]) - (Y[p] - Y[o]) * (X[q] - X[p]);
    };
    const int64_t turns[4] = {turn(s2, a, s1), turn(a, s1, b), turn(s1, b, s2), turn(b, s2, a)};
    const bool positive = turns[0] > 0 && turns[1] > 0 && turns[2] > 0 && turns[3] > 0;
    if (!positive && !(turns[0] < 0 && turns[1] < 0 && turns[2] < 0 && turns[3] < 0)) {
        return false;
    }
    if (!positive) { // one winding: inside, every edge function is positive
        std::swap(s1, s2);
    }
    int row0, row1;
    rowsBetween(std::min({Y[a], Y[s1], Y[b], Y[s2]}), std::max({Y[a], Y[s1], Y[b], Y[s2]}), h, row0,
                row1);
    if (row0 > row1) {
        return true;
    }
    EdgeBound outer[4] = {
        EdgeBound(X[a], Y[a], X[s1], Y[s1], row0), EdgeBound(X[s1], Y[s1], X[b], Y[b], row0),
        EdgeBound(X[b], Y[b], X[s2], Y[s2], row0), EdgeBound(X[s2], Y[s2], X[a], Y[a], row0)};
    // The shared edge as triangle (a, s1, s2) has it: its pixels lie on the edge's inside.
    EdgeBound shared(X[s1], Y[s1], X[s2], Y[s2], row0);
    for (int row = row0; row <= row1; ++row) {
        int64_t left = 0, right = w - 1;
        for (EdgeBound& e : outer) {
            e.clip(left, right);
        }
        int64_t from = left, to = right;
        shared.clip(from, to);
        if (left > right) {
            continue;
        }
        // Where the row passes from one triangle's pixels to the other's, if it does.
        int64_t split = shared.kind < 0   ? std::min(from, right + 1)
                        : shared.kind > 0 ? std::max(to + 1, left)
                                          : right + 1;
        split = split > left ? split : right + 1;
        span(row, static_cast<int>(left), static_cast<int>(split), static_cast<int>(right) + 1);
    }
    return true;
}

/// Calls span(row, x0, split, x1) for every row of pixels of two triangles that share an edge
/// and lie on either side of it (corners x[0..3), y[0..3) and x[3..6), y[3..6); pixels, y
/// down; within a w x h target): where their pixels meet in a row, pixels x0 .. split - 1 are
/// the left one's and split .. x1 - 1 the right one's, in one call; a row of one triangle alone
/// comes with split == x1. Every pixel comes once, as forEachSpan gives it (rows in no set
/// order). A strictly convex quad is walked once (forEachQuadSpan), other pairs through
/// `rows`, working space of h entries all empty between calls (kept so).
template <class Span>
void forEachJoinedSpan(const float x[6], const float y[6], int w, int h,
                       std::vector<std::pair<int, int>>& rows, Span&& span) {
    if (forEachQuadSpan(x, y, w, h, span)) {
        return;
    }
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
