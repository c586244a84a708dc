#include "engine/backend/soft/OverBlend.h"

#include "engine/backend/soft/CpuFeatures.h"
#include "engine/backend/soft/OverGroup.h"

namespace eng::soft {

namespace {

void overPlain(const std::uint32_t* src, std::uint32_t* dst, int n) {
    for (int x = 0; x < n; ++x) {
        std::uint32_t s = src[x], keep = 255 - (s >> 24);
        if (keep == 255) {
            continue;
        }
        std::uint32_t d = dst[x], out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            std::uint32_t t = ((d >> shift) & 255) * keep + 128;
            std::uint32_t sum = ((s >> shift) & 255) + ((t + (t >> 8)) >> 8);
            out |= (sum > 255 ? 255 : sum) << shift;
        }
        dst[x] = out;
    }
}

#if defined(BULWARK_OVER_GROUP)
// Two pixels' target channels as 16-bit lanes times 255 - their source alpha, divided by
// 255 rounded: (t + t / 256) / 256, t = x*y + 128; every step fits 16 bits.
inline __m128i keptWide(__m128i s, __m128i d) {
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), alpha)),
                              _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

int overSse2(const std::uint32_t* src, std::uint32_t* dst, int n) {
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        __m128i lo = keptWide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i hi = keptWide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_adds_epu8(s, _mm_packus_epi16(lo, hi)));
    }
    return x;
}

// The whole row eight pixels at a time; a short last group is loaded and stored through a
// mask, so nothing past the row is read or written.
__attribute__((target("avx2"))) void overAvx2(const std::uint32_t* src, std::uint32_t* dst, int n) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int x = 0; x < n; x += 8) {
        const bool whole = x + 8 <= n;
        const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - x), lanes);
        const auto* from = reinterpret_cast<const int*>(src + x);
        auto* to = reinterpret_cast<int*>(dst + x);
        __m256i s = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from))
                          : _mm256_maskload_epi32(from, keep);
        // Groups wholly clear leave the target as it is, wholly opaque ones replace it.
        __m256i alphas = _mm256_srli_epi32(s, 24);
        if (_mm256_testz_si256(alphas, alphas)) {
            continue;
        }
        __m256i d;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, _mm256_set1_epi32(255))) == -1) {
            d = s;
        } else {
            d = overGroup8(s, whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to))
                                    : _mm256_maskload_epi32(to, keep));
        }
        if (whole) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), d);
        } else {
            _mm256_maskstore_epi32(to, keep, d);
        }
    }
}
#endif

} // namespace

void overRow(const std::uint32_t* src, std::uint32_t* dst, int n, SimdChoice loops) {
    int x = 0;
#if defined(BULWARK_OVER_GROUP)
    if (runsAvx2(loops)) {
        overAvx2(src, dst, n);
        return;
    }
    if (loops != SimdChoice::Portable) {
        x = overSse2(src, dst, n);
    }
#else
    (void)loops;
#endif
    overPlain(src + x, dst + x, n - x);
}

} // namespace eng::soft
