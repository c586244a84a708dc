#pragma once

#include "engine/Image.h"

#include <algorithm>
#include <cstdlib>

namespace bulwark::test {

/// How two frames of one size differ: the pixels with a colour channel (alpha ignored) off by
/// more than the tolerance, and a picture of them.
struct PixelDiff {
    long differing = 0; ///< pixels beyond the tolerance
    long total = 0;     ///< pixels compared (0 when the sizes differ)
    /// The reference dimmed to a quarter, with every differing pixel in red (brighter the
    /// larger the difference): where to look.
    eng::Image picture;

    /// The share of differing pixels, 0..1 (1 when the sizes differ).
    double share() const { return total == 0 ? 1.0 : static_cast<double>(differing) / total; }
};

/// Compares `got` with `want` channel by channel.
inline PixelDiff comparePixels(const eng::Image& want, const eng::Image& got, int tolerance) {
    PixelDiff d;
    if (want.width != got.width || want.height != got.height || !want.valid()) {
        return d;
    }
    d.total = static_cast<long>(want.width) * want.height;
    d.picture = want;
    for (long i = 0; i < d.total; ++i) {
        const uint8_t* a = &want.rgba[static_cast<size_t>(i) * 4];
        const uint8_t* b = &got.rgba[static_cast<size_t>(i) * 4];
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            worst = std::max(worst, std::abs(a[c] - b[c]));
        }
        uint8_t* p = &d.picture.rgba[static_cast<size_t>(i) * 4];
        if (worst > tolerance) {
            ++d.differing;
            p[0] = static_cast<uint8_t>(std::min(255, 128 + worst));
            p[1] = p[2] = 0;
        } else {
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<uint8_t>(p[c] / 4);
            }
        }
        p[3] = 255;
    }
    return d;
}

} // namespace bulwark::test
