#pragma once

#include "engine/backend/RenderDevice.h"

namespace eng::soft {

/// A pixel or texel rectangle: x, y of its top left corner, then its size.
struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// How two triangles that cover one screen-aligned rectangle of one colour map onto their
/// texture, snapped so that a copy draws whole texels on whole pixels (frames and glyphs at
/// odd offsets come out exact).
struct QuadShape {
    IntRect dst;             ///< pixels; edges at the first pixel centre at or past each side
    IntRect texels;          ///< texels of the texture as made (empty without a texture)
    bool transposed = false; ///< screen x runs along the texture's v
    bool flipX = false;      ///< along screen x the texture coordinate decreases
    bool flipY = false;      ///< along screen y the texture coordinate decreases
};

/// Whether the six indices idx[0..6) are two triangles that cover one axis-aligned rectangle
/// of one colour with an axis-aligned texture mapping inside a texW x texH texture (0 x 0 for
/// none); fills out when they are.
bool recogniseQuad(const Vertex* v, int nv, const int* idx, int texW, int texH, QuadShape& out);

/// The first pixel centre at or right of x: where a span whose edge is at x starts.
int pixelEdge(float x);

} // namespace eng::soft
