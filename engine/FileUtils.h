#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

/// Finds and reads packaged files through an ordered list of search paths (the content
/// folder first), and knows the writable data folder.
class FileUtils {
public:
    /// The process-wide instance.
    static FileUtils* getInstance();

    /// Replaces the search paths (folders, tried in order).
    void setSearchPaths(const std::vector<std::string>& paths);
    /// Adds a folder to the end (or, with front, the start) of the search paths.
    void addSearchPath(const std::string& path, bool front = false);
    /// The search paths, each ending in '/'.
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    /// The full path of a regular file named relative to a search path (or an absolute
    /// path); "" when no such file exists. Never logs: callers may probe.
    std::string fullPathForFilename(const std::string& filename) const;
    /// True when fullPathForFilename would find the file.
    bool isFileExist(const std::string& filename) const;

    /// Reads a whole file (looked up like fullPathForFilename) into out; false, out empty and
    /// one log line per name when it cannot be read (saying whether it is missing or
    /// unreadable).
    bool getContents(const std::string& filename, std::string& out) const;
    /// The whole file as bytes; empty when missing or unreadable (logged once per name).
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    /// The whole file as a string; "" when missing or unreadable (logged once per name).
    std::string getStringFromFile(const std::string& filename) const;

    /// Sets the data folder where settings and saves go (created if missing).
    void setWritablePath(const std::string& path);
    /// The data folder, ending in '/'; "" until set.
    const std::string& getWritablePath() const { return writablePath_; }

private:
    /// The first place where filename would be but a folder on the way cannot be entered, or "".
    std::string unreachablePath(const std::string& filename) const;

    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

} // namespace eng
