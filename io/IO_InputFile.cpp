/*
 * Serves bytes from a file through stdio, which holds the position, so the handle is the only
 * state here and a null one means closed.
 */
#include "io/IO_InputFile.h"

#include "io/GE_Text.h"

namespace {

// Finds the length by moving to the end and asking for the position, then returns to where the
// file stood so that the next read is unaffected. Gives -1 when the position cannot be told or the
// end cannot be reached.
int fileLength(std::FILE* file) {
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    long length = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return static_cast<int>(length);
}

} // namespace

IO_InputFile::~IO_InputFile() {
    Close();
}

bool IO_InputFile::Open(const std::wstring& path) {
    Close();
    // Binary mode keeps CR LF pairs unchanged and positions equal to byte offsets, which stepping
    // back after a peek relies on.
    file_ = std::fopen(GE_U2A(path).c_str(), "rb");
    return file_ != nullptr;
}

void IO_InputFile::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

int IO_InputFile::Read() {
    unsigned char b = 0;
    if (file_ == nullptr || std::fread(&b, 1, 1, file_) != 1) {
        return -1;
    }
    return b;
}

int IO_InputFile::Read(void* buf, int n) {
    if (file_ == nullptr || buf == nullptr || n <= 0) {
        return 0;
    }
    return static_cast<int>(std::fread(buf, 1, static_cast<size_t>(n), file_));
}

int IO_InputFile::Seek(int offset, int origin) {
    if (file_ == nullptr) {
        return -1;
    }
    // A refused seek (bad origin, before the start) leaves the position, which is returned.
    std::fseek(file_, offset, origin);
    return GetPosition();
}

int IO_InputFile::GetPosition() {
    return file_ != nullptr ? static_cast<int>(std::ftell(file_)) : -1;
}

int IO_InputFile::GetInputSize() {
    return file_ != nullptr ? fileLength(file_) : -1;
}
