#include "engine/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace eng {

namespace {

constexpr const char* kTempInfix = ".tmp-";

// Thread-safe, unlike strerror: writer threads report errors too.
std::string errnoText(int err) {
    return std::generic_category().message(err);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Over the file-size limit the kernel sends SIGXFSZ, which ends the process unless ignored;
// ignored, the write fails with EFBIG and is reported like a full disk.
void ignoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction old {};
        if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, nullptr);
        }
    });
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A name beside `base` for a temporary file of this process: "<base>.tmp-<pid>-<n>", another
// one at each call. Whatever sits at the name already (a stray folder, a FIFO, a link, a file
// left by a killed process) is never opened: creating and linking refuse an existing name and
// the caller takes the next one.
std::string nextTempName(const std::string& base) {
    static std::atomic<unsigned> counter{0};
    return base + kTempInfix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

constexpr int kTempAttempts = 100;

// Creates a new temporary file beside `base` (exclusively: never an existing entry, never
// through a link, never blocking); answers its descriptor and name, or -1 with errno set.
int createTemp(const std::string& base, std::string& name) {
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        name = nextTempName(base);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes text to a new temporary file beside `base` and syncs it; answers an empty string and
// the file's name in `temp`, or the reason of the failure (nothing is left behind then).
std::string writeSyncedTemp(const std::string& base, const std::string& text, std::string& temp) {
    int fd = createTemp(base, temp);
    if (fd < 0)
        return "cannot create a temporary file beside '" + base + "': " + errnoText(errno);
    std::string error;
    if (!writeAll(fd, text))
        error = "cannot write '" + temp + "': " + errnoText(errno);
    else if (::fsync(fd) != 0)
        error = "cannot sync '" + temp + "': " + errnoText(errno);
    if (::close(fd) != 0 && error.empty())
        error = "cannot close '" + temp + "': " + errnoText(errno);
    if (!error.empty())
        ::unlink(temp.c_str());
    return error;
}

// Links `path` at a new temporary name beside `base`; answers 0 and the name, or -1 with errno.
int linkTemp(const std::string& path, const std::string& base, std::string& name) {
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        name = nextTempName(base);
        if (::link(path.c_str(), name.c_str()) == 0)
            return 0;
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The previous file becomes the backup by a hard link (no copy), or by a synced copy where
// the file system has no links. Answers "" or the reason of the failure.
std::string keepBackup(const std::string& path, const std::string& backup) {
    std::string staged;
    if (linkTemp(path, backup, staged) != 0) {
        if (errno == ENOENT)
            return {}; // first write: nothing to keep
        std::string text;
        if (readRegularFile(path, text, static_cast<size_t>(-1)).status != FileReadStatus::Ok)
            return "cannot read '" + path + "' to back it up";
        std::string error = writeSyncedTemp(backup, text, staged);
        if (!error.empty())
            return error;
    }
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        std::string error = "cannot rename '" + staged + "': " + errnoText(errno);
        ::unlink(staged.c_str());
        return error;
    }
    return {};
}

std::string syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return "cannot open folder '" + folder + "': " + errnoText(errno);
    std::string error;
    // Some file systems cannot sync a folder (EINVAL); the rename is done either way.
    if (::fsync(fd) != 0 && errno != EINVAL)
        error = "cannot sync folder '" + folder + "': " + errnoText(errno);
    ::close(fd);
    return error;
}

} // namespace

FileReadResult readRegularFile(const std::string& path, std::string& out, size_t maxBytes) {
    out.clear();
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    // Opening a FIFO for reading blocks until a writer comes: look before opening.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return {FileReadStatus::Missing, {}};
        return {FileReadStatus::Bad, "cannot open: " + errnoText(errno)};
    }
    if (!S_ISREG(st.st_mode))
        return {FileReadStatus::Bad, "not a regular file"};
    // Non-blocking too, in case the name was replaced by a FIFO after the look.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return {FileReadStatus::Missing, {}};
        return {FileReadStatus::Bad, "cannot open: " + errnoText(errno)};
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {FileReadStatus::Bad, "not a regular file"};
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return {FileReadStatus::Bad, tooLarge};
    }
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return {FileReadStatus::Bad, "read error: " + errnoText(err)};
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
        if (out.size() > maxBytes) {
            ::close(fd);
            return {FileReadStatus::Bad, tooLarge};
        }
    }
    ::close(fd);
    return {FileReadStatus::Ok, {}};
}

AtomicWriteResult replaceFileAtomically(const std::string& path, const std::string& text,
                                        const std::string& backup) {
    ignoreFileSizeSignal();
    AtomicWriteResult result;
    std::string temp;
    result.error = writeSyncedTemp(path, text, temp);
    if (!result.error.empty())
        return result;
    // A backup that cannot be made still leaves the older backup: go on.
    if (std::string backupError = keepBackup(path, backup); !backupError.empty())
        result.warnings.push_back("backup not updated: " + backupError);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        result.error = "cannot rename '" + temp + "': " + errnoText(errno);
        ::unlink(temp.c_str());
        return result;
    }
    if (std::string syncError = syncFolder(folderOf(path)); !syncError.empty())
        result.warnings.push_back(syncError);
    return result;
}

int removeStaleTempFiles(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string prefix = path.substr(path.find_last_of('/') + 1) + kTempInfix;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        struct stat st {};
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            ::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && ::unlinkat(::dirfd(dir), name.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::string moveFileAside(const std::string& path) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string base = path + ".broken-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (::link(path.c_str(), name.c_str()) == 0) {
            ::unlink(path.c_str());
            return name;
        }
        if (errno == EEXIST)
            continue;
        // No hard links here (or path is a folder): rename, after checking the name is free.
        if (exists(name))
            continue;
        if (::rename(path.c_str(), name.c_str()) == 0)
            return name;
        return {};
    }
    return {};
}

} // namespace eng
