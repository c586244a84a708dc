/*
 * Creates, loads, samples and saves RGBA pixels, leaving file formats to the installed image back
 * end. Loading and decoding check the size stated in the header before the codec runs; file
 * failures are logged, while decode hands its error to the caller.
 */
#include "engine/Image.h"

#include "engine/Log.h"
#include "engine/backend/Backends.h"
#include "engine/backend/ImageCodec.h"

#include <cmath>

namespace eng {

Image Image::filled(int w, int h, Color4B c) {
    Image img;
    img.width = w;
    img.height = h;
    // Widened before multiplying, so the product isn't computed in int.
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = c.r;
        img.rgba[i + 1] = c.g;
        img.rgba[i + 2] = c.b;
        img.rgba[i + 3] = c.a;
    }
    return img;
}

namespace {
ImageCodec* codec(std::string& error) {
    ImageCodec* images = backends().images;
    if (!images) {
        error = "no image back end is installed";
    }
    return images;
}
} // namespace

bool Image::loadFile(const std::string& path, Image& out, int maxSide) {
    std::string error;
    ImageCodec* images = codec(error);
    // Short-circuiting stops at the first failure, so `error` describes that step.
    if (!images || !imageFileFits(path, maxSide, error) || !images->loadFile(path, out, error)) {
        log("cannot load image '%s': %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool Image::decode(const uint8_t* data, size_t size, Image& out, std::string& error, int maxSide) {
    ImageCodec* images = codec(error);
    return images && imageFits(data, size, maxSide, error) &&
           images->decode(data, size, out, error);
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0, 0, 0, 0};
    }
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Color4B Image::pixelAtDesign(float x, float y, float designW, float designH) const {
    // floor sends -0.5 to -1, outside the image, where a plain cast would give column 0.
    int px = static_cast<int>(std::floor(x * width / designW));
    // Flips y: in a 400x240 image, design y 120 of 480 is row 180. Design y 0 gives row 240, just
    // outside, hence transparent.
    int py = static_cast<int>(std::floor((designH - y) * height / designH));
    return pixel(px, py);
}

bool Image::savePng(const std::string& path) const {
    std::string error;
    ImageCodec* images = codec(error);
    if (!images || !images->savePng(*this, path, error)) {
        log("cannot save '%s': %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace eng
