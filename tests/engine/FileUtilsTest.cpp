/*
 * Checks file lookup and reading against a small folder tree built in the system's temporary
 * directory. The fixture makes two search folders, points the shared FileUtils object at them and
 * collects log lines; afterwards it puts the search paths back and deletes the tree. Because
 * FileUtils is a single shared object, whatever a test changes on it has to be restored.
 */
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace eng;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("bulwark-files-" + std::to_string(::getpid()));
        fs::create_directories(root / "first" / "sub");
        // A folder named like an image, for checking that lookup does not take folders for files.
        fs::create_directories(root / "second" / "dir.png");
        write(root / "first" / "both.txt", "first");
        write(root / "second" / "both.txt", "second");
        // The length is passed explicitly because a plain C string would end at the zero byte.
        write(root / "second" / "only.txt", std::string("a\0b", 3));
        write(root / "first" / "sub" / "deep.txt", "deep");
        files = FileUtils::getInstance();
        saved = files->getSearchPaths();
        files->setSearchPaths({(root / "first").string(), (root / "second").string()});
        setLogSink([this](const std::string& line) { logs.push_back(line); });
        resetLogOnce();
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be gone before the fixture is destroyed.
        setLogSink(nullptr);
        files->setSearchPaths(saved);
        fs::remove_all(root);
    }
    static void write(const fs::path& p, const std::string& s) {
        std::ofstream(p, std::ios::binary) << s;
    }

    fs::path root;
    FileUtils* files = nullptr;
    std::vector<std::string> saved;
    std::vector<std::string> logs;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    EXPECT_EQ(files->fullPathForFilename("both.txt"), (root / "first" / "both.txt").string());
    EXPECT_EQ(files->fullPathForFilename("only.txt"), (root / "second" / "only.txt").string());
    EXPECT_EQ(files->fullPathForFilename("sub/deep.txt"),
              (root / "first" / "sub" / "deep.txt").string());
    // The folder is already last in the list; adding it with true puts it ahead, so its copy of
    // both.txt now wins.
    files->addSearchPath((root / "second").string(), true);
    EXPECT_EQ(files->getStringFromFile("both.txt"), "second");
}

TEST_F(FileUtilsTest, MissingFilesAndFoldersAnswerEmptyWithoutLogging) {
    // A missing file, a folder in each search path and an empty name all give the same empty
    // answer.
    for (const char* name : {"nope.png", "dir.png", "", "sub"}) {
        EXPECT_EQ(files->fullPathForFilename(name), "") << name;
        EXPECT_FALSE(files->isFileExist(name)) << name;
    }
    EXPECT_TRUE(logs.empty());
    std::string abs = (root / "second" / "only.txt").string();
    EXPECT_EQ(files->fullPathForFilename(abs), abs);
    EXPECT_EQ(files->fullPathForFilename(abs + ".missing"), "");
}

TEST_F(FileUtilsTest, WholeFileReadsKeepEveryByteAndLogAMissingNameOnce) {
    // Filled beforehand to show that a successful read replaces the content and a failed one
    // empties it.
    std::string out = "stale";
    EXPECT_TRUE(files->getContents("only.txt", out));
    EXPECT_EQ(out, std::string("a\0b", 3));
    EXPECT_EQ(files->getDataFromFile("only.txt"), (std::vector<uint8_t>{'a', 0, 'b'}));
    EXPECT_FALSE(files->getContents("gone.plist", out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(files->getStringFromFile("gone.plist").empty());
    // Two failed reads of the same name, through different methods, leave a single line.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("gone.plist"), std::string::npos);
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsInASlash) {
    // This local hides the fixture's list of the same name. TearDown does not restore the writable
    // path, so the test does so itself at the end.
    std::string saved = files->getWritablePath();
    fs::path data = root / "data" / "nested";
    files->setWritablePath(data.string());
    // The path went in without a slash and comes back with one, so callers can append a file name
    // directly.
    EXPECT_EQ(files->getWritablePath(), data.string() + "/");
    EXPECT_TRUE(fs::is_directory(data));
    files->setWritablePath(saved);
}

} // namespace
