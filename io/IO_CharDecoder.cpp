/*
 * Turns bytes pulled from an IO_InputDataStream into wide characters, either a whole string or one
 * text character at a time. The three terminated string forms share one loop and differ in the
 * unit reader they pass in, while a UTF-8 string carries a byte count and is decoded from a block
 * in memory. Nothing is kept between calls: the stream's position alone carries over, and bytes
 * read before a failure stay consumed.
 */
#include "io/IO_CharDecoder.h"

#include "io/IO_Encode.h"
#include "io/IO_Exception.h"
#include "io/IO_InputDataStream.h"

#include <cstdint>
#include <vector>

namespace {

// Reads units until 0 or LF (not stored) or CR (not stored; the next unit is skipped unread).
template <typename ReadUnit>
void readTerminated(IO_InputDataStream* stream, std::wstring& out, int unitSize,
                    ReadUnit readUnit) {
    out.clear();
    for (;;) {
        unsigned unit = readUnit();
        if (unit == 0 || unit == 10) {
            return;
        }
        if (unit == 13) {
            // Skip, unlike a typed read, does not throw at the end of data, so a string whose last
            // unit is the CR still ends normally.
            stream->Skip(unitSize);
            return;
        }
        out.push_back(static_cast<wchar_t>(unit));
    }
}

unsigned readLowFirst(IO_InputDataStream* stream) {
    // Two statements fix the order of the reads; within one expression the operands could be
    // evaluated either way round. The bytes 41 00 give 0x0041.
    unsigned lo = static_cast<unsigned>(stream->ReadByte());
    unsigned hi = static_cast<unsigned>(stream->ReadByte());
    return (hi << 8) | lo;
}

unsigned readHighFirst(IO_InputDataStream* stream) {
    // ReadShort is signed, so without the cast 0xFFFE would widen to 0xFFFFFFFE instead of staying
    // a 16-bit unit.
    return static_cast<uint16_t>(stream->ReadShort());
}

bool isContinuation(unsigned b) {
    return (b & 0xC0) == 0x80;
}

} // namespace

bool IO_CharDecoder::ReadASCII(IO_InputDataStream* stream, std::wstring& out) {
    if (stream == nullptr) {
        return false;
    }
    readTerminated(stream, out, 1, [stream] { return static_cast<unsigned>(stream->ReadByte()); });
    return true;
}

bool IO_CharDecoder::ReadUNICODE(IO_InputDataStream* stream, std::wstring& out) {
    if (stream == nullptr) {
        return false;
    }
    readTerminated(stream, out, 2, [stream] { return readLowFirst(stream); });
    return true;
}

bool IO_CharDecoder::ReadBigEndianUNICODE(IO_InputDataStream* stream, std::wstring& out) {
    if (stream == nullptr) {
        return false;
    }
    readTerminated(stream, out, 2, [stream] { return readHighFirst(stream); });
    return true;
}

bool IO_CharDecoder::ReadUTF8(IO_InputDataStream* stream, std::wstring& out) {
    if (stream == nullptr) {
        return false;
    }
    // The cast keeps a count above 32767 from becoming negative.
    int count = static_cast<uint16_t>(stream->ReadShort());
    std::vector<unsigned char> bytes(static_cast<size_t>(count));
    // The whole block is taken before decoding starts, so malformed bytes leave the stream just
    // past the string. A short block throws here, before out is cleared.
    stream->ReadFull(bytes.data(), count);
    out.clear();
    int i = 0;
    while (i < count) {
        unsigned b = bytes[i];
        // The high four bits of the lead byte give the sequence length: 0 to 7 one byte, 12 and 13
        // two, 14 three. Values 8 to 11 are continuation bytes with no lead, and 15 would need
        // more than 16 bits, so both are rejected.
        switch (b >> 4) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            out.push_back(static_cast<wchar_t>(b));
            i += 1;
            break;
        case 12:
        case 13: {
            // The length test must come first: it stops the evaluation before bytes[i + 1] can be
            // read past the end of the vector.
            if (i + 2 > count || !isContinuation(bytes[i + 1])) {
                throw IO_Exception(IO_ERROR_UTF);
            }
            // Five bits come from the lead and six from the next byte: C3 A9 gives (0x03 << 6) |
            // 0x29 = 0xE9.
            out.push_back(static_cast<wchar_t>(((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F)));
            i += 2;
            break;
        }
        case 14: {
            if (i + 3 > count || !isContinuation(bytes[i + 1]) || !isContinuation(bytes[i + 2])) {
                throw IO_Exception(IO_ERROR_UTF);
            }
            // Four, six and six bits are joined: E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
            out.push_back(static_cast<wchar_t>(((b & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                               (bytes[i + 2] & 0x3F)));
            i += 3;
            break;
        }
        default:
            throw IO_Exception(IO_ERROR_UTF);
        }
    }
    return true;
}

// Sets out only on success. Running out of bytes inside a character throws from ReadByte, whereas
// a malformed sequence returns false with the bytes read so far consumed.
bool IO_CharDecoder::ReadChar(IO_InputDataStream* stream, int encode, wchar_t& out) {
    if (stream == nullptr) {
        return false;
    }
    unsigned c = 0;
    switch (encode) {
    case IO_ENCODE_ASCII:
        c = static_cast<unsigned>(stream->ReadByte());
        if (c == 13) {
            // Peeking leaves any byte other than LF for the next call. At the end of data the peek
            // gives -1, and the lone CR still becomes LF.
            if (stream->PeekRead() == 10) {
                stream->Skip(1);
            }
            c = 10;
        }
        break;
    case IO_ENCODE_UNICODE:
    case IO_ENCODE_BIGENDIAN_UNICODE: {
        bool lowFirst = encode == IO_ENCODE_UNICODE;
        c = lowFirst ? readLowFirst(stream) : readHighFirst(stream);
        if (c == 13) {
            unsigned char next[2] = {0, 0};
            // A peek of fewer than two bytes cannot hold a whole LF unit, so nothing is skipped
            // and the CR counts as a line end by itself.
            if (stream->PeekRead(next, 2) == 2) {
                bool lf = lowFirst ? (next[0] == 0x0A && next[1] == 0x00)
                                   : (next[0] == 0x00 && next[1] == 0x0A);
                if (lf) {
                    stream->Skip(2);
                }
            }
            c = 10;
        }
        break;
    }
    case IO_ENCODE_UTF8: {
        unsigned b = static_cast<unsigned>(stream->ReadByte());
        switch (b >> 4) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            c = b;
            if (c == 13) {
                if (stream->PeekRead() == 10) {
                    stream->Skip(1);
                }
                c = 10;
            }
            break;
        case 12:
        case 13: {
            unsigned b1 = static_cast<unsigned>(stream->ReadByte());
            if (!isContinuation(b1)) {
                return false;
            }
            c = ((b & 0x1F) << 6) | (b1 & 0x3F);
            break;
        }
        case 14: {
            unsigned b1 = static_cast<unsigned>(stream->ReadByte());
            if (!isContinuation(b1)) {
                return false;
            }
            unsigned b2 = static_cast<unsigned>(stream->ReadByte());
            if (!isContinuation(b2)) {
                return false;
            }
            c = ((b & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
            break;
        }
        default:
            return false;
        }
        break;
    }
    default:
        return false;
    }
    out = static_cast<wchar_t>(c);
    return true;
}
