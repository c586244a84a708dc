#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::soft {

/// One screen axis of an upright scaled copy, in 16.16 fixed point: the centre of output
/// pixel i (counted from `first`) samples texel coordinate step * (first + i + 1/2) + offset;
/// `texels` is the picture's extent along the axis, where sampling clamps.
struct ScaleAxis {
    std::int32_t step = 0, offset = 0;
    int first = 0, texels = 0;
};

/// Bilinear sampling of a premultiplied ARGB picture onto an upright, scaled (or mirrored)
/// rectangle, one axis after the other: each output column's texel pair and weight are worked
/// out once per call, each row's once per row. Samples are clamped at the picture's edges, so
/// a frame of an atlas never reaches into its neighbours. Sample positions and weights are
/// pixman's bilinear filter's (7-bit weights); the first pass rounds to 8 bits and the second
/// truncates, as pixman's one pass does, so a channel may differ from pixman's by 1 (2 once
/// tinted and blended). Owns only its working rows.
class BilinearScaler {
public:
    /// `portable`: the plain C++ loops only, as on CPUs without SSE2 (else the fastest the
    /// CPU has: AVX2, SSE2).
    explicit BilinearScaler(bool portable = false) : portable_(portable) {}

    /// How samples meet the pixels already there.
    enum class Blend { Replace, Over, Add };
    /// Samples w x h pixels from `texels` (`stride` words a row), each multiplied channel by
    /// channel by `tint` (a premultiplied ARGB word; 0xFFFFFFFF leaves it), onto the rows of
    /// `out` (`outStride` words apart): written, blended over them, or added (saturating).
    void scale(const std::uint32_t* texels, std::size_t stride, const ScaleAxis& x,
               const ScaleAxis& y, int w, int h, std::uint32_t tint, std::uint32_t* out,
               std::size_t outStride, Blend blend);

private:
    bool portable_;
    std::vector<std::int32_t> left_;     // each column's left texel, as an offset into blended_
    std::vector<std::uint16_t> weights_; // each column's weights, left then right, 4 times each
    std::vector<std::uint16_t> blended_; // one row of texels, its two source rows blended
};

} // namespace eng::soft
