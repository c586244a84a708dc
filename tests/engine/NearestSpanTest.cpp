#include "engine/backend/soft/NearestSpan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using eng::soft::sampleNearestSpan;

namespace {

struct Span {
    double u, v, du, dv; // texels
    int n;
};

// Turned both ways, running off every edge (clamped there), short and long (the CPU's wide
// steps and what is left over).
constexpr Span kSpans[] = {
    {0.5, 0.5, 1, 0, 9},          {-3.2, 2.5, 0.87, 0.5, 23}, {16.7, -2.1, -0.5, 0.87, 31},
    {3.3, 14.9, 0.7, -0.71, 17},  {5.5, 5.5, 0, 0, 3},        {2.1, 1.2, 1.37, 0.09, 40},
    {12.2, 12.9, -1.3, -1.1, 16}, {0.2, 0.2, 0.25, 0.25, 1},
};

} // namespace

// Every pixel of a span shows the texel its centre falls on, the picture's edge texel past it,
// at any direction and length, on the AVX2 loop and the plain one.
TEST(NearestSpanTest, EachPixelTakesTheTexelUnderItClampedAtTheEdges) {
    constexpr int kW = 13, kH = 11, kStride = 16; // a frame in a wider sheet
    std::vector<uint32_t> sheet(kStride * kH);
    for (size_t i = 0; i < sheet.size(); ++i) {
        sheet[i] = static_cast<uint32_t>(i) * 2654435761u;
    }
    for (eng::soft::SimdChoice loops : eng::soft::kEverySimdChoice) {
        for (const Span& s : kSpans) {
            auto fixed = [](double t) { return static_cast<int32_t>(t * 65536); };
            std::vector<uint32_t> out(static_cast<size_t>(s.n) + 1, 0xDEADBEEFu);
            sampleNearestSpan(sheet.data(), kStride, kW - 1, kH - 1, fixed(s.u), fixed(s.v),
                              fixed(s.du), fixed(s.dv), s.n, out.data(), loops);
            for (int k = 0; k < s.n; ++k) {
                const int32_t u = fixed(s.u) + k * fixed(s.du), v = fixed(s.v) + k * fixed(s.dv);
                const int tu = std::clamp(u >> 16, 0, kW - 1), tv = std::clamp(v >> 16, 0, kH - 1);
                ASSERT_EQ(out[k], sheet[tv * kStride + tu])
                    << "span " << &s - kSpans << ", pixel " << k << ", loops "
                    << static_cast<int>(loops);
            }
            EXPECT_EQ(out[s.n], 0xDEADBEEFu) << "span " << &s - kSpans << " wrote past its end";
        }
    }
}

namespace {

// The over blend of one channel, written out: s + d * (255 - a) / 255 rounded to nearest (it
// never falls on a half), held at 255.
std::uint32_t overChannel(std::uint32_t s, std::uint32_t d, std::uint32_t a) {
    return std::min(255u, s + (2 * d * (255 - a) + 255) / 510);
}

// The additive blend of one channel: s + d held at 255.
std::uint32_t addChannel(std::uint32_t s, std::uint32_t d, std::uint32_t) {
    return std::min(255u, s + d);
}

// Each one-pass span blend beside the blend of one channel it must give.
struct Operator {
    const char* name;
    void (*span)(const eng::soft::NearestWalk&, int, std::uint32_t, std::uint32_t*,
                 eng::soft::SimdChoice);
    std::uint32_t (*channel)(std::uint32_t s, std::uint32_t d, std::uint32_t a);
};

constexpr Operator kOperators[] = {{"over", eng::soft::overNearestSpan, overChannel},
                                   {"add", eng::soft::addNearestSpan, addChannel}};

std::uint32_t channel(std::uint32_t word, int k) {
    return (word >> (8 * k)) & 255;
}

// A walk of the sheet below: start, step (texels) and where a second part starts again.
struct Walk {
    double u, v, du, dv;
    int n;
    int restart; // -1: one part
    double u2, v2;
};

// Along whole rows (groups of 8 and 16 wholly clear, wholly opaque, mixed), turned both ways off
// every edge, two parts joined at every offset within a group of eight, every length's remainder,
// long spans whose parts cross what is sampled at a time.
constexpr Walk kWalks[] = {
    {0.5, 1.5, 1, 0, 16, -1, 0, 0},
    {0.1, 2.5, 0.25, 0, 16, -1, 0, 0},
    {4.0, 6.5, 0.25, 0, 32, -1, 0, 0},
    {0.5, 3.5, 1, 0, 40, -1, 0, 0},
    {-2.5, 4.5, 0.87, 0.5, 23, -1, 0, 0},
    {16.7, -2.1, -0.5, 0.87, 31, -1, 0, 0},
    {3.3, 14.9, 0.7, -0.71, 17, -1, 0, 0},
    {5.5, 5.5, 0, 0, 3, -1, 0, 0},
    {0.2, 0.2, 0.25, 0.25, 1, -1, 0, 0},
    {1.1, 2.2, 0.9, 0.4, 29, 11, 11.3, 6.7},
    {12.9, 1.5, -0.8, 0.6, 24, 5, 8.8, 4.5},
    {0.5, 9.5, 1, -0.3, 9, 8, 8.5, 7.1},
    {2.5, 0.5, 0.6, 0.8, 38, 1, 3.2, 1.4},
    {7.5, 7.5, -0.9, -0.4, 13, 12, -3.1, 3.3},
    {0.5, 5.5, 1.2, 0.1, 8, 3, 4.2, 5.9},
    {4.5, 2.5, 0.5, 0.5, 20, 0, 4.5, 2.5},
    {0.5, 2.5, 0.13, 0.05, 100, 30, 3.1, 3.3},
    {0.2, 8.5, 0.12, -0.07, 90, 70, 8.4, 4.9},
};

// Premultiplied texels: the frame's first columns clear, the next opaque, the rest anything.
std::vector<uint32_t> sheetOfKinds(int w, int h, int stride) {
    std::vector<uint32_t> sheet(static_cast<size_t>(stride) * h, 0x12345678u);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t noise = static_cast<uint32_t>(y * stride + x) * 2654435761u;
            const uint32_t a = x < 4 ? 0 : x < 8 ? 255 : noise >> 24;
            uint32_t word = a << 24;
            for (int k = 0; k < 3; ++k) {
                word |= (channel(noise, k) * a / 255) << (8 * k);
            }
            sheet[static_cast<size_t>(y) * stride + x] = word;
        }
    }
    return sheet;
}

} // namespace

// Each pixel of a span becomes the texel under it (clamped at the picture's edges; a joined
// span's second part walking from its own start), tinted, blended over or added to the target,
// on every path the CPU runs (AVX-512, AVX2, the chunked SSE2 and plain ones); nothing past the
// span is touched.
TEST(NearestSpanTest, BlendsTheTintedTexelUnderEachPixelByItsOperator) {
    constexpr int kW = 13, kH = 11, kStride = 16;
    const std::vector<uint32_t> sheet = sheetOfKinds(kW, kH, kStride);
    auto fixed = [](double t) { return static_cast<int32_t>(std::lround(t * 65536)); };
    constexpr uint32_t kTints[] = {0xFFFFFFFFu, 0xA0A06040u, 0xFF4080C0u};
    using eng::soft::SimdChoice;
    for (const Operator& op : kOperators) {
        for (SimdChoice loops : eng::soft::kEverySimdChoice) {
            for (uint32_t tint : kTints) {
                for (const Walk& s : kWalks) {
                    eng::soft::NearestWalk walk;
                    walk.texels = sheet.data();
                    walk.stride = kStride;
                    walk.maxU = kW - 1;
                    walk.maxV = kH - 1;
                    walk.u = fixed(s.u), walk.v = fixed(s.v), walk.du = fixed(s.du);
                    walk.dv = fixed(s.dv);
                    if (s.restart >= 0) {
                        walk.restart = s.restart, walk.u2 = fixed(s.u2), walk.v2 = fixed(s.v2);
                    }
                    std::vector<uint32_t> target(static_cast<size_t>(s.n) + 9);
                    for (size_t i = 0; i < target.size(); ++i) {
                        target[i] = static_cast<uint32_t>(i + 1) * 0x9E3779B9u | 0xFF000000u;
                    }
                    std::vector<uint32_t> want = target;
                    for (int k = 0; k < s.n; ++k) {
                        const bool second = s.restart >= 0 && k >= s.restart;
                        const int j = second ? k - s.restart : k;
                        const int32_t u = (second ? walk.u2 : walk.u) + j * walk.du;
                        const int32_t v = (second ? walk.v2 : walk.v) + j * walk.dv;
                        const int tu = std::clamp(u >> 16, 0, kW - 1),
                                  tv = std::clamp(v >> 16, 0, kH - 1);
                        uint32_t texel = sheet[static_cast<size_t>(tv) * kStride + tu], tinted = 0;
                        for (int c = 0; c < 4; ++c) {
                            tinted |= (channel(texel, c) * channel(tint, c) + 127) / 255 << (8 * c);
                        }
                        uint32_t out = 0;
                        for (int c = 0; c < 4; ++c) {
                            out |= op.channel(channel(tinted, c), channel(want[k], c), tinted >> 24)
                                   << (8 * c);
                        }
                        want[k] = out;
                    }
                    op.span(walk, s.n, tint, target.data(), loops);
                    ASSERT_EQ(target, want)
                        << op.name << ", walk " << &s - kWalks << ", tint " << std::hex << tint
                        << ", loops " << static_cast<int>(loops);
                }
            }
        }
    }
}
