#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

struct Image;

/// Reads and writes image files; implemented by a back end (engine/backend/sdl/). Logs
/// nothing: the caller says what failed.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    /// Loads a PNG or JPEG file (a full path) as RGBA8; false with `error` set on failure.
    virtual bool loadFile(const std::string& path, Image& out, std::string& error) = 0;
    /// Decodes an image file held in memory (PNG, JPEG, TIFF …) as RGBA8; false with `error`.
    virtual bool decode(const std::uint8_t* data, std::size_t size, Image& out,
                        std::string& error) = 0;
    /// Writes RGBA8 pixels as a PNG file; false with `error` set on failure.
    virtual bool savePng(const Image& image, const std::string& path, std::string& error) = 0;
};

} // namespace eng
