#include "engine/backend/soft/AddBlend.h"
#include "engine/backend/soft/OverBlend.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Premultiplied pixels: clear, opaque and in between, in runs so that whole wide groups of
// each kind occur as well as mixed ones.
std::vector<std::uint32_t> premultipliedRow(std::mt19937& random, int n, bool opaque) {
    std::vector<std::uint32_t> row;
    std::uniform_int_distribution<int> byte(0, 255), run(1, 12);
    while (static_cast<int>(row.size()) < n) {
        const int kind = byte(random) % 3, length = run(random);
        for (int k = 0; k < length; ++k) {
            std::uint32_t a = opaque || kind == 1 ? 255 : kind == 0 ? 0 : byte(random);
            std::uint32_t word = a << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                word |= static_cast<std::uint32_t>(byte(random)) * a / 255 << shift;
            }
            row.push_back(word);
        }
    }
    row.resize(static_cast<size_t>(n));
    return row;
}

} // namespace

// Rows of every length the wide steps leave over, onto opaque and translucent targets, come
// out as pixman's own over and add blends of them, to the bit, on every path the CPU runs (AVX2,
// SSE2, plain); nothing past the row is touched.
TEST(RowBlendTest, MatchesPixmansBlendsToTheBit) {
    struct Blend {
        const char* name;
        pixman_op_t op;
        void (*row)(const std::uint32_t*, std::uint32_t*, int, eng::soft::SimdChoice);
    };
    const Blend blends[] = {{"over", PIXMAN_OP_OVER, eng::soft::overRow},
                            {"add", PIXMAN_OP_ADD, eng::soft::addRow}};
    std::mt19937 random(7);
    for (const Blend& blend : blends) {
        for (eng::soft::SimdChoice loops : eng::soft::kEverySimdChoice) {
            for (int n = 1; n <= 41; ++n) {
                for (bool opaqueTarget : {true, false}) {
                    std::vector<std::uint32_t> src = premultipliedRow(random, n, false);
                    std::vector<std::uint32_t> dst = premultipliedRow(random, n + 1, opaqueTarget);
                    std::vector<std::uint32_t> want = dst;
                    pixman_image_t* s =
                        pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, src.data(), n * 4);
                    pixman_image_t* d =
                        pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, want.data(), (n + 1) * 4);
                    pixman_image_composite32(blend.op, s, nullptr, d, 0, 0, 0, 0, 0, 0, n, 1);
                    pixman_image_unref(s);
                    pixman_image_unref(d);
                    blend.row(src.data(), dst.data(), n, loops);
                    ASSERT_EQ(dst, want)
                        << blend.name << ", length " << n << ", loops " << static_cast<int>(loops);
                }
            }
        }
    }
}
