#pragma once

#include "engine/Color.h"
#include "engine/ImageHeader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

/// Pixels in memory: RGBA8, straight alpha, rows from the top, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    /// An image of the given size filled with one colour.
    static Image filled(int w, int h, Color4B c);
    /// Loads a PNG or JPEG file (a full path); false and a log line on failure, or when its
    /// header claims more than `maxSide` pixels a side (checked before decoding).
    static bool loadFile(const std::string& path, Image& out, int maxSide = kDefaultMaxImageSide);
    /// Decodes an image file held in memory (PNG, JPEG, TIFF …); false with `error` set (not
    /// logged: the caller knows what the bytes were), also when a PNG or JPEG header claims
    /// more than `maxSide` pixels a side.
    static bool decode(const uint8_t* data, size_t size, Image& out, std::string& error,
                       int maxSide = kDefaultMaxImageSide);

    /// True when the image holds pixels.
    bool valid() const { return width > 0 && height > 0; }
    /// The pixel at (x, y), y counted from the top row; transparent black outside.
    Color4B pixel(int x, int y) const;
    /// The pixel at a design-space point of an 800x480 frame (y up, origin bottom left),
    /// scaled when the image has another size.
    Color4B pixelAtDesign(float x, float y, float designW = 800, float designH = 480) const;
    /// Writes the image as PNG; false and a log line on failure.
    bool savePng(const std::string& path) const;
};

} // namespace eng
