#pragma once

// The eight tile transforms written out case by case: the placement that the matrix and
// the drawing tests expect.

#include "engine/Geometry.h"

namespace spxtest {

/// Where quad point (px, py) (y down the tile) of a w x h tile under transform t lands in the
/// node's y-up space, for the box's top-left corner at (a, b).
inline eng::Vec2 tileCorner(int t, float a, float b, float w, float h, float px, float py) {
    switch (t) {
    case 0:
        return {a + px, b - py};
    case 1:
        return {a + px, b - h + py};
    case 2:
        return {a + w - px, b - py};
    case 3:
        return {a + w - px, b - h + py};
    case 4:
        return {a + py, b - px};
    case 5:
        return {a + h - py, b - px};
    case 6:
        return {a + py, b - w + px};
    default:
        return {a + h - py, b - w + px};
    }
}

} // namespace spxtest
