/*
 * Exercises the file streams on a real temporary file and the circular buffer in memory. The file
 * tests write, reopen and read back, checking sizes, positions and refused calls. The ring tests
 * fill, drain and refill a small buffer so that data passes its end. The two families signal
 * failure differently: a block read returns 0 on a closed file but -1 on an empty ring.
 */
#include "io/GE_Text.h"
#include "io/IO_CircularBuffer.h"
#include "io/IO_InputFile.h"
#include "io/IO_OutputFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

// A file name in a fresh temporary folder, removed afterwards.
class TempFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test runs in parallel processes, and tests within
        // one process, out of each other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("bulwark-io-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        path_ = GE_A2U((dir_ / "data.bin").string());
    }
    // The framework calls this even when a fatal assertion ends the test body early, so the folder
    // does not stay behind.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    std::wstring path_;
};

} // namespace

TEST_F(TempFile, WriteThenReadBack) {
    {
        // The inner scope ends the writer's life before the reader opens the same path.
        IO_OutputFile out;
        ASSERT_TRUE(out.Open(path_));
        // Only the low eight bits are stored, so 0x141 is read back below as 0x41.
        EXPECT_EQ(out.Write(0x141), 1);
        const uint8_t block[4] = {2, 3, 4, 5};
        EXPECT_EQ(out.Write(block, 4), 4);
        // A null block writes nothing, whatever its length, so the size stays at 1 + 4 = 5.
        EXPECT_EQ(out.Write(nullptr, 4), 0);
        EXPECT_EQ(out.GetOutputSize(), 5);
        EXPECT_EQ(out.Flush(), 0);
    }
    IO_InputFile in;
    ASSERT_TRUE(in.Open(path_));
    EXPECT_EQ(in.Read(), 0x41);
    EXPECT_EQ(in.GetInputSize(), 5);
    EXPECT_EQ(in.GetPosition(), 1);
    EXPECT_EQ(in.PeekRead(), 2);
    uint8_t buf[8] = {};
    // From position 1 only four of the eight bytes asked for remain; a short peek returns that
    // number and does not move the position.
    EXPECT_EQ(in.PeekRead(buf, 8), 4);
    EXPECT_EQ(in.GetPosition(), 1);
    // Skip returns the new position, 1 + 2 = 3, not the number of bytes skipped. The values 4 and
    // 5 are then left to read.
    EXPECT_EQ(in.Skip(2), 3);
    EXPECT_EQ(in.Read(buf, 8), 2);
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(in.Read(), -1);
    EXPECT_EQ(in.Seek(-2, IO_SEEK_END), 3);
    EXPECT_EQ(in.Seek(1, IO_SEEK_SET), 1);
    // A refused seek leaves the position where it was.
    EXPECT_EQ(in.Seek(-10, IO_SEEK_SET), 1);
    // An unknown origin is refused like an out-of-range target: the unchanged position comes back,
    // not an error value.
    EXPECT_EQ(in.Seek(0, 9), 1);
}

TEST_F(TempFile, OpeningTruncatesAndMissingFilesFail) {
    IO_OutputFile out;
    ASSERT_TRUE(out.Open(path_));
    out.Write(1);
    // Opening again without closing first must still empty the file, dropping the byte written
    // above.
    ASSERT_TRUE(out.Open(path_));
    EXPECT_EQ(out.GetOutputSize(), 0);
    out.Close();

    IO_InputFile in;
    EXPECT_FALSE(in.Open(GE_A2U((dir_ / "missing.bin").string())));
    // The missing parent folders are not created, so the open fails.
    EXPECT_FALSE(out.Open(GE_A2U((dir_ / "no" / "such" / "dir").string())));
}

TEST(FileStreams, ClosedStreamsAreSafe) {
    IO_InputFile in;
    uint8_t buf[4];
    EXPECT_EQ(in.Read(), -1);
    // On a closed file the block read gives 0 while the single-byte read gives -1, so callers
    // cannot test both in the same way.
    EXPECT_EQ(in.Read(buf, 4), 0);
    EXPECT_EQ(in.Seek(0, IO_SEEK_SET), -1);
    EXPECT_EQ(in.GetPosition(), -1);
    EXPECT_EQ(in.GetInputSize(), -1);
    EXPECT_EQ(in.PeekRead(), -1);
    in.Close();

    IO_OutputFile out;
    EXPECT_EQ(out.Write(1), 0);
    EXPECT_EQ(out.Write(buf, 4), 0);
    EXPECT_EQ(out.GetOutputSize(), -1);
    EXPECT_EQ(out.Flush(), -1);
}

TEST(CircularBuffer, FillsRefusesAndDrainsInOrder) {
    // The same checks from every starting offset, mixing byte and block transfers.
    for (int shift = 0; shift < 8; ++shift) {
        for (bool blockWrite : {false, true}) {
            for (bool blockRead : {false, true}) {
                IO_CircularBuffer ring;
                ASSERT_TRUE(ring.Open(8));
                // Each write and read pair leaves the ring empty but moves its start one byte on,
                // so the block of eight meets the end of the storage at a different place each
                // time.
                for (int i = 0; i < shift; ++i) {
                    ring.Write(0);
                    ring.Read();
                }
                const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
                if (blockWrite) {
                    ASSERT_EQ(ring.Write(data, 8), 8);
                } else {
                    for (uint8_t b : data) {
                        ASSERT_EQ(ring.Write(b), 1);
                    }
                }
                // All eight bytes of the requested capacity are usable, and a full ring answers -1
                // and keeps its contents.
                EXPECT_EQ(ring.Write(9), -1);
                EXPECT_EQ(ring.Write(data, 1), -1);
                EXPECT_EQ(ring.GetInputSize(), 8);
                EXPECT_EQ(ring.GetOutputSize(), 8);
                std::vector<uint8_t> got(8);
                if (blockRead) {
                    EXPECT_EQ(ring.PeekRead(got.data(), 8), 8);
                    EXPECT_EQ(got, std::vector<uint8_t>(data, data + 8));
                    // Clearing the result proves that the peek consumed nothing: Read has to
                    // deliver the same eight bytes again.
                    got.assign(8, 0);
                    ASSERT_EQ(ring.Read(got.data(), 8), 8);
                } else {
                    for (auto& b : got) {
                        ASSERT_EQ(ring.PeekRead(), ring.PeekRead());
                        b = static_cast<uint8_t>(ring.Read());
                    }
                }
                EXPECT_EQ(got, std::vector<uint8_t>(data, data + 8)) << shift;
                EXPECT_EQ(ring.Read(), -1);
                EXPECT_EQ(ring.Read(got.data(), 1), -1);
                EXPECT_EQ(ring.PeekRead(got.data(), 1), -1);
            }
        }
    }
}

TEST(CircularBuffer, PartialTransfersSkipAndSeek) {
    IO_CircularBuffer ring;
    ASSERT_TRUE(ring.Open(4));
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    // Only four of the six bytes fit. After three are skipped and 5 and 6 are added, the ring
    // holds 4, 5, 6.
    EXPECT_EQ(ring.Write(data, 6), 4);
    // Skip returns 0 here because a ring has no position to report; the size of 1 on the next line
    // shows that three bytes went.
    EXPECT_EQ(ring.Skip(3), 0);
    EXPECT_EQ(ring.GetInputSize(), 1);
    EXPECT_EQ(ring.Write(data + 4, 2), 2);
    uint8_t buf[8] = {};
    EXPECT_EQ(ring.Read(buf, 8), 3);
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(buf[1], 5);
    EXPECT_EQ(buf[2], 6);
    EXPECT_EQ(ring.Skip(5), 0);
    EXPECT_EQ(ring.Seek(0, IO_SEEK_SET), -1);
    EXPECT_EQ(ring.GetPosition(), -1);
    ring.Close();
    EXPECT_EQ(ring.Write(1), -1);
    EXPECT_EQ(ring.Read(), -1);
    EXPECT_FALSE(ring.Open(-1));
}
