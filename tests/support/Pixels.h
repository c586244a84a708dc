#pragma once

#include "engine/Color.h"
#include "engine/Image.h"
#include "engine/Texture2D.h"

#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

namespace eng {
/// Prints a colour in test failure messages.
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a)
              << ")";
}
} // namespace eng

namespace bulwark::test {

/// True when every channel (alpha ignored) is within tolerance.
inline bool near(eng::Color4B a, eng::Color4B b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

/// A w x h texture whose pixel (x, y) (y from the top row) is pick(x, y); nearest filtering
/// so that pixel tests are exact. Needs a Headless fixture (the render device).
inline eng::Texture2D* makeTexture(int w, int h,
                                   const std::function<eng::Color4B(int, int)>& pick) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            eng::Color4B c = pick(x, y);
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return eng::Texture2D::createWithPixels(px.data(), w, h, eng::Texture2D::Filter::Nearest);
}

/// A texture of one colour.
inline eng::Texture2D* solidTexture(int w, int h, eng::Color4B c) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

inline constexpr eng::Color4B kRed{255, 0, 0, 255};
inline constexpr eng::Color4B kGreen{0, 255, 0, 255};
inline constexpr eng::Color4B kBlue{0, 0, 255, 255};
inline constexpr eng::Color4B kWhite{255, 255, 255, 255};
inline constexpr eng::Color4B kBlack{0, 0, 0, 255};

} // namespace bulwark::test
