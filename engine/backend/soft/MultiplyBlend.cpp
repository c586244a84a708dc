/*
 * Multiplies rows of 32-bit ARGB pixels channel by channel: a premultiplied source row laid onto
 * an opaque one, or a row scaled in place by one constant colour. Each entry point cuts its row
 * into runs: the AVX2 loop takes whole groups of 8, the SSE2 loop whole groups of 4 from what is
 * left, and the plain loop the rest. The SIMD loops return how many pixels they did, and the entry
 * point moves on by that much. All of them round alike, so the joins between runs don't show in
 * the result.
 */
#include "engine/backend/soft/MultiplyBlend.h"

#include "engine/backend/soft/CpuFeatures.h"

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The target attribute used below lets the AVX2 loops be built while the rest of the file stays at
// SSE2, so they may run only once runsAvx2 has agreed.
#define BULWARK_MULTIPLY_SIMD 1
#endif

namespace eng::soft {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// The factor stays at most 255 as long as src is premultiplied (no channel above its alpha); a
// larger one could carry into the next channel's bits. With source alpha 128 and red 64, the
// factor is 64 + 127 = 191, so a target red of 200 becomes (38200 + 127) / 255 = 150.
void multiplyPlain(const std::uint32_t* src, std::uint32_t* dst, int n) {
    for (int x = 0; x < n; ++x) {
        std::uint32_t s = src[x], d = dst[x], keep = 255 - (s >> 24), out = kOpaque;
        for (int shift = 0; shift < 24; shift += 8) {
            std::uint32_t factor = ((s >> shift) & 255) + keep;
            out |= ((((d >> shift) & 255) * factor + 127) / 255) << shift;
        }
        dst[x] = out;
    }
}

// Alpha is scaled along with the colours, so a premultiplied row times a premultiplied `by` stays
// premultiplied.
void scalePlain(std::uint32_t* row, int n, std::uint32_t by) {
    for (int x = 0; x < n; ++x) {
        std::uint32_t w = row[x], out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            out |= ((((w >> shift) & 255) * ((by >> shift) & 255) + 127) / 255) << shift;
        }
        row[x] = out;
    }
}

#if defined(BULWARK_MULTIPLY_SIMD)
// 16-bit lanes x * y / 255 rounded as x * y / 255 never falls on a half: (t + t / 256) / 256,
// t = x*y + 128; for x, y at most 255 every step fits 16 bits.
inline __m128i scaledWide(__m128i x, __m128i y) {
    // The largest case is 255 * 255 + 128 = 65153, plus 254 = 65407, still below 65536. For 200 *
    // 191, t = 38328, t / 256 = 149 and 38477 / 256 = 150, the plain loop's answer.
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

int scaleSse2(std::uint32_t* row, int n, std::uint32_t by) {
    const __m128i zero = _mm_setzero_si128();
    // The four channels of `by` as 16-bit lanes, twice over, to line up with the two pixels in
    // each unpacked half.
    const __m128i factors = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(by)), zero);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        __m128i lo = scaledWide(_mm_unpacklo_epi8(w, zero), factors);
        __m128i hi = scaledWide(_mm_unpackhi_epi8(w, zero), factors);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
    return x;
}

// scaledWide's arithmetic written out for 16 lanes. Unpacking and packing both work within 128-bit
// halves, so the pixels return to their places.
__attribute__((target("avx2"))) int scaleAvx2(std::uint32_t* row, int n, std::uint32_t by) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i factors = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(by)), zero);
    const __m256i half = _mm256_set1_epi16(128);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        __m256i lo =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(w, zero), factors), half);
        __m256i hi =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(w, zero), factors), half);
        lo = _mm256_srli_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

// Two pixels' channels as 16-bit lanes: the target's times (source + 255 - source alpha),
// divided by 255 rounded as x * y / 255 never falls on a half: (t + t / 256) / 256, t = x*y + 128.
// Premultiplied channels keep the factor at most 255, so every step fits 16 bits.
inline __m128i multiplyWide(__m128i s, __m128i d) {
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    // Copies each pixel's alpha, its highest lane, over its four lanes. In the alpha lane the
    // factor then comes to 255, which keeps the target's alpha until the caller ORs in kOpaque.
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    __m128i t =
        _mm_add_epi16(_mm_mullo_epi16(d, _mm_add_epi16(s, _mm_sub_epi16(full, alpha))), half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

int multiplySse2(const std::uint32_t* src, std::uint32_t* dst, int n) {
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        __m128i lo = multiplyWide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i hi = multiplyWide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
    return x;
}

// multiplyWide for four pixels; the shuffles work within each 128-bit half, so every pixel still
// meets its own alpha.
__attribute__((target("avx2"))) inline __m256i multiplyWide8(__m256i s, __m256i d) {
    const __m256i full = _mm256_set1_epi16(255), half = _mm256_set1_epi16(128);
    __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    __m256i t = _mm256_add_epi16(
        _mm256_mullo_epi16(d, _mm256_add_epi16(s, _mm256_sub_epi16(full, alpha))), half);
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx2"))) int multiplyAvx2(const std::uint32_t* src, std::uint32_t* dst,
                                                 int n) {
    const __m256i zero = _mm256_setzero_si256(),
                  opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
        // Unpacking and packing both stay within each 128-bit half, so the order holds.
        __m256i lo = multiplyWide8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
        __m256i hi = multiplyWide8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
                            _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    return x;
}
#endif

} // namespace

void multiplyRow(const std::uint32_t* src, std::uint32_t* dst, int n, SimdChoice loops) {
    int x = 0;
#if defined(BULWARK_MULTIPLY_SIMD)
    // With AVX2 in use, n = 15 splits into 8 pixels by AVX2, 4 by SSE2 and 3 by the plain loop;
    // without it, x starts at 0 and SSE2 begins at the first pixel.
    if (loops != SimdChoice::Portable) {
        x = runsAvx2(loops) ? multiplyAvx2(src, dst, n) : 0;
        x += multiplySse2(src + x, dst + x, n - x);
    }
#else
    (void)loops;
#endif
    multiplyPlain(src + x, dst + x, n - x);
}

// Hands over between loops as multiplyRow does. The row is changed in place, so the runs must not
// overlap: a pixel taken twice would be scaled twice.
void scaleRow(std::uint32_t* row, int n, std::uint32_t by, SimdChoice loops) {
    int x = 0;
#if defined(BULWARK_MULTIPLY_SIMD)
    if (loops != SimdChoice::Portable) {
        x = runsAvx2(loops) ? scaleAvx2(row, n, by) : 0;
        x += scaleSse2(row + x, n - x, by);
    }
#else
    (void)loops;
#endif
    scalePlain(row + x, n - x, by);
}

} // namespace eng::soft
