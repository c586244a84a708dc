#pragma once

// The over blend of eight (AVX2) or sixteen (AVX-512) premultiplied pixels held in one
// register, for the device's row and span loops that blend what they have just loaded or
// sampled. Defines BULWARK_OVER_GROUP where the compiler offers these instructions (x86 with
// GCC or clang); the loops call them only on CPUs that run them (CpuFeatures.h).

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
// GCC 12's AVX-512 intrinsics fill their unused operand with a value it then calls perhaps
// uninitialised (a fault of that compiler's headers).
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#define BULWARK_OVER_GROUP 1

namespace eng::soft {

/// Each 16-bit lane of t / 255 rounded to nearest: (t + t / 256) / 256, for t = x * y + 128
/// with x, y at most 255 (every step fits 16 bits).
__attribute__((target("avx2"))) inline __m256i by255x8(__m256i t) {
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

/// Target channels (16-bit lanes) times 255 - their source's alpha, / 255 rounded.
__attribute__((target("avx2"))) inline __m256i keptOf8(__m256i src, __m256i dst) {
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, 0xFF), 0xFF);
    return by255x8(
        _mm256_add_epi16(_mm256_mullo_epi16(dst, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)),
                         _mm256_set1_epi16(128)));
}

/// Eight source pixels s over eight target pixels d: each channel s + d * (255 - s alpha) /
/// 255 rounded, held at 255 (pixman's OVER to the bit).
__attribute__((target("avx2"))) inline __m256i overGroup8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    // Unpacking and packing both stay within each 128-bit half, so the order holds.
    const __m256i lo = keptOf8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    const __m256i hi = keptOf8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    return _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi));
}

/// by255x8 on sixteen pixels' lanes.
__attribute__((target("avx512f,avx512bw"))) inline __m512i by255x16(__m512i t) {
    return _mm512_srli_epi16(_mm512_add_epi16(t, _mm512_srli_epi16(t, 8)), 8);
}

/// keptOf8 on sixteen pixels' lanes.
__attribute__((target("avx512f,avx512bw"))) inline __m512i keptOf16(__m512i src, __m512i dst) {
    const __m512i alpha = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(src, 0xFF), 0xFF);
    return by255x16(
        _mm512_add_epi16(_mm512_mullo_epi16(dst, _mm512_sub_epi16(_mm512_set1_epi16(255), alpha)),
                         _mm512_set1_epi16(128)));
}

/// overGroup8 on sixteen pixels.
__attribute__((target("avx512f,avx512bw"))) inline __m512i overGroup16(__m512i s, __m512i d) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i lo = keptOf16(_mm512_unpacklo_epi8(s, zero), _mm512_unpacklo_epi8(d, zero));
    const __m512i hi = keptOf16(_mm512_unpackhi_epi8(s, zero), _mm512_unpackhi_epi8(d, zero));
    return _mm512_adds_epu8(s, _mm512_packus_epi16(lo, hi));
}

} // namespace eng::soft
#endif
