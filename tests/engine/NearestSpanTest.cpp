#include "engine/backend/soft/NearestSpan.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// at any direction and length.
TEST(NearestSpanTest, EachPixelTakesTheTexelUnderItClampedAtTheEdges) {
    constexpr int kW = 13, kH = 11, kStride = 16; // a frame in a wider sheet
    std::vector<uint32_t> sheet(kStride * kH);
    for (size_t i = 0; i < sheet.size(); ++i) {
        sheet[i] = static_cast<uint32_t>(i) * 2654435761u;
    }
    for (const Span& s : kSpans) {
        auto fixed = [](double t) { return static_cast<int32_t>(t * 65536); };
        std::vector<uint32_t> out(static_cast<size_t>(s.n) + 1, 0xDEADBEEFu);
        sampleNearestSpan(sheet.data(), kStride, kW - 1, kH - 1, fixed(s.u), fixed(s.v),
                          fixed(s.du), fixed(s.dv), s.n, out.data());
        for (int k = 0; k < s.n; ++k) {
            const int32_t u = fixed(s.u) + k * fixed(s.du), v = fixed(s.v) + k * fixed(s.dv);
            const int tu = std::clamp(u >> 16, 0, kW - 1), tv = std::clamp(v >> 16, 0, kH - 1);
            ASSERT_EQ(out[k], sheet[tv * kStride + tu])
                << "span " << &s - kSpans << ", pixel " << k;
        }
        EXPECT_EQ(out[s.n], 0xDEADBEEFu) << "span " << &s - kSpans << " wrote past its end";
    }
}
