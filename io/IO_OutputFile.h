#pragma once

#include "io/IO_OutputStream.h"

#include <cstdio>
#include <string>

/// Output stream into a stdio file it owns (created or truncated).
/// While closed: writes give 0, Flush and GetOutputSize -1.
class IO_OutputFile : public IO_OutputStream {
public:
    using IO_OutputStream::Write;

    IO_OutputFile() = default;
    /// Closes the file.
    ~IO_OutputFile() override;
    IO_OutputFile(const IO_OutputFile&) = delete;
    IO_OutputFile& operator=(const IO_OutputFile&) = delete;

    /// Closes, then opens path (low 8 bits of each character) in mode "wb"; whether it opened.
    bool Open(const std::wstring& path);
    /// Closes the file when open.
    void Close();

    /// One byte by fwrite; the count written (1 or 0).
    int Write(int byte) override;
    /// The count fwrite wrote; 0 for a null buf or n <= 0.
    int Write(const void* buf, int n) override;
    /// The file's length; the write position is kept.
    int GetOutputSize() override;
    /// fflush; 0 on success, -1 on failure or when closed.
    int Flush();

private:
    std::FILE* file_ = nullptr;
};
