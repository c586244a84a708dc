/*
 * Turns wide characters into bytes on an IO_OutputDataStream, as whole strings or one text
 * character at a time. Strings keep their line ends as they are, while the single-character form
 * puts a CR before an LF. ASCII and UTF-8 strings are gathered in memory and handed over as one
 * block; the two-byte forms go out byte by byte, so a refused byte can leave part of a string
 * written.
 */
#include "io/IO_CharEncoder.h"

#include "io/IO_Encode.h"
#include "io/IO_Exception.h"
#include "io/IO_OutputDataStream.h"

#include <vector>

namespace {

// Only the low 16 bits of a character are encoded.
int utf8Length(unsigned c) {
    // Zero is kept out of the one-byte range and takes two bytes, C0 80, so the encoded characters
    // never contain a zero byte. ReadUTF8 turns that pair back into 0.
    if (c >= 1 && c <= 127) {
        return 1;
    }
    return c <= 2047 ? 2 : 3;
}

// Expects c to be masked to 16 bits already, since a larger value would spill into the marker bits
// of the lead byte. For example, 0x20AC becomes E2 82 AC.
void appendUtf8(std::vector<unsigned char>& out, unsigned c) {
    switch (utf8Length(c)) {
    case 1:
        out.push_back(static_cast<unsigned char>(c));
        break;
    case 2:
        out.push_back(static_cast<unsigned char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        break;
    default:
        out.push_back(static_cast<unsigned char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        break;
    }
}

// Bits above the low 16 are dropped. 0x20AC goes out as AC 20 with lowFirst and as 20 AC without.
void writePair(IO_OutputDataStream* stream, unsigned c, bool lowFirst) {
    char lo = static_cast<char>(c & 0xFF);
    char hi = static_cast<char>((c >> 8) & 0xFF);
    stream->WriteByte(lowFirst ? lo : hi);
    stream->WriteByte(lowFirst ? hi : lo);
}

} // namespace

bool IO_CharEncoder::WriteASCII(IO_OutputDataStream* stream, const std::wstring& s) {
    if (stream == nullptr) {
        return false;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(s.size());
    for (wchar_t c : s) {
        bytes.push_back(static_cast<unsigned char>(static_cast<unsigned>(c) & 0xFF));
    }
    stream->WriteFull(bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

bool IO_CharEncoder::WriteUNICODE(IO_OutputDataStream* stream, const std::wstring& s) {
    if (stream == nullptr) {
        return false;
    }
    for (wchar_t c : s) {
        writePair(stream, static_cast<unsigned>(c), true);
    }
    return true;
}

bool IO_CharEncoder::WriteBigEndianUNICODE(IO_OutputDataStream* stream, const std::wstring& s) {
    if (stream == nullptr) {
        return false;
    }
    for (wchar_t c : s) {
        writePair(stream, static_cast<unsigned>(c), false);
    }
    return true;
}

bool IO_CharEncoder::WriteUTF8(IO_OutputDataStream* stream, const std::wstring& s) {
    if (stream == nullptr) {
        return false;
    }
    size_t length = 0;
    // The count precedes the data and has to fit in 16 bits, so a first pass measures the string.
    // Both passes must apply the same mask, or the count would disagree with the bytes that
    // follow. A surrogate half counts as a character of its own and takes three bytes.
    for (wchar_t c : s) {
        length += static_cast<size_t>(utf8Length(static_cast<unsigned>(c) & 0xFFFF));
    }
    if (length > 65535) {
        throw IO_Exception(IO_ERROR_UTF);
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(length + 2);
    // High byte first, the order in which ReadUTF8 takes the count through ReadShort: 300 bytes
    // give 01 2C.
    bytes.push_back(static_cast<unsigned char>(length >> 8));
    bytes.push_back(static_cast<unsigned char>(length & 0xFF));
    for (wchar_t c : s) {
        appendUtf8(bytes, static_cast<unsigned>(c) & 0xFFFF);
    }
    stream->WriteFull(bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

bool IO_CharEncoder::WriteChar(IO_OutputDataStream* stream, int encode, wchar_t c) {
    if (stream == nullptr) {
        return false;
    }
    auto u = static_cast<unsigned>(c);
    switch (encode) {
    case IO_ENCODE_ASCII:
        // Only the CR is written here; the LF follows through the common write below. The
        // resulting 0D 0A is folded back into one LF by IO_CharDecoder::ReadChar.
        if (u == 10) {
            stream->WriteByte(13);
        }
        stream->WriteByte(static_cast<char>(u & 0xFF));
        return true;
    case IO_ENCODE_UNICODE:
    case IO_ENCODE_BIGENDIAN_UNICODE: {
        bool lowFirst = encode == IO_ENCODE_UNICODE;
        if (u == 10) {
            writePair(stream, 13, lowFirst);
        }
        writePair(stream, u, lowFirst);
        return true;
    }
    case IO_ENCODE_UTF8: {
        // Masking comes first so that the LF test and the length choice see the same 16-bit value.
        u &= 0xFFFF;
        if (u == 10) {
            stream->WriteByte(13);
        }
        std::vector<unsigned char> bytes;
        appendUtf8(bytes, u);
        for (unsigned char b : bytes) {
            stream->WriteByte(static_cast<char>(b));
        }
        return true;
    }
    default:
        return false;
    }
}
