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
/// text: writes a new temporary file "<path>.tmp-<pid>-<n>" beside it and syncs it, keeps the
/// previous file as backup (a hard link, or a synced copy), renames the temporary file over
/// path and syncs the folder. The temporary name is made exclusively (O_EXCL, O_NOFOLLOW), so
/// whatever stray entry has a name of that kind (a folder, a FIFO, a link) is passed over, never
/// opened, and a write never blocks on it. On error path is left as it was and nothing is left
/// behind. A write over the process's file-size limit fails with an error (the SIGXFSZ that
/// would kill the process is ignored from the first call on).
AtomicWriteResult replaceFileAtomically(const std::string& path, const std::string& text,
                                        const std::string& backup);

/// Removes the regular files "<path>.tmp-*" that writes of a process killed mid-way left
/// beside path (nothing else: no folder, FIFO or link is touched); answers how many went.
/// For start-up, before this process writes.
int removeStaleTempFiles(const std::string& path);

/// Moves a file to "<path>.broken-<UTC time>" (a free name, never replacing a file); answers
/// the new name, or "" when it could not be moved.
std::string moveFileAside(const std::string& path);

} // namespace eng
