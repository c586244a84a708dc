#pragma once

#include "engine/backend/soft/CpuFeatures.h"

#include <cstdint>

namespace eng::soft {

/// The additive blend of the premultiplied row src[0..n) onto dst[0..n): each channel of dst
/// becomes src + dst, held at 255. `loops`: whether it may take the AVX2 loop (it has no other
/// SIMD loop) or the plain one only.
void addRow(const std::uint32_t* src, std::uint32_t* dst, int n,
            SimdChoice loops = SimdChoice::Fastest);

} // namespace eng::soft
