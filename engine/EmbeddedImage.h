#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct Image;

/// Most bytes an embedded particle image may take, compressed or inflated.
inline constexpr std::size_t kMaxEmbeddedImageBytes = 16 * 1024 * 1024;
/// Embedded images wider or higher than this are refused: particle images are small, and a
/// compressed image can otherwise claim gigabytes of pixels.
inline constexpr std::uint32_t kMaxEmbeddedImageSide = 4096;

/// The image file inside a particle file's "textureImageData": the text is base64 (whitespace
/// and line breaks ignored) of a gzip or zlib stream of the file, or of the file itself.
/// Nothing, with `error` set, when the text is no base64, the stream is corrupt or cut short,
/// or either stage would exceed kMaxEmbeddedImageBytes.
std::optional<std::vector<std::uint8_t>> decodeTextureImageData(std::string_view text,
                                                                std::string* error = nullptr);

/// The pixels of an embedded image (decodeTextureImageData, then the image back end: PNG,
/// JPEG, TIFF …), at most kMaxEmbeddedImageSide a side (a PNG's or JPEG's stated size is checked before
/// decoding). False with `problem` set when it cannot be used.
bool decodeEmbeddedImage(std::string_view text, Image& out, std::string& problem);

} // namespace eng
