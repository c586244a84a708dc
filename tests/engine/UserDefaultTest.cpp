#include "engine/UserDefault.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using eng::UserDefault;
using testing::HasSubstr;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "k0", "k1" … (built by append: GCC 12 warns -Wrestrict on "k" + std::to_string(k) at -O2).
std::string numberedKey(int k) {
    return std::string("k").append(std::to_string(k));
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Files in the folder whose name starts with prefix.
std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    return found;
}

// Temporary files of the settings or their backup left in the folder.
std::vector<fs::path> tempFilesLeft(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const char* prefix : {"UserDefault.xml.tmp", "UserDefault.xml.bak.tmp"})
        for (const fs::path& p : filesStartingWith(folder, prefix))
            found.push_back(p);
    return found;
}

// Collects the engine log while alive.
class LogCapture {
public:
    LogCapture() {
        eng::setLogSink([this](const std::string& line) { text_ += line + "\n"; });
    }
    ~LogCapture() { eng::setLogSink({}); }
    /// The lines so far, each ending in a newline.
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class UserDefaultTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "userdefault-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = (folder_ / "UserDefault.xml").string();
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Stores generation gen (keys "a" and "b" hold it) and waits until it is on disk.
    void storeGeneration(int gen) {
        UserDefault store(path_);
        store.setInteger("a", gen);
        store.setInteger("b", gen);
        store.flush();
        ASSERT_TRUE(store.waitForWriter());
    }

    fs::path folder_;
    std::string path_;
};

TEST_F(UserDefaultTest, FlushedValuesAreReadByANewStore) {
    // Keys that need escaping in XML, or that XML cannot carry at all, survive byte for byte.
    const std::vector<std::pair<std::string, int>> cases = {
        {"g_GameMoney", 1000},
        {"", 1},
        {"with space", -5},
        {"<&\"'>", INT_MAX},
        {"tab\tnew\nline\rreturn", INT_MIN},
        {"%41 percent", 7},
        {std::string("nul\0byte", 8), 8},
        {"\xff\xfe not utf-8", 9},
        {"\xe5\xad\x97 utf-8", 10},
    };
    {
        UserDefault store(path_);
        for (const auto& [key, value] : cases)
            store.setInteger(key, value);
        store.setBool("box2d", true);
        store.setBool("off", false);
        store.flush();
        EXPECT_TRUE(store.waitForWriter());
    }
    UserDefault reread(path_);
    for (const auto& [key, value] : cases)
        EXPECT_EQ(reread.getInteger(key, -1), value) << "key " << testing::PrintToString(key);
    EXPECT_TRUE(reread.getBool("box2d"));
    EXPECT_FALSE(reread.getBool("off", true));
    EXPECT_TRUE(reread.hasKey("off"));
    EXPECT_EQ(reread.getInteger("absent", 42), 42);
    EXPECT_TRUE(reread.getBool("absent", true));
    // The file stays readable by a person.
    EXPECT_THAT(readFile(path_), HasSubstr("<int key=\"g_GameMoney\" value=\"1000\"/>"));
    EXPECT_THAT(readFile(path_), HasSubstr("<bool key=\"box2d\" value=\"true\"/>"));
}

TEST_F(UserDefaultTest, ValuesNotFlushedAreLost) {
    {
        UserDefault store(path_);
        store.setInteger("saved", 1);
        store.flush();
        store.setInteger("saved", 2);
        store.setInteger("unsaved", 3);
    } // destroyed without a flush, as a process that dies
    UserDefault reread(path_);
    EXPECT_EQ(reread.getInteger("saved"), 1);
    EXPECT_FALSE(reread.hasKey("unsaved"));
}

TEST_F(UserDefaultTest, FlushWithoutChangeWritesNothing) {
    UserDefault store(path_);
    store.flush();
    EXPECT_TRUE(store.waitForWriter());
    EXPECT_EQ(store.writeCount(), 0u);
    EXPECT_FALSE(fs::exists(path_)) << "an empty store with nothing set needs no file";

    store.setInteger("a", 1);
    store.flush();
    store.waitForWriter();
    EXPECT_EQ(store.writeCount(), 1u);
    struct stat before {};
    ASSERT_EQ(stat(path_.c_str(), &before), 0);

    store.flush();
    store.setInteger("a", 1); // same value: no change
    store.flush();
    store.setInteger("a", 2);
    store.setInteger("a", 1); // changed and changed back: same file
    store.flush();
    store.waitForWriter();
    EXPECT_EQ(store.writeCount(), 1u);
    struct stat after {};
    ASSERT_EQ(stat(path_.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(UserDefaultTest, ManyFlushesCoalesceAndTheLastOneWins) {
    UserDefault store(path_);
    for (int i = 1; i <= 500; ++i) {
        store.setInteger("i", i);
        store.flush();
    }
    EXPECT_TRUE(store.waitForWriter());
    EXPECT_GE(store.writeCount(), 1u);
    EXPECT_LE(store.writeCount(), 500u);
    EXPECT_EQ(UserDefault(path_).getInteger("i"), 500);
}

TEST_F(UserDefaultTest, EachWriteKeepsThePreviousFileAsBackup) {
    storeGeneration(1);
    EXPECT_FALSE(fs::exists(path_ + ".bak"));
    storeGeneration(2);
    EXPECT_EQ(UserDefault(path_ + ".bak").getInteger("a"), 1);
    EXPECT_TRUE(tempFilesLeft(folder_).empty());
}

// A damaged file is kept aside byte for byte, one line says so, and the backup is used.
TEST_F(UserDefaultTest, UnreadableFileIsKeptAsideAndTheBackupUsed) {
    storeGeneration(1);
    storeGeneration(2);
    const std::string good = readFile(path_);
    const std::vector<std::pair<const char*, std::string>> damages = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"cut before the closing tag", good.substr(0, good.find("</settings>"))},
        {"empty", ""},
        {"garbage", std::string("\x00\x01\x02garbage\xff", 11)},
        {"other XML", "<plist><dict/></plist>"},
        {"bad integer", "<settings version=\"1\"><int key=\"a\" value=\"12x\"/></settings>"},
        {"integer overflow",
         "<settings version=\"1\"><int key=\"a\" value=\"99999999999\"/></settings>"},
        {"bad escape", "<settings version=\"1\"><int key=\"%4\" value=\"1\"/></settings>"},
        {"a key stored twice", "<settings version=\"1\"><int key=\"a\" value=\"5\"/>"
                               "<int key=\"a\" value=\"6\"/></settings>"},
        {"a key stored twice with two types", "<settings version=\"1\"><int key=\"a\" value=\"5\"/>"
                                              "<bool key=\"a\" value=\"true\"/></settings>"},
    };
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        storeGeneration(1); // backup: 1 ...
        storeGeneration(2); // ... file: 2
        writeFile(path_, bytes);
        const std::string backupBytes = readFile(path_ + ".bak");

        std::string log;
        {
            LogCapture capture;
            UserDefault store(path_);
            EXPECT_EQ(store.getInteger("a"), 1);
            EXPECT_TRUE(store.waitForWriter());
            log = capture.text();
        }
        EXPECT_THAT(log, HasSubstr("unreadable"));
        EXPECT_THAT(log, HasSubstr("using the backup"));
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

        auto aside = filesStartingWith(folder_, "UserDefault.xml.broken-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), bytes);
        fs::remove(aside[0]);
        // The recovered values are in place again without waiting for a flush: the main
        // file itself holds them, so losing it again loses nothing.
        EXPECT_EQ(readFile(path_), backupBytes);
        EXPECT_EQ(UserDefault(path_).getInteger("a"), 1);
    }
}

TEST_F(UserDefaultTest, BothFilesUnreadableStartsEmptyAndKeepsBoth) {
    writeFile(path_, "<settings");
    writeFile(path_ + ".bak", "garbage");
    LogCapture log;
    UserDefault store(path_);
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_THAT(log.text(), HasSubstr("starting with no stored values"));
    EXPECT_EQ(filesStartingWith(folder_, "UserDefault.xml.broken-").size(), 1u);
    EXPECT_EQ(filesStartingWith(folder_, "UserDefault.xml.bak.broken-").size(), 1u);
    // Several damaged files in the same second get distinct names.
    writeFile(path_, "<again");
    UserDefault second(path_);
    EXPECT_EQ(filesStartingWith(folder_, "UserDefault.xml.broken-").size(), 2u);
}

// Without a whole backup, one bad entry costs that entry only: every well-formed entry of the
// damaged file is kept (and of a damaged backup, for the keys the file lacks), one line names
// what was dropped, the damaged file is kept aside byte for byte, and the entries kept are in
// place again at once.
TEST_F(UserDefaultTest, DamagedFileWithoutAWholeBackupKeepsItsWellFormedEntries) {
    {
        UserDefault store(path_);
        store.setBool("box2d", true);
        store.setInteger("g_GameMoney", 5400);
        store.setInteger("game_level_count", 2);
        store.setInteger("xing1_count", 3);
        store.flush();
        ASSERT_TRUE(store.waitForWriter());
    }
    const std::string good = readFile(path_);
    fs::remove(path_);
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string("(not found: ") + from + ")"
                                       : text.replace(at, from.size(), to);
    };
    const std::string stars = "<int key=\"xing1_count\" value=\"3\"/>";
    const std::map<std::string, int> all = {
        {"box2d", 1}, {"g_GameMoney", 5400}, {"game_level_count", 2}, {"xing1_count", 3}};
    const auto allBut = [&all](const std::string& key) {
        std::map<std::string, int> kept = all;
        kept.erase(key);
        return kept;
    };
    struct Case {
        const char* what;
        std::optional<std::string> file, backup; // nothing: no such file
        std::map<std::string, int> kept;         // every key the store holds, with its value
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"an out-of-range number",
         replaced("value=\"3\"", "value=\"99999999999\""),
         {},
         allBut("xing1_count"),
         {"is damaged (an integer that does not parse)",
          "keeping its 3 well-formed entries and dropping 'xing1_count' (an integer that does not "
          "parse)"}},
        {"a bool neither true nor false",
         replaced("value=\"true\"", "value=\"maybe\""),
         {},
         allBut("box2d"),
         {"dropping 'box2d' (a bool that is neither true nor false)"}},
        {"a badly escaped key",
         replaced("g_GameMoney", "g_Game%4Money"),
         {},
         allBut("g_GameMoney"),
         {"dropping 'g_Game%4Money' (a badly escaped key)"}},
        {"a key stored twice",
         replaced(stars, stars + "<int key=\"xing1_count\" value=\"1\"/>"),
         {},
         all,
         {"dropping 'xing1_count' (a key stored twice: the first is kept)"}},
        {"an unknown element",
         replaced(stars, stars + "<float key=\"f\" value=\"1.5\"/>"),
         {},
         all,
         {"keeping its 4 well-formed entries and dropping 'f' (unknown element <float>)"}},
        {"cut in the last entry",
         good.substr(0, good.find(stars) + 12),
         {},
         allBut("xing1_count"),
         {"not XML", "dropping an entry cut off at the end"}},
        {"cut before the closing tag",
         good.substr(0, good.find("</settings>")),
         {},
         all,
         {"not XML", "keeping its 4 well-formed entries"}},
        {"bytes overwritten in one entry",
         replaced("key=\"g_GameMoney\" value", std::string("key=\"g_Ga\x01\"\"\xff ue", 14)),
         {},
         allBut("g_GameMoney"),
         {"not XML", "dropping an unreadable entry at byte"}},
        {"another kind of document",
         "<plist><int key=\"a\" value=\"1\"/></plist>",
         {},
         {},
         {"starting with no stored values"}},
        {"no file and a damaged backup",
         {},
         replaced("value=\"2\"", "value=\"two\""),
         allBut("game_level_count"),
         {"backup", "keeping its 3 well-formed entries and dropping 'game_level_count'"}},
        {"both damaged: the file's entries first, the backup's for the keys it lacks",
         replaced("value=\"5400\"", "value=\"\"").substr(0, good.find(stars) - 2) +
             "<int key=\"xing1_count\" value=\"1\"/>",
         replaced("value=\"2\"", "value=\"two\""),
         {{"box2d", 1}, {"g_GameMoney", 5400}, {"game_level_count", 2}, {"xing1_count", 1}},
         {"keeping its 3 well-formed entries and dropping 'g_GameMoney'",
          "keeping its 3 well-formed entries and dropping 'game_level_count'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& p : filesStartingWith(folder_, "UserDefault.xml"))
            fs::remove(p);
        if (c.file)
            writeFile(path_, *c.file);
        if (c.backup)
            writeFile(path_ + ".bak", *c.backup);
        std::string log;
        std::map<std::string, int> held;
        {
            LogCapture capture;
            UserDefault store(path_);
            for (const char* key : {"box2d", "g_GameMoney", "game_level_count", "xing1_count", "f"})
                if (store.hasKey(key))
                    held[key] = store.getInteger(key);
            EXPECT_TRUE(store.waitForWriter());
            log = capture.text();
        }
        EXPECT_EQ(held, c.kept) << log;
        for (const std::string& text : c.logged)
            EXPECT_THAT(log, HasSubstr(text));
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), (c.file ? 1 : 0) + (c.backup ? 1 : 0))
            << log;
        for (const auto& [name, bytes] :
             {std::pair{".broken-", c.file}, {".bak.broken-", c.backup}}) {
            if (!bytes)
                continue;
            auto aside = filesStartingWith(folder_, std::string("UserDefault.xml") + name);
            ASSERT_EQ(aside.size(), 1u) << name;
            EXPECT_EQ(readFile(aside[0]), *bytes) << "kept aside byte for byte";
        }
        // Written back without waiting for a flush.
        if (!c.kept.empty()) {
            ASSERT_TRUE(fs::exists(path_));
            UserDefault reread(path_);
            for (const auto& [key, value] : c.kept)
                EXPECT_EQ(reread.getInteger(key, -1), value) << key;
        }
    }
}

TEST_F(UserDefaultTest, MissingFileWithBackupUsesTheBackup) {
    storeGeneration(1);
    storeGeneration(2);
    fs::remove(path_);
    LogCapture log;
    UserDefault store(path_);
    EXPECT_THAT(log.text(), HasSubstr("missing"));
    store.waitForWriter();
    EXPECT_EQ(store.getInteger("a"), 1);
    EXPECT_EQ(readFile(path_), readFile(path_ + ".bak")) << "written back at once";
}

TEST_F(UserDefaultTest, MissingFolderIsLoggedAndNothingBreaks) {
    std::string path = (folder_ / "no-such-folder" / "UserDefault.xml").string();
    UserDefault store(path);
    store.setInteger("a", 1);
    LogCapture log;
    store.flush();
    EXPECT_FALSE(store.waitForWriter());
    EXPECT_THAT(log.text(), HasSubstr("settings not saved"));
    EXPECT_EQ(store.getInteger("a"), 1);
}

// A full disk: the write fails, the old file stays as it was, the failure is logged, and the
// next flush tries again even without a new change. Run in a child process because the file
// size limit applies to the whole process.
TEST_F(UserDefaultTest, FailedWriteLeavesTheOldFileUntouched) {
    storeGeneration(1);
    const std::string before = readFile(path_);
    int fds[2]; // the child's log, in a pipe: a file would be cut by the size limit too
    ASSERT_EQ(pipe(fds), 0);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        // SIGXFSZ keeps its default (ending the process): the store must not raise it.
        rlimit limit{static_cast<rlim_t>(before.size()), static_cast<rlim_t>(before.size())};
        setrlimit(RLIMIT_FSIZE, &limit);
        int status = 0;
        {
            UserDefault store(path_);
            for (int i = 0; i < 100; ++i)
                store.setInteger("padding" + std::to_string(i), i);
            store.flush();
            if (store.waitForWriter())
                status |= 1; // the write should have failed
            store.flush();   // nothing new, but the failed snapshot is sent again
            store.waitForWriter();
            if (store.writeCount() != 0)
                status |= 2;
        }
        _exit(status);
    }
    close(fds[1]);
    std::string log;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        log.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(path_), before);
    EXPECT_TRUE(tempFilesLeft(folder_).empty());
    EXPECT_THAT(log, HasSubstr("settings not saved"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "one line per failure streak";
}

// A folder where the backup goes: every save still lands, and the backup that cannot be kept
// is one line for the whole run (a battle saves many times a second), told again only after
// a save that went through cleanly.
TEST_F(UserDefaultTest, ABackupThatCannotBeKeptIsLoggedOnce) {
    storeGeneration(1);
    LogCapture log;
    UserDefault store(path_);
    const auto saveMany = [&](int from) {
        for (int i = from; i < from + 20; ++i) {
            store.setInteger("a", i);
            store.flush();
            ASSERT_TRUE(store.waitForWriter()) << "the save itself goes through";
        }
    };
    ASSERT_EQ(mkdir((path_ + ".bak").c_str(), 0755), 0);
    saveMany(100);
    EXPECT_EQ(UserDefault(path_).getInteger("a"), 119);
    EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1) << log.text();
    EXPECT_THAT(log.text(), HasSubstr("backup not updated"));

    ASSERT_EQ(rmdir((path_ + ".bak").c_str()), 0);
    saveMany(200);
    EXPECT_EQ(UserDefault(path_ + ".bak").getInteger("a"), 218);
    ASSERT_TRUE(fs::remove(path_ + ".bak"));
    ASSERT_EQ(mkdir((path_ + ".bak").c_str(), 0755), 0);
    saveMany(300);
    EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 2) << log.text();
    EXPECT_EQ(UserDefault(path_).getInteger("a"), 319);
    EXPECT_TRUE(tempFilesLeft(folder_).empty());
}

// A child writes and flushes in a loop and is killed at random moments; after each kill the
// file parses and holds one whole snapshot, no older than the last one the child saw durable.
// A FIFO where the settings file should be: start-up neither blocks on it nor reads it; it is
// kept aside like any unusable file. Run in a child that an alarm ends if it blocks.
TEST_F(UserDefaultTest, FifoInPlaceOfTheFileDoesNotBlock) {
    ASSERT_EQ(mkfifo(path_.c_str(), 0644), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);
        UserDefault store(path_);
        store.setInteger("a", 1);
        store.flush();
        _exit(store.waitForWriter() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "blocked on the FIFO (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    UserDefault store(path_);
    EXPECT_EQ(store.getInteger("a"), 1);
    EXPECT_EQ(filesStartingWith(folder_, fs::path(path_).filename().string() + ".broken-").size(),
              1u)
        << "the FIFO is kept aside";
}

// Stray entries at the names temporary files take (a folder, a FIFO, links, a file a killed
// process left, at the fixed name of older versions and at this process's own next names):
// every save still lands, nothing blocks, no link is written through, and opening the store
// again removes only the stray regular files. Run in a child that an alarm ends if it blocks.
TEST_F(UserDefaultTest, StrayEntriesAtTemporaryNamesNeitherBlockNorBreakASave) {
    const fs::path outside = folder_ / "outside.txt";
    writeFile(outside, "not the settings");
    const fs::path fifo = path_ + ".tmp";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);
        int status = mkfifo(fifo.c_str(), 0644) == 0 ? 0 : 8;
        for (const std::string& base : {path_, path_ + ".bak"}) {
            for (int n = 0; n < 10; ++n) {
                const std::string name =
                    base + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(n);
                switch (n % 5) {
                case 0:
                    status |= mkdir(name.c_str(), 0755) == 0 ? 0 : 8;
                    break;
                case 1:
                    status |= mkfifo(name.c_str(), 0644) == 0 ? 0 : 8;
                    break;
                case 2:
                    status |= symlink(outside.c_str(), name.c_str()) == 0 ? 0 : 8;
                    break;
                case 3:
                    status |= symlink("nowhere", name.c_str()) == 0 ? 0 : 8;
                    break;
                default:
                    writeFile(name, "left by a killed process");
                    break;
                }
            }
        }
        for (int gen = 1; gen <= 3; ++gen) {
            UserDefault store(path_);
            store.setInteger("a", gen);
            store.flush();
            status |= store.waitForWriter() ? 0 : gen;
        }
        _exit(status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status))
        << "blocked on a stray entry (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(UserDefault(path_).getInteger("a"), 3);
    EXPECT_EQ(UserDefault(path_ + ".bak").getInteger("a"), 2);
    EXPECT_EQ(readFile(outside), "not the settings");
    struct stat st {};
    EXPECT_TRUE(lstat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    int folders = 0, fifos = 0, links = 0, files = 0;
    for (const fs::path& p : tempFilesLeft(folder_)) {
        ASSERT_EQ(lstat(p.c_str(), &st), 0);
        folders += S_ISDIR(st.st_mode), fifos += S_ISFIFO(st.st_mode);
        links += S_ISLNK(st.st_mode), files += S_ISREG(st.st_mode);
    }
    EXPECT_EQ(folders, 4);
    EXPECT_EQ(fifos, 5);
    EXPECT_EQ(links, 8);
    EXPECT_EQ(files, 0) << "stray files at temporary names are removed when a store opens";
}

TEST_F(UserDefaultTest, KilledWriterLeavesOldOrNewState) {
    constexpr int kRounds = 25;
    constexpr int kKeys = 40;
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    int lastGen = 0;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            UserDefault store(path_);
            int gen = store.getInteger("gen");
            for (int step = 0; step < 100000; ++step) {
                ++gen;
                for (int k = 0; k < kKeys; ++k)
                    store.setInteger(numberedKey(k), gen);
                store.setInteger("gen", gen);
                store.flush();
                if (gen % 4 == 0 && store.waitForWriter())
                    (void)!write(fds[1], &gen, sizeof gen);
            }
            _exit(0);
        }
        close(fds[1]);
        // Every other round lets the child reach its loop first, so that a slow machine
        // still kills it while it writes; the others may kill it while it loads.
        int durable = 0;
        if (round % 2 == 1 && read(fds[0], &durable, sizeof durable) != sizeof durable)
            ADD_FAILURE() << "the child died before its first write";
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        for (int gen; read(fds[0], &gen, sizeof gen) == static_cast<ssize_t>(sizeof gen);)
            durable = gen;
        close(fds[0]);

        SCOPED_TRACE("round " + std::to_string(round));
        if (!fs::exists(path_)) {
            ASSERT_EQ(durable, 0) << "a durable snapshot was lost";
            continue;
        }
        LogCapture log;
        UserDefault store(path_);
        ASSERT_EQ(log.text(), "") << "the file did not parse";
        EXPECT_TRUE(tempFilesLeft(folder_).empty()) << "the killed child's temporary file stays";
        int gen = store.getInteger("gen");
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(store.getInteger(numberedKey(k)), gen) << "a torn snapshot";
        EXPECT_GE(gen, durable);
        EXPECT_GE(gen, lastGen);
        lastGen = gen;
    }
    EXPECT_GT(lastGen, kRounds / 2) << "children that reached their loop wrote nothing";
}

} // namespace

namespace {

TEST_F(UserDefaultTest, SharedStoreLivesInTheDataFolder) {
    eng::FileUtils::getInstance()->setWritablePath(folder_.string());
    UserDefault::destroyInstance();
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->filePath(), path_);
    store->setInteger("g_GameMoney", 1234);
    store->flush();
    store->setInteger("NbQiang_sui3", 1); // not flushed
    UserDefault::destroyInstance();       // makes the flushed snapshot durable
    EXPECT_EQ(UserDefault::getInstance()->getInteger("g_GameMoney"), 1234);
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("NbQiang_sui3"));
    UserDefault::destroyInstance();
}

} // namespace
