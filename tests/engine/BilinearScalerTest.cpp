/*
 * Draws one frame of a generated atlas through BilinearScaler and judges the pixels in two ways.
 * The first test compares them with pixman, used as the reference, and allows a small rounding
 * difference; the second compares the scaler's two paths with each other and allows none. Both
 * walk the same table of cases and build their axes with the same helper, so scaler and reference
 * work from identical fixed-point steps and offsets. Channels are packed as alpha, red, green,
 * blue from the top byte down, and the tint is premultiplied before either side sees it.
 */
#include "engine/backend/soft/BilinearScaler.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using eng::soft::BilinearScaler;
using eng::soft::ScaleAxis;

namespace {

// An atlas of opaque green around one frame whose texels hold no green: a sample that reaches
// past the frame's edges shows green.
constexpr int kAtlasW = 40, kAtlasH = 30, kFrameX = 7, kFrameY = 5, kFrameW = 21, kFrameH = 11;

std::vector<uint32_t> atlas() {
    std::vector<uint32_t> px(kAtlasW * kAtlasH, 0xFF00FF00u);
    for (int y = 0; y < kFrameH; ++y) {
        for (int x = 0; x < kFrameW; ++x) {
            // Clear, opaque and translucent texels; channels premultiplied.
            uint32_t a = (x * 53 + y * 97) % 5 == 0 ? 0 : (x + y) % 3 == 0 ? 255 : 40 + 13 * x;
            uint32_t r = a * ((x * 31) % 256) / 255, b = a * ((y * 23 + 7) % 256) / 255;
            px[(kFrameY + y) * kAtlasW + kFrameX + x] = a << 24 | r << 16 | b;
        }
    }
    return px;
}

struct Case {
    double kx, ky; // texels per pixel
    bool flipX, flipY;
    int firstX, firstY, w, h; // the pixels drawn, in the scaled rectangle
    uint8_t r, g, b, a;       // tint, straight
};

constexpr Case kCases[] = {
    {1 / 1.5, 1 / 1.5, false, false, 0, 0, 20, 17, 255, 255, 255, 255},
    {1 / 0.8, 1 / 0.8, false, false, 0, 0, 11, 9, 255, 255, 255, 255},
    {1 / 0.6, 1 / 0.6, true, false, 0, 0, 8, 7, 255, 255, 255, 128},
    {1 / 3.0, 1 / 2.0, false, true, 0, 0, 39, 22, 255, 160, 96, 200},
    {1 / 0.5, 1 / 1.25, true, true, 1, 2, 5, 11, 255, 255, 255, 255},
    {1 / 2.3, 1 / 0.37, false, false, 3, 1, 23, 3, 90, 200, 255, 255},
    {1 / 1.7, 1 / 1.7, false, false, 9, 6, 3, 5, 255, 255, 255, 255},
    {1 / 4.0, 1 / 4.0, true, false, 2, 40, 50, 4, 255, 255, 255, 255},
    {1 / 1.1, 1 / 1.9, false, false, 0, 0, 1, 2, 255, 255, 255, 255},
    {1 / 0.8, 1 / 0.7, false, false, 0, 0, 17, 6, 255, 255, 255, 255},
    {1 / 0.9, 1 / 1.3, true, false, 0, 0, 19, 9, 255, 160, 96, 200},
};

// Adding 127 rounds to the nearest value instead of down. A channel of 160 at alpha 200 gives
// (32000 + 127) / 255 = 125.
uint8_t premultiply(uint8_t v, uint8_t a) {
    return static_cast<uint8_t>((v * a + 127) / 255);
}

// A mirrored axis starts at the far edge and steps backwards, so position p reads texel position
// texels - k * p. With k = 2 and 21 texels, the centre of pixel 1 reads 21 - 2 * 1.5 = 18. Steps
// are 16.16 fixed point.
ScaleAxis axis(double k, bool flip, int first, int texels) {
    return {pixman_double_to_fixed(flip ? -k : k), pixman_int_to_fixed(flip ? texels : 0), first,
            texels};
}

// What pixman draws for the case: the frame sampled bilinear (clamped at its edges), tinted,
// into `out`, then composited by `op` onto `under` (when op is not SRC).
std::vector<uint32_t> pixmanDraws(std::vector<uint32_t>& px, const Case& c, pixman_op_t op,
                                  std::vector<uint32_t> under) {
    // The image covers just the frame but keeps the atlas's row length in bytes, so the PAD repeat
    // clamps at the frame's edges and not at the atlas's.
    pixman_image_t* frame = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, kFrameW, kFrameH, px.data() + kFrameY * kAtlasW + kFrameX, kAtlasW * 4);
    pixman_image_set_repeat(frame, PIXMAN_REPEAT_PAD);
    pixman_image_set_filter(frame, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // The first pixel is 0 here because pixman gets it as the source position of the composite
    // call below; it is not part of the transform.
    ScaleAxis x = axis(c.kx, c.flipX, 0, kFrameW), y = axis(c.ky, c.flipY, 0, kFrameH);
    pixman_transform_t m;
    pixman_transform_init_identity(&m);
    m.matrix[0][0] = x.step;
    m.matrix[0][2] = x.offset;
    m.matrix[1][1] = y.step;
    m.matrix[1][2] = y.offset;
    pixman_image_set_transform(frame, &m);
    // Multiplying by 257 widens 8 bits to 16 exactly: 255 becomes 65535.
    pixman_color_t tint{static_cast<uint16_t>(premultiply(c.r, c.a) * 257),
                        static_cast<uint16_t>(premultiply(c.g, c.a) * 257),
                        static_cast<uint16_t>(premultiply(c.b, c.a) * 257),
                        static_cast<uint16_t>(c.a * 257)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&tint);
    // Makes each channel of the mask scale its own channel of the frame. Without it the mask's
    // alpha alone would scale all four and the tint's colour would be lost.
    pixman_image_set_component_alpha(solid, true);
    std::vector<uint32_t> sampled(static_cast<size_t>(c.w) * c.h);
    pixman_image_t* staged =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, c.w, c.h, sampled.data(), c.w * 4);
    // Sampling and tinting are stored at 8 bits per channel first; blending is a separate step on
    // that result.
    pixman_image_composite32(PIXMAN_OP_SRC, frame, solid, staged, c.firstX, c.firstY, 0, 0, 0, 0,
                             c.w, c.h);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, c.w, c.h, under.data(), c.w * 4);
    // For SRC the staged pixels are already the answer. Otherwise they are blended into this
    // function's own copy of the background, so the caller can reuse its own for the next blend.
    if (op != PIXMAN_OP_SRC) {
        pixman_image_composite32(op, staged, nullptr, target, 0, 0, 0, 0, 0, 0, c.w, c.h);
    }
    for (pixman_image_t* i : {frame, solid, staged, target}) {
        pixman_image_unref(i);
    }
    return op == PIXMAN_OP_SRC ? sampled : under;
}

// Compares channel by channel, so a borrow in one cannot hide in or spill into another. The loop
// is bounded by the first image, so both must have the same size.
int largestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            most = std::max(most, std::abs(static_cast<int>((a[i] >> shift) & 255) -
                                           static_cast<int>((b[i] >> shift) & 255)));
        }
    }
    return most;
}

} // namespace

// Every path (the CPU's fastest and the portable one), written, blended and added, within 2 of
// 255 of pixman's bilinear filter on scales up and down, mirrored, from inside the rectangle
// and past the frame's edges; and no sample takes in the atlas around the frame.
TEST(BilinearScalerTest, MatchesPixmansBilinearFilterAndStaysInsideTheFrame) {
    std::vector<uint32_t> px = atlas();
    const std::pair<BilinearScaler::Blend, pixman_op_t> blends[] = {
        {BilinearScaler::Blend::Replace, PIXMAN_OP_SRC},
        {BilinearScaler::Blend::Over, PIXMAN_OP_OVER},
        {BilinearScaler::Blend::Add, PIXMAN_OP_ADD}};
    for (bool portable : {false, true}) {
        BilinearScaler scaler(portable);
        for (const Case& c : kCases) {
            std::vector<uint32_t> under(static_cast<size_t>(c.w) * c.h);
            for (size_t i = 0; i < under.size(); ++i) {
                // Gives an opaque background that varies from pixel to pixel: the product is cut
                // to 32 bits and its upper 24 become the colour. Index 0 gives 0xFF000000, index 1
                // gives 0xFF9E3779.
                under[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u) >> 8;
            }
            const uint32_t tint = premultiply(c.b, c.a) | premultiply(c.g, c.a) << 8 |
                                  premultiply(c.r, c.a) << 16 | static_cast<uint32_t>(c.a) << 24;
            for (auto [blend, op] : blends) {
                // Each blend starts from a fresh copy, since the scaler draws in place.
                std::vector<uint32_t> mine = under;
                scaler.scale(px.data() + kFrameY * kAtlasW + kFrameX, kAtlasW,
                             axis(c.kx, c.flipX, c.firstX, kFrameW),
                             axis(c.ky, c.flipY, c.firstY, kFrameH), c.w, c.h, tint, mine.data(),
                             static_cast<size_t>(c.w), blend);
                const auto at = &c - kCases;
                EXPECT_LE(largestDifference(mine, pixmanDraws(px, c, op, under)), 2)
                    << "case " << at << (portable ? ", portable" : "") << ", blend "
                    << static_cast<int>(blend);
                // Checked for Replace alone, because the background has green of its own that Over
                // and Add may carry into the result.
                if (blend == BilinearScaler::Blend::Replace) {
                    for (uint32_t p : mine) {
                        ASSERT_EQ((p >> 8) & 255, 0u) << "case " << at << ": green from outside";
                    }
                }
            }
        }
    }
}

// The CPU's fastest path and the portable one give the same bits, every blend, every case;
// nothing beside the rows drawn (rows wider than the rectangle) is touched.
TEST(BilinearScalerTest, EveryPathGivesTheSameBitsAndWritesOnlyItsRows) {
    std::vector<uint32_t> px = atlas();
    constexpr int kMargin = 5;
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    for (const Case& c : kCases) {
        const size_t stride = static_cast<size_t>(c.w) + kMargin;
        const uint32_t tint = premultiply(c.b, c.a) | premultiply(c.g, c.a) << 8 |
                              premultiply(c.r, c.a) << 16 | static_cast<uint32_t>(c.a) << 24;
        for (auto blend : {BilinearScaler::Blend::Replace, BilinearScaler::Blend::Over,
                           BilinearScaler::Blend::Add}) {
            std::vector<uint32_t> drawn[2];
            for (bool portable : {false, true}) {
                std::vector<uint32_t> rows(stride * c.h, kUntouched);
                for (int y = 0; y < c.h; ++y) {
                    for (int x = 0; x < c.w; ++x) {
                        // Alpha is 128 here, unlike the opaque background of the other test, so
                        // blending also has to agree on a translucent destination. The colour term
                        // stays far below bit 24, at most 49 * 977 plus a small row number.
                        rows[y * stride + x] = 0x80000000u | static_cast<uint32_t>(x * 977 + y);
                    }
                }
                BilinearScaler(portable).scale(px.data() + kFrameY * kAtlasW + kFrameX, kAtlasW,
                                               axis(c.kx, c.flipX, c.firstX, kFrameW),
                                               axis(c.ky, c.flipY, c.firstY, kFrameH), c.w, c.h,
                                               tint, rows.data(), stride, blend);
                for (int y = 0; y < c.h; ++y) {
                    for (int x = c.w; x < static_cast<int>(stride); ++x) {
                        ASSERT_EQ(rows[y * stride + x], kUntouched)
                            << "case " << &c - kCases << ", row " << y << ", column " << x;
                    }
                }
                // The flag is the index: 0 holds the fastest path's rows, 1 the portable one's.
                drawn[portable] = std::move(rows);
            }
            EXPECT_EQ(drawn[0], drawn[1])
                << "case " << &c - kCases << ", blend " << static_cast<int>(blend);
        }
    }
}
