/*
 * Checks the contract of the byte streams: what reading, writing, seeking and growing return at
 * their limits. Three small streams override as little as possible, so that the base classes' own
 * block, peek and skip code runs on top of them. The remaining tests use the memory buffers, where
 * input reads the caller's bytes in place and output grows its own storage. Single reads give a
 * byte or -1, while block calls give the number of bytes moved, which may be less than asked.
 */
#include "io/IO_InputBuffer.h"
#include "io/IO_OutputBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// An input stream with only Read() and Seek(), to exercise the base-class defaults.
class SeekableBytes : public IO_InputStream {
public:
    using IO_InputStream::Read;
    explicit SeekableBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int Read() override {
        // Bytes come back as 0 to 255, so -1 can only mean the end. A read at the end does not
        // advance the position.
        return pos_ < static_cast<int>(bytes_.size()) ? bytes_[static_cast<size_t>(pos_++)] : -1;
    }
    int Seek(int offset, int origin) override {
        // Only relative seeks work, so the inherited peek and skip must manage with IO_SEEK_CUR
        // alone.
        if (origin != IO_SEEK_CUR) {
            return -1;
        }
        pos_ += offset;
        return pos_;
    }
    // Public, so that a test can see whether a peek put the position back.
    int pos_ = 0;

private:
    std::vector<uint8_t> bytes_;
};

// Only Read(): not seekable.
class ForwardOnly : public IO_InputStream {
public:
    // Gives 0, 1, 2 and then -1; Seek is left to the base class.
    int Read() override { return next_ < 3 ? next_++ : -1; }
    int next_ = 0;
};

// Accepts `limit` bytes, then refuses.
class LimitedSink : public IO_OutputStream {
public:
    using IO_OutputStream::Write;
    explicit LimitedSink(int limit) : limit_(limit) {}
    int Write(int byte) override {
        // A refusal is reported as 0 bytes written and stores nothing.
        if (static_cast<int>(bytes.size()) >= limit_) {
            return 0;
        }
        bytes.push_back(static_cast<uint8_t>(byte));
        return 1;
    }
    std::vector<uint8_t> bytes;

private:
    int limit_;
};

} // namespace

TEST(InputStreamDefaults, BlockAndPeekGoThroughReadAndSeek) {
    SeekableBytes s({1, 2, 3});
    uint8_t buf[8] = {};
    EXPECT_EQ(s.PeekRead(), 1);
    EXPECT_EQ(s.pos_, 0);
    // Only three of the eight bytes exist. The peek must step back by the three it read, not the
    // eight requested, to end at 0 again, since this stream's Seek does not clamp.
    EXPECT_EQ(s.PeekRead(buf, 8), 3);
    EXPECT_EQ(s.pos_, 0);
    EXPECT_EQ(s.Skip(2), 2);
    EXPECT_EQ(s.Read(buf, 8), 1);
    EXPECT_EQ(buf[0], 3);
    EXPECT_EQ(s.PeekRead(), -1);
    // At the end a single peek gives -1, but a block peek gives 0, the count of bytes copied.
    EXPECT_EQ(s.PeekRead(buf, 8), 0);
}

TEST(InputStreamDefaults, NotSeekableReportsMinusOne) {
    ForwardOnly s;
    EXPECT_EQ(s.Seek(0, IO_SEEK_SET), -1);
    // Position, size and skip also answer -1, since 0 would look like a valid result.
    EXPECT_EQ(s.GetPosition(), -1);
    EXPECT_EQ(s.GetInputSize(), -1);
    EXPECT_EQ(s.Skip(1), -1);
}

TEST(OutputStreamDefaults, BlockWriteStopsAtFirstRefusal) {
    LimitedSink sink(2);
    const uint8_t data[] = {7, 8, 9};
    // The sink takes 7 and 8 and refuses 9, so the block write returns 2, the count accepted.
    EXPECT_EQ(sink.Write(data, 3), 2);
    EXPECT_EQ(sink.bytes, (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(sink.GetOutputSize(), -1);
}

TEST(InputBuffer, ReadsToTheEnd) {
    const uint8_t data[] = {0x00, 0x7F, 0xFF};
    IO_InputBuffer in;
    ASSERT_TRUE(in.Open(data, 3));
    EXPECT_EQ(in.Read(), 0x00);
    EXPECT_EQ(in.Read(), 0x7F);
    // 0xFF must arrive as 255; sign-extended, it would be mistaken for the -1 that marks the end.
    EXPECT_EQ(in.Read(), 0xFF);
    EXPECT_EQ(in.Read(), -1);
    uint8_t buf[4];
    EXPECT_EQ(in.Read(buf, 4), 0);
    in.Seek(1, IO_SEEK_SET);
    // From position 1 only two bytes remain, so a request for four returns 2.
    EXPECT_EQ(in.Read(buf, 4), 2);
    EXPECT_EQ(in.GetPosition(), 3);
    EXPECT_EQ(in.Read(buf, -1), 0);
}

TEST(InputBuffer, EmptyBuffer) {
    // C++ has no arrays of length zero, so the emptiness comes from the length given to Open. The
    // 42 must never be read.
    const uint8_t data[1] = {42};
    IO_InputBuffer in;
    ASSERT_TRUE(in.Open(data, 0));
    uint8_t buf[4];
    EXPECT_EQ(in.Read(), -1);
    EXPECT_EQ(in.Read(buf, 4), 0);
}

TEST(InputBuffer, SeekClampsAndRejectsUnknownOrigin) {
    const uint8_t data[3] = {1, 2, 3};
    IO_InputBuffer in;
    ASSERT_TRUE(in.Open(data, 3));
    struct Case {
        int offset, origin, expected;
    };
    // The cases run in order on one stream, so each relative one starts where the last ended: 2 -
    // 1 gives 1, then 1 + 9 is clamped to 3. Offsets from the end are added to the size, so -1
    // gives 2.
    const Case cases[] = {
        {5, IO_SEEK_SET, 3}, {-2, IO_SEEK_SET, 0}, {2, IO_SEEK_SET, 2}, {-1, IO_SEEK_CUR, 1},
        {9, IO_SEEK_CUR, 3}, {-1, IO_SEEK_END, 2}, {1, IO_SEEK_END, 3}, {-10, IO_SEEK_END, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(in.Seek(c.offset, c.origin), c.expected) << c.offset << "," << c.origin;
        EXPECT_EQ(in.GetPosition(), c.expected);
    }
    // A position other than 0 shows that a rejected origin leaves it alone. It also makes the
    // INT32_MAX seek below start from 1, where a plain 32-bit sum would overflow.
    in.Seek(1, IO_SEEK_SET);
    EXPECT_EQ(in.Seek(0, 3), -1);
    EXPECT_EQ(in.Seek(0, -1), -1);
    EXPECT_EQ(in.GetPosition(), 1);
    // Offsets near the int limits do not overflow.
    EXPECT_EQ(in.Seek(INT32_MAX, IO_SEEK_CUR), 3);
    EXPECT_EQ(in.Seek(INT32_MIN, IO_SEEK_END), 0);
}

TEST(InputBuffer, OpenNullKeepsPreviousAndCloseForgets) {
    const uint8_t data[2] = {9, 8};
    IO_InputBuffer in;
    ASSERT_TRUE(in.Open(data, 2));
    // A refused Open, whether for a null pointer or a negative length, leaves the earlier buffer
    // readable from where it was.
    EXPECT_FALSE(in.Open(nullptr, 10));
    EXPECT_FALSE(in.Open(data, -1));
    EXPECT_EQ(in.GetBase(), data);
    EXPECT_EQ(in.Read(), 9);
    // The pointer lies inside the caller's array: nothing was copied, so the array must outlive
    // its use by the stream.
    EXPECT_EQ(in.GetBuffer(), data + 1);
    in.Close();
    EXPECT_EQ(in.GetBase(), nullptr);
    EXPECT_EQ(in.GetInputSize(), 0);
    EXPECT_EQ(in.Read(), -1);
}

TEST(OutputBuffer, SingleByteWritesDoubleAtLeastTo1024) {
    IO_OutputBuffer out;
    ASSERT_TRUE(out.Open(16));
    for (int i = 0; i < 20; ++i) {
        // Only the low eight bits are stored, so 0x100 + i is read back as i. The 17th write
        // exceeds the capacity of 16; doubling would give 32, so the floor of 1024 applies.
        ASSERT_EQ(out.Write(0x100 + i), 1);
    }
    EXPECT_EQ(out.GetMaxSize(), 1024);
    EXPECT_EQ(out.GetOutputSize(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(out.GetBase()[i], i);
    }
}

TEST(OutputBuffer, DoublingPastTheFloor) {
    IO_OutputBuffer out;
    ASSERT_TRUE(out.Open(2000));
    std::vector<uint8_t> block(2000, 5);
    ASSERT_EQ(out.Write(block.data(), 2000), 2000);
    // Byte 2001 does not fit, and twice 2000 is above the floor, so the capacity becomes 4000. The
    // checks look at both sides of the old boundary.
    ASSERT_EQ(out.Write(6), 1);
    EXPECT_EQ(out.GetMaxSize(), 4000);
    EXPECT_EQ(out.GetBase()[1999], 5);
    EXPECT_EQ(out.GetBase()[2000], 6);
}

TEST(OutputBuffer, LargeBlockGrowsToTheNeededSize) {
    IO_OutputBuffer out;
    ASSERT_TRUE(out.Open(1024));
    std::vector<uint8_t> block(5000);
    for (size_t i = 0; i < block.size(); ++i) {
        // Varying values let the comparison notice bytes that were shifted or lost during growth.
        block[i] = static_cast<uint8_t>(i * 7);
    }
    EXPECT_EQ(out.Write(block.data(), 5000), 5000);
    // Doubling 1024 gives only 2048, so the capacity becomes exactly the 5000 needed.
    EXPECT_EQ(out.GetMaxSize(), 5000);
    EXPECT_EQ(std::vector<uint8_t>(out.GetBase(), out.GetBase() + 5000), block);
}

TEST(OutputBuffer, ZeroCapacityAndClosedBufferStillGrow) {
    IO_OutputBuffer out;
    // Never opened, the buffer allocates on its first write.
    EXPECT_EQ(out.Write(1), 1);
    EXPECT_EQ(out.GetMaxSize(), 1024);
    // Opening again discards the byte written before, so the size after the next write is 1, not
    // 2.
    ASSERT_TRUE(out.Open(0));
    EXPECT_EQ(out.Write(2), 1);
    EXPECT_EQ(out.GetOutputSize(), 1);
    EXPECT_FALSE(out.Open(-1));
}

TEST(OutputBuffer, SeekBackKeepsOutputSize) {
    IO_OutputBuffer out;
    ASSERT_TRUE(out.Open(16));
    const uint8_t ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const uint8_t four[4] = {9, 9, 9, 9};
    out.Write(ten, 10);
    EXPECT_EQ(out.Seek(0, IO_SEEK_SET), 0);
    out.Write(four, 4);
    // Overwriting the first four bytes moves the position to 4, but the size stays at the furthest
    // byte written.
    EXPECT_EQ(out.GetOutputSize(), 10);
    EXPECT_EQ(out.Seek(0, IO_SEEK_CUR), 4);
    EXPECT_EQ(out.GetBuffer(), out.GetBase() + 4);
    // Seeking stops at the output size of 10, not at the capacity of 16.
    EXPECT_EQ(out.Seek(5, IO_SEEK_END), 10);
    EXPECT_EQ(out.Seek(-3, IO_SEEK_END), 7);
    EXPECT_EQ(out.Seek(1, 7), -1);
    EXPECT_EQ(out.GetBase()[3], 9);
    EXPECT_EQ(out.GetBase()[4], 4);
}

TEST(OutputBuffer, SetSizeAndGrowLimits) {
    IO_OutputBuffer out;
    ASSERT_TRUE(out.Open(16));
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    out.Write(data, 8);
    // The size may be set from 0 up to the capacity, here 16. Values outside that range are
    // ignored, leaving 8.
    out.SetSize(17);
    EXPECT_EQ(out.GetOutputSize(), 8);
    out.SetSize(-1);
    EXPECT_EQ(out.GetOutputSize(), 8);
    out.SetSize(16);
    EXPECT_EQ(out.GetOutputSize(), 16);
    out.SetSize(8);
    // Growth keeps the valid bytes; a request below them is refused instead of cutting them.
    ASSERT_TRUE(out.Grow(10));
    // The request was for 10, but growth goes to the floor of 1024. The later 3000 exceeds twice
    // that and is taken as it is.
    EXPECT_EQ(out.GetMaxSize(), 1024);
    EXPECT_EQ(out.GetBase()[7], 8);
    ASSERT_TRUE(out.Grow(3000));
    // Appending at the end makes 16 valid bytes, so Grow(15) would lose one and is refused with
    // the capacity unchanged.
    out.Seek(0, IO_SEEK_END);
    ASSERT_EQ(out.Write(data, 8), 8);
    EXPECT_FALSE(out.Grow(15));
    EXPECT_EQ(out.GetMaxSize(), 3000);
    EXPECT_EQ(out.GetBase()[15], 8);
}

TEST(OutputBuffer, NullOrEmptyBlockWritesNothing) {
    IO_OutputBuffer out;
    ASSERT_TRUE(out.Open(4));
    EXPECT_EQ(out.Write(nullptr, 5), 0);
    const uint8_t b = 1;
    // A valid pointer with length 0 must also leave the size at 0.
    EXPECT_EQ(out.Write(&b, 0), 0);
    EXPECT_EQ(out.GetOutputSize(), 0);
    out.Close();
    EXPECT_EQ(out.GetBase(), nullptr);
    EXPECT_EQ(out.GetMaxSize(), 0);
}
