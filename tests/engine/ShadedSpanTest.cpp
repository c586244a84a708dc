#include "engine/backend/soft/ShadedSpan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using eng::soft::ShadedSpan;
using eng::soft::SimdChoice;

namespace {

constexpr int kW = 30, kH = 6; // the picture: wide enough for spans along a row of it
constexpr std::uint32_t kUntouched = 0x5A5A5A5Au;

std::int32_t fixed(double v) {
    return static_cast<std::int32_t>(v * 65536);
}

// round(x * y / 255), written out on its own.
std::uint32_t product(std::uint32_t x, std::uint32_t y) {
    return (2 * x * y + 255) / 510;
}

// Pixel k of the span, from the contract: attributes at + k * step, colour channels held to
// 0..255 and premultiplied, times the texel at the clamped position.
std::uint32_t expected(const ShadedSpan& s, const std::vector<std::uint32_t>* picture, int k) {
    auto whole = [&](int a, int hi) {
        std::int64_t v = (std::int64_t{s.at[a]} + std::int64_t{k} * s.step[a]) >> 16;
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, hi));
    };
    std::uint32_t a = whole(ShadedSpan::kA, 255);
    std::uint32_t c[3] = {product(whole(ShadedSpan::kB, 255), a),
                          product(whole(ShadedSpan::kG, 255), a),
                          product(whole(ShadedSpan::kR, 255), a)};
    if (picture) {
        std::uint32_t texel =
            (*picture)[whole(ShadedSpan::kV, kH - 1) * kW + whole(ShadedSpan::kU, kW - 1)];
        for (int i = 0; i < 3; ++i) {
            c[i] = product(c[i], (texel >> (8 * i)) & 255);
        }
        a = product(a, texel >> 24);
    }
    return a << 24 | c[2] << 16 | c[1] << 8 | c[0];
}

} // namespace

// Spans of every length the wide steps leave over, coloured alone and textured (turned, along a
// row of texels inside the picture and past its edges), with channels that leave 0..255, give
// every pixel the contract's colour on each choice of loops (AVX-512, AVX2, at most SSE2, the
// portable ones), and write nothing past the span.
TEST(ShadedSpanTest, EachPixelIsItsHeldColourPremultipliedTimesItsTexel) {
    std::mt19937 random(11);
    std::vector<std::uint32_t> picture(kW * kH);
    for (std::uint32_t& texel : picture) {
        std::uint32_t a = random() % 256;
        texel =
            a << 24 | (random() % (a + 1)) << 16 | (random() % (a + 1)) << 8 | (random() % (a + 1));
    }
    struct Case {
        const char* name;
        bool textured;
        ShadedSpan span;
    };
    // clang-format off
    const Case cases[] = {
        {"colour alone, channels leaving 0..255 both ways", false,
         {{fixed(-30), fixed(300), fixed(17.5), fixed(-5)},
          {fixed(9.3), fixed(-8.1), fixed(5.7), fixed(7.9)}}},
        {"turned, off the picture's edges", true,
         {{fixed(250), fixed(90), fixed(10), fixed(200), fixed(-3.2), fixed(7.5)},
          {fixed(-1.5), fixed(2.5), fixed(6), fixed(0.5), fixed(0.7), fixed(-0.4)}}},
        {"along a row of texels", true,
         {{fixed(255), fixed(128), fixed(64), fixed(255), fixed(2.5), fixed(3.25)},
          {fixed(-2), fixed(1), fixed(3), fixed(-1.5), 1 << 16, 0}}},
        {"along a row, from left of the picture", true,
         {{fixed(40), fixed(200), fixed(255), fixed(120), fixed(-4.5), fixed(1)},
          {fixed(4), fixed(0), fixed(-2), fixed(2.5), 1 << 16, 0}}},
        {"along a row below the picture", true,
         {{fixed(255), fixed(255), fixed(255), fixed(255), fixed(0), fixed(9.5)},
          {0, 0, 0, 0, 1 << 16, 0}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::vector<std::uint32_t>* texels = c.textured ? &picture : nullptr;
        for (SimdChoice choice : eng::soft::kEverySimdChoice) {
            for (int n = 1; n <= 40; ++n) {
                std::vector<std::uint32_t> out(static_cast<size_t>(n) + 16, kUntouched);
                eng::soft::shadeSpan(c.span, texels ? picture.data() : nullptr, kW, kW - 1, kH - 1,
                                     n, out.data(), choice);
                for (int k = 0; k < n + 16; ++k) {
                    std::uint32_t want = k < n ? expected(c.span, texels, k) : kUntouched;
                    ASSERT_EQ(out[k], want) << c.name << ", length " << n << ", pixel " << k
                                            << ", loops " << static_cast<int>(choice);
                }
            }
        }
    }
}

// Every channel value at every alpha is premultiplied with the contract's rounding, on each
// choice of loops: spans of 256 pixels whose red rises 0..255 and green falls, one span per alpha.
TEST(ShadedSpanTest, EveryChannelAtEveryAlphaIsRoundedToNearest) {
    for (SimdChoice choice : eng::soft::kEverySimdChoice) {
        for (int alpha = 0; alpha < 256; ++alpha) {
            const ShadedSpan span{{fixed(0.5), fixed(255.5), fixed(alpha / 2 + 0.5), fixed(alpha)},
                                  {1 << 16, -(1 << 16), 0, 0}};
            std::vector<std::uint32_t> out(256);
            eng::soft::shadeSpan(span, nullptr, 0, 0, 0, 256, out.data(), choice);
            for (int k = 0; k < 256; ++k) {
                ASSERT_EQ(out[k], expected(span, nullptr, k))
                    << "alpha " << alpha << ", pixel " << k << ", loops "
                    << static_cast<int>(choice);
            }
        }
    }
}

// A span starts at each attribute's value at its first pixel in 16.16 fixed point, rounded to
// nearest with halves up, negative values and exact halves included.
TEST(ShadedSpanTest, ASpanStartsAtEachAttributeRoundedToNearest) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> anywhere(-300, 300), slope(-5, 5);
    for (int round = 0; round < 200; ++round) {
        eng::soft::ShadePlanes planes;
        for (int k = 0; k < ShadedSpan::kCount; ++k) {
            // Every fourth round, values that fall on halves of 1/65536 exactly.
            const bool onHalves = round % 4 == 0;
            planes.at0[k] = onHalves ? (static_cast<int>(random() % 20001) - 10000 + 0.5) / 65536
                                     : anywhere(random);
            planes.ddx[k] = onHalves ? 0 : slope(random);
            planes.ddy[k] = onHalves ? 0 : slope(random);
        }
        const double x = anywhere(random), y = anywhere(random);
        ShadedSpan span{};
        eng::soft::startSpan(planes, x, y, span);
        for (int k = 0; k < ShadedSpan::kCount; ++k) {
            double value = planes.at0[k] + planes.ddx[k] * x + planes.ddy[k] * y;
            auto want = static_cast<std::int32_t>(std::floor(value * 65536 + 0.5));
            ASSERT_EQ(span.at[k], want) << "round " << round << ", attribute " << k;
        }
    }
}
