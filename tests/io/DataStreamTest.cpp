/*
 * Runs the data streams over in-memory fixtures: the input tests decode literal bytes and check
 * values and buffer positions, and the output tests compare the bytes produced. errorOf turns a
 * thrown failure into its code and gives 0 when nothing was thrown, so one table can hold
 * successes and failures. Multi-byte integers travel high byte first, and text takes a
 * length-prefixed form for UTF-8 and a terminated form for the other encodings. Most tables build
 * a fresh Reader or Writer per case, so positions and output start from zero.
 */
#include "io/IO_CharDecoder.h"
#include "io/IO_CharEncoder.h"
#include "io/IO_Encode.h"
#include "io/IO_Exception.h"
#include "io/IO_InputBuffer.h"
#include "io/IO_InputDataStream.h"
#include "io/IO_OutputBuffer.h"
#include "io/IO_OutputDataStream.h"
#include "tests/support/StreamFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

using bulwark::test::errorOf;
using bulwark::test::Reader;
using bulwark::test::Writer;

// Accepts `limit` bytes, then refuses every byte.
class LimitedSink : public IO_OutputStream {
public:
    explicit LimitedSink(int limit) : limit_(limit) {}
    // The count rises only for an accepted byte, so written_ stops at the limit. The result is 1
    // for a byte taken and 0 for a refusal, which the data stream must turn into a write error.
    int Write(int) override { return written_ < limit_ ? (++written_, 1) : 0; }
    int written_ = 0;

private:
    int limit_;
};

} // namespace

TEST(InputDataStream, BigEndianIntegers) {
    // The 15 bytes are one short, one int, one 64-bit value and one byte, read in that order.
    // 0xFFFE must come back sign-extended as -2, while the last byte stays 0xAB and does not turn
    // negative.
    Reader r(
        {0xFF, 0xFE, 0x53, 0x50, 0x58, 0x33, 0x80, 0x00, 0x00, 0x01, 0x01, 0x02, 0x03, 0x04, 0xAB});
    EXPECT_EQ(r.data.ReadShort(), -2);
    EXPECT_EQ(r.data.ReadInt(), 0x53505833);
    EXPECT_EQ(r.data.ReadInt64(), static_cast<int64_t>(0x8000000101020304ULL));
    EXPECT_EQ(r.data.ReadByte(), 0xAB);
    EXPECT_EQ(errorOf([&] { r.data.ReadByte(); }), IO_ERROR_EOF);
}

TEST(InputDataStream, MissingBytesThrowEofAndStayConsumed) {
    struct Case {
        Bytes bytes;
        std::function<void(IO_InputDataStream&)> read;
    };
    // Each input is exactly one byte too short for its read: 0 of 1, 1 of 2, 3 of 4, 7 of 8 and 2
    // of 3.
    const Case cases[] = {
        {{}, [](IO_InputDataStream& d) { d.ReadByte(); }},
        {{0x01}, [](IO_InputDataStream& d) { d.ReadShort(); }},
        {{1, 2, 3}, [](IO_InputDataStream& d) { d.ReadInt(); }},
        {{1, 2, 3, 4, 5, 6, 7}, [](IO_InputDataStream& d) { d.ReadInt64(); }},
        {{1, 2},
         [](IO_InputDataStream& d) {
             uint8_t buf[3];
             d.ReadFull(buf, 3);
         }},
    };
    for (const Case& c : cases) {
        Reader r(c.bytes);
        EXPECT_EQ(errorOf([&] { c.read(r.data); }), IO_ERROR_EOF);
        // The position stands at the end of the input, so the bytes taken before the failure are
        // not put back and the same read cannot be retried from its start.
        EXPECT_EQ(r.buffer.GetPosition(), static_cast<int>(c.bytes.size()));
    }
}

TEST(InputDataStream, ForwardsAndDefaultsWithoutSource) {
    IO_InputDataStream d;
    uint8_t buf[2];
    EXPECT_FALSE(d.Open(nullptr));
    // With no source, the calls that return an int report -1. ReadByte throws the end-of-data
    // error instead.
    EXPECT_EQ(d.Read(), -1);
    EXPECT_EQ(d.Read(buf, 2), -1);
    EXPECT_EQ(d.Seek(0, IO_SEEK_SET), -1);
    EXPECT_EQ(d.GetPosition(), -1);
    EXPECT_EQ(d.GetInputSize(), -1);
    EXPECT_EQ(errorOf([&] { d.ReadByte(); }), IO_ERROR_EOF);

    Reader r({1, 2, 3, 4});
    EXPECT_EQ(r.data.GetInputSize(), 4);
    EXPECT_EQ(r.data.PeekRead(), 1);
    // PeekRead must leave the position at 0; had it consumed the first byte, this skip would end
    // at 3 and the next byte would be 4.
    EXPECT_EQ(r.data.Skip(2), 2);
    EXPECT_EQ(r.data.GetPosition(), 2);
    EXPECT_EQ(r.data.ReadByte(), 3);
}

TEST(ReadUTF8, DecodesAndRejects) {
    struct Case {
        Bytes bytes;
        int error;
        std::wstring expected;
    };
    // The first two bytes count the encoded bytes, not the characters: 00 03 61 C3 A9 holds three
    // bytes but two characters. C3 A9 gives (3 << 6) | 0x29 = 0xE9. A zero character travels as C0
    // 80. A sequence that does not fit inside the count is a UTF error, even when the stream holds
    // more bytes; running out of stream is an end-of-data error.
    const Case cases[] = {
        {{0x00, 0x03, 0x61, 0xC3, 0xA9}, 0, L"a\u00E9"},
        {{0x00, 0x00}, 0, L""},
        {{0x00, 0x02, 0xC0, 0x80}, 0, std::wstring(1, L'\0')},
        {{0x00, 0x03, 0xE4, 0xB8, 0xAD}, 0, L"\u4E2D"},
        {{0x00, 0x02, 0xC3, 0x28}, IO_ERROR_UTF, L""}, // bad continuation
        {{0x00, 0x01, 0xC3, 0xA9}, IO_ERROR_UTF, L""}, // runs past the count
        {{0x00, 0x02, 0xE4, 0xB8}, IO_ERROR_UTF, L""}, // three-byte form cut short
        {{0x00, 0x01, 0x80}, IO_ERROR_UTF, L""},       // stray continuation byte
        {{0x00, 0x01, 0xF0}, IO_ERROR_UTF, L""},       // four-byte lead
        {{0x00, 0x05, 0x61}, IO_ERROR_EOF, L""},       // fewer bytes than the count
        {{0x00}, IO_ERROR_EOF, L""},                   // count cut short
    };
    for (const Case& c : cases) {
        Reader r(c.bytes);
        std::wstring out;
        EXPECT_EQ(errorOf([&] { out = r.data.ReadString(IO_ENCODE_UTF8); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(out, c.expected);
        }
    }
}

TEST(ReadUTF8, CountIsUnsigned) {
    // The count 0x8000 is 32768, which a signed 16-bit reading would turn into -32768. Each 'x'
    // takes one byte, so the character count equals the byte count.
    Bytes bytes = {0x80, 0x00};
    bytes.insert(bytes.end(), 0x8000, 'x');
    Reader r(bytes);
    EXPECT_EQ(r.data.ReadString(IO_ENCODE_UTF8).size(), 0x8000u);
}

TEST(TerminatedStrings, AllThreeUnitSizes) {
    struct Case {
        int encode;
        Bytes bytes;
        std::wstring expected;
        int endPosition;
    };
    // A string ends at a zero unit or a line feed, and a carriage return before the line feed is
    // dropped from the text. The end position includes the terminator: 61 62 0D 0A gives "ab" and
    // stops at 4. In two-byte encodings the test is on whole units, so the zero high byte of 00 0D
    // ends nothing.
    const Case cases[] = {
        {IO_ENCODE_ASCII, {0x61, 0x62, 0x0D, 0x0A, 0x63, 0x64, 0x00}, L"ab", 4},
        {IO_ENCODE_ASCII, {0x61, 0x0A, 0x62}, L"a", 2},
        {IO_ENCODE_ASCII, {0xE9, 0x00, 0x62}, L"\u00E9", 2},
        {IO_ENCODE_UNICODE, {0x2D, 0x4E, 0x61, 0x00, 0x00, 0x00}, L"\u4E2Da", 6},
        {IO_ENCODE_UNICODE, {0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x62, 0x00}, L"a", 6},
        {IO_ENCODE_BIGENDIAN_UNICODE, {0x4E, 0x2D, 0x00, 0x0A}, L"\u4E2D", 4},
        {IO_ENCODE_BIGENDIAN_UNICODE, {0xFF, 0xFF, 0x00, 0x0D, 0x00, 0x0A, 0x00}, L"\uFFFF", 6},
    };
    for (const Case& c : cases) {
        Reader r(c.bytes);
        EXPECT_EQ(r.data.ReadString(c.encode), c.expected) << c.encode;
        EXPECT_EQ(r.buffer.GetPosition(), c.endPosition) << c.encode;
    }
}

TEST(TerminatedStrings, MissingTerminatorThrowsEof) {
    for (int encode : {IO_ENCODE_ASCII, IO_ENCODE_UNICODE, IO_ENCODE_BIGENDIAN_UNICODE}) {
        // Three bytes also leave the two-byte encodings with half a unit after the first
        // character, which must end in the same error.
        Reader r({0x61, 0x62, 0x63});
        EXPECT_EQ(errorOf([&] { r.data.ReadString(encode); }), IO_ERROR_EOF) << encode;
    }
}

TEST(ReadString, UnknownEncodingAndNullStream) {
    Reader r({0x61, 0x00});
    for (int encode : {0, 5, 6, -1}) {
        EXPECT_EQ(errorOf([&] { r.data.ReadString(encode); }), IO_ERROR_ENCODE) << encode;
    }
    std::wstring out;
    // The static helpers report a null stream by returning false, where ReadString throws for an
    // unknown encoding.
    EXPECT_FALSE(IO_CharDecoder::ReadASCII(nullptr, out));
    EXPECT_FALSE(IO_CharDecoder::ReadUTF8(nullptr, out));
    EXPECT_FALSE(IO_CharEncoder::WriteUTF8(nullptr, L"a"));
}

TEST(OutputDataStream, BigEndianIntegers) {
    Writer w;
    w.data.WriteByte(static_cast<char>(0xAB));
    w.data.WriteShort(-2);
    w.data.WriteInt(0x53505833);
    w.data.WriteInt64(static_cast<int64_t>(0x8000000101020304ULL));
    const uint8_t raw[2] = {1, 2};
    w.data.WriteFull(raw, 2);
    EXPECT_EQ(w.bytes(), (Bytes{0xAB, 0xFF, 0xFE, 0x53, 0x50, 0x58, 0x33, 0x80, 0x00, 0x00, 0x01,
                                0x01, 0x02, 0x03, 0x04, 1, 2}));
}

TEST(OutputDataStream, RefusedByteThrowsAndEarlierBytesStay) {
    LimitedSink sink(2);
    IO_OutputDataStream d;
    ASSERT_TRUE(d.Open(&sink));
    // WriteInt(1) sends 00 00 00 01 one byte at a time; the sink takes two and refuses the third.
    // Those two are not undone, so a failed write can leave a partial value behind.
    EXPECT_EQ(errorOf([&] { d.WriteInt(1); }), IO_ERROR_WRITE);
    EXPECT_EQ(sink.written_, 2);
    const uint8_t raw[2] = {1, 2};
    EXPECT_EQ(errorOf([&] { d.WriteFull(raw, 2); }), IO_ERROR_WRITE);
}

TEST(OutputDataStream, NoTargetSingleValuesDoNothingBlockWritesThrow) {
    IO_OutputDataStream d;
    EXPECT_FALSE(d.Open(nullptr));
    // Single-value writes without a target are silently dropped, so a caller gets no sign that
    // nothing was stored.
    EXPECT_EQ(errorOf([&] {
                  d.WriteByte(1);
                  d.WriteShort(1);
                  d.WriteInt(1);
                  d.WriteInt64(1);
              }),
              0);
    // A block write that lands nowhere is a failure, not a success.
    EXPECT_EQ(errorOf([&] { d.WriteFull("ab", 2); }), IO_ERROR_WRITE);
    EXPECT_EQ(errorOf([&] { d.WriteString(L"ab", IO_ENCODE_UTF8); }), IO_ERROR_WRITE);
    EXPECT_EQ(errorOf([&] { d.WriteString(L"ab", IO_ENCODE_ASCII); }), IO_ERROR_WRITE);
    EXPECT_EQ(d.Write(1), -1);
    EXPECT_EQ(d.GetOutputSize(), -1);
}

TEST(WriteString, EncodingsByteForByte) {
    struct Case {
        int encode;
        std::wstring text;
        Bytes expected;
    };
    // ASCII keeps the low byte of each character, so 0x4E2D becomes 0x2D. The two-byte encodings
    // write neither a byte order mark nor a terminator here. UTF-8 starts with its byte count:
    // one, two and three bytes for the three characters make 00 06.
    const Case cases[] = {
        {IO_ENCODE_ASCII, L"a\u4E2D", {0x61, 0x2D}},
        {IO_ENCODE_UNICODE, L"a\u4E2D", {0x61, 0x00, 0x2D, 0x4E}},
        {IO_ENCODE_BIGENDIAN_UNICODE, L"a\u4E2D", {0x00, 0x61, 0x4E, 0x2D}},
        {IO_ENCODE_UTF8, std::wstring(1, L'\0'), {0x00, 0x02, 0xC0, 0x80}},
        {IO_ENCODE_UTF8, L"a\u00E9\u4E2D", {0x00, 0x06, 0x61, 0xC3, 0xA9, 0xE4, 0xB8, 0xAD}},
        {IO_ENCODE_UTF8, L"", {0x00, 0x00}},
        // Only the low 16 bits of a character are encoded.
        {IO_ENCODE_UTF8, std::wstring(1, static_cast<wchar_t>(0x10041)), {0x00, 0x01, 0x41}},
    };
    for (const Case& c : cases) {
        Writer w;
        w.data.WriteString(c.text, c.encode);
        EXPECT_EQ(w.bytes(), c.expected) << c.encode;
    }
}

TEST(WriteString, Utf8RoundTripAndLimit) {
    std::wstring text;
    // The steps of 7 cross 0x80 and 0x800, so one-, two- and three-byte forms all occur, and the
    // total stays far below the 65535-byte limit.
    for (wchar_t c = 1; c < 0x3000; c += 7) {
        text.push_back(c);
    }
    Writer w;
    w.data.WriteString(text, IO_ENCODE_UTF8);
    Reader r(w.bytes());
    EXPECT_EQ(r.data.ReadString(IO_ENCODE_UTF8), text);

    Writer fits;
    // The largest count that fits in 16 bits, plus the two count bytes, gives 65537.
    fits.data.WriteString(std::wstring(65535, L'a'), IO_ENCODE_UTF8);
    EXPECT_EQ(fits.bytes().size(), 65537u);
    Writer tooLong;
    EXPECT_EQ(
        errorOf([&] { tooLong.data.WriteString(std::wstring(32768, L'\u00E9'), IO_ENCODE_UTF8); }),
        IO_ERROR_UTF);
    // 32768 characters of two bytes need 65536, one more than the count can hold. The refusal
    // comes before any output, so no stray count is left in the stream.
    EXPECT_TRUE(tooLong.bytes().empty());
    EXPECT_EQ(errorOf([&] { tooLong.data.WriteString(L"a", 9); }), IO_ERROR_ENCODE);
}
