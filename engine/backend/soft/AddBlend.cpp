#include "engine/backend/soft/AddBlend.h"

#include "engine/backend/soft/CpuFeatures.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BULWARK_ADD_SIMD 1
#endif

namespace eng::soft {

namespace {

void addPlain(const std::uint32_t* src, std::uint32_t* dst, int n) {
    for (int x = 0; x < n; ++x) {
        std::uint32_t s = src[x];
        if (s == 0) {
            continue;
        }
        std::uint32_t d = dst[x], out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            std::uint32_t sum = ((s >> shift) & 255) + ((d >> shift) & 255);
            out |= (sum > 255 ? 255 : sum) << shift;
        }
        dst[x] = out;
    }
}

#if defined(BULWARK_ADD_SIMD)
// The whole row eight pixels at a time; a short last group is loaded and stored through a
// mask, so nothing past the row is read or written.
__attribute__((target("avx2"))) void addAvx2(const std::uint32_t* src, std::uint32_t* dst, int n) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int x = 0; x < n; x += 8) {
        const auto* from = reinterpret_cast<const int*>(src + x);
        auto* to = reinterpret_cast<int*>(dst + x);
        if (x + 8 <= n) {
            __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
            // A group wholly clear leaves the target as it is: neither read nor written.
            if (!_mm256_testz_si256(s, s)) {
                __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_adds_epu8(s, d));
            }
            continue;
        }
        const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - x), lanes);
        __m256i s = _mm256_maskload_epi32(from, keep);
        _mm256_maskstore_epi32(to, keep, _mm256_adds_epu8(s, _mm256_maskload_epi32(to, keep)));
    }
}
#endif

} // namespace

void addRow(const std::uint32_t* src, std::uint32_t* dst, int n, SimdChoice loops) {
#if defined(BULWARK_ADD_SIMD)
    if (runsAvx2(loops)) {
        addAvx2(src, dst, n);
        return;
    }
#else
    (void)loops;
#endif
    addPlain(src, dst, n);
}

} // namespace eng::soft
