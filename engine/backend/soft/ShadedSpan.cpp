#include "engine/backend/soft/ShadedSpan.h"

#include "engine/backend/soft/CpuFeatures.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
// GCC 12's AVX-512 intrinsics fill their unused operand with a value it then calls perhaps
// uninitialised (a fault of that compiler's headers).
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#define BULWARK_SHADE_SIMD 1
#define BULWARK_AVX512_FUNCTION __attribute__((target("avx512f,avx512bw")))
#endif

namespace eng::soft {

namespace {

// x * y / 255 rounded to nearest, for x, y at most 255.
inline std::uint32_t times(std::uint32_t x, std::uint32_t y) {
    return (x * y + 127) / 255;
}

// The span's pixels one at a time.
void shadePlain(const ShadedSpan& s, const std::uint32_t* texels, int stride, int maxU, int maxV,
                int n, std::uint32_t* out) {
    std::uint32_t at[ShadedSpan::kCount]; // wrapping, as the wide loop's lanes
    for (int k = 0; k < ShadedSpan::kCount; ++k) {
        at[k] = static_cast<std::uint32_t>(s.at[k]);
    }
    auto whole = [&](int k, int hi) {
        return std::clamp(static_cast<std::int32_t>(at[k]) >> 16, 0, hi);
    };
    for (int x = 0; x < n; ++x) {
        std::uint32_t a = static_cast<std::uint32_t>(whole(ShadedSpan::kA, 255));
        std::uint32_t r = times(static_cast<std::uint32_t>(whole(ShadedSpan::kR, 255)), a),
                      g = times(static_cast<std::uint32_t>(whole(ShadedSpan::kG, 255)), a),
                      b = times(static_cast<std::uint32_t>(whole(ShadedSpan::kB, 255)), a);
        if (texels) {
            std::uint32_t texel =
                texels[whole(ShadedSpan::kV, maxV) * stride + whole(ShadedSpan::kU, maxU)];
            r = times((texel >> 16) & 255, r);
            g = times((texel >> 8) & 255, g);
            b = times(texel & 255, b);
            a = times(texel >> 24, a);
        }
        out[x] = a << 24 | r << 16 | g << 8 | b;
        for (int k = 0; k < ShadedSpan::kCount; ++k) {
            at[k] += static_cast<std::uint32_t>(s.step[k]);
        }
    }
}

#if defined(BULWARK_SHADE_SIMD)
// 16-bit lanes x * y / 255 rounded, for x, y at most 255: (t + t / 256) / 256, t = x*y + 128,
// which rounds as x * y / 255 never falls on a half, is the high half of t * 257.
__attribute__((target("avx2"))) inline __m256i times16(__m256i x, __m256i y) {
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Straight colours as 16-bit lanes (two pixels in each 128-bit half), premultiplied: b, g, r
// times a, a kept.
__attribute__((target("avx2"))) inline __m256i premultiplied16(__m256i c) {
    __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, 0xFF), 0xFF);
    return times16(c, _mm256_or_si256(alpha, _mm256_set1_epi64x(0x00FF000000000000)));
}

// Every pixel eight at a time; the last group, when short, is loaded and stored through a mask
// (its lanes past the span sample clamped texels, so they read nothing outside the picture).
__attribute__((target("avx2"))) void shadeAvx2(const ShadedSpan& s, const std::uint32_t* texels,
                                               int stride, int maxU, int maxV, int n,
                                               std::uint32_t* out) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), zero = _mm256_setzero_si256();
    __m256i at[ShadedSpan::kCount], step[ShadedSpan::kCount];
    for (int k = 0; k < ShadedSpan::kCount; ++k) {
        at[k] = _mm256_add_epi32(_mm256_set1_epi32(s.at[k]),
                                 _mm256_mullo_epi32(lanes, _mm256_set1_epi32(s.step[k])));
        step[k] = _mm256_slli_epi32(_mm256_set1_epi32(s.step[k]), 3);
    }
    // Each 128-bit half of a pack holds four pixels' b, g, r, a bytes channel by channel;
    // this puts them pixel by pixel.
    const __m256i interleave =
        _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9,
                         13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m256i lastU = _mm256_set1_epi32(maxU), lastV = _mm256_set1_epi32(maxV),
                  pitch = _mm256_set1_epi32(stride);
    // A span one texel a pixel along a row of texels, all inside the picture, is read as it
    // lies instead of gathered.
    const std::uint32_t* along = nullptr;
    if (texels && s.step[ShadedSpan::kU] == 1 << 16 && s.step[ShadedSpan::kV] == 0) {
        const int u = s.at[ShadedSpan::kU] >> 16, v = s.at[ShadedSpan::kV] >> 16;
        if (u >= 0 && u + n - 1 <= maxU && v >= 0 && v <= maxV) {
            along = texels + static_cast<std::ptrdiff_t>(v) * stride + u;
        }
    }
    for (int x = 0; x < n; x += 8) {
        const bool whole = x + 8 <= n;
        const __m256i keep = whole ? lanes : _mm256_cmpgt_epi32(_mm256_set1_epi32(n - x), lanes);
        // Packing saturates: each channel's whole part held to 0..255 on the way.
        __m256i bg = _mm256_packs_epi32(_mm256_srai_epi32(at[ShadedSpan::kB], 16),
                                        _mm256_srai_epi32(at[ShadedSpan::kG], 16));
        __m256i ra = _mm256_packs_epi32(_mm256_srai_epi32(at[ShadedSpan::kR], 16),
                                        _mm256_srai_epi32(at[ShadedSpan::kA], 16));
        __m256i colour = _mm256_shuffle_epi8(_mm256_packus_epi16(bg, ra), interleave);
        // Unpacking and packing both stay within each 128-bit half, so the order holds.
        __m256i lo = premultiplied16(_mm256_unpacklo_epi8(colour, zero));
        __m256i hi = premultiplied16(_mm256_unpackhi_epi8(colour, zero));
        if (texels) {
            __m256i texel;
            if (along) {
                const auto* from = reinterpret_cast<const __m256i*>(along + x);
                texel = whole ? _mm256_loadu_si256(from)
                              : _mm256_maskload_epi32(reinterpret_cast<const int*>(from), keep);
            } else {
                __m256i u = _mm256_min_epi32(
                    _mm256_max_epi32(_mm256_srai_epi32(at[ShadedSpan::kU], 16), zero), lastU);
                __m256i v = _mm256_min_epi32(
                    _mm256_max_epi32(_mm256_srai_epi32(at[ShadedSpan::kV], 16), zero), lastV);
                texel =
                    _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels),
                                           _mm256_add_epi32(_mm256_mullo_epi32(v, pitch), u), 4);
            }
            lo = times16(_mm256_unpacklo_epi8(texel, zero), lo);
            hi = times16(_mm256_unpackhi_epi8(texel, zero), hi);
        }
        __m256i pixels = _mm256_packus_epi16(lo, hi);
        if (whole) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), pixels);
        } else {
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out + x), keep, pixels);
        }
        for (int k = 0; k < ShadedSpan::kCount; ++k) {
            at[k] = _mm256_add_epi32(at[k], step[k]);
        }
    }
}

BULWARK_AVX512_FUNCTION inline __m512i times16x32(__m512i x, __m512i y) {
    __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(x, y), _mm512_set1_epi16(128));
    return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}

BULWARK_AVX512_FUNCTION inline __m512i premultiplied16x32(__m512i c) {
    __m512i alpha = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(c, 0xFF), 0xFF);
    return times16x32(c, _mm512_or_si512(alpha, _mm512_set1_epi64(0x00FF000000000000)));
}

// As shadeAvx2, sixteen pixels at a time (the same steps in each 128-bit quarter); the last
// group through masked loads, gathers and stores.
BULWARK_AVX512_FUNCTION void shadeAvx512(const ShadedSpan& s, const std::uint32_t* texels,
                                         int stride, int maxU, int maxV, int n,
                                         std::uint32_t* out) {
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                  zero = _mm512_setzero_si512();
    __m512i at[ShadedSpan::kCount], step[ShadedSpan::kCount];
    for (int k = 0; k < ShadedSpan::kCount; ++k) {
        at[k] = _mm512_add_epi32(_mm512_set1_epi32(s.at[k]),
                                 _mm512_mullo_epi32(lanes, _mm512_set1_epi32(s.step[k])));
        step[k] = _mm512_slli_epi32(_mm512_set1_epi32(s.step[k]), 4);
    }
    const __m512i interleave = _mm512_set4_epi32(0x0F0B0703, 0x0E0A0602, 0x0D090501, 0x0C080400);
    const __m512i lastU = _mm512_set1_epi32(maxU), lastV = _mm512_set1_epi32(maxV),
                  pitch = _mm512_set1_epi32(stride);
    const std::uint32_t* along = nullptr;
    if (texels && s.step[ShadedSpan::kU] == 1 << 16 && s.step[ShadedSpan::kV] == 0) {
        const int u = s.at[ShadedSpan::kU] >> 16, v = s.at[ShadedSpan::kV] >> 16;
        if (u >= 0 && u + n - 1 <= maxU && v >= 0 && v <= maxV) {
            along = texels + static_cast<std::ptrdiff_t>(v) * stride + u;
        }
    }
    for (int x = 0; x < n; x += 16) {
        const __mmask16 keep = n - x >= 16 ? 0xFFFF : static_cast<__mmask16>((1u << (n - x)) - 1);
        __m512i bg = _mm512_packs_epi32(_mm512_srai_epi32(at[ShadedSpan::kB], 16),
                                        _mm512_srai_epi32(at[ShadedSpan::kG], 16));
        __m512i ra = _mm512_packs_epi32(_mm512_srai_epi32(at[ShadedSpan::kR], 16),
                                        _mm512_srai_epi32(at[ShadedSpan::kA], 16));
        __m512i colour = _mm512_shuffle_epi8(_mm512_packus_epi16(bg, ra), interleave);
        __m512i lo = premultiplied16x32(_mm512_unpacklo_epi8(colour, zero));
        __m512i hi = premultiplied16x32(_mm512_unpackhi_epi8(colour, zero));
        if (texels) {
            __m512i texel;
            if (along) {
                texel = _mm512_maskz_loadu_epi32(keep, along + x);
            } else {
                __m512i u = _mm512_min_epi32(
                    _mm512_max_epi32(_mm512_srai_epi32(at[ShadedSpan::kU], 16), zero), lastU);
                __m512i v = _mm512_min_epi32(
                    _mm512_max_epi32(_mm512_srai_epi32(at[ShadedSpan::kV], 16), zero), lastV);
                texel = _mm512_mask_i32gather_epi32(
                    zero, keep, _mm512_add_epi32(_mm512_mullo_epi32(v, pitch), u), texels, 4);
            }
            lo = times16x32(_mm512_unpacklo_epi8(texel, zero), lo);
            hi = times16x32(_mm512_unpackhi_epi8(texel, zero), hi);
        }
        _mm512_mask_storeu_epi32(out + x, keep, _mm512_packus_epi16(lo, hi));
        for (int k = 0; k < ShadedSpan::kCount; ++k) {
            at[k] = _mm512_add_epi32(at[k], step[k]);
        }
    }
}
#endif

} // namespace

void startSpan(const ShadePlanes& p, double x, double y, ShadedSpan& s) {
    static_assert(ShadedSpan::kCount % 2 == 0, "attributes in pairs");
#if defined(__SSE2__)
    // Two attributes at a time, with the plain loop's arithmetic step by step: the truncated
    // value, one less where that was above it.
    const __m128d atX = _mm_set1_pd(x), atY = _mm_set1_pd(y), one = _mm_set1_pd(65536),
                  half = _mm_set1_pd(0.5);
    for (int k = 0; k < ShadedSpan::kCount; k += 2) {
        __m128d value = _mm_add_pd(
            _mm_add_pd(_mm_loadu_pd(p.at0 + k), _mm_mul_pd(_mm_loadu_pd(p.ddx + k), atX)),
            _mm_mul_pd(_mm_loadu_pd(p.ddy + k), atY));
        __m128d scaled = _mm_add_pd(_mm_mul_pd(value, one), half);
        __m128i whole = _mm_cvttpd_epi32(scaled);
        __m128i above =
            _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(scaled, _mm_cvtepi32_pd(whole))),
                              _MM_SHUFFLE(3, 3, 2, 0));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(s.at + k), _mm_add_epi32(whole, above));
    }
#else
    for (int k = 0; k < ShadedSpan::kCount; ++k) {
        double scaled = (p.at0[k] + p.ddx[k] * x + p.ddy[k] * y) * 65536 + 0.5;
        auto whole = static_cast<std::int32_t>(scaled);
        s.at[k] = whole - (scaled < whole ? 1 : 0);
    }
#endif
}

void shadeSpan(const ShadedSpan& s, const std::uint32_t* texels, int stride, int maxU, int maxV,
               int n, std::uint32_t* out, SimdChoice choice) {
#if defined(BULWARK_SHADE_SIMD)
    if (runsAvx512(choice)) {
        shadeAvx512(s, texels, stride, maxU, maxV, n, out);
        return;
    }
    if (runsAvx2(choice)) {
        shadeAvx2(s, texels, stride, maxU, maxV, n, out);
        return;
    }
#else
    (void)choice;
#endif
    shadePlain(s, texels, stride, maxU, maxV, n, out);
}

} // namespace eng::soft
