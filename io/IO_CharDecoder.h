#pragma once

#include <string>

class IO_InputDataStream;

/// String and character decoders over a data stream (stateless). Integer reads throw
/// IO_Exception(IO_ERROR_EOF) when data runs out.
class IO_CharDecoder {
public:
    /// A byte string ended by 0, LF or CR (the unit after a CR is skipped); false for null.
    static bool ReadASCII(IO_InputDataStream* stream, std::wstring& out);
    /// As ReadASCII with two-byte units, low byte first.
    static bool ReadUNICODE(IO_InputDataStream* stream, std::wstring& out);
    /// As ReadASCII with two-byte units, high byte first.
    static bool ReadBigEndianUNICODE(IO_InputDataStream* stream, std::wstring& out);
    /// A length-prefixed UTF-8 string (uint16 byte count, high first); malformed bytes throw
    /// IO_Exception(IO_ERROR_UTF); false for null.
    static bool ReadUTF8(IO_InputDataStream* stream, std::wstring& out);
    /// One text character in encoding encode; CR and CR LF come back as LF. False for an
    /// unknown id, malformed UTF-8 or a null stream.
    static bool ReadChar(IO_InputDataStream* stream, int encode, wchar_t& out);
};
