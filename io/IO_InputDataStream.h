#pragma once

#include "io/IO_InputStream.h"

#include <cstdint>
#include <string>

/// Big-endian integers and encoded strings read from a byte stream it does not own.
/// Every typed read throws IO_Exception (IO_ERROR_EOF when bytes are missing).
class IO_InputDataStream : public IO_InputStream {
public:
    using IO_InputStream::PeekRead;

    IO_InputDataStream() = default;
    /// Calls Close(); never deletes the source.
    ~IO_InputDataStream() override;
    IO_InputDataStream(const IO_InputDataStream&) = delete;
    IO_InputDataStream& operator=(const IO_InputDataStream&) = delete;

    /// Attaches source (kept alive by the caller); false for null.
    bool Open(IO_InputStream* source);
    /// Detaches the source.
    void Close();

    /// These forward to the source; -1 when none is attached.
    int Read() override;
    int Read(void* buf, int n) override;
    int Seek(int offset, int origin) override;
    int GetPosition() override;
    int GetInputSize() override;

    /// One byte as 0..255.
    int ReadByte();
    /// Two bytes, high first, as a signed 16-bit value.
    short ReadShort();
    /// Four bytes, most significant first.
    int ReadInt();
    /// Two ReadInt values, the first giving the high 32 bits.
    int64_t ReadInt64();
    /// Exactly n bytes into buf, else IO_Exception(IO_ERROR_EOF).
    void ReadFull(void* buf, int n);
    /// A string in encoding encode (IO_ENCODE_ASCII .. IO_ENCODE_UTF8); other ids and decoder
    /// failures throw IO_Exception(IO_ERROR_ENCODE).
    std::wstring ReadString(int encode);

protected:
    /// The byte stream below (not owned); null when closed.
    IO_InputStream* source_ = nullptr;
};
