/*
 * Draws one row of nearest-neighbour texture samples: it walks texel coordinates in 16.16 fixed
 * point, clamps them to the picture, and either stores the samples or tints them and adds or
 * blends them onto a target row. A walk may have two parts, the second starting at pixel `restart`
 * from (u2, v2) with the same steps. overNearestSpan and addNearestSpan share blendNearestSpan,
 * which picks an AVX-512 or AVX2 loop that does the work in one pass, or else spanChunked, which
 * goes through a small buffer and the row functions. sampleNearestSpan is both an entry point and
 * the sampler of that fallback.
 */
#include "engine/backend/soft/NearestSpan.h"

#include "engine/backend/soft/AddBlend.h"
#include "engine/backend/soft/CpuFeatures.h"
#include "engine/backend/soft/MultiplyBlend.h"
#include "engine/backend/soft/OverBlend.h"
#include "engine/backend/soft/OverGroup.h"

#include <algorithm>

#if defined(BULWARK_OVER_GROUP)
// The SIMD loops below call overGroup8 and overGroup16, so they are built only where
// BULWARK_OVER_GROUP is defined.
#define BULWARK_GATHER 1
// Lets one function use AVX2 in a file built for less; calling it on a CPU without AVX2 would hit
// an illegal instruction, hence the runsAvx2 tests before each use.
#define BULWARK_AVX2_FUNCTION __attribute__((target("avx2")))
#endif

namespace eng::soft {

namespace {

// Steps in 16.16 fixed point wrap as the CPU's lanes do, without signed overflow.
std::int32_t times(std::int32_t step, int k) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(step) *
                                     static_cast<std::uint32_t>(k));
}

std::int32_t plus(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A tint of 255 in every channel multiplies each by 255 / 255, so the tint step can be left out
// without changing a pixel.
constexpr std::uint32_t kUntinted = 0xFFFFFFFFu;

#if defined(BULWARK_GATHER)
// Eight pixels at a time through the CPU's gather; returns how many it did.
BULWARK_AVX2_FUNCTION int sampleAvx2(const std::uint32_t* texels, int stride, int maxU, int maxV,
                                     std::int32_t u, std::int32_t v, std::int32_t du,
                                     std::int32_t dv, int n, std::uint32_t* out) {
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Lane i starts at u + i * du, so the eight lanes hold eight neighbouring pixels and all move
    // on together by 8 * du.
    __m256i us =
        _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(steps, _mm256_set1_epi32(du)));
    __m256i vs =
        _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(steps, _mm256_set1_epi32(dv)));
    const __m256i du8 = _mm256_set1_epi32(times(du, 8)), dv8 = _mm256_set1_epi32(times(dv, 8));
    const __m256i zero = _mm256_setzero_si256(), lastU = _mm256_set1_epi32(maxU),
                  lastV = _mm256_set1_epi32(maxV), pitch = _mm256_set1_epi32(stride);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        // The arithmetic shift rounds down, also for negative coordinates: -0.25 gives texel -1,
        // which the clamp turns into 0. Clamping must come before the gather, which would
        // otherwise read outside the picture.
        __m256i tu = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(us, 16), zero), lastU);
        __m256i tv = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(vs, 16), zero), lastV);
        __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(tv, pitch), tu);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), at, 4));
        us = _mm256_add_epi32(us, du8);
        vs = _mm256_add_epi32(vs, dv8);
    }
    // A multiple of 8; the up to seven pixels left over are the caller's.
    return k;
}

// One coordinate of eight pixels of a walk: its values, its step over eight pixels, and
// (for a joined span) the values its second part would give.
struct Lanes {
    __m256i at, at2, step;
};

// With start2 = 5.0, step 1.0 and restart 3, `back` is 2.0, so pixel 3 reads 5.0 and pixel 4 reads
// 6.0. A restart of 0x7FFFFFFF, the largest int, counts as 0: no n exceeds it, so such a span is
// not joined and `at2` goes unread.
BULWARK_AVX2_FUNCTION inline Lanes lanesOf(std::int32_t start, std::int32_t start2,
                                           std::int32_t step, int restart) {
    const __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i along = _mm256_mullo_epi32(k, _mm256_set1_epi32(step));
    // The second part's pixel k reads start2 + (k - restart) * step.
    const std::int32_t back = plus(start2, -times(step, restart < 0x7FFFFFFF ? restart : 0));
    return {_mm256_add_epi32(_mm256_set1_epi32(start), along),
            _mm256_add_epi32(_mm256_set1_epi32(back), along), _mm256_set1_epi32(times(step, 8))};
}

// Each 8-bit channel times the same channel of the tint, / 255 rounded:
// (t + t / 256) / 256 with t = x * y + 128 (every step fits 16 bits).
BULWARK_AVX2_FUNCTION inline __m256i tintedAvx2(__m256i s, __m256i factors) {
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128);
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), factors), half);
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), factors), half);
    return _mm256_packus_epi16(by255x8(lo), by255x8(hi));
}

// Eight samples onto eight target pixels: added (each channel held at 255) or blended over.
template <bool kAdd> BULWARK_AVX2_FUNCTION inline __m256i blend8(__m256i s, __m256i d) {
    // The flag is a template argument, so each instance of the loop contains just one of the two
    // blends.
    return kAdd ? _mm256_adds_epu8(s, d) : overGroup8(s, d);
}

// The whole span, eight pixels at a time; the last group through masked loads and stores.
template <bool kAdd, bool kJoined, bool kTinted>
BULWARK_AVX2_FUNCTION void spanAvx2(const NearestWalk& w, int n, std::uint32_t tint,
                                    std::uint32_t* dst) {
    Lanes us = lanesOf(w.u, w.u2, w.du, w.restart), vs = lanesOf(w.v, w.v2, w.dv, w.restart);
    const __m256i zero = _mm256_setzero_si256(), lastU = _mm256_set1_epi32(w.maxU),
                  lastV = _mm256_set1_epi32(w.maxV), pitch = _mm256_set1_epi32(w.stride);
    const __m256i opaque = _mm256_set1_epi32(255), count = _mm256_set1_epi32(n);
    // AVX2 compares signed lanes for greater-than but not for greater-or-equal, so this holds
    // restart - 1: index > restart - 1 picks the pixels from `restart` on.
    const __m256i firstOfSecond = _mm256_set1_epi32(w.restart - 1);
    // The tint's channels widened to 16 bits and repeated for each pixel, ready to multiply either
    // unpacked half of a group.
    const __m256i factors =
        _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(tint)), _mm256_setzero_si256());
    const int* texels = reinterpret_cast<const int*>(w.texels);
    __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int k = 0; k < n; k += 8) {
        __m256i u = us.at, v = vs.at;
        // Both parts are walked from pixel 0 and the choice is made lane by lane, so `restart` may
        // fall in the middle of a group.
        if (kJoined) {
            const __m256i second = _mm256_cmpgt_epi32(index, firstOfSecond);
            u = _mm256_blendv_epi8(u, us.at2, second);
            v = _mm256_blendv_epi8(v, vs.at2, second);
        }
        __m256i tu = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(u, 16), zero), lastU);
        __m256i tv = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(v, 16), zero), lastV);
        __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(tv, pitch), tu);
        const bool whole = k + 8 <= n;
        // Marks the lanes below n. In the last group the masked gather reads no memory for the
        // other lanes and leaves them 0; for n = 11 the second group has three lanes set.
        const __m256i inside = _mm256_cmpgt_epi32(count, index);
        __m256i s = whole ? _mm256_i32gather_epi32(texels, at, 4)
                          : _mm256_mask_i32gather_epi32(zero, texels, at, inside, 4);
        // The walk moves on before the tests below, since their `continue` would otherwise leave
        // the next group at this one's coordinates.
        us.at = _mm256_add_epi32(us.at, us.step);
        vs.at = _mm256_add_epi32(vs.at, vs.step);
        if (kJoined) {
            us.at2 = _mm256_add_epi32(us.at2, us.step);
            vs.at2 = _mm256_add_epi32(vs.at2, vs.step);
        }
        index = _mm256_add_epi32(index, _mm256_set1_epi32(8));
        if (kTinted) {
            s = tintedAvx2(s, factors);
        }
        // Groups wholly clear (all zero when added, of alpha 0 when blended over) leave the
        // target as it is; blended over, wholly opaque ones replace it.
        const __m256i alphas = _mm256_srli_epi32(s, 24), seen = kAdd ? s : alphas;
        // Adding has to look at the whole word, because a sample with alpha 0 may still carry
        // colour that brightens the target.
        if (_mm256_testz_si256(seen, seen)) {
            continue;
        }
        int* to = reinterpret_cast<int*>(dst + k);
        if (!whole) {
            // The target row may end at n, so the last group neither reads nor writes the lanes
            // beyond it.
            __m256i d = _mm256_maskload_epi32(to, inside);
            _mm256_maskstore_epi32(to, inside, blend8<kAdd>(s, d));
            continue;
        }
        __m256i* at8 = reinterpret_cast<__m256i*>(to);
        if (!kAdd && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, opaque)) == -1) {
            _mm256_storeu_si256(at8, s);
            continue;
        }
        _mm256_storeu_si256(at8, blend8<kAdd>(s, _mm256_loadu_si256(at8)));
    }
}

// BW supplies the 16-bit multiplies and the saturating byte adds, F the rest; cpuHasAvx512 asks
// for the same two.
#define BULWARK_AVX512_FUNCTION __attribute__((target("avx512f,avx512bw")))

// The AVX2 loop's steps on sixteen pixels at a time (see there), masks for the last group.
BULWARK_AVX512_FUNCTION inline __m512i tintedAvx512(__m512i s, __m512i factors) {
    const __m512i zero = _mm512_setzero_si512(), half = _mm512_set1_epi16(128);
    __m512i lo = _mm512_mullo_epi16(_mm512_unpacklo_epi8(s, zero), factors);
    __m512i hi = _mm512_mullo_epi16(_mm512_unpackhi_epi8(s, zero), factors);
    return _mm512_packus_epi16(by255x16(_mm512_add_epi16(lo, half)),
                               by255x16(_mm512_add_epi16(hi, half)));
}

template <bool kAdd> BULWARK_AVX512_FUNCTION inline __m512i blend16(__m512i s, __m512i d) {
    return kAdd ? _mm512_adds_epu8(s, d) : overGroup16(s, d);
}

template <bool kAdd, bool kJoined, bool kTinted>
BULWARK_AVX512_FUNCTION void spanAvx512(const NearestWalk& w, int n, std::uint32_t tint,
                                        std::uint32_t* dst) {
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i alongU = _mm512_mullo_epi32(lanes, _mm512_set1_epi32(w.du));
    const __m512i alongV = _mm512_mullo_epi32(lanes, _mm512_set1_epi32(w.dv));
    // An unjoined span's `restart` has no use here, so 0 stands in for it and us2 and vs2 go
    // unread.
    const int restart = kJoined ? w.restart : 0;
    __m512i us = _mm512_add_epi32(_mm512_set1_epi32(w.u), alongU);
    __m512i vs = _mm512_add_epi32(_mm512_set1_epi32(w.v), alongV);
    // The second part's pixel k reads (u2, v2) + (k - restart) steps.
    __m512i us2 = _mm512_add_epi32(_mm512_set1_epi32(plus(w.u2, -times(w.du, restart))), alongU);
    __m512i vs2 = _mm512_add_epi32(_mm512_set1_epi32(plus(w.v2, -times(w.dv, restart))), alongV);
    const __m512i du16 = _mm512_set1_epi32(times(w.du, 16)),
                  dv16 = _mm512_set1_epi32(times(w.dv, 16));
    const __m512i zero = _mm512_setzero_si512(), lastU = _mm512_set1_epi32(w.maxU),
                  lastV = _mm512_set1_epi32(w.maxV), pitch = _mm512_set1_epi32(w.stride);
    const __m512i opaque = _mm512_set1_epi32(255), firstOfSecond = _mm512_set1_epi32(restart);
    const __m512i factors =
        _mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int>(tint)), _mm512_setzero_si512());
    __m512i index = lanes;
    for (int k = 0; k < n; k += 16) {
        __m512i u = us, v = vs;
        if (kJoined) {
            // AVX-512 does compare for greater-or-equal, so firstOfSecond is `restart` itself
            // here, not one less as in the AVX2 loop.
            const __mmask16 second = _mm512_cmpge_epi32_mask(index, firstOfSecond);
            u = _mm512_mask_blend_epi32(second, u, us2);
            v = _mm512_mask_blend_epi32(second, v, vs2);
            us2 = _mm512_add_epi32(us2, du16);
            vs2 = _mm512_add_epi32(vs2, dv16);
        }
        us = _mm512_add_epi32(us, du16);
        vs = _mm512_add_epi32(vs, dv16);
        index = _mm512_add_epi32(index, _mm512_set1_epi32(16));
        __m512i tu = _mm512_min_epi32(_mm512_max_epi32(_mm512_srai_epi32(u, 16), zero), lastU);
        __m512i tv = _mm512_min_epi32(_mm512_max_epi32(_mm512_srai_epi32(v, 16), zero), lastV);
        __m512i at = _mm512_add_epi32(_mm512_mullo_epi32(tv, pitch), tu);
        // For n = 20 the second group has 4 pixels left and the mask is (1 << 4) - 1 = 0xF. Full
        // groups are handled apart, as n - k may exceed the width of the shift.
        const __mmask16 inside =
            n - k >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << (n - k)) - 1);
        __m512i s = _mm512_mask_i32gather_epi32(zero, inside, at, w.texels, 4);
        if (kTinted) {
            s = tintedAvx512(s, factors);
        }
        // Groups wholly clear leave the target as it is; blended over, wholly opaque ones
        // replace it.
        const __m512i alphas = _mm512_srli_epi32(s, 24), seen = kAdd ? s : alphas;
        if (_mm512_test_epi32_mask(seen, seen) == 0) {
            continue;
        }
        if (!kAdd && inside == 0xFFFF && _mm512_cmpeq_epi32_mask(alphas, opaque) == 0xFFFF) {
            _mm512_storeu_si512(dst + k, s);
            continue;
        }
        // Lanes outside the mask are neither loaded nor stored, so one statement serves full
        // groups and the last one alike.
        _mm512_mask_storeu_epi32(dst + k, inside,
                                 blend16<kAdd>(s, _mm512_maskz_loadu_epi32(inside, dst + k)));
    }
}

using SpanLoop = void (*)(const NearestWalk&, int, std::uint32_t, std::uint32_t*);

// The loop of one instruction set for a span with one part or two, tinted or not.
template <class Loops> SpanLoop loopFor(bool joined, bool tinted) {
    if (joined) {
        return tinted ? &Loops::template run<true, true> : &Loops::template run<true, false>;
    }
    return tinted ? &Loops::template run<false, true> : &Loops::template run<false, false>;
}

// A function template can't be passed to loopFor with kAdd already chosen, so this struct carries
// kAdd and leaves the other two flags to `run`.
template <bool kAdd> struct Avx2Loops {
    template <bool kJoined, bool kTinted>
    static void run(const NearestWalk& w, int n, std::uint32_t tint, std::uint32_t* dst) {
        spanAvx2<kAdd, kJoined, kTinted>(w, n, tint, dst);
    }
};

template <bool kAdd> struct Avx512Loops {
    template <bool kJoined, bool kTinted>
    static void run(const NearestWalk& w, int n, std::uint32_t tint, std::uint32_t* dst) {
        spanAvx512<kAdd, kJoined, kTinted>(w, n, tint, dst);
    }
};
#endif

using RowBlend = void (*)(const std::uint32_t*, std::uint32_t*, int, SimdChoice);

// Without the gather: the span's samples a chunk at a time into a small buffer, then tinted
// and blended by `blend`.
void spanChunked(const NearestWalk& w, int n, std::uint32_t tint, std::uint32_t* dst,
                 RowBlend blend, SimdChoice loops) {
    constexpr int kChunk = 64;
    std::uint32_t samples[kChunk];
    for (int k = 0; k < n; k += kChunk) {
        const int m = std::min(kChunk, n - k);
        // Pixels [k, k + m) of the span: the first part's, then the second's.
        const int split = std::clamp(w.restart - k, 0, m);
        sampleNearestSpan(w.texels, w.stride, w.maxU, w.maxV, plus(w.u, times(w.du, k)),
                          plus(w.v, times(w.dv, k)), w.du, w.dv, split, samples, loops);
        // Stays 0 up to and including the chunk in which the second part begins; with restart =
        // 10, the chunk at k = 64 starts 54 pixels into it.
        const int from = std::max(k, w.restart) - w.restart; // into the second part
        sampleNearestSpan(w.texels, w.stride, w.maxU, w.maxV, plus(w.u2, times(w.du, from)),
                          plus(w.v2, times(w.dv, from)), w.du, w.dv, m - split, samples + split,
                          loops);
        // Tinting comes before blending because it must scale the samples alone, not the target's
        // pixels.
        if (tint != kUntinted) {
            scaleRow(samples, m, tint, loops);
        }
        blend(samples, dst + k, m, loops);
    }
}

// The span sampled, tinted and added or blended over in one pass, by the loops chosen.
template <bool kAdd>
void blendNearestSpan(const NearestWalk& walk, int n, std::uint32_t tint, std::uint32_t* dst,
                      SimdChoice loops) {
    if (n <= 0) {
        return;
    }
#if defined(BULWARK_GATHER)
    // A restart at or past n leaves the second part no pixels, so the cheaper one-part loop
    // serves; at 0 or below, the whole span belongs to the second part.
    const bool joined = walk.restart < n, tinted = tint != kUntinted;
    // Widest first: Fastest drops to the AVX2 test on a CPU without AVX-512, while UpToSse2 and
    // Portable fail both tests and reach spanChunked.
    if (runsAvx512(loops)) {
        loopFor<Avx512Loops<kAdd>>(joined, tinted)(walk, n, tint, dst);
        return;
    }
    if (runsAvx2(loops)) {
        loopFor<Avx2Loops<kAdd>>(joined, tinted)(walk, n, tint, dst);
        return;
    }
#endif
    spanChunked(walk, n, tint, dst, kAdd ? addRow : overRow, loops);
}

} // namespace

// Needs maxU and maxV of at least 0, the last column and row that may be read, and room for n
// words in `out`; an n of 0 or less writes nothing.
void sampleNearestSpan(const std::uint32_t* texels, int stride, int maxU, int maxV, std::int32_t u,
                       std::int32_t v, std::int32_t du, std::int32_t dv, int n, std::uint32_t* out,
                       SimdChoice loops) {
    int k = 0;
#if defined(BULWARK_GATHER)
    if (runsAvx2(loops)) {
        k = sampleAvx2(texels, stride, maxU, maxV, u, v, du, dv, n, out);
        // Moves the start to pixel k, where the AVX2 loop stopped; the wrapping arithmetic gives
        // exactly the value its lanes would have reached.
        u = plus(u, times(du, k));
        v = plus(v, times(dv, k));
    }
#else
    (void)loops;
#endif
    for (; k < n; ++k, u = plus(u, du), v = plus(v, dv)) {
        // The same rounding down and clamping as in sampleAvx2, so a pixel gets the same texel
        // whichever loop reaches it. With u = 1.5 and du = 0.5, successive pixels read columns 1,
        // 2, 2, 3.
        int tu = std::clamp(u >> 16, 0, maxU), tv = std::clamp(v >> 16, 0, maxV);
        out[k] = texels[tv * stride + tu];
    }
}

// `walk` is taken as const and not advanced, so a caller that goes on along the row has to set new
// start values itself.
void overNearestSpan(const NearestWalk& walk, int n, std::uint32_t tint, std::uint32_t* dst,
                     SimdChoice loops) {
    blendNearestSpan<false>(walk, n, tint, dst, loops);
}

void addNearestSpan(const NearestWalk& walk, int n, std::uint32_t tint, std::uint32_t* dst,
                    SimdChoice loops) {
    blendNearestSpan<true>(walk, n, tint, dst, loops);
}

} // namespace eng::soft
