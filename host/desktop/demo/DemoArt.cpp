/*
 * Paints the ball and arrow textures in memory, pixel by pixel, and shares them through the
 * engine's texture cache. Each painter fills a square RGBA buffer using put, then hands it to
 * cached with a key built from its size and colour. A repeated request therefore returns the
 * texture already stored, though the pixels are painted again first.
 */
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "host/desktop/demo/Demo.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
// Writes one pixel; rgb is 0xRRGGBB and the casts keep the low byte of each shift. There is no
// bounds check, so x and y must lie in 0..side-1.
void put(std::vector<uint8_t>& px, int side, int x, int y, unsigned rgb, uint8_t a) {
    uint8_t* p = &px[(static_cast<size_t>(y) * side + x) * 4];
    p[0] = static_cast<uint8_t>(rgb >> 16);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb);
    p[3] = a;
}

// The key must name everything that shapes the pixels, because a hit returns the stored texture
// without looking at px.
eng::Texture2D* cached(const std::string& key, int side, const std::vector<uint8_t>& px) {
    eng::TextureCache* cache = eng::TextureCache::getInstance();
    if (eng::Texture2D* t = cache->textureForKey(key)) {
        return t;
    }
    eng::Texture2D* t = eng::Texture2D::createWithPixels(px.data(), side, side);
    cache->addTexture(key, t);
    return t;
}
} // namespace

eng::Texture2D* demoBallTexture(int d, unsigned rgb) {
    std::vector<uint8_t> px(static_cast<size_t>(d) * d * 4, 0);
    float r = d / 2.0f;
    for (int y = 0; y < d; ++y) {
        for (int x = 0; x < d; ++x) {
            // Measures from pixel centres to keep the ball symmetric: with d 24, x runs from -11.5
            // to 11.5 about the middle.
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float dist = std::sqrt(dx * dx + dy * dy);
            if (dist <= r) {
                // A lighter spot at the top left makes it read as a ball.
                float shade =
                    1.0f -
                    0.5f * std::sqrt((dx + r / 3) * (dx + r / 3) + (dy + r / 3) * (dy + r / 3)) / r;
                // Brightness runs from 1.2 at the light spot to about 0.76 at the opposite rim, so
                // channels need the cap: 0xe0 (224) would reach 268 at the spot.
                auto ch = [&](int shift) {
                    float v = static_cast<float>((rgb >> shift) & 0xff) * (0.6f + 0.6f * shade);
                    return static_cast<unsigned>(std::fmin(255.0f, v));
                };
                unsigned c = (ch(16) << 16) | (ch(8) << 8) | ch(0);
                // Fades alpha over the last pixel to smooth the rim: with r 12, a distance of 11.5
                // gives 0.5 and alpha 127.
                float edge = std::fmin(1.0f, r - dist);
                put(px, d, x, y, c, static_cast<uint8_t>(255 * edge));
            }
        }
    }
    return cached("demo-ball-" + std::to_string(d) + "-" + std::to_string(rgb), d, px);
}

eng::Texture2D* demoArrowTexture(int side, unsigned rgb) {
    std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            bool border = x < 3 || y < 3 || x >= side - 3 || y >= side - 3;
            // Arrow head in the top half (row 0 is the top), shaft below it.
            int mid = side / 2;
            // The head widens by one pixel on each side per row. For side 64 it starts at row 8
            // with one pixel and reaches 23 each side of the middle at row 31; the shaft takes
            // over at row 32.
            bool head = y >= side / 8 && y < side / 2 && std::abs(x - mid) <= (y - side / 8);
            bool shaft = y >= side / 2 && y < side * 7 / 8 && std::abs(x - mid) <= side / 10;
            // A notch at the top left tells a left-right flip from the original.
            bool notch = x >= 6 && x < 6 + side / 6 && y >= 6 && y < 6 + side / 6;
            // The first match wins, so border and arrow cover the notch wherever they meet. Only
            // they use rgb; notch and background have fixed colours.
            if (border || head || shaft) {
                put(px, side, x, y, rgb, 255);
            } else if (notch) {
                put(px, side, x, y, 0xffffff, 255);
            } else {
                put(px, side, x, y, 0x202020, 160);
            }
        }
    }
    return cached("demo-arrow-" + std::to_string(side) + "-" + std::to_string(rgb), side, px);
}
