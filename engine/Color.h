#pragma once

#include <cstdint>

namespace eng {

/// An opaque colour, 0..255 per channel.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

/// A colour with straight (not premultiplied) alpha, 0..255 per channel.
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

/// A colour with float channels 0..1 (particle systems, interpolation).
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    /// The nearest 8-bit colour, channels clamped to 0..1.
    constexpr Color4B toColor4B() const {
        auto c = [](float v) {
            return static_cast<uint8_t>((v <= 0 ? 0.0f : v >= 1 ? 1.0f : v) * 255.0f + 0.5f);
        };
        return {c(r), c(g), c(b), c(a)};
    }
};

/// How a submission combines with what is already drawn. Textures hold straight alpha.
enum class BlendMode : uint8_t {
    Normal,   ///< dst = src * srcA + dst * (1 - srcA)
    Additive, ///< dst = src * srcA + dst
    None,     ///< dst = src (alpha ignored)
    Multiply, ///< dst = dst * (src * srcA + 1 - srcA): clear texels leave the target
};

/// Maps an OpenGL-style blend function pair (e.g. from a particle file) to a BlendMode.
/// GL_ONE = 1, GL_SRC_ALPHA = 770, GL_ONE_MINUS_SRC_ALPHA = 771, GL_DST_COLOR = 774.
constexpr BlendMode blendModeFromGl(int src, int dst) {
    if (dst == 1) {
        return BlendMode::Additive;
    }
    if (src == 774 || (src == 0 && dst == 768)) {
        return BlendMode::Multiply;
    }
    if (src == 1 && dst == 0) {
        return BlendMode::None;
    }
    // (ONE, ONE_MINUS_SRC_ALPHA) is premultiplied alpha; our textures are straight alpha,
    // where the same look is the normal blend.
    return BlendMode::Normal;
}

namespace colors {
inline constexpr Color3B white{255, 255, 255};
inline constexpr Color3B black{0, 0, 0};
inline constexpr Color3B red{255, 0, 0};
inline constexpr Color3B green{0, 255, 0};
inline constexpr Color3B blue{0, 0, 255};
inline constexpr Color3B yellow{255, 255, 0};
} // namespace colors

} // namespace eng
