#pragma once

#include "io/IO_InputStream.h"

#include <cstdio>
#include <string>

/// Input stream over a stdio file it owns. Paths are used as given (no asset lookup).
/// While closed: Read() -1, block reads 0, Seek, GetPosition and GetInputSize -1.
class IO_InputFile : public IO_InputStream {
public:
    using IO_InputStream::PeekRead;

    IO_InputFile() = default;
    /// Closes the file.
    ~IO_InputFile() override;
    IO_InputFile(const IO_InputFile&) = delete;
    IO_InputFile& operator=(const IO_InputFile&) = delete;

    /// Closes, then opens path (low 8 bits of each character) in mode "rb"; whether it opened.
    bool Open(const std::wstring& path);
    /// Closes the file when open.
    void Close();

    int Read() override;
    /// The count fread delivered; 0 for a null buf or n <= 0.
    int Read(void* buf, int n) override;
    /// fseek, then the position (unchanged when fseek refused).
    int Seek(int offset, int origin) override;
    int GetPosition() override;
    /// The file's length; the read position is kept.
    int GetInputSize() override;

private:
    std::FILE* file_ = nullptr;
};
