/*
 * Wraps a byte source and adds typed reads to it. The plain operations forward to the source,
 * while the typed ones rest on ReadByte and ReadFull, which turn missing bytes into an exception.
 * ReadString passes this stream to IO_CharDecoder, which calls back into those same reads. No
 * bytes are buffered here, so the source's position is also this stream's position.
 */
#include "io/IO_InputDataStream.h"

#include "io/IO_CharDecoder.h"
#include "io/IO_Encode.h"
#include "io/IO_Exception.h"

IO_InputDataStream::~IO_InputDataStream() {
    Close();
}

bool IO_InputDataStream::Open(IO_InputStream* source) {
    if (source == nullptr) {
        return false;
    }
    source_ = source;
    return true;
}

void IO_InputDataStream::Close() {
    source_ = nullptr;
}

int IO_InputDataStream::Read() {
    return source_ != nullptr ? source_->Read() : -1;
}

int IO_InputDataStream::Read(void* buf, int n) {
    return source_ != nullptr ? source_->Read(buf, n) : -1;
}

int IO_InputDataStream::Seek(int offset, int origin) {
    return source_ != nullptr ? source_->Seek(offset, origin) : -1;
}

int IO_InputDataStream::GetPosition() {
    return source_ != nullptr ? source_->GetPosition() : -1;
}

int IO_InputDataStream::GetInputSize() {
    return source_ != nullptr ? source_->GetInputSize() : -1;
}

int IO_InputDataStream::ReadByte() {
    // Through the virtual Read() so that derived streams (text streams) supply the bytes.
    int b = Read();
    if (b == -1) {
        throw IO_Exception(IO_ERROR_EOF);
    }
    return b & 0xFF;
}

short IO_InputDataStream::ReadShort() {
    unsigned hi = static_cast<unsigned>(ReadByte());
    unsigned lo = static_cast<unsigned>(ReadByte());
    // Joined as unsigned and only then made signed: the bytes FF FE give 0xFFFE, returned as -2.
    return static_cast<short>(static_cast<uint16_t>((hi << 8) | lo));
}

int IO_InputDataStream::ReadInt() {
    // Unsigned, so that shifting a byte into the top bit is not a signed overflow. The bytes 00 00
    // 01 02 give 258.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<uint32_t>(ReadByte());
    }
    return static_cast<int>(v);
}

int64_t IO_InputDataStream::ReadInt64() {
    // Each half passes through uint32_t because ReadInt is signed; a low half of FF FF FF FF would
    // otherwise widen to 64 one bits and overwrite the high half.
    uint64_t hi = static_cast<uint32_t>(ReadInt());
    uint64_t lo = static_cast<uint32_t>(ReadInt());
    return static_cast<int64_t>((hi << 32) | lo);
}

void IO_InputDataStream::ReadFull(void* buf, int n) {
    // An empty block must succeed even where Read answers -1 whatever n is, as an empty
    // IO_CircularBuffer does.
    if (n == 0) {
        return;
    }
    // The bytes of a short read are already consumed when this throws.
    if (Read(buf, n) != n) {
        throw IO_Exception(IO_ERROR_EOF);
    }
}

std::wstring IO_InputDataStream::ReadString(int encode) {
    std::wstring out;
    bool ok = false;
    switch (encode) {
    case IO_ENCODE_ASCII:
        ok = IO_CharDecoder::ReadASCII(this, out);
        break;
    case IO_ENCODE_UNICODE:
        ok = IO_CharDecoder::ReadUNICODE(this, out);
        break;
    case IO_ENCODE_BIGENDIAN_UNICODE:
        ok = IO_CharDecoder::ReadBigEndianUNICODE(this, out);
        break;
    case IO_ENCODE_UTF8:
        ok = IO_CharDecoder::ReadUTF8(this, out);
        break;
    default:
        break;
    }
    // Reached for ids without a case above. Malformed UTF-8 does not come this way: ReadUTF8
    // throws IO_ERROR_UTF itself, and that passes straight through.
    if (!ok) {
        throw IO_Exception(IO_ERROR_ENCODE);
    }
    return out;
}
