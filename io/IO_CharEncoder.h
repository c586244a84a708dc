#pragma once

#include <string>

class IO_OutputDataStream;

/// String and character encoders onto a data stream (stateless). A refused byte throws
/// IO_Exception(IO_ERROR_WRITE).
class IO_CharEncoder {
public:
    /// The low 8 bits of every character in one block; no terminator. False for null.
    static bool WriteASCII(IO_OutputDataStream* stream, const std::wstring& s);
    /// Two bytes per character, low first; no terminator. False for null.
    static bool WriteUNICODE(IO_OutputDataStream* stream, const std::wstring& s);
    /// Two bytes per character, high first; no terminator. False for null.
    static bool WriteBigEndianUNICODE(IO_OutputDataStream* stream, const std::wstring& s);
    /// A uint16 byte count then the UTF-8 bytes; more than 65535 bytes throws
    /// IO_Exception(IO_ERROR_UTF) before anything is written. False for null.
    static bool WriteUTF8(IO_OutputDataStream* stream, const std::wstring& s);
    /// One text character in encoding encode, LF written as a CR LF pair. False for an
    /// unknown id or a null stream.
    static bool WriteChar(IO_OutputDataStream* stream, int encode, wchar_t c);
};
