#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace eng {

struct AtomicWriteResult;

/// The stored settings: integer and bool values by key, kept in memory and written to a small
/// XML file by flush(). Values set since the last flush() are lost if the process dies.
///
/// A flush hands a snapshot to a writer thread, so the calling thread never waits for the disk;
/// pending snapshots are coalesced and only the newest is written. Each write goes to a new
/// temporary file of its own (a stray entry in the folder can neither block nor break it) that
/// is synced and renamed over the old one (then the folder is synced), the previous good file is
/// kept as "<file>.bak", and a failed write leaves the old file as it was (one log line; the
/// next flush tries again). Temporary files left by a killed process go when a store opens.
/// A step that fails without undoing the write (the backup not updated) is logged once, until a
/// write goes through cleanly again.
/// A file that does not parse is moved aside to "<file>.broken-<time>" (never deleted) and the
/// backup is used, as it is when only the backup exists. Without a whole backup the store keeps
/// every well-formed entry of the damaged file (and of a damaged backup, for the keys the file
/// lacks); the log line names what was dropped. The values used are written back at once. With
/// neither file the store starts empty.
///
/// The get/set/flush functions are for one thread (the engine's main thread); the writer thread
/// is internal and logs its failures through eng::log.
class UserDefault {
public:
    /// File name of the shared store inside the data folder.
    static constexpr const char* kFileName = "UserDefault.xml";

    /// The shared store, in FileUtils' writable path (the data folder); created and loaded on
    /// first use. Owned by UserDefault; lives until destroyInstance() or the end of the process.
    static UserDefault* getInstance();
    /// Destroys the shared store: every flushed snapshot is made durable first, values not
    /// flushed are dropped. The next getInstance() loads the file again.
    static void destroyInstance();

    /// Opens (loads) a store on an explicit file path; the backup and the temporary file live
    /// beside it. The folder must exist.
    explicit UserDefault(std::string filePath);
    /// Makes the last flushed snapshot durable, then stops the writer. Unflushed values are lost.
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    /// The value of key, or defaultValue when the key is absent (a bool reads as 0 or 1).
    int getInteger(const std::string& key, int defaultValue = 0) const;
    /// The value of key, or defaultValue when the key is absent (an integer reads as != 0).
    bool getBool(const std::string& key, bool defaultValue = false) const;
    /// Stores an integer value in memory; it reaches the file with the next flush().
    void setInteger(const std::string& key, int value);
    /// Stores a bool value in memory; it reaches the file with the next flush().
    void setBool(const std::string& key, bool value);
    /// Whether the store holds key (of either type).
    bool hasKey(const std::string& key) const;

    /// Hands the current values to the writer thread when they changed since the last flush;
    /// returns at once. The store never reports failure to its caller: a failed write is logged.
    void flush();
    /// Blocks until every flushed snapshot has been written (for shutdown and tests); answers
    /// whether the last write succeeded (true when there was nothing to write).
    bool waitForWriter();

    /// Path of the settings file.
    const std::string& filePath() const { return path_; }
    /// Number of files written so far by this store (for tests and benchmarks).
    std::uint64_t writeCount() const;

private:
    /// One stored value: its type and its integer (0 or 1 for bools).
    struct Entry {
        bool isBool = false;
        int value = 0;
        bool operator==(const Entry&) const = default;
    };
    using Map = std::map<std::string, Entry, std::less<>>;

    void set(const std::string& key, Entry entry);
    void load();
    void post(Map snapshot);
    void writerLoop();
    void logWarnings(const AtomicWriteResult& result);

    std::string path_;
    Map values_;
    // Main-thread state: values changed since the last flush.
    bool dirty_ = false;

    // Shared with the writer thread, guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Map> pending_;
    bool busy_ = false;
    bool stop_ = false;
    bool lastWriteOk_ = true;
    // Set by the writer after a failed write so that the next flush() sends again.
    bool retry_ = false;
    std::uint64_t writes_ = 0;
    std::thread writer_;

    // Writer-thread state: the text the file holds now, to skip writes that change nothing.
    std::string onDisk_;
    bool failureLogged_ = false;
    bool warningsLogged_ = false;
};

} // namespace eng
