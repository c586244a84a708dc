#pragma once

#include "io/IO_InputDataStream.h"

#include <string>

/// Wide-character text read from a data stream it does not own, in one of the encodings
/// (IO_Encode.h); can detect the encoding from a byte-order mark. Throws IO_Exception.
class IO_InputTextStream : public IO_InputDataStream {
public:
    using IO_InputDataStream::PeekRead;

    IO_InputTextStream() = default;
    /// Calls Close(); never deletes the source.
    ~IO_InputTextStream() override;

    /// Attaches source with encode; IO_ENCODE_AUTO detects it from the mark (and may fail).
    /// False for null or an unusable mark; the stream is then left as it was.
    bool Open(IO_InputDataStream* source, int encode);
    /// Detaches; the encoding becomes IO_ENCODE_AUTO.
    void Close();
    /// The encoding id; IO_ENCODE_AUTO while closed.
    int GetEncode() const { return encode_; }

    /// These forward to the source data stream; -1 when closed.
    int Read() override;
    int Read(void* buf, int n) override;
    int Seek(int offset, int origin) override;
    int GetPosition() override;
    int GetInputSize() override;

    /// One character; CR and CR LF give LF. Throws IO_ERROR_ENCODE or IO_ERROR_EOF.
    wchar_t ReadChar();
    /// n characters into buf; n.
    int ReadChars(wchar_t* buf, int n);
    /// The characters up to the next LF (consumed, not returned).
    std::wstring ReadLine();

private:
    IO_InputDataStream* textSource_ = nullptr;
    int encode_ = 5;
};
