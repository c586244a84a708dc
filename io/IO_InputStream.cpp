/*
 * Builds the block, peek and skip operations on the single-byte Read() and on Seek, whose default
 * refuses, so a subclass that cannot seek has to override peeking and skipping as
 * IO_CircularBuffer does.
 */
#include "io/IO_InputStream.h"

IO_InputStream::~IO_InputStream() = default;

int IO_InputStream::Read(void* buf, int n) {
    if (buf == nullptr) {
        return 0;
    }
    auto* out = static_cast<unsigned char*>(buf);
    int count = 0;
    while (count < n) {
        int b = Read();
        if (b == -1) {
            break;
        }
        out[count++] = static_cast<unsigned char>(b);
    }
    return count;
}

int IO_InputStream::PeekRead() {
    int b = Read();
    // Nothing was consumed at the end of data, so stepping back there would make the last byte
    // come up again.
    if (b != -1) {
        Seek(-1, IO_SEEK_CUR);
    }
    return b;
}

int IO_InputStream::PeekRead(void* buf, int n) {
    int count = Read(buf, n);
    if (count <= 0) {
        return count;
    }
    Seek(-count, IO_SEEK_CUR);
    return count;
}

int IO_InputStream::Seek(int, int) {
    return -1;
}

int IO_InputStream::GetPosition() {
    return -1;
}

int IO_InputStream::GetInputSize() {
    return -1;
}

int IO_InputStream::Skip(int n) {
    return Seek(n, IO_SEEK_CUR);
}
