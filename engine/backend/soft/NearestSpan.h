#pragma once

#include <cstdint>

namespace eng::soft {

/// Samples `n` pixels along a span at the nearest texels: pixel k reads the texel at
/// (u + k * du, v + k * dv) (16.16 fixed point), clamped to [0, maxU] x [0, maxV], of a picture
/// `stride` words a row; writes them to out[0..n).
void sampleNearestSpan(const std::uint32_t* texels, int stride, int maxU, int maxV, std::int32_t u,
                       std::int32_t v, std::int32_t du, std::int32_t dv, int n, std::uint32_t* out);

} // namespace eng::soft
