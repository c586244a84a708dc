#pragma once

#include "engine/backend/soft/CpuFeatures.h"

#include <cstdint>

namespace eng::soft {

/// Samples `n` pixels along a span at the nearest texels: pixel k reads the texel at
/// (u + k * du, v + k * dv) (16.16 fixed point), clamped to [0, maxU] x [0, maxV], of a picture
/// `stride` words a row; writes them to out[0..n). `loops`: whether it may take the AVX2 loop
/// (its only SIMD one) or the plain one only.
void sampleNearestSpan(const std::uint32_t* texels, int stride, int maxU, int maxV, std::int32_t u,
                       std::int32_t v, std::int32_t du, std::int32_t dv, int n, std::uint32_t* out,
                       SimdChoice loops = SimdChoice::Fastest);

/// A span's walk through a picture for overNearestSpan: pixel k reads the texel nearest to
/// (u + k * du, v + k * dv) as sampleNearestSpan does. A row that two triangles share is one
/// span whose second part, from pixel `restart` on, walks from (u2, v2) instead (its own start,
/// as its triangle gives it); `restart` past the span's end when there is one part.
struct NearestWalk {
    const std::uint32_t* texels = nullptr;
    int stride = 0, maxU = 0, maxV = 0;
    std::int32_t u = 0, v = 0, du = 0, dv = 0;
    int restart = 0x7FFFFFFF;
    std::int32_t u2 = 0, v2 = 0;
};

/// The span's samples, each channel times the same channel of `tint` / 255 rounded (a
/// premultiplied ARGB word; 0xFFFFFFFF leaves them), blended over dst[0..n) as overRow does,
/// in one pass (no sample is stored between).
void overNearestSpan(const NearestWalk& walk, int n, std::uint32_t tint, std::uint32_t* dst,
                     SimdChoice loops = SimdChoice::Fastest);

/// overNearestSpan with the tinted samples added to dst instead (each channel held at 255, as
/// addRow does).
void addNearestSpan(const NearestWalk& walk, int n, std::uint32_t tint, std::uint32_t* dst,
                    SimdChoice loops = SimdChoice::Fastest);

} // namespace eng::soft
