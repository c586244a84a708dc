#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace eng {

/// The largest side an image may have when nothing smaller is known: 8192 pixels (256 MiB of
/// RGBA8). Also the texture limit of a render device that states none.
inline constexpr int kDefaultMaxImageSide = 8192;

/// The size a PNG or JPEG file states in its header, read without decoding the pixels, so
/// that a small file claiming a huge picture is refused before anything is allocated for it.
/// Independent of the image back end: every codec gets the same check.
struct ImageHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    /// The size stated by the bytes of a PNG or JPEG file; nothing for another format or a
    /// header cut short.
    static std::optional<ImageHeader> read(const std::uint8_t* data, std::size_t size);
    /// The same from a file (a full path), reading only its header; nothing when the file
    /// cannot be read.
    static std::optional<ImageHeader> readFile(const std::string& path);

    /// True when both sides are at most `maxSide`; otherwise false with `problem` set.
    bool fits(int maxSide, std::string& problem) const;
};

/// False with `problem` set when the image bytes state a size beyond `maxSide` a side; true
/// when they state a smaller one or none (the decoder then judges the bytes).
bool imageFits(const std::uint8_t* data, std::size_t size, int maxSide, std::string& problem);
/// The same for an image file (a full path).
bool imageFileFits(const std::string& path, int maxSide, std::string& problem);

} // namespace eng
