#pragma once

#include "engine/backend/soft/CpuFeatures.h"

#include <cstdint>

namespace eng::soft {

/// The over blend of the premultiplied row src[0..n) onto dst[0..n): each channel of dst
/// becomes src + dst * (255 - src alpha) / 255, the product rounded to nearest, the sum held
/// at 255. `loops`: which of the SIMD loops (AVX2, SSE2) and the plain one it may take.
void overRow(const std::uint32_t* src, std::uint32_t* dst, int n,
             SimdChoice loops = SimdChoice::Fastest);

} // namespace eng::soft
