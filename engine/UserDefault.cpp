#include "engine/UserDefault.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <tinyxml2.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace eng {

namespace {

// Larger files are not ours: refuse them instead of reading them into memory.
constexpr off_t kMaxFileBytes = 16 * 1024 * 1024;

void logLine(const std::string& text) {
    eng::log("UserDefault: %s", text.c_str());
}

// Thread-safe, unlike strerror: the writer thread reports errors too.
std::string errnoText(int err) {
    return std::generic_category().message(err);
}

// Keys are kept readable in the file; bytes XML cannot carry in an attribute (control
// characters, non-ASCII, which need not be valid UTF-8) and '%' itself become %XX.
std::string encodeKey(std::string_view key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(key.size());
    for (unsigned char c : key) {
        if (c < 0x20 || c >= 0x7F || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool decodeKey(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        int hi = hexDigit(text[i + 1]);
        int lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool parseInt(const char* text, int& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end && ptr != text;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

enum class ReadStatus { Ok, Missing, Bad };

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string reason; // why a Bad file is bad
};

// Reads a whole file; Missing only when it does not exist.
ReadResult readWhole(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {ReadStatus::Missing, {}};
        return {ReadStatus::Bad, "cannot open: " + errnoText(errno)};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {ReadStatus::Bad, "not a regular file"};
    }
    if (st.st_size > kMaxFileBytes) {
        ::close(fd);
        return {ReadStatus::Bad, "larger than 16 MiB"};
    }
    out.clear();
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return {ReadStatus::Bad, "read error: " + errnoText(err)};
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
        if (out.size() > static_cast<size_t>(kMaxFileBytes)) {
            ::close(fd);
            return {ReadStatus::Bad, "larger than 16 MiB"};
        }
    }
    ::close(fd);
    return {ReadStatus::Ok, {}};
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

// Writes text to path and syncs it; answers an empty string or the reason of the failure.
std::string writeSynced(const std::string& path, const std::string& text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return "cannot create '" + path + "': " + errnoText(errno);
    std::string error;
    if (!writeAll(fd, text))
        error = "cannot write '" + path + "': " + errnoText(errno);
    else if (::fsync(fd) != 0)
        error = "cannot sync '" + path + "': " + errnoText(errno);
    if (::close(fd) != 0 && error.empty())
        error = "cannot close '" + path + "': " + errnoText(errno);
    if (!error.empty())
        ::unlink(path.c_str());
    return error;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Moves a file to a name that is not taken, never replacing another file; answers the new
// name, or "" when it could not be moved.
std::string moveAside(const std::string& path) {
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

// The previous file becomes the backup by a hard link (no copy), or by a synced copy where
// the file system has no links. Answers "" or the reason of the failure.
std::string keepBackup(const std::string& path, const std::string& backup) {
    std::string staged = backup + ".tmp";
    ::unlink(staged.c_str());
    if (::link(path.c_str(), staged.c_str()) != 0) {
        if (errno == ENOENT)
            return {}; // first write: nothing to keep
        std::string text;
        if (readWhole(path, text).status != ReadStatus::Ok)
            return "cannot read '" + path + "' to back it up";
        std::string error = writeSynced(staged, text);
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

std::unique_ptr<UserDefault> instance_; // the shared store

} // namespace

// ---- The file format ----------------------------------------------------------------------

namespace {

template <typename Map> std::string serialize(const Map& values) {
    tinyxml2::XMLPrinter printer;
    printer.PushHeader(false, true);
    printer.OpenElement("settings");
    printer.PushAttribute("version", 1);
    for (const auto& [key, entry] : values) {
        printer.OpenElement(entry.isBool ? "bool" : "int");
        printer.PushAttribute("key", encodeKey(key).c_str());
        if (entry.isBool)
            printer.PushAttribute("value", entry.value != 0 ? "true" : "false");
        else
            printer.PushAttribute("value", entry.value);
        printer.CloseElement();
    }
    printer.CloseElement();
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

// Fills values from a document written by serialize(); answers "" or why the text is not one.
template <typename Map> std::string parse(const std::string& text, Map& values) {
    using Entry = typename Map::mapped_type;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return std::string("not XML (") + doc.ErrorStr() + ")";
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root == nullptr || std::strcmp(root->Name(), "settings") != 0 ||
        root->NextSiblingElement() != nullptr)
        return "no single <settings> element";
    const char* version = root->Attribute("version");
    if (version == nullptr || std::strcmp(version, "1") != 0)
        return "unknown version";
    values.clear();
    std::string key;
    for (const tinyxml2::XMLNode* node = root->FirstChild(); node; node = node->NextSibling()) {
        if (node->ToComment() != nullptr)
            continue;
        const tinyxml2::XMLElement* element = node->ToElement();
        if (element == nullptr)
            return "unexpected text inside <settings>";
        Entry entry;
        const char* name = element->Name();
        if (std::strcmp(name, "bool") == 0)
            entry.isBool = true;
        else if (std::strcmp(name, "int") != 0)
            return std::string("unknown element <") + name + ">";
        const char* rawKey = element->Attribute("key");
        const char* rawValue = element->Attribute("value");
        if (rawKey == nullptr || rawValue == nullptr)
            return "an entry without key or value";
        if (!decodeKey(rawKey, key))
            return "a badly escaped key";
        if (entry.isBool) {
            if (std::strcmp(rawValue, "true") == 0)
                entry.value = 1;
            else if (std::strcmp(rawValue, "false") != 0)
                return "a bool that is neither true nor false";
        } else if (!parseInt(rawValue, entry.value)) {
            return "an integer that does not parse";
        }
        if (!values.emplace(key, entry).second)
            return "a key stored twice";
    }
    return {};
}

} // namespace

// ---- The store ----------------------------------------------------------------------------

UserDefault* UserDefault::getInstance() {
    if (!instance_) {
        std::string folder = FileUtils::getInstance()->getWritablePath();
        if (folder.empty()) {
            logLine("no data folder was set (FileUtils::setWritablePath); using the current one");
            folder = "./";
        }
        instance_ = std::make_unique<UserDefault>(folder + kFileName);
    }
    return instance_.get();
}

void UserDefault::destroyInstance() {
    instance_.reset();
}

UserDefault::UserDefault(std::string filePath) : path_(std::move(filePath)) {
    load();
}

UserDefault::~UserDefault() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable())
        writer_.join();
}

int UserDefault::getInteger(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.value;
}

bool UserDefault::getBool(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.value != 0;
}

bool UserDefault::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void UserDefault::setInteger(const std::string& key, int value) {
    set(key, {false, value});
}

void UserDefault::setBool(const std::string& key, bool value) {
    set(key, {true, value ? 1 : 0});
}

void UserDefault::set(const std::string& key, Entry entry) {
    auto [it, inserted] = values_.try_emplace(key, entry);
    if (!inserted) {
        if (it->second == entry)
            return;
        it->second = entry;
    }
    dirty_ = true;
}

void UserDefault::flush() {
    if (!dirty_) {
        std::lock_guard lock(mutex_);
        if (!retry_)
            return;
    }
    dirty_ = false;
    post(values_);
}

void UserDefault::post(Map snapshot) {
    std::optional<Map> replaced; // destroyed after the lock is released
    {
        std::lock_guard lock(mutex_);
        replaced = std::move(pending_);
        pending_ = std::move(snapshot);
        retry_ = false;
    }
    if (!writer_.joinable())
        writer_ = std::thread([this] { writerLoop(); });
    else
        wake_.notify_one();
}

bool UserDefault::waitForWriter() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
    return lastWriteOk_;
}

std::uint64_t UserDefault::writeCount() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

void UserDefault::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_.has_value() || stop_; });
        if (!pending_)
            return; // stopping, and every snapshot is written
        Map snapshot = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();

        std::string text = serialize(snapshot);
        bool ok = true;
        bool wrote = false;
        if (text != onDisk_) {
            std::string backup = path_ + ".bak";
            std::string temp = path_ + ".tmp";
            std::string error = writeSynced(temp, text);
            if (error.empty()) {
                // A backup that cannot be made still leaves the older backup: go on.
                std::string backupError = keepBackup(path_, backup);
                if (!backupError.empty())
                    logLine("backup not updated: " + backupError);
                if (::rename(temp.c_str(), path_.c_str()) != 0) {
                    error = "cannot rename '" + temp + "': " + errnoText(errno);
                    ::unlink(temp.c_str());
                }
            }
            if (error.empty()) {
                std::string syncError = syncFolder(folderOf(path_));
                if (!syncError.empty())
                    logLine(syncError);
                onDisk_ = std::move(text);
                wrote = true;
                if (failureLogged_)
                    logLine("settings written again to '" + path_ + "'");
                failureLogged_ = false;
            } else {
                ok = false;
                if (!failureLogged_)
                    logLine("settings not saved, '" + path_ + "' left as it was: " + error +
                            " (will retry at the next flush; further failures are not logged)");
                failureLogged_ = true;
            }
        }

        lock.lock();
        busy_ = false;
        lastWriteOk_ = ok;
        if (wrote)
            ++writes_;
        if (!ok)
            retry_ = true;
        if (!pending_)
            idle_.notify_all();
    }
}

void UserDefault::load() {
    std::string text;
    std::string reason;
    ReadResult main = readWhole(path_, text);
    if (main.status == ReadStatus::Ok) {
        reason = parse(text, values_);
        if (reason.empty()) {
            onDisk_ = serialize(values_);
            return;
        }
        main.status = ReadStatus::Bad;
    } else {
        reason = main.reason;
    }

    std::string backup = path_ + ".bak";
    ReadResult back = readWhole(backup, text);
    std::string backupReason = back.reason;
    Map restored;
    if (back.status == ReadStatus::Ok) {
        backupReason = parse(text, restored);
        if (!backupReason.empty())
            back.status = ReadStatus::Bad;
    }
    std::string using_ = back.status == ReadStatus::Ok
                             ? "using the backup '" + backup + "'"
                             : std::string("starting with no stored values");

    if (main.status == ReadStatus::Bad) {
        std::string aside = moveAside(path_);
        logLine("settings file '" + path_ + "' is unreadable (" + reason + "); " +
                (aside.empty() ? "it could not be moved aside" : "kept as '" + aside + "'") + ", " +
                using_);
    } else if (back.status == ReadStatus::Ok) {
        logLine("settings file '" + path_ + "' is missing; " + using_);
    }
    if (back.status == ReadStatus::Bad) {
        std::string aside = moveAside(backup);
        logLine("backup '" + backup + "' is unreadable too (" + backupReason + "); " +
                (aside.empty() ? "it could not be moved aside" : "kept as '" + aside + "'"));
    }
    if (back.status == ReadStatus::Ok) {
        values_ = std::move(restored);
        // Put the recovered values back in place at once, so that a crash before the next
        // flush does not leave the store without its file.
        post(values_);
    } else {
        values_.clear();
    }
}

} // namespace eng
