#include "spx/SPX_Transform.h"

namespace {

// Row a, column b: a followed by b.
constexpr int kTransform[8][8] = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {1, 0, 3, 2, 5, 4, 7, 6}, {2, 3, 0, 1, 6, 7, 4, 5},
    {3, 2, 1, 0, 7, 6, 5, 4}, {4, 6, 5, 7, 0, 2, 1, 3}, {5, 7, 4, 6, 1, 3, 0, 2},
    {6, 4, 7, 5, 2, 0, 3, 1}, {7, 5, 6, 4, 3, 1, 2, 0},
};

// Row t; columns: turn anticlockwise, turn clockwise, horizontal mirror, vertical mirror.
constexpr int kRotate[8][4] = {
    {6, 5, 2, 1}, {7, 4, 3, 0}, {4, 7, 0, 3}, {5, 6, 1, 2},
    {1, 2, 5, 6}, {0, 3, 4, 7}, {3, 0, 7, 4}, {2, 1, 6, 5},
};

// One row of the tile table: x' = m0*x + m4*y + tx, y' = m1*x + m5*y + ty, with
// tx = a + txW*W + txH*H and ty = b + tyW*W + tyH*H, applied after the quad's y is flipped.
// Each row draws the tile turned by M(t) of the file's y-down space, with the turned tile's
// box hanging right and down from (a, b): x a..a+W, y b-H..b for t 0..3, and x a..a+H,
// y b-W..b for t 4..7 (5 shows as a clockwise quarter turn on screen, 6 anticlockwise).
struct TileRow {
    float m0, m1, m4, m5;
    float txW, txH, tyW, tyH;
};
constexpr TileRow kTile[8] = {
    {1, 0, 0, 1, 0, 0, 0, 0},    {1, 0, 0, -1, 0, 0, 0, -1}, {-1, 0, 0, 1, 1, 0, 0, 0},
    {-1, 0, 0, -1, 1, 0, 0, -1}, {0, -1, -1, 0, 0, 0, 0, 0}, {0, -1, 1, 0, 0, 1, 0, 0},
    {0, 1, -1, 0, 0, 0, -1, 0},  {0, 1, 1, 0, 0, 1, -1, 0},
};

bool inRange(int v, int n) {
    return v >= 0 && v < n;
}

} // namespace

int SPX_GetTransform(int a, int b, int& out) {
    if (!inRange(a, 8) || !inRange(b, 8)) {
        return 4;
    }
    out = kTransform[a][b];
    return 0;
}

int SPX_GetRotate(int t, int op, int& out) {
    if (!inRange(t, 8) || !inRange(op, 4)) {
        return 4;
    }
    out = kRotate[t][op];
    return 0;
}

eng::AffineTransform SPX_TileMatrix(int t, float a, float b, float w, float h) {
    if (!inRange(t, 8)) {
        return eng::AffineTransform::identity();
    }
    const TileRow& r = kTile[t];
    eng::AffineTransform m{
        r.m0, r.m1, r.m4, r.m5, a + r.txW * w + r.txH * h, b + r.tyW * w + r.tyH * h};
    // The quad's y runs down the tile; the rows expect it flipped first.
    return m * eng::AffineTransform::scale(1, -1);
}
