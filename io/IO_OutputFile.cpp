/*
 * Passes bytes to a binary stdio file it owns; Open() and the destructor both go through Close(),
 * which clears the handle, so a file is closed once and calls on a closed stream find null.
 */
#include "io/IO_OutputFile.h"

#include "io/GE_Text.h"

IO_OutputFile::~IO_OutputFile() {
    Close();
}

bool IO_OutputFile::Open(const std::wstring& path) {
    Close();
    file_ = std::fopen(GE_U2A(path).c_str(), "wb");
    return file_ != nullptr;
}

void IO_OutputFile::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

int IO_OutputFile::Write(int byte) {
    if (file_ == nullptr) {
        return 0;
    }
    auto b = static_cast<unsigned char>(byte);
    return static_cast<int>(std::fwrite(&b, 1, 1, file_));
}

int IO_OutputFile::Write(const void* buf, int n) {
    if (file_ == nullptr || buf == nullptr || n <= 0) {
        return 0;
    }
    return static_cast<int>(std::fwrite(buf, 1, static_cast<size_t>(n), file_));
}

int IO_OutputFile::GetOutputSize() {
    if (file_ == nullptr) {
        return -1;
    }
    // Measures by moving to the end and back; without the return the next write would land at the
    // end, not at here.
    long here = std::ftell(file_);
    if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0) {
        return -1;
    }
    long length = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return static_cast<int>(length);
}

int IO_OutputFile::Flush() {
    if (file_ == nullptr) {
        return -1;
    }
    return std::fflush(file_) == 0 ? 0 : -1;
}
