/*
 * Resolves file names against an ordered list of folders and reads the files found there. The
 * reading functions all go through getContents(), which relies on fullPathForFilename() for the
 * lookup and, when that finds nothing, on unreachablePath() to tell a blocked folder from a
 * missing file. Folders are stored with a trailing slash, so a path is made by plain joining.
 * Failed reads are logged once per key, while lookups stay silent.
 */
#include "engine/FileUtils.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace eng {

namespace {
std::string withSlash(std::string path) {
    // An empty path stays empty, since a slash would turn it into the root folder.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    // stat() follows symbolic links, so a link to a regular file counts, while a folder does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const std::string& p : paths) {
        searchPaths_.push_back(withSlash(p));
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), p);
    } else {
        searchPaths_.push_back(p);
    }
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) {
        return "";
    }
    if (filename.front() == '/') {
        return isRegularFile(filename) ? filename : "";
    }
    // Without search paths the name is taken relative to the working directory.
    if (searchPaths_.empty()) {
        return isRegularFile(filename) ? filename : "";
    }
    // The first match wins, so earlier folders shadow later ones: with "hd/" and "sd/" both
    // holding a.png, the answer is "hd/a.png".
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + filename;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return "";
}

std::string FileUtils::unreachablePath(const std::string& filename) const {
    // These must be the same places that fullPathForFilename() tries, or the log would name a path
    // that was not looked up.
    std::vector<std::string> candidates;
    if (filename.empty() || filename.front() == '/' || searchPaths_.empty()) {
        candidates.push_back(filename);
    } else {
        for (const std::string& dir : searchPaths_) {
            candidates.push_back(dir + filename);
        }
    }
    for (const std::string& candidate : candidates) {
        struct stat st {};
        // stat() needs no read permission on the file itself, so EACCES points to a folder on the
        // way. A file that merely cannot be read is found by the lookup and fails on opening
        // instead.
        if (::stat(candidate.c_str(), &st) != 0 && errno == EACCES) {
            return candidate;
        }
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::getContents(const std::string& filename, std::string& out) const {
    out.clear();
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        if (std::string blocked = unreachablePath(filename); !blocked.empty()) {
            // The constant is used because errno may have changed since the stat() call. The key's
            // prefix keeps this message apart from the "missing" one for the same name.
            logOnce("unreadable:" + blocked, "cannot read '%s': %s", blocked.c_str(),
                    std::strerror(EACCES));
        } else {
            logOnce("missing:" + filename, "missing file '%s' (not found in the content folders)",
                    filename.c_str());
        }
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logOnce("unreadable:" + path, "cannot open '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file is no error: copying nothing sets the fail bit of buffer, not the bad bit of
    // in, so the answer is true with out empty.
    if (in.bad()) {
        logOnce("unreadable:" + path, "error while reading '%s'", path.c_str());
        return false;
    }
    out = std::move(buffer).str();
    return true;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string s;
    // The result can be ignored because getContents() leaves s empty on failure; callers cannot
    // tell an empty file from a missing one.
    getContents(filename, s);
    return {s.begin(), s.end()};
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string s;
    getContents(filename, s);
    return s;
}

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = withSlash(path);
    if (!writablePath_.empty()) {
        std::error_code ec;
        // The error_code overload reports failure without throwing. The path stays set even then,
        // so later writes may still fail.
        std::filesystem::create_directories(writablePath_, ec);
        if (ec) {
            log("cannot create the data folder '%s': %s", writablePath_.c_str(),
                ec.message().c_str());
        }
    }
}

} // namespace eng
