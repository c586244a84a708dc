#pragma once

#include <string>

namespace eng {
struct Image;
}

namespace eng::sdl {

/// Loads a PNG or JPEG (full path) as RGBA8; false and a log line on failure.
bool loadImageFile(const std::string& path, Image& out);
/// Writes RGBA8 pixels as PNG; false and a log line on failure.
bool saveImagePng(const Image& image, const std::string& path);

} // namespace eng::sdl
