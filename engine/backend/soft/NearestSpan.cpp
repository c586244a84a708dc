#include "engine/backend/soft/NearestSpan.h"

#include "engine/backend/soft/CpuFeatures.h"

#include <algorithm>

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BULWARK_GATHER 1
#endif

namespace eng::soft {

namespace {

#if defined(BULWARK_GATHER)
// Eight pixels at a time through the CPU's gather; returns how many it did.
__attribute__((target("avx2"))) int sampleAvx2(const std::uint32_t* texels, int stride, int maxU,
                                               int maxV, std::int32_t u, std::int32_t v,
                                               std::int32_t du, std::int32_t dv, int n,
                                               std::uint32_t* out) {
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i us =
        _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(steps, _mm256_set1_epi32(du)));
    __m256i vs =
        _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(steps, _mm256_set1_epi32(dv)));
    const __m256i du8 = _mm256_set1_epi32(du * 8), dv8 = _mm256_set1_epi32(dv * 8);
    const __m256i zero = _mm256_setzero_si256(), lastU = _mm256_set1_epi32(maxU),
                  lastV = _mm256_set1_epi32(maxV), pitch = _mm256_set1_epi32(stride);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i tu = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(us, 16), zero), lastU);
        __m256i tv = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(vs, 16), zero), lastV);
        __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(tv, pitch), tu);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), at, 4));
        us = _mm256_add_epi32(us, du8);
        vs = _mm256_add_epi32(vs, dv8);
    }
    return k;
}
#endif

} // namespace

void sampleNearestSpan(const std::uint32_t* texels, int stride, int maxU, int maxV, std::int32_t u,
                       std::int32_t v, std::int32_t du, std::int32_t dv, int n,
                       std::uint32_t* out) {
    int k = 0;
#if defined(BULWARK_GATHER)
    if (cpuHasAvx2()) {
        k = sampleAvx2(texels, stride, maxU, maxV, u, v, du, dv, n, out);
        u += k * du;
        v += k * dv;
    }
#endif
    for (; k < n; ++k, u += du, v += dv) {
        int tu = std::clamp(u >> 16, 0, maxU), tv = std::clamp(v >> 16, 0, maxV);
        out[k] = texels[tv * stride + tu];
    }
}

} // namespace eng::soft
