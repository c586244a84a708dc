#pragma once

#include "engine/backend/soft/CpuFeatures.h"

#include <cstdint>

namespace eng::soft {

/// One span of a triangle whose corners differ in colour: each attribute in 16.16 fixed point
/// at the span's first pixel centre, and its step to the next pixel of the span.
struct ShadedSpan {
    enum Attribute { kR, kG, kB, kA, kU, kV, kCount }; // colour channels 0..255, texel position
    std::int32_t at[kCount];
    std::int32_t step[kCount];
};

/// A triangle's attributes as planes over the target, from its first corner: attribute k at
/// (x, y) pixels from there is at0[k] + ddx[k] * x + ddy[k] * y.
struct ShadePlanes {
    double at0[ShadedSpan::kCount], ddx[ShadedSpan::kCount], ddy[ShadedSpan::kCount];
};

/// Sets s.at to the attributes of `p` at (x, y) in 16.16 fixed point, each rounded to nearest
/// (halves up); the steps of s are left as they are.
void startSpan(const ShadePlanes& p, double x, double y, ShadedSpan& s);

/// Writes the n premultiplied ARGB pixels of span `s` to out[0..n): pixel k takes the
/// attributes at + k * step (wrapping), each colour channel's whole part held to 0..255 and
/// r, g, b times a / 255; with `texels` (a picture `stride` words a row; null for colour
/// alone) each channel then times that of the texel at (u, v), clamped to [0, maxU] x
/// [0, maxV], / 255. Every product is rounded to nearest. `choice`: which loops may run (AVX-512,
/// AVX2, plain C++ on other CPUs).
void shadeSpan(const ShadedSpan& s, const std::uint32_t* texels, int stride, int maxU, int maxV,
               int n, std::uint32_t* out, SimdChoice choice = SimdChoice::Fastest);

} // namespace eng::soft
