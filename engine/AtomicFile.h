#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

/// How reading a whole file went.
enum class FileReadStatus {
    Ok,
    Missing, ///< the file does not exist
    Bad,     ///< it exists but cannot be used (reason given)
};

/// The outcome of readRegularFile.
struct FileReadResult {
    FileReadStatus status = FileReadStatus::Missing;
    std::string reason; ///< why a Bad file is bad
};

/// Reads a whole regular file of at most maxBytes into out. Anything else in its place (a
/// folder, a FIFO, a device) is Bad and is never opened, so a FIFO cannot block the caller.
FileReadResult readRegularFile(const std::string& path, std::string& out, std::size_t maxBytes);

/// What replaceFileAtomically did.
struct AtomicWriteResult {
    std::string error;                 ///< "" when the new text is in place
    std::vector<std::string> warnings; ///< steps that failed without undoing the write
};

/// Replaces the file at path by text so that a crash at any moment leaves the old or the new
/// text: writes "<path>.tmp" and syncs it, keeps the previous file as backup (a hard link, or
/// a synced copy), renames the temporary file over path and syncs the folder. On error path
/// is left as it was. A write over the process's file-size limit fails with an error (the
/// SIGXFSZ that would kill the process is ignored from the first call on).
AtomicWriteResult replaceFileAtomically(const std::string& path, const std::string& text,
                                        const std::string& backup);

/// Moves a file to "<path>.broken-<UTC time>" (a free name, never replacing a file); answers
/// the new name, or "" when it could not be moved.
std::string moveFileAside(const std::string& path);

} // namespace eng
