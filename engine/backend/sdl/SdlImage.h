#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {
struct Image;
}

namespace eng::sdl {

/// Loads a PNG or JPEG (full path) as RGBA8; false with `error` set on failure.
bool loadImageFile(const std::string& path, Image& out, std::string& error);
/// Decodes an image file held in memory (PNG, JPEG, TIFF, whatever SDL_image reads) as RGBA8;
/// false with `error` set on failure. Logs nothing: the caller knows what the bytes were.
bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string& error);
/// Writes RGBA8 pixels as PNG; false with `error` set on failure.
bool saveImagePng(const Image& image, const std::string& path, std::string& error);

} // namespace eng::sdl
