/*
 * Reads characters and lines from a data stream in one encoding, given by the caller or detected
 * from a byte order mark. Open settles the encoding and moves past the mark; ReadLine and
 * ReadChars then work through ReadChar, which hands this object to IO_CharDecoder. The decoder's
 * byte reads come back to the overrides here, which forward to the source.
 */
#include "io/IO_InputTextStream.h"

#include "io/IO_CharDecoder.h"
#include "io/IO_Encode.h"
#include "io/IO_Exception.h"

IO_InputTextStream::~IO_InputTextStream() {
    Close();
}

bool IO_InputTextStream::Open(IO_InputDataStream* source, int encode) {
    // A failed Open leaves the stream as it was (open or closed): only Close detaches.
    if (source == nullptr) {
        return false;
    }
    if (encode == IO_ENCODE_AUTO) {
        // ASCII stands when no mark is found, and also when the source holds under two bytes or
        // cannot tell its size.
        encode = IO_ENCODE_ASCII;
        if (source->GetInputSize() >= 2) {
            unsigned char mark[2] = {0, 0};
            // Peeking keeps the position, so text without a mark loses no characters.
            if (source->PeekRead(mark, 2) < 2) {
                return false;
            }
            if (mark[0] == 0xFF && mark[1] == 0xFE) {
                encode = IO_ENCODE_UNICODE;
                source->Skip(2);
            } else if (mark[0] == 0xFE && mark[1] == 0xFF) {
                encode = IO_ENCODE_BIGENDIAN_UNICODE;
                source->Skip(2);
            } else if (mark[0] == 0xEF && mark[1] == 0xBB) {
                source->Skip(2);
                // The peek covered two of the three UTF-8 mark bytes, so the last one is read and
                // checked here; data ending after EF BB gives -1 and fails too.
                if (source->Read() != 0xBF) {
                    return false;
                }
                encode = IO_ENCODE_UTF8;
            }
        }
    }
    textSource_ = source;
    // The base's typed reads go through our virtual Read(); the base link marks us open.
    IO_InputDataStream::Open(source);
    encode_ = encode;
    return true;
}

void IO_InputTextStream::Close() {
    textSource_ = nullptr;
    IO_InputDataStream::Close();
    // The decoder has no case for this id, so ReadChar on a closed stream throws IO_ERROR_ENCODE
    // rather than IO_ERROR_EOF.
    encode_ = IO_ENCODE_AUTO;
}

int IO_InputTextStream::Read() {
    return textSource_ != nullptr ? textSource_->Read() : -1;
}

int IO_InputTextStream::Read(void* buf, int n) {
    return textSource_ != nullptr ? textSource_->Read(buf, n) : -1;
}

int IO_InputTextStream::Seek(int offset, int origin) {
    return textSource_ != nullptr ? textSource_->Seek(offset, origin) : -1;
}

int IO_InputTextStream::GetPosition() {
    return textSource_ != nullptr ? textSource_->GetPosition() : -1;
}

int IO_InputTextStream::GetInputSize() {
    return textSource_ != nullptr ? textSource_->GetInputSize() : -1;
}

wchar_t IO_InputTextStream::ReadChar() {
    wchar_t c = 0;
    if (!IO_CharDecoder::ReadChar(this, encode_, c)) {
        throw IO_Exception(IO_ERROR_ENCODE);
    }
    return c;
}

int IO_InputTextStream::ReadChars(wchar_t* buf, int n) {
    if (buf == nullptr || n <= 0) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        // If ReadChar throws partway, the characters before it are already in buf but no count is
        // returned.
        buf[i] = ReadChar();
    }
    return n;
}

std::wstring IO_InputTextStream::ReadLine() {
    std::wstring line;
    // Testing for LF alone is enough, because ReadChar has already folded CR and CR LF into it. If
    // the data ends before a line end, the exception from ReadChar leaves this method and no
    // partial line is returned.
    for (wchar_t c = ReadChar(); c != 10; c = ReadChar()) {
        line.push_back(c);
    }
    return line;
}
