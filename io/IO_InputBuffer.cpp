/*
 * Reads straight from the caller's memory without copying it on Open, keeping position_ within
 * 0..inputSize_ so that the reads cannot run past the block.
 */
#include "io/IO_InputBuffer.h"

#include "io/IO_MemorySeek.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

IO_InputBuffer::~IO_InputBuffer() {
    Close();
}

bool IO_InputBuffer::Open(const void* data, int size) {
    // Tested before Close(), so that a refused Open keeps the earlier bytes attached.
    if (data == nullptr || size < 0) {
        return false;
    }
    Close();
    base_ = static_cast<const unsigned char*>(data);
    inputSize_ = size;
    position_ = 0;
    return true;
}

void IO_InputBuffer::Close() {
    base_ = nullptr;
    inputSize_ = 0;
    position_ = 0;
}

int IO_InputBuffer::Read() {
    if (position_ >= inputSize_) {
        return -1;
    }
    return base_[position_++];
}

int IO_InputBuffer::Read(void* buf, int n) {
    if (position_ >= inputSize_ || buf == nullptr || n <= 0) {
        return 0;
    }
    // Comparing n with the remainder avoids the overflow that position_ + n could cause for a
    // large n. At position 7 of 10 bytes, a request for 5 copies 3.
    int count = std::min(n, inputSize_ - position_);
    std::memcpy(buf, base_ + position_, static_cast<size_t>(count));
    position_ += count;
    return count;
}

int IO_InputBuffer::Seek(int offset, int origin) {
    int target = IO_MemorySeek(position_, inputSize_, offset, origin);
    if (target >= 0) {
        position_ = target;
    }
    return target;
}

int IO_InputBuffer::GetPosition() {
    return position_;
}

int IO_InputBuffer::GetInputSize() {
    return inputSize_;
}
