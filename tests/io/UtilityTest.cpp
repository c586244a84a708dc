/*
 * Tests the small helpers for time, text conversion and paths. Time and resource lookup go through
 * replaceable function pointers: a test installs a fake and passes nullptr at its end to bring
 * back the default, since the setting is global and would otherwise reach later tests. The path
 * tests compare split and joined results with literal strings.
 */
#include "io/GE_Path.h"
#include "io/GE_Text.h"
#include "io/GE_Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Lets a test move the clock by hand; fakeClock has no parameters, so the value has to be global.
uint32_t g_fakeNow = 0;
uint32_t fakeClock() {
    return g_fakeNow;
}

std::string fakeResolver(const char* name) {
    std::string n(name);
    // An empty string is the resolver's way of saying that the name was not found.
    return n == "known.png" ? "/content/known.png" : "";
}

struct Split {
    std::wstring drive, dir, name, ext;
};

Split split(const wchar_t* path) {
    // No part can be longer than the whole path, so its length plus the terminator is enough for
    // each buffer.
    size_t n = wcslen(path) + 1;
    std::vector<wchar_t> drive(n), dir(n), name(n), ext(n);
    wsplitpath(path, drive.data(), dir.data(), name.data(), ext.data());
    return {drive.data(), dir.data(), name.data(), ext.data()};
}

} // namespace

TEST(GE_GetTime, FollowsTheInstalledSourceAcrossTheWrap) {
    GE_SetTimeSource(fakeClock);
    g_fakeNow = 0xFFFFFFF0u;
    auto before = static_cast<uint32_t>(GE_GetTime());
    // 0xFFFFFFF0 is 16 below the wrap, so adding 25 gives 9. Unsigned subtraction still yields 25,
    // which is why both readings are cast to uint32_t.
    g_fakeNow += 25;
    auto after = static_cast<uint32_t>(GE_GetTime());
    EXPECT_EQ(after, 9u);
    EXPECT_EQ(after - before, 25u);
    GE_SetTimeSource(nullptr);
}

TEST(GE_GetTime, DefaultIsTheWallClockInMilliseconds) {
    GE_SetTimeSource(nullptr);
    auto before = static_cast<uint32_t>(GE_GetTime());
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    auto after = static_cast<uint32_t>(GE_GetTime());
    // Sleeping may overrun on a busy machine; it never undershoots.
    EXPECT_GE(after - before, 24u);
    // The upper bound catches a wrong unit: a microsecond clock would show at least 25000 here.
    EXPECT_LT(after - before, 1000u);
}

TEST(TextHelpers, NarrowWidenAndIdentityHook) {
    EXPECT_EQ(GE_U2A(L"a\u4E2D\u00E9"), std::string("a\x2D\xE9"));
    // The explicit length takes all three bytes. Bytes from 0x80 up must widen to the same value,
    // without sign extension.
    std::wstring wide = GE_A2U(std::string("\x41\xFF\x80", 3));
    EXPECT_EQ(wide, (std::wstring{L'A', static_cast<wchar_t>(0xFF), static_cast<wchar_t>(0x80)}));
    std::string text = "\xE4\xB8\xAD caption";
    std::string copy = text;
    EXPECT_STREQ(GBKToUTF(text), copy.c_str());
    EXPECT_EQ(text, copy);
    EXPECT_EQ(GBKToUTF8(text, "gbk", "utf-8"), 0);
}

TEST(wsplitpath, Cases) {
    struct Case {
        const wchar_t* path;
        Split expected;
    };
    // The directory keeps its last separator and the extension keeps its dot. Only the last dot
    // after the last separator counts, so "dir.v2/file" has no extension and "y.tar.gz" splits
    // before ".gz". A name that starts with its only dot is all extension.
    const Case cases[] = {
        {L"C:/dir/file.ext", {L"C:", L"/dir/", L"file", L".ext"}},
        {L"a/b/c", {L"", L"a/b/", L"c", L""}},
        {L"dir.v2/file", {L"", L"dir.v2/", L"file", L""}},
        {L"x\\y.tar.gz", {L"", L"x\\", L"y.tar", L".gz"}},
        {L"", {L"", L"", L"", L""}},
        {L"/", {L"", L"/", L"", L""}},
        {L".hidden", {L"", L"", L"", L".hidden"}},
        {L"D:name", {L"D:", L"", L"name", L""}},
    };
    for (const Case& c : cases) {
        Split s = split(c.path);
        EXPECT_EQ(s.drive, c.expected.drive) << c.path;
        EXPECT_EQ(s.dir, c.expected.dir) << c.path;
        EXPECT_EQ(s.name, c.expected.name) << c.path;
        EXPECT_EQ(s.ext, c.expected.ext) << c.path;
    }
}

TEST(wsplitpath, NullOutputsAndDriveKeptWithoutDriveOutput) {
    wchar_t name[32];
    wsplitpath(L"C:/dir/file.ext", nullptr, nullptr, name, nullptr);
    // Without a drive output the colon ends the rest of the path.
    EXPECT_STREQ(name, L"C");
    wsplitpath(L"a/b.c", nullptr, nullptr, nullptr, nullptr);
}

TEST(GE_GetFilePath, DriveAndDirectoryOfAnyLength) {
    EXPECT_EQ(GE_GetFilePath(L"C:/dir/file.ext"), L"C:/dir/");
    EXPECT_EQ(GE_GetFilePath(L"a\\b/c.png"), L"a\\b/");
    EXPECT_EQ(GE_GetFilePath(L"file.png"), L"");
    // Longer than the 255 / 259 characters a fixed buffer would hold.
    std::wstring longDir = L"/" + std::wstring(400, L'd') + L"/";
    // The directory is 402 characters long and must come back whole.
    EXPECT_EQ(GE_GetFilePath(longDir + L"name.png"), longDir);
}

TEST(Paths, RelativeAndAbsolute) {
    EXPECT_FALSE(GE_IsRelativePath(L""));
    EXPECT_TRUE(GE_IsRelativePath(L"./a"));
    EXPECT_TRUE(GE_IsRelativePath(L"../a"));
    EXPECT_FALSE(GE_IsRelativePath(L"a/."));
    EXPECT_EQ(GE_GetAbsolutePath(L"./a.png", L"/data/"), L"/data/a.png");
    // An empty path gives the base without its trailing slash. An empty base still leaves a
    // leading slash, as the next line shows.
    EXPECT_EQ(GE_GetAbsolutePath(L"", L"/data/"), L"/data");
    EXPECT_EQ(GE_GetAbsolutePath(L"./a", L""), L"/a");
}

TEST(GE_GetResourcePath, UsesTheInstalledResolver) {
    GE_SetResourcePathResolver(fakeResolver);
    std::wstring out = L"untouched";
    EXPECT_FALSE(GE_GetResourcePath(L"missing.png", out));
    // A failed lookup must not touch the output, so a caller can keep a default in it.
    EXPECT_EQ(out, L"untouched");
    EXPECT_TRUE(GE_GetResourcePath(L"known.png", out));
    EXPECT_EQ(out, L"/content/known.png");
    GE_SetResourcePathResolver(nullptr);
}

TEST(GE_GetResourcePath, DefaultAnswersExistingFilesOnly) {
    GE_SetResourcePathResolver(nullptr);
    std::wstring out;
    EXPECT_FALSE(GE_GetResourcePath(L"", out));
    EXPECT_FALSE(GE_GetResourcePath(L"/no/such/file.sprite", out));
    // An existing directory is refused, because only files count as resources.
    EXPECT_FALSE(GE_GetResourcePath(L"/tmp", out));
    // Either file is enough, since not every system has both.
    EXPECT_TRUE(GE_GetResourcePath(L"/proc/self/status", out) ||
                GE_GetResourcePath(L"/etc/hostname", out));
}
