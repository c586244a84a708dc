#pragma once

#include "io/IO_OutputDataStream.h"

#include <string>

/// Wide-character text written to a data stream it does not own, in one of the encodings
/// (IO_Encode.h), with a byte-order mark and CR LF line ends. Throws IO_Exception.
class IO_OutputTextStream : public IO_OutputDataStream {
public:
    using IO_OutputDataStream::Write;

    IO_OutputTextStream() = default;
    /// Calls Close(); never deletes the target.
    ~IO_OutputTextStream() override;

    /// Attaches target with encode (1..4), writing the mark of 2, 3 or 4 first. False for
    /// null, any other id, or a refused mark byte; the stream is then left as it was.
    bool Open(IO_OutputDataStream* target, int encode);
    /// Detaches; the encoding becomes IO_ENCODE_AUTO.
    void Close();
    /// The encoding id; IO_ENCODE_AUTO while closed.
    int GetEncode() const { return encode_; }

    /// These forward to the target data stream; -1 when closed.
    int Write(int byte) override;
    int Write(const void* buf, int n) override;
    int GetOutputSize() override;

    /// One character (LF as CR LF); throws IO_ERROR_ENCODE when closed, IO_ERROR_WRITE.
    void WriteChar(wchar_t c);
    /// n characters of p in order.
    void WriteChars(const wchar_t* p, int n);
    /// s then a line end.
    void WriteLine(const std::wstring& s);

private:
    IO_OutputDataStream* textTarget_ = nullptr;
    int encode_ = 5;
};
