#pragma once

#include "io/IO_OutputStream.h"

#include <cstdint>
#include <string>

/// Big-endian integers and encoded strings written to a byte stream it does not own.
/// A refused byte throws IO_Exception(IO_ERROR_WRITE). With no target the single values
/// (WriteByte … WriteInt64) write nothing and throw nothing; WriteFull and WriteString throw
/// IO_ERROR_WRITE.
class IO_OutputDataStream : public IO_OutputStream {
public:
    using IO_OutputStream::Write;

    IO_OutputDataStream() = default;
    /// Calls Close(); never deletes the target.
    ~IO_OutputDataStream() override;
    IO_OutputDataStream(const IO_OutputDataStream&) = delete;
    IO_OutputDataStream& operator=(const IO_OutputDataStream&) = delete;

    /// Attaches target (kept alive by the caller); false for null.
    bool Open(IO_OutputStream* target);
    /// Detaches the target.
    void Close();

    /// These forward to the target; -1 when none is attached.
    int Write(int byte) override;
    int Write(const void* buf, int n) override;
    int GetOutputSize() override;

    /// One byte.
    void WriteByte(char b);
    /// Two bytes, high first.
    void WriteShort(short v);
    /// Four bytes, most significant first.
    void WriteInt(int v);
    /// Eight bytes, most significant first.
    void WriteInt64(int64_t v);
    /// All n bytes of buf in one block write, else (also with no target)
    /// IO_Exception(IO_ERROR_WRITE).
    void WriteFull(const void* buf, int n);
    /// s in encoding encode (IO_ENCODE_ASCII .. IO_ENCODE_UTF8); other ids throw
    /// IO_Exception(IO_ERROR_ENCODE), no target IO_Exception(IO_ERROR_WRITE).
    void WriteString(const std::wstring& s, int encode);

protected:
    /// The byte stream below (not owned); null when closed.
    IO_OutputStream* target_ = nullptr;
};
