#include "engine/backend/soft/BilinearScaler.h"

#include "engine/backend/soft/CpuFeatures.h"

#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define BULWARK_AVX2 1
#define BULWARK_AVX2_FUNCTION __attribute__((target("avx2")))
// A lambda inside an AVX2 function: inlined always (called, it would pass vectors in memory).
#define BULWARK_AVX2_LAMBDA __attribute__((target("avx2"), always_inline))
#define BULWARK_INLINE inline __attribute__((always_inline))
#else
#define BULWARK_INLINE inline
#endif

namespace eng::soft {

namespace {

constexpr int kWeightBits = 7; // as pixman's bilinear filter: weights 0..128
constexpr int kOne = 1 << kWeightBits;

using Blend = BilinearScaler::Blend;

// The sample position of output pixel 0, half a texel back (the filter reads the texels on
// either side of it), rounded as pixman's transform rounds it; pixel i's is i steps further.
std::int64_t firstSample(const ScaleAxis& a) {
    const std::int64_t centre = (static_cast<std::int64_t>(a.first) << 16) + 0x8000;
    const std::int64_t sum =
        static_cast<std::int64_t>(a.step) * centre + (static_cast<std::int64_t>(a.offset) << 16);
    return ((sum + 0x8000) >> 16) - 0x8000;
}

int texelOf(std::int64_t position) {
    return static_cast<int>(position >> 16);
}

int weightOf(std::int64_t position) {
    return static_cast<int>(position >> (16 - kWeightBits)) & (kOne - 1);
}

// pixman's rounded x * y / 255 for 8-bit values.
unsigned multiply255(unsigned x, unsigned y) {
    unsigned t = x * y + 0x80;
    return (t + (t >> 8)) >> 8;
}

// What one pass over a row needs: the blended texels (16-bit channels, B G R A), each output
// column's offset into them (its left texel; the right one follows) and its two weights.
struct RowJob {
    const std::uint16_t* row;
    const std::int32_t* left;
    const std::uint16_t* weights; // 8 a column (weightsOf), the left texel's 4 times, the right's
    std::uint32_t tint;
    bool tinted;
    Blend blend;
};

// Where column i's 8 weights lie: in groups of four columns ordered i, i+2, i+1, i+3, so that
// the AVX2 pass loads the weights of pixels i, i+2 and of i+1, i+3 in one load each.
std::size_t weightsOf(std::size_t i) {
    constexpr std::size_t kSlot[4] = {0, 2, 1, 3};
    return 8 * ((i & ~std::size_t{3}) + kSlot[i & 3]);
}

// Blends texels [c, count) of two rows by weight `below` (of kOne) of the second, rounded to
// 8 bits, into 16-bit channels.
void blendRowsScalar(const std::uint32_t* above, const std::uint32_t* beneath, int c, int count,
                     int below, std::uint16_t* out) {
    for (; c < count; ++c) {
        for (int ch = 0; ch < 4; ++ch) {
            unsigned a = (above[c] >> (8 * ch)) & 255, b = (beneath[c] >> (8 * ch)) & 255;
            out[4 * c + ch] = static_cast<std::uint16_t>(
                (a * (kOne - below) + b * below + kOne / 2) >> kWeightBits);
        }
    }
}

// Output pixels [i, w) of a row onto `to`.
void sampleRowScalar(const RowJob& job, int i, int w, std::uint32_t* to) {
    for (; i < w; ++i) {
        const std::uint16_t* left = job.row + job.left[i];
        const std::uint16_t* weights = job.weights + weightsOf(static_cast<std::size_t>(i));
        const unsigned wl = weights[0], wr = weights[4];
        unsigned v[4];
        for (int ch = 0; ch < 4; ++ch) {
            v[ch] = (left[ch] * wl + left[4 + ch] * wr) >> kWeightBits;
            if (job.tinted) {
                v[ch] = multiply255(v[ch], (job.tint >> (8 * ch)) & 255);
            }
        }
        std::uint32_t pixel = 0;
        for (int ch = 0; ch < 4; ++ch) {
            unsigned under = (to[i] >> (8 * ch)) & 255;
            unsigned mixed = job.blend == Blend::Replace ? v[ch]
                             : job.blend == Blend::Add   ? under + v[ch]
                                                         : multiply255(under, 255 - v[3]) + v[ch];
            pixel |= std::min(mixed, 255u) << (8 * ch);
        }
        to[i] = pixel;
    }
}

#if defined(__SSE2__)
int blendRowsSse2(const std::uint32_t* above, const std::uint32_t* beneath, int count, int below,
                  std::uint16_t* out) {
    const __m128i wa = _mm_set1_epi16(static_cast<short>(kOne - below));
    const __m128i wb = _mm_set1_epi16(static_cast<short>(below));
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(kOne / 2);
    auto mix = [&](__m128i a, __m128i b) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)), half),
            kWeightBits);
    };
    if (count < 4) {
        return 0;
    }
    // The last four texels again where count is no multiple of 4: the same values twice.
    for (int next = 0; next < count; next += 4) {
        const int c = std::min(next, count - 4);
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + c));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(beneath + c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * c),
                         mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * c + 8),
                         mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
    }
    return count;
}

// Two pixels (8 channels of 16 bits; only the first when `two` is false), tinted, onto `at`.
BULWARK_INLINE void putSse2(const RowJob& job, __m128i v, std::uint32_t* at, bool two) {
    const __m128i zero = _mm_setzero_si128();
    if (job.tinted) {
        const __m128i tints = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(job.tint)), zero);
        v = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(v, tints), _mm_set1_epi16(0x80)),
                            _mm_set1_epi16(0x0101));
    }
    __m128i bytes;
    if (job.blend == Blend::Replace) {
        bytes = _mm_packus_epi16(v, v);
    } else {
        __m128i under = two ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at))
                            : _mm_cvtsi32_si128(static_cast<int>(*at));
        if (job.blend == Blend::Add) {
            bytes = _mm_adds_epu8(_mm_packus_epi16(v, v), under);
        } else {
            __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(alpha, zero)) == 0xFFFF) {
                return; // clear samples change nothing
            }
            __m128i kept = _mm_mulhi_epu16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(under, zero),
                                              _mm_sub_epi16(_mm_set1_epi16(0xFF), alpha)),
                              _mm_set1_epi16(0x80)),
                _mm_set1_epi16(0x0101));
            bytes = _mm_packus_epi16(_mm_add_epi16(kept, v), zero);
        }
    }
    if (two) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), bytes);
    } else {
        *at = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
    }
}

// Column i's texel pair times its weights: the left product in the low half, the right's high.
BULWARK_INLINE __m128i weighedSse2(const RowJob& job, int i) {
    return _mm_mullo_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(job.row + job.left[i])),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                               job.weights + weightsOf(static_cast<std::size_t>(i)))));
}

// Output pixels [i, w); returns w.
int sampleRowSse2(const RowJob& job, int i, int w, std::uint32_t* to) {
    for (; i + 2 <= w; i += 2) {
        __m128i a = weighedSse2(job, i), b = weighedSse2(job, i + 1);
        __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
        putSse2(job, _mm_srli_epi16(sum, kWeightBits), to + i, true);
    }
    if (i < w) {
        __m128i a = weighedSse2(job, i);
        __m128i sum = _mm_add_epi16(a, _mm_unpackhi_epi64(a, a));
        putSse2(job, _mm_srli_epi16(sum, kWeightBits), to + i, false);
        ++i;
    }
    return i;
}
#endif

#if defined(BULWARK_AVX2)
BULWARK_AVX2_FUNCTION BULWARK_INLINE __m256i load8(const std::uint32_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

BULWARK_AVX2_FUNCTION BULWARK_INLINE void store16(std::uint16_t* at, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}

// Eight texels at a time: the two rows' bytes side by side times the two weights, summed by
// the CPU's byte multiply-add (both weights fit a signed byte once `below` is 1 .. 127; at 0
// the first row is taken as it is, which is what the blend gives).
BULWARK_AVX2_FUNCTION int blendRowsAvx2(const std::uint32_t* above, const std::uint32_t* beneath,
                                        int count, int below, std::uint16_t* out) {
    if (count < 8) {
        return 0;
    }
    const __m256i zero = _mm256_setzero_si256();
    // The last eight texels again where count is no multiple of 8: the same values twice.
    if (below == 0) {
        for (int next = 0; next < count; next += 8) {
            const int c = std::min(next, count - 8);
            const __m256i a = _mm256_permute4x64_epi64(load8(above + c), 0xD8);
            store16(out + 4 * c, _mm256_unpacklo_epi8(a, zero));
            store16(out + 4 * c + 16, _mm256_unpackhi_epi8(a, zero));
        }
        return count;
    }
    const __m256i weights = _mm256_set1_epi16(static_cast<short>((below << 8) | (kOne - below)));
    const __m256i half = _mm256_set1_epi16(kOne / 2);
    auto mix = [&](__m256i pairs) BULWARK_AVX2_LAMBDA {
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(pairs, weights), half),
                                 kWeightBits);
    };
    for (int next = 0; next < count; next += 8) {
        const int c = std::min(next, count - 8);
        // Texels 0-3 in the low half and 4-7 in the high one, so that unpacking (within each
        // half) gives texels 0, 1 | 2, 3 and 4, 5 | 6, 7.
        const __m256i a = _mm256_permute4x64_epi64(load8(above + c), 0xD8);
        const __m256i b = _mm256_permute4x64_epi64(load8(beneath + c), 0xD8);
        store16(out + 4 * c, mix(_mm256_unpacklo_epi8(a, b)));
        store16(out + 4 * c + 16, mix(_mm256_unpackhi_epi8(a, b)));
    }
    return count;
}

// Columns i and k: [pair i | pair k] times [weights i | weights k], the weights at `weights`.
BULWARK_AVX2_FUNCTION BULWARK_INLINE __m256i weighedAvx2(const std::uint16_t* row,
                                                         const std::int32_t* left,
                                                         const std::uint16_t* weights, int i,
                                                         int k) {
    auto load = [](const std::uint16_t* at) BULWARK_AVX2_LAMBDA {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    __m256i pairs = _mm256_inserti128_si256(_mm256_castsi128_si256(load(row + left[i])),
                                            load(row + left[k]), 1);
    return _mm256_mullo_epi16(pairs, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)));
}

// Four pixels at a time, the last one to three through masked loads and stores (the columns
// are padded to a multiple of four); returns how many it did: all.
BULWARK_AVX2_FUNCTION int sampleRowAvx2(const RowJob& job, int w, std::uint32_t* to) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tints = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(job.tint)));
    const __m256i round = _mm256_set1_epi16(0x80), by257 = _mm256_set1_epi16(0x0101);
    const __m256i full = _mm256_set1_epi16(0xFF);
    auto times = [&](__m256i a, __m256i b) BULWARK_AVX2_LAMBDA {
        return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(a, b), round), by257);
    };
    // Held apart from the job: the stores to `to` could otherwise alias it.
    const std::uint16_t *row = job.row, *weights = job.weights;
    const std::int32_t* left = job.left;
    const bool tinted = job.tinted;
    const Blend blend = job.blend;
    // Pixels i .. i + 3 (lanes: i, i+1 | i+2, i+3); when not `whole`, those left of w.
    auto group = [&](int i, bool whole) BULWARK_AVX2_LAMBDA {
        const __m128i inside = _mm_cmpgt_epi32(_mm_set1_epi32(w - i), _mm_setr_epi32(0, 1, 2, 3));
        __m256i a = weighedAvx2(row, left, weights + 8 * i, i, i + 2);
        __m256i b = weighedAvx2(row, left, weights + 8 * i + 16, i + 1, i + 3);
        __m256i v = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b)),
            kWeightBits);
        if (tinted) {
            v = times(v, tints);
        }
        __m128i* at = reinterpret_cast<__m128i*>(to + i);
        auto under = [&]() BULWARK_AVX2_LAMBDA {
            return _mm256_cvtepu8_epi16(
                whole ? _mm_loadu_si128(at)
                      : _mm_maskload_epi32(reinterpret_cast<int*>(at), inside));
        };
        if (blend == Blend::Add) {
            v = _mm256_add_epi16(v, under());
        } else if (blend == Blend::Over) {
            __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(alpha, zero)) == -1) {
                return; // clear samples change nothing
            }
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(alpha, full)) != -1) { // else: covered
                v = _mm256_add_epi16(v, times(under(), _mm256_sub_epi16(full, alpha)));
            }
        }
        const __m128i bytes =
            _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08));
        if (whole) {
            _mm_storeu_si128(at, bytes);
        } else {
            _mm_maskstore_epi32(reinterpret_cast<int*>(at), inside, bytes);
        }
    };
    int i = 0;
    for (; i + 4 <= w; i += 4) {
        group(i, true);
    }
    if (i < w) {
        group(i, false);
    }
    return w;
}

#endif

void blendRows(const std::uint32_t* above, const std::uint32_t* beneath, int count, int below,
               std::uint16_t* out, bool portable) {
    int c = 0;
    if (!portable) {
#if defined(BULWARK_AVX2)
        c = cpuHasAvx2() ? blendRowsAvx2(above, beneath, count, below, out) : 0;
#endif
#if defined(__SSE2__)
        c = c > 0 ? c : blendRowsSse2(above, beneath, count, below, out);
#endif
    }
    blendRowsScalar(above, beneath, c, count, below, out);
}

void sampleRow(const RowJob& job, int w, std::uint32_t* to, bool portable) {
    int i = 0;
    if (!portable) {
#if defined(BULWARK_AVX2)
        i = cpuHasAvx2() ? sampleRowAvx2(job, w, to) : 0;
#endif
#if defined(__SSE2__)
        i = sampleRowSse2(job, i, w, to);
#endif
    }
    sampleRowScalar(job, i, w, to);
}

} // namespace

void BilinearScaler::scale(const std::uint32_t* texels, std::size_t stride, const ScaleAxis& x,
                           const ScaleAxis& y, int w, int h, std::uint32_t tint, std::uint32_t* out,
                           std::size_t outStride, Blend blend) {
    if (w <= 0 || h <= 0 || x.texels <= 0 || y.texels <= 0) {
        return;
    }
    const auto columns = static_cast<std::size_t>(w);
    const std::size_t padded = (columns + 3) & ~std::size_t{3}; // for the AVX2 loop's last group
    left_.resize(padded);
    weights_.resize(padded * 8);
    int lo = x.texels, hi = 0;
    std::int64_t px = firstSample(x);
    for (std::size_t i = 0; i < columns; ++i, px += x.step) {
        const int whole = texelOf(px), left = std::clamp(whole, 0, x.texels - 1);
        // Clamped at an edge, the column takes its one texel whole.
        const bool edge = whole < 0 || whole + 1 > x.texels - 1;
        const auto right = static_cast<std::uint16_t>(edge ? 0 : weightOf(px));
        left_[i] = left;
        std::fill_n(&weights_[weightsOf(i)], 4, static_cast<std::uint16_t>(kOne - right));
        std::fill_n(&weights_[weightsOf(i) + 4], 4, right);
        lo = std::min(lo, left);
        hi = std::max(hi, left);
    }
    std::fill(left_.begin() + static_cast<std::ptrdiff_t>(columns), left_.end(), lo);
    for (std::size_t i = columns; i < padded; ++i) {
        std::fill_n(&weights_[weightsOf(i)], 8, std::uint16_t{0});
    }
    for (std::int32_t& left : left_) {
        left = 4 * (left - lo);
    }
    // The texels read, and one more: a column's right texel is read even at weight 0.
    const int count = std::min(hi + 2, x.texels) - lo;
    blended_.assign(static_cast<std::size_t>(hi - lo + 2) * 4, 0);
    const RowJob job{blended_.data(),     left_.data(), weights_.data(), tint,
                     tint != 0xFFFFFFFFu, blend};
    std::int64_t py = firstSample(y);
    for (int j = 0; j < h; ++j, py += y.step) {
        const int whole = texelOf(py);
        const int top = std::clamp(whole, 0, y.texels - 1);
        const int bottom = std::clamp(whole + 1, 0, y.texels - 1);
        blendRows(texels + static_cast<std::size_t>(top) * stride + lo,
                  texels + static_cast<std::size_t>(bottom) * stride + lo, count, weightOf(py),
                  blended_.data(), portable_);
        sampleRow(job, w, out + static_cast<std::size_t>(j) * outStride, portable_);
    }
}

} // namespace eng::soft
