/*
 * Gives byte sinks their defaults: a block write built on the subclass's single-byte Write, where
 * a null buffer counts as 0 bytes written, and an unknown size.
 */
#include "io/IO_OutputStream.h"

IO_OutputStream::~IO_OutputStream() = default;

int IO_OutputStream::Write(const void* buf, int n) {
    if (buf == nullptr) {
        return 0;
    }
    const auto* in = static_cast<const unsigned char*>(buf);
    int count = 0;
    while (count < n) {
        if (Write(static_cast<int>(in[count])) != 1) {
            break;
        }
        ++count;
    }
    return count;
}

int IO_OutputStream::GetOutputSize() {
    return -1;
}
