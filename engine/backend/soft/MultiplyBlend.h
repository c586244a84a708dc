#pragma once

#include <cstdint>

namespace eng::soft {

/// The multiply blend of the premultiplied row src[0..n) onto the opaque row dst[0..n): each
/// colour channel of dst becomes dst * (src + 255 - src alpha) / 255, rounded to nearest;
/// dst stays opaque. `portable`: the plain C++ loop only, as on CPUs without SSE2 (else the
/// fastest the CPU has).
void multiplyRow(const std::uint32_t* src, std::uint32_t* dst, int n, bool portable = false);

/// Each channel of row[0..n) times the same channel of `by` / 255, rounded to nearest (a
/// premultiplied tint). `portable` as above.
void scaleRow(std::uint32_t* row, int n, std::uint32_t by, bool portable = false);

} // namespace eng::soft
