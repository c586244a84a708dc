#pragma once

/// Encoding ids of the data and text streams.
/// One byte per character: the low 8 bits.
constexpr int IO_ENCODE_ASCII = 1;
/// Two bytes per character, low byte first.
constexpr int IO_ENCODE_UNICODE = 2;
/// Two bytes per character, high byte first.
constexpr int IO_ENCODE_BIGENDIAN_UNICODE = 3;
/// One to three bytes per character (16-bit code units only).
constexpr int IO_ENCODE_UTF8 = 4;
/// Not yet known: a closed text stream, or "detect it" when a text input stream opens.
constexpr int IO_ENCODE_AUTO = 5;
