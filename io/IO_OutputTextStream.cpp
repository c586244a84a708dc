/*
 * Writes encoded text to a data stream, starting with the byte-order mark that the encoding calls
 * for. Characters go through the encoder into this stream, whose Write methods pass the bytes on
 * to textTarget_. Open() must succeed first, since it sets the encoding and both target links;
 * Close() resets them together.
 */
#include "io/IO_OutputTextStream.h"

#include "io/IO_CharEncoder.h"
#include "io/IO_Encode.h"
#include "io/IO_Exception.h"

#include <vector>

IO_OutputTextStream::~IO_OutputTextStream() {
    Close();
}

bool IO_OutputTextStream::Open(IO_OutputDataStream* target, int encode) {
    // A failed Open leaves the stream as it was (open or closed): only Close detaches.
    if (target == nullptr) {
        return false;
    }
    std::vector<int> mark;
    switch (encode) {
    case IO_ENCODE_ASCII:
        break;
    case IO_ENCODE_UNICODE:
        mark = {0xFF, 0xFE};
        break;
    case IO_ENCODE_BIGENDIAN_UNICODE:
        mark = {0xFE, 0xFF};
        break;
    case IO_ENCODE_UTF8:
        mark = {0xEF, 0xBB, 0xBF};
        break;
    default:
        return false;
    }
    // The mark goes straight to the target before any field changes, so a refusal leaves this
    // stream untouched; bytes the target already took stay there.
    for (int b : mark) {
        if (target->Write(b) != 1) {
            return false;
        }
    }
    textTarget_ = target;
    // The base's typed writes go through our virtual Write(); the base link marks us open.
    IO_OutputDataStream::Open(target);
    encode_ = encode;
    return true;
}

void IO_OutputTextStream::Close() {
    textTarget_ = nullptr;
    IO_OutputDataStream::Close();
    encode_ = IO_ENCODE_AUTO;
}

int IO_OutputTextStream::Write(int byte) {
    return textTarget_ != nullptr ? textTarget_->Write(byte) : -1;
}

int IO_OutputTextStream::Write(const void* buf, int n) {
    return textTarget_ != nullptr ? textTarget_->Write(buf, n) : -1;
}

int IO_OutputTextStream::GetOutputSize() {
    return textTarget_ != nullptr ? textTarget_->GetOutputSize() : -1;
}

void IO_OutputTextStream::WriteChar(wchar_t c) {
    if (!IO_CharEncoder::WriteChar(this, encode_, c)) {
        throw IO_Exception(IO_ERROR_ENCODE);
    }
}

void IO_OutputTextStream::WriteChars(const wchar_t* p, int n) {
    if (p == nullptr) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        WriteChar(p[i]);
    }
}

void IO_OutputTextStream::WriteLine(const std::wstring& s) {
    WriteChars(s.data(), static_cast<int>(s.size()));
    // Goes through WriteChar() so that the line end is encoded like the text before it.
    WriteChar(10);
}
