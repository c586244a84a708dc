#pragma once

#include "io/IO_InputStream.h"
#include "io/IO_OutputStream.h"

/// A fixed ring of bytes it owns: bytes written on the output side are read back, first in
/// first out, on the input side. Not seekable. Full rings refuse writes with -1.
class IO_CircularBuffer : public IO_InputStream, public IO_OutputStream {
public:
    IO_CircularBuffer() = default;
    /// Frees the storage.
    ~IO_CircularBuffer() override;
    IO_CircularBuffer(const IO_CircularBuffer&) = delete;
    IO_CircularBuffer& operator=(const IO_CircularBuffer&) = delete;

    /// Closes, then allocates capacity bytes, empty; false when that fails (or capacity < 0).
    bool Open(int capacity);
    /// Frees the storage and zeroes every field.
    void Close();

    /// The oldest byte, or -1 when empty.
    int Read() override;
    /// min(n, count) oldest bytes; -1 when empty, 0 for n <= 0 or a null buf.
    int Read(void* buf, int n) override;
    /// As Read() without consuming.
    int PeekRead() override;
    /// As Read(buf, n) without consuming.
    int PeekRead(void* buf, int n) override;
    /// -1: a ring is not seekable.
    int Seek(int offset, int origin) override;
    /// -1.
    int GetPosition() override;
    /// Bytes held.
    int GetInputSize() override;
    /// Discards min(n, count) bytes; 0.
    int Skip(int n) override;

    /// 1, or -1 when full.
    int Write(int byte) override;
    /// min(n, free) bytes, the count; -1 when full, 0 for n <= 0 or a null buf.
    int Write(const void* buf, int n) override;
    /// Bytes held.
    int GetOutputSize() override;

private:
    int copyOut(void* buf, int n) const;

    unsigned char* storage_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
    int readPosition_ = 0;
    int writePosition_ = 0;
};
