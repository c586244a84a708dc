/*
 * Computes the bounding box of a transformed rectangle and the inverse of a transform.
 */
#include "engine/Geometry.h"

#include <algorithm>

namespace eng {

Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                 apply(Vec2(r.getMaxX(), r.getMaxY())), apply(Vec2(r.getMinX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    // Rotation can make any corner the extreme one: a quarter turn takes (0,0,2,1) to about
    // (-1,0,1,2).
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    if (det == 0) {
        return identity();
    }
    float inv = 1.0f / det;
    // The offset is undone after scaling: scale 2 with tx 6 inverts to tx -3.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

} // namespace eng
