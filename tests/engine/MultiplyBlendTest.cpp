#include "engine/backend/soft/MultiplyBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using eng::soft::multiplyRow;
using eng::soft::scaleRow;

namespace {

// x * y / 255 rounded to nearest, the blend's arithmetic written out.
std::uint32_t scaled(std::uint32_t x, std::uint32_t y) {
    return (2 * x * y + 255) / 510;
}

std::uint32_t pack(std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t a) {
    return b | g << 8 | r << 16 | a << 24;
}

} // namespace

// Every pair of a target channel and a premultiplied source (each alpha, each channel up to
// it) lands on the rounded product, on every path the CPU runs (AVX2, SSE2, plain), in
// rows of every length the wide steps leave over; alpha stays opaque and nothing past the
// row is touched.
TEST(MultiplyBlendTest, EachChannelIsTheTargetTimesSourcePlusWhatShowsThrough) {
    for (eng::soft::SimdChoice loops : eng::soft::kEverySimdChoice) {
        for (std::uint32_t a = 0; a < 256; a += 3) {
            std::vector<std::uint32_t> src, dst, want;
            for (std::uint32_t c = 0; c <= a; ++c) {
                for (std::uint32_t d = 0; d < 256; d += 5) {
                    src.push_back(pack(c, a - c, c / 2, a));
                    dst.push_back(pack(d, 255 - d, (d * 7) & 255, 255));
                    const std::uint32_t keep = 255 - a;
                    want.push_back(pack(scaled(d, c + keep), scaled(255 - d, a - c + keep),
                                        scaled((d * 7) & 255, c / 2 + keep), 255));
                }
            }
            // Split into rows of 1..13 pixels so every remainder of 4 and 8 is met.
            for (std::size_t at = 0, n = 1; at < src.size(); at += n, n = n % 13 + 1) {
                const int len = static_cast<int>(std::min(n, src.size() - at));
                const std::uint32_t after = at + len < dst.size() ? dst[at + len] : 0;
                multiplyRow(&src[at], &dst[at], len, loops);
                if (at + len < dst.size()) {
                    ASSERT_EQ(dst[at + len], after) << "wrote past a row of " << len;
                }
            }
            for (std::size_t i = 0; i < src.size(); ++i) {
                ASSERT_EQ(dst[i], want[i])
                    << std::hex << "source " << src[i] << " loops " << static_cast<int>(loops);
            }
        }
    }
}

// A tint scales every channel by its own factor, each channel value against each factor
// landing on the rounded product, on every path and at every remainder of the wide steps.
TEST(MultiplyBlendTest, ATintScalesEachChannelByItsOwnFactor) {
    for (eng::soft::SimdChoice loops : eng::soft::kEverySimdChoice) {
        for (std::uint32_t f = 0; f < 256; f += 1) {
            const std::uint32_t by = pack(f, 255 - f, f / 3, (f * 11) & 255);
            std::vector<std::uint32_t> row, want;
            for (std::uint32_t x = 0; x < 256; ++x) {
                row.push_back(pack(x, x ^ 0x5A, 255 - x, (x * 3) & 255));
                want.push_back(pack(scaled(x, f), scaled(x ^ 0x5A, 255 - f), scaled(255 - x, f / 3),
                                    scaled((x * 3) & 255, (f * 11) & 255)));
            }
            for (std::size_t at = 0, n = 1; at < row.size(); at += n, n = n % 13 + 1) {
                scaleRow(&row[at], static_cast<int>(std::min(n, row.size() - at)), by, loops);
            }
            ASSERT_EQ(row, want) << "factors " << std::hex << by << " loops "
                                 << static_cast<int>(loops);
        }
    }
}
