/*
 * Turns integers and strings into bytes for an attached byte stream that the caller keeps alive.
 * Integers are split high byte first and pass through WriteByte(), which turns a refusal into an
 * exception; blocks use the virtual block Write, and strings go to the encoder with this stream as
 * the sink. The plain Write methods report failure by their result instead of throwing.
 */
#include "io/IO_OutputDataStream.h"

#include "io/IO_CharEncoder.h"
#include "io/IO_Encode.h"
#include "io/IO_Exception.h"

IO_OutputDataStream::~IO_OutputDataStream() {
    Close();
}

bool IO_OutputDataStream::Open(IO_OutputStream* target) {
    if (target == nullptr) {
        return false;
    }
    target_ = target;
    return true;
}

void IO_OutputDataStream::Close() {
    target_ = nullptr;
}

int IO_OutputDataStream::Write(int byte) {
    return target_ != nullptr ? target_->Write(byte) : -1;
}

int IO_OutputDataStream::Write(const void* buf, int n) {
    return target_ != nullptr ? target_->Write(buf, n) : -1;
}

int IO_OutputDataStream::GetOutputSize() {
    return target_ != nullptr ? target_->GetOutputSize() : -1;
}

void IO_OutputDataStream::WriteByte(char b) {
    // Needed because Write(int) gives -1 when detached, which the test below would turn into an
    // exception.
    if (target_ == nullptr) {
        return;
    }
    // Through the virtual Write(int) so that derived streams (text streams) take the bytes.
    if (Write(static_cast<int>(static_cast<unsigned char>(b))) != 1) {
        throw IO_Exception(IO_ERROR_WRITE);
    }
}

void IO_OutputDataStream::WriteShort(short v) {
    // Unsigned, so the shift brings in zeros: -2 becomes 0xFFFE and goes out as 0xFF, 0xFE.
    auto u = static_cast<uint16_t>(v);
    WriteByte(static_cast<char>(u >> 8));
    WriteByte(static_cast<char>(u & 0xFF));
}

void IO_OutputDataStream::WriteInt(int v) {
    auto u = static_cast<uint32_t>(v);
    // 0x01020304 goes out as 01, 02, 03, 04 for shifts 24, 16, 8, 0.
    for (int shift = 24; shift >= 0; shift -= 8) {
        WriteByte(static_cast<char>((u >> shift) & 0xFF));
    }
}

void IO_OutputDataStream::WriteInt64(int64_t v) {
    auto u = static_cast<uint64_t>(v);
    for (int shift = 56; shift >= 0; shift -= 8) {
        WriteByte(static_cast<char>((u >> shift) & 0xFF));
    }
}

void IO_OutputDataStream::WriteFull(const void* buf, int n) {
    // Also with no target: writing fewer than n bytes is a failure, never a silent success.
    if (Write(buf, n) != n) {
        throw IO_Exception(IO_ERROR_WRITE);
    }
}

void IO_OutputDataStream::WriteString(const std::wstring& s, int encode) {
    if (target_ == nullptr) {
        throw IO_Exception(IO_ERROR_WRITE);
    }
    switch (encode) {
    case IO_ENCODE_ASCII:
        IO_CharEncoder::WriteASCII(this, s);
        return;
    case IO_ENCODE_UNICODE:
        IO_CharEncoder::WriteUNICODE(this, s);
        return;
    case IO_ENCODE_BIGENDIAN_UNICODE:
        IO_CharEncoder::WriteBigEndianUNICODE(this, s);
        return;
    case IO_ENCODE_UTF8:
        IO_CharEncoder::WriteUTF8(this, s);
        return;
    default:
        throw IO_Exception(IO_ERROR_ENCODE);
    }
}
