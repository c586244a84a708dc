#pragma once

#include "engine/backend/soft/CpuFeatures.h"

#include <cstdint>

namespace eng::soft {

/// The multiply blend of the premultiplied row src[0..n) onto the opaque row dst[0..n): each
/// colour channel of dst becomes dst * (src + 255 - src alpha) / 255, rounded to nearest;
/// dst stays opaque. `loops`: which of the SIMD loops (AVX2, SSE2) and the plain one it may take.
void multiplyRow(const std::uint32_t* src, std::uint32_t* dst, int n,
                 SimdChoice loops = SimdChoice::Fastest);

/// Each channel of row[0..n) times the same channel of `by` / 255, rounded to nearest (a
/// premultiplied tint). `loops` as above.
void scaleRow(std::uint32_t* row, int n, std::uint32_t by, SimdChoice loops = SimdChoice::Fastest);

} // namespace eng::soft
