#pragma once

/// Seek origins, the values of stdio's SEEK_SET, SEEK_CUR and SEEK_END.
constexpr int IO_SEEK_SET = 0;
constexpr int IO_SEEK_CUR = 1;
constexpr int IO_SEEK_END = 2;

/// Abstract source of bytes. Never throws: a byte is 0..255 and -1 means none is available.
/// The virtual operations keep this order (a subclass may rely on the defaults).
class IO_InputStream {
public:
    virtual ~IO_InputStream();
    /// The next byte (0..255), or -1 at the end of data.
    virtual int Read() = 0;
    /// Up to n bytes into buf (one Read() each, stopping at the first -1); the count stored.
    virtual int Read(void* buf, int n);
    /// The next byte without consuming it (Read() then Seek(-1, 1)), or -1.
    virtual int PeekRead();
    /// Up to n bytes without consuming them (Read then Seek back); the count, 0 for none.
    virtual int PeekRead(void* buf, int n);
    /// Moves the position (origin IO_SEEK_*); the new position, or -1 when not seekable.
    virtual int Seek(int offset, int origin);
    /// Index of the next byte, or -1 when unknown.
    virtual int GetPosition();
    /// Number of bytes the stream holds, or -1 when unknown.
    virtual int GetInputSize();
    /// Skips n bytes through Seek(n, 1); its result.
    virtual int Skip(int n);
};
