/*
 * Stores bytes in a fixed array used as a ring, so reading and writing move two indexes instead of
 * the data. Both indexes are equal when the ring is empty and when it is full, and count_ tells
 * the two apart. Reads peek first, then advance readPosition_ and lower count_; writes do the
 * reverse with writePosition_. Until Open succeeds the capacity is 0, which makes the ring empty
 * and full at once: reads and writes both give -1.
 */
#include "io/IO_CircularBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

IO_CircularBuffer::~IO_CircularBuffer() {
    Close();
}

bool IO_CircularBuffer::Open(int capacity) {
    // Closing first means a failed Open leaves the ring closed, with its earlier contents gone.
    Close();
    if (capacity < 0) {
        return false;
    }
    storage_ = new (std::nothrow) unsigned char[static_cast<size_t>(capacity)];
    if (storage_ == nullptr) {
        return false;
    }
    capacity_ = capacity;
    return true;
}

void IO_CircularBuffer::Close() {
    delete[] storage_;
    storage_ = nullptr;
    capacity_ = 0;
    count_ = 0;
    readPosition_ = 0;
    writePosition_ = 0;
}

int IO_CircularBuffer::Read() {
    int b = PeekRead();
    // A held byte implies capacity_ is above 0, so the modulo cannot divide by zero.
    if (b != -1) {
        readPosition_ = (readPosition_ + 1) % capacity_;
        --count_;
    }
    return b;
}

int IO_CircularBuffer::copyOut(void* buf, int n) const {
    int m = std::min(n, count_);
    auto* out = static_cast<unsigned char*>(buf);
    // The bytes may wrap, so they are copied in up to two pieces. With capacity 8, readPosition_ 6
    // and m 5, two bytes come from indexes 6 and 7 and three from index 0 on; without a wrap the
    // second piece is empty.
    int first = std::min(m, capacity_ - readPosition_);
    std::memcpy(out, storage_ + readPosition_, static_cast<size_t>(first));
    std::memcpy(out + first, storage_, static_cast<size_t>(m - first));
    return m;
}

int IO_CircularBuffer::Read(void* buf, int n) {
    int m = PeekRead(buf, n);
    if (m > 0) {
        readPosition_ = (readPosition_ + m) % capacity_;
        count_ -= m;
    }
    return m;
}

int IO_CircularBuffer::PeekRead() {
    return count_ == 0 ? -1 : storage_[readPosition_];
}

int IO_CircularBuffer::PeekRead(void* buf, int n) {
    if (count_ == 0) {
        return -1;
    }
    if (buf == nullptr || n <= 0) {
        return 0;
    }
    return copyOut(buf, n);
}

int IO_CircularBuffer::Seek(int, int) {
    return -1;
}

int IO_CircularBuffer::GetPosition() {
    return -1;
}

int IO_CircularBuffer::GetInputSize() {
    return count_;
}

int IO_CircularBuffer::Skip(int n) {
    int m = std::clamp(n, 0, count_);
    if (m > 0) {
        readPosition_ = (readPosition_ + m) % capacity_;
        count_ -= m;
    }
    return 0;
}

int IO_CircularBuffer::Write(int byte) {
    if (count_ == capacity_) {
        return -1;
    }
    storage_[writePosition_] = static_cast<unsigned char>(byte);
    writePosition_ = (writePosition_ + 1) % capacity_;
    ++count_;
    return 1;
}

int IO_CircularBuffer::Write(const void* buf, int n) {
    if (count_ == capacity_) {
        return -1;
    }
    if (buf == nullptr || n <= 0) {
        return 0;
    }
    // Takes only what fits: with 6 of 8 bytes held, a write of 5 stores 2, and the caller must
    // check the result for the rest.
    int m = std::min(n, capacity_ - count_);
    const auto* in = static_cast<const unsigned char*>(buf);
    int first = std::min(m, capacity_ - writePosition_);
    std::memcpy(storage_ + writePosition_, in, static_cast<size_t>(first));
    std::memcpy(storage_, in + first, static_cast<size_t>(m - first));
    writePosition_ = (writePosition_ + m) % capacity_;
    count_ += m;
    return m;
}

int IO_CircularBuffer::GetOutputSize() {
    return count_;
}
