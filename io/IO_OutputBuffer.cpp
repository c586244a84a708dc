/*
 * Keeps the written bytes in one heap array with three numbers: the capacity, the count of valid
 * bytes and the write position. Both Write methods check for room, let Grow() swap in a larger
 * array when needed, store at the position and raise the valid count when they pass it. A stream
 * that was not opened has capacity 0, so its first write allocates.
 */
#include "io/IO_OutputBuffer.h"

#include "io/IO_MemorySeek.h"

#include "io/IO_InputStream.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

IO_OutputBuffer::~IO_OutputBuffer() {
    Close();
}

bool IO_OutputBuffer::Open(int capacity) {
    Close();
    if (capacity < 0) {
        return false;
    }
    base_ = new (std::nothrow) unsigned char[static_cast<size_t>(capacity)];
    if (base_ == nullptr) {
        return false;
    }
    maxSize_ = capacity;
    return true;
}

void IO_OutputBuffer::Close() {
    delete[] base_;
    base_ = nullptr;
    outputSize_ = 0;
    position_ = 0;
    maxSize_ = 0;
}

int IO_OutputBuffer::Write(int byte) {
    if (position_ + int64_t{1} > maxSize_) {
        int request = static_cast<int>(std::min<int64_t>(int64_t{maxSize_} * 2, INT_MAX));
        // At capacity INT_MAX the doubled request is capped to the same size, so Grow() can
        // succeed without making room; the second test catches that.
        if (!Grow(request) || position_ >= maxSize_) {
            return 0;
        }
    }
    base_[position_++] = static_cast<unsigned char>(byte);
    outputSize_ = std::max(outputSize_, position_);
    return 1;
}

int IO_OutputBuffer::Write(const void* buf, int n) {
    if (buf == nullptr || n <= 0) {
        return 0;
    }
    int64_t end = int64_t{position_} + n;
    if (end > INT_MAX) {
        return 0;
    }
    if (end > maxSize_) {
        // With capacity 1024 and position 1000, 100 bytes ask for 2048, but 3000 bytes ask for
        // 4000.
        int64_t request = std::max<int64_t>(int64_t{maxSize_} * 2, end);
        if (!Grow(static_cast<int>(std::min<int64_t>(request, INT_MAX)))) {
            return 0;
        }
    }
    std::memcpy(base_ + position_, buf, static_cast<size_t>(n));
    position_ += n;
    outputSize_ = std::max(outputSize_, position_);
    return n;
}

int IO_OutputBuffer::GetOutputSize() {
    return outputSize_;
}

int IO_OutputBuffer::Seek(int offset, int origin) {
    // Offsets from the end count from the valid bytes, not from the capacity.
    int target = IO_MemorySeek(position_, outputSize_, offset, origin);
    if (target >= 0) {
        position_ = target;
    }
    return target;
}

void IO_OutputBuffer::SetSize(int n) {
    if (n >= 0 && n <= maxSize_) {
        outputSize_ = n;
    }
}

bool IO_OutputBuffer::Grow(int request) {
    // Lifts the first growth from capacity 0, where doubling gives 0.
    if (request < 1024 && maxSize_ < 1024) {
        request = 1024;
    }
    // A smaller array would lose valid bytes (or the write position): refuse rather than cut.
    if (request < outputSize_ || request < position_) {
        return false;
    }
    auto* grown = new (std::nothrow) unsigned char[static_cast<size_t>(request)];
    if (grown == nullptr) {
        return false;
    }
    if (outputSize_ > 0) {
        std::memcpy(grown, base_, static_cast<size_t>(outputSize_));
    }
    delete[] base_;
    base_ = grown;
    maxSize_ = request;
    return true;
}
