#pragma once

#include "io/IO_OutputStream.h"

/// Output stream into a growable byte array that the stream owns.
class IO_OutputBuffer : public IO_OutputStream {
public:
    using IO_OutputStream::Write;

    IO_OutputBuffer() = default;
    /// Calls Close(), freeing the array.
    ~IO_OutputBuffer() override;
    IO_OutputBuffer(const IO_OutputBuffer&) = delete;
    IO_OutputBuffer& operator=(const IO_OutputBuffer&) = delete;

    /// Closes, then allocates capacity bytes; false when that fails (or capacity < 0).
    bool Open(int capacity);
    /// Frees the array and zeroes every field.
    void Close();

    /// Stores the low 8 bits, doubling the array when full; 1, or 0 when it cannot grow.
    int Write(int byte) override;
    /// Stores n bytes, growing to max(2 x max size, position + n); n, or 0 when it cannot grow.
    int Write(const void* buf, int n) override;
    /// Number of valid bytes: the highest position ever written (or SetSize).
    int GetOutputSize() override;

    /// The array (owned by the stream; valid until the next growth or Close).
    unsigned char* GetBase() const { return base_; }
    /// The array from the position on.
    unsigned char* GetBuffer() const { return base_ + position_; }
    /// Target clamped to 0..output size; -1 (position unchanged) for an unknown origin.
    int Seek(int offset, int origin);
    /// Sets the output size to n when 0 <= n <= max size; otherwise does nothing.
    void SetSize(int n);
    /// Capacity of the array.
    int GetMaxSize() const { return maxSize_; }
    /// Reallocates to request bytes (at least 1024 while small), keeping the valid bytes.
    /// False, with nothing changed, when the request cannot hold them or allocation fails.
    bool Grow(int request);

private:
    unsigned char* base_ = nullptr;
    int outputSize_ = 0;
    int position_ = 0;
    int maxSize_ = 0;
};
