#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

/// The replacement character that stands for bytes that are not UTF-8.
inline constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

/// The code points of UTF-8 text, the one decoder of the engine (bitmap and TrueType labels).
/// Well-formed sequences only: overlong forms, surrogates (U+D800 … U+DFFF) and values above
/// U+10FFFF are not characters. Each maximal ill-formed part (a stray byte, or the start of a
/// sequence cut short) becomes one U+FFFD, and decoding goes on at the next byte.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

} // namespace eng
