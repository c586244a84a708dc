#pragma once
// Seeking in a memory stream: shared by the input and output buffers.
#include <algorithm>
#include <cstdint>

#include "io/IO_InputStream.h"

/// The position after seeking `offset` from `origin` in a memory stream of `size` bytes now at
/// `position`, clamped to 0 … size; -1 for an unknown origin (the position is then kept).
inline int IO_MemorySeek(int position, int size, int offset, int origin) {
    int64_t target = 0;
    switch (origin) {
    case IO_SEEK_SET:
        target = offset;
        break;
    case IO_SEEK_CUR:
        target = int64_t{position} + offset;
        break;
    case IO_SEEK_END:
        target = int64_t{size} + offset;
        break;
    default:
        return -1;
    }
    return static_cast<int>(std::clamp<int64_t>(target, 0, size));
}
