#pragma once

#include "io/IO_InputStream.h"

/// Input stream over bytes in memory owned by the caller (they must outlive the stream).
class IO_InputBuffer : public IO_InputStream {
public:
    using IO_InputStream::PeekRead;

    IO_InputBuffer() = default;
    /// Calls Close(); frees nothing.
    ~IO_InputBuffer() override;
    IO_InputBuffer(const IO_InputBuffer&) = delete;
    IO_InputBuffer& operator=(const IO_InputBuffer&) = delete;

    /// Reads size bytes at data from position 0. False (and no change) for null data or a
    /// negative size.
    bool Open(const void* data, int size);
    /// Forgets the bytes; the stream reads as empty.
    void Close();

    int Read() override;
    /// min(n, remaining) bytes; 0 at the end or for n <= 0.
    int Read(void* buf, int n) override;
    /// Target clamped to 0..input size; -1 (position unchanged) for an unknown origin.
    int Seek(int offset, int origin) override;
    int GetPosition() override;
    int GetInputSize() override;

    /// The caller's bytes (not owned).
    const unsigned char* GetBase() const { return base_; }
    /// The bytes from the position on.
    const unsigned char* GetBuffer() const { return base_ + position_; }

private:
    const unsigned char* base_ = nullptr;
    int inputSize_ = 0;
    int position_ = 0;
};
