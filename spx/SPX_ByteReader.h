#pragma once

#include "io/IO_Exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

/// Big-endian reads from a byte range the caller keeps alive, for loading animations from
/// memory. A read that needs more bytes than are left throws IO_Exception(IO_ERROR_EOF), as
/// the data stream's reads do.
class SPX_ByteReader {
public:
    SPX_ByteReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    /// One byte as 0..255.
    int ReadByte() {
        need(1);
        return data_[pos_++];
    }
    /// Two bytes, high first, as a signed 16-bit value.
    short ReadShort() {
        need(2);
        pos_ += 2;
        return Short(data_ + pos_ - 2);
    }
    /// Four bytes, most significant first.
    int ReadInt() {
        need(4);
        pos_ += 4;
        return Int(data_ + pos_ - 4);
    }
    /// Exactly n bytes into buf; when fewer are left, those few are copied before the throw
    /// (as a stream's read fills what it can).
    void ReadFull(void* buf, int n) {
        if (n <= 0) {
            return;
        }
        size_t take = std::min(static_cast<size_t>(n), size_ - pos_);
        std::memcpy(buf, data_ + pos_, take);
        pos_ += take;
        if (take < static_cast<size_t>(n)) {
            throw IO_Exception(IO_ERROR_EOF);
        }
    }
    /// Bytes read so far.
    size_t GetPosition() const { return pos_; }
    /// Bytes left.
    size_t Remaining() const { return size_ - pos_; }
    /// The next n bytes, consumed, for a record of fixed size (throws when fewer are left).
    const unsigned char* Take(size_t n) {
        need(n);
        pos_ += n;
        return data_ + pos_ - n;
    }

    /// Big-endian values at p.
    static short Short(const unsigned char* p) {
        return static_cast<short>(static_cast<uint16_t>((p[0] << 8) | p[1]));
    }
    static int Int(const unsigned char* p) {
        return static_cast<int>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                                (uint32_t{p[2]} << 8) | uint32_t{p[3]});
    }

private:
    void need(size_t n) const {
        if (size_ - pos_ < n) {
            throw IO_Exception(IO_ERROR_EOF);
        }
    }

    const unsigned char* data_;
    size_t size_;
    size_t pos_ = 0;
};
