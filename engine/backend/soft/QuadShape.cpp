#include "engine/backend/soft/QuadShape.h"

#include <algorithm>
#include <cmath>

namespace eng::soft {

namespace {

// Corner of a quad vertex: bit 0 right, bit 1 bottom; -1 when not on the rectangle's corners.
int cornerOf(const Vertex& v, float x0, float x1, float y0, float y1) {
    constexpr float kEps = 1e-3f;
    int cx = std::fabs(v.x - x0) < kEps ? 0 : std::fabs(v.x - x1) < kEps ? 1 : -1;
    int cy = std::fabs(v.y - y0) < kEps ? 0 : std::fabs(v.y - y1) < kEps ? 2 : -1;
    return cx < 0 || cy < 0 ? -1 : cx | cy;
}

// The four vertices of two triangles idx[0..6) and the two that only one triangle has (the
// ends of the other diagonal); false unless they are two triangles over four vertices that
// share an edge. The renderer's two index patterns are recognised without searching.
bool quadVertices(const int* idx, int nv, int ids[4], int& onlyFirst, int& onlySecond) {
    int b = idx[0];
    if (b >= 0 && b + 3 < nv && idx[1] == b + 1) {
        if (idx[2] == b + 2 && idx[3] == b && idx[4] == b + 2 && idx[5] == b + 3) {
            ids[0] = b, ids[1] = b + 1, ids[2] = b + 2, ids[3] = b + 3;
            onlyFirst = b + 1, onlySecond = b + 3;
            return true;
        }
        if (idx[2] == b + 3 && idx[3] == b + 1 && idx[4] == b + 2 && idx[5] == b + 3) {
            ids[0] = b, ids[1] = b + 1, ids[2] = b + 2, ids[3] = b + 3;
            onlyFirst = b, onlySecond = b + 2;
            return true;
        }
    }
    int n = 0;
    for (int k = 0; k < 6; ++k) {
        int i = idx[k];
        if (i < 0 || i >= nv) {
            return false;
        }
        if (std::find(ids, ids + n, i) == ids + n) {
            if (n == 4) {
                return false;
            }
            ids[n++] = i;
        }
    }
    if (n != 4) {
        return false;
    }
    onlyFirst = onlySecond = -1;
    for (int a = 0; a < 3; ++a) {
        if (std::count(idx + 3, idx + 6, idx[a]) == 0) {
            onlyFirst = idx[a];
        }
        if (std::count(idx, idx + 3, idx[3 + a]) == 0) {
            onlySecond = idx[3 + a];
        }
    }
    return onlyFirst >= 0 && onlySecond >= 0;
}

} // namespace

int pixelEdge(float x) {
    return static_cast<int>(std::ceil(x - 0.5f));
}

bool recogniseQuad(const Vertex* v, int nv, const int* idx, int texW, int texH, QuadShape& out) {
    int ids[4], onlyFirst = -1, onlySecond = -1;
    if (!quadVertices(idx, nv, ids, onlyFirst, onlySecond)) {
        return false;
    }
    float x0 = v[ids[0]].x, x1 = x0, y0 = v[ids[0]].y, y1 = y0;
    for (int i : ids) {
        x0 = std::min(x0, v[i].x);
        x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y);
        y1 = std::max(y1, v[i].y);
    }
    const Vertex* at[4] = {};
    int cornerFirst = -1, cornerSecond = -1;
    for (int i : ids) {
        int c = cornerOf(v[i], x0, x1, y0, y1);
        if (c < 0 || at[c] || !(v[i].color == v[ids[0]].color)) {
            return false;
        }
        at[c] = &v[i];
        cornerFirst = i == onlyFirst ? c : cornerFirst;
        cornerSecond = i == onlySecond ? c : cornerSecond;
    }
    // The vertices only one triangle has must be opposite corners: then the two cover it all.
    if ((cornerFirst ^ cornerSecond) != 3) {
        return false;
    }
    out.dst = {pixelEdge(x0), pixelEdge(y0), pixelEdge(x1) - pixelEdge(x0),
               pixelEdge(y1) - pixelEdge(y0)};
    out.texels = {};
    out.transposed = out.flipX = out.flipY = false;
    if (texW == 0) {
        return true;
    }
    // Texel positions of the corners: top left, top right, bottom left, bottom right.
    float tu[4], tv[4];
    for (int c = 0; c < 4; ++c) {
        tu[c] = at[c]->u * static_cast<float>(texW);
        tv[c] = at[c]->v * static_cast<float>(texH);
    }
    constexpr float kTexelEps = 1e-2f;
    auto same = [](float a, float b) { return std::fabs(a - b) < kTexelEps; };
    if (!same(tu[3], tu[1] + tu[2] - tu[0]) || !same(tv[3], tv[1] + tv[2] - tv[0])) {
        return false;
    }
    bool upright = same(tv[1], tv[0]) && same(tu[2], tu[0]);
    bool transposed = same(tu[1], tu[0]) && same(tv[2], tv[0]);
    if (upright == transposed) {
        return false; // turned by another angle, or squashed to nothing
    }
    // Along screen x and screen y: which texture axis, and whether it runs backwards.
    float alongX = upright ? tu[1] - tu[0] : tv[1] - tv[0];
    float alongY = upright ? tv[2] - tv[0] : tu[2] - tu[0];
    int u0 = static_cast<int>(std::lround(std::min({tu[0], tu[1], tu[2]})));
    int u1 = static_cast<int>(std::lround(std::max({tu[0], tu[1], tu[2]})));
    int v0 = static_cast<int>(std::lround(std::min({tv[0], tv[1], tv[2]})));
    int v1 = static_cast<int>(std::lround(std::max({tv[0], tv[1], tv[2]})));
    if (u0 < 0 || v0 < 0 || u1 > texW || v1 > texH || u1 == u0 || v1 == v0) {
        return false; // beyond the texture: drawn as triangles
    }
    out.texels = {u0, v0, u1 - u0, v1 - v0};
    out.transposed = transposed;
    out.flipX = alongX < 0;
    out.flipY = alongY < 0;
    return true;
}

} // namespace eng::soft
