#pragma once

#include "engine/Geometry.h"

/// Transform ids 0..7: id k is the matrix X^c * H^b * V^a (a = bit 0, b = bit 1, c = bit 2;
/// V vertical mirror, H horizontal mirror, X swap of x and y; V acts first), in the file's
/// y-down coordinates: 0 none, 1 vertical mirror, 2 horizontal mirror, 3 turn by 180,
/// 4 swap, 5 turn 90 clockwise, 6 turn 90 anticlockwise, 7 swap and turn 180.
constexpr int SPX_TRANS_NONE = 0;
constexpr int SPX_TRANS_MIRROR_VERTICAL = 1;
constexpr int SPX_TRANS_MIRROR_HORIZONTAL = 2;
constexpr int SPX_TRANS_ROT180 = 3;
constexpr int SPX_TRANS_SWAP = 4;
constexpr int SPX_TRANS_ROT90 = 5;
constexpr int SPX_TRANS_ROT270 = 6;
constexpr int SPX_TRANS_SWAP_ROT180 = 7;

/// Operations of SPX_GetRotate.
constexpr int SPX_ROTATE_ANTICLOCKWISE = 0;
constexpr int SPX_ROTATE_CLOCKWISE = 1;
constexpr int SPX_ROTATE_MIRROR_HORIZONTAL = 2;
constexpr int SPX_ROTATE_MIRROR_VERTICAL = 3;

/// The id of transform a followed by b (matrix M(b) * M(a)): 0 and out set, or 4 (out
/// untouched) when a or b is outside 0..7.
int SPX_GetTransform(int a, int b, int& out);

/// Transform t followed by operation op (0 turn anticlockwise, 1 turn clockwise,
/// 2 horizontal mirror, 3 vertical mirror): 0 and out set, or 4 (out untouched) when t is
/// outside 0..7 or op outside 0..3.
int SPX_GetRotate(int t, int op, int& out);

/// The matrix that places a W x H tile quad (points (px, py), py counted down from the
/// tile's top) for transform t at (a, b) of the node's y-up space: the tile turned by M(t) as
/// seen in y-down space, its box's top-left corner at (a, b) (box W x H for t 0..3, H x W for
/// t 4..7). A t outside 0..7 gives the identity (the tile at the local origin, unmirrored,
/// unflipped).
eng::AffineTransform SPX_TileMatrix(int t, float a, float b, float w, float h);
