#pragma once

#include <cstdint>

namespace eng::soft {

/// The over blend of the premultiplied row src[0..n) onto dst[0..n): each channel of dst
/// becomes src + dst * (255 - src alpha) / 255, the product rounded to nearest, the sum held
/// at 255. `portable`: the plain C++ loop only, as on CPUs without SSE2 (else the fastest the
/// CPU has).
void overRow(const std::uint32_t* src, std::uint32_t* dst, int n, bool portable = false);

} // namespace eng::soft
