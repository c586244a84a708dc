#pragma once

#include <cstdint>

namespace eng::soft {

/// The additive blend of the premultiplied row src[0..n) onto dst[0..n): each channel of dst
/// becomes src + dst, held at 255. `portable`: the plain C++ loop only, as on CPUs without AVX2
/// (else the fastest the CPU has).
void addRow(const std::uint32_t* src, std::uint32_t* dst, int n, bool portable = false);

} // namespace eng::soft
