/*
 * Checks the text streams, which put characters, line ends and byte order marks on top of a data
 * stream. On input, Open either takes the given encoding or detects it from the leading mark, and
 * ReadChar then decodes and folds line ends. On output, Open writes the mark and WriteLine ends
 * each line with CR LF. The round trip joins both halves, and other tests pin down that a failed
 * Open leaves an already open stream as it was.
 */
#include "io/IO_CharDecoder.h"
#include "io/IO_CharEncoder.h"
#include "io/IO_Encode.h"
#include "io/IO_Exception.h"
#include "io/IO_InputBuffer.h"
#include "io/IO_InputTextStream.h"
#include "io/IO_OutputBuffer.h"
#include "io/IO_OutputTextStream.h"
#include "tests/support/StreamFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

using bulwark::test::errorOf;
using bulwark::test::TextReader;
using bulwark::test::TextWriter;

// Refuses every byte.
class RefusingSink : public IO_OutputStream {
public:
    // Returning 0 means that the byte was not taken, so even the first byte of a mark fails.
    int Write(int) override { return 0; }
};

} // namespace

TEST(InputTextStream, DetectsTheEncoding) {
    struct Case {
        Bytes bytes;
        bool opens;
        int encode;
        int position;
    };
    // A recognised mark is consumed, two bytes for the UTF-16 forms and three for UTF-8. Data
    // without a mark opens as ASCII with nothing consumed, even when empty. A mark that starts
    // with EF BB but does not finish makes Open fail, and the bytes looked at stay consumed.
    const Case cases[] = {
        {{0x68, 0x69}, true, IO_ENCODE_ASCII, 0},
        {{0x68}, true, IO_ENCODE_ASCII, 0},
        {{}, true, IO_ENCODE_ASCII, 0},
        {{0xFF, 0xFE, 0x61, 0x00}, true, IO_ENCODE_UNICODE, 2},
        {{0xFE, 0xFF, 0x00, 0x61}, true, IO_ENCODE_BIGENDIAN_UNICODE, 2},
        {{0xEF, 0xBB, 0xBF, 0x61}, true, IO_ENCODE_UTF8, 3},
        {{0xEF, 0xBB, 0x41}, false, IO_ENCODE_AUTO, 3},
        {{0xEF, 0xBB}, false, IO_ENCODE_AUTO, 2},
    };
    for (const Case& c : cases) {
        TextReader r(c.bytes);
        EXPECT_EQ(r.text.Open(&r.data, IO_ENCODE_AUTO), c.opens);
        EXPECT_EQ(r.text.GetEncode(), c.encode);
        EXPECT_EQ(r.buffer.GetPosition(), c.position);
    }
}

TEST(InputTextStream, ExplicitEncodingDoesNotLookAtTheData) {
    TextReader r({0xFF, 0xFE});
    EXPECT_FALSE(r.text.Open(nullptr, IO_ENCODE_UNICODE));
    ASSERT_TRUE(r.text.Open(&r.data, IO_ENCODE_BIGENDIAN_UNICODE));
    EXPECT_EQ(r.buffer.GetPosition(), 0);
    // A failed Open leaves the open stream attached with its encoding.
    EXPECT_FALSE(r.text.Open(nullptr, IO_ENCODE_UNICODE));
    // This Open names a different source and fails on its broken mark. The read below must still
    // come from the first reader's data.
    TextReader badMark({0xEF, 0xBB, 0x41});
    EXPECT_FALSE(r.text.Open(&badMark.data, IO_ENCODE_AUTO));
    EXPECT_EQ(r.text.GetEncode(), IO_ENCODE_BIGENDIAN_UNICODE);
    // With an explicit encoding the bytes FF FE are not taken as a mark but read high byte first
    // as one ordinary character.
    EXPECT_EQ(r.text.ReadChar(), L'\uFFFE');
    r.text.Close();
    EXPECT_EQ(r.text.GetEncode(), IO_ENCODE_AUTO);
    EXPECT_EQ(r.text.Read(), -1);
}

TEST(InputTextStream, Utf16LinesWithCrLf) {
    TextReader r({0xFF, 0xFE, 'a', 0, 'b', 0, 0x0D, 0, 0x0A, 0, 'c', 0, 0x0D, 0, 'd', 0});
    ASSERT_TRUE(r.text.Open(&r.data, IO_ENCODE_AUTO));
    EXPECT_EQ(r.text.ReadLine(), L"ab");
    EXPECT_EQ(r.text.ReadLine(), L"c");
    // The remaining "d" has no line end, so ReadLine throws at the end of the data and the partial
    // line is not returned.
    EXPECT_EQ(errorOf([&] { r.text.ReadLine(); }), IO_ERROR_EOF);
}

TEST(InputTextStream, LineEndsInEveryEncoding) {
    struct Case {
        int encode;
        Bytes bytes;
        std::wstring expected;
    };
    // CR LF, a lone CR and a lone LF each become one line feed. After a CR the next character must
    // not get lost: in the ASCII case the "c" that follows a lone CR is still delivered. A CR as
    // the very last character, as in the UTF-8 case, ends the line without an end-of-data error.
    const Case cases[] = {
        {IO_ENCODE_ASCII, {'a', 0x0D, 0x0A, 'b', 0x0D, 'c', 0x0A}, L"a\nb\nc\n"},
        {IO_ENCODE_UNICODE, {'a', 0, 0x0D, 0, 0x0A, 0, 0x0D, 0, 'c', 0}, L"a\n\nc"},
        {IO_ENCODE_BIGENDIAN_UNICODE, {0, 0x0D, 0, 0x0A, 0x4E, 0x2D}, L"\n\u4E2D"},
        {IO_ENCODE_UTF8, {0xC3, 0xA9, 0x0D, 0x0A, 0xE4, 0xB8, 0xAD, 0x0D}, L"\u00E9\n\u4E2D\n"},
    };
    for (const Case& c : cases) {
        TextReader r(c.bytes);
        ASSERT_TRUE(r.text.Open(&r.data, c.encode));
        std::wstring got;
        // The loop reads exactly the expected number of characters, because one more ReadChar
        // would throw at the end of the data.
        for (size_t i = 0; i < c.expected.size(); ++i) {
            got.push_back(r.text.ReadChar());
        }
        EXPECT_EQ(got, c.expected) << c.encode;
        EXPECT_EQ(r.buffer.GetPosition(), static_cast<int>(c.bytes.size())) << c.encode;
    }
}

TEST(InputTextStream, BadCharactersThrowEncode) {
    struct Case {
        int encode;
        Bytes bytes;
    };
    // Malformed UTF-8 gives the encoding error here, not the UTF error that the counted strings of
    // the data stream use. The unknown id 9 passes Open and fails only at the first character.
    const Case cases[] = {
        {IO_ENCODE_UTF8, {0x80}},
        {IO_ENCODE_UTF8, {0xF8, 0x80}},
        {IO_ENCODE_UTF8, {0xC3, 0x28}},
        {IO_ENCODE_UTF8, {0xE4, 0xB8, 0x28}},
        {9, {0x61}},
    };
    for (const Case& c : cases) {
        TextReader r(c.bytes);
        ASSERT_TRUE(r.text.Open(&r.data, c.encode));
        EXPECT_EQ(errorOf([&] { r.text.ReadChar(); }), IO_ERROR_ENCODE) << c.encode;
    }
    TextReader cut({0xE4, 0xB8});
    ASSERT_TRUE(cut.text.Open(&cut.data, IO_ENCODE_UTF8));
    // A sequence cut off by the end of the data is reported as end of data, not as a bad
    // character.
    EXPECT_EQ(errorOf([&] { cut.text.ReadChar(); }), IO_ERROR_EOF);
    IO_InputTextStream closed;
    EXPECT_EQ(errorOf([&] { closed.ReadChar(); }), IO_ERROR_ENCODE);
}

TEST(InputTextStream, ReadChars) {
    TextReader r({'x', 'y', 'z'});
    ASSERT_TRUE(r.text.Open(&r.data, IO_ENCODE_ASCII));
    wchar_t buf[2] = {};
    EXPECT_EQ(r.text.ReadChars(buf, 2), 2);
    EXPECT_EQ(buf[0], L'x');
    EXPECT_EQ(buf[1], L'y');
    // Only "z" is left for a request of two, so the call throws and does not return a short count.
    EXPECT_EQ(errorOf([&] { r.text.ReadChars(buf, 2); }), IO_ERROR_EOF);
}

TEST(OutputTextStream, MarksAndLineEnds) {
    struct Case {
        int encode;
        std::wstring line;
        Bytes expected;
    };
    // ASCII gets no mark; the others start with theirs. The line end is written in units of the
    // encoding, so it takes four bytes in UTF-16. The zero character is appended separately
    // because a plain literal would end at it, and it is written as C0 80.
    const Case cases[] = {
        {IO_ENCODE_ASCII, L"ab", {'a', 'b', 0x0D, 0x0A}},
        {IO_ENCODE_UNICODE, L"ab", {0xFF, 0xFE, 0x61, 0x00, 0x62, 0x00, 0x0D, 0x00, 0x0A, 0x00}},
        {IO_ENCODE_BIGENDIAN_UNICODE, L"\u4E2D", {0xFE, 0xFF, 0x4E, 0x2D, 0x00, 0x0D, 0x00, 0x0A}},
        {IO_ENCODE_UTF8,
         std::wstring(L"a\u00E9\u4E2D") + L'\0',
         {0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9, 0xE4, 0xB8, 0xAD, 0xC0, 0x80, 0x0D, 0x0A}},
    };
    for (const Case& c : cases) {
        TextWriter w;
        ASSERT_TRUE(w.text.Open(&w.data, c.encode));
        EXPECT_EQ(w.text.GetEncode(), c.encode);
        w.text.WriteLine(c.line);
        EXPECT_EQ(w.bytes(), c.expected) << c.encode;
    }
}

TEST(OutputTextStream, RoundTripThroughDetection) {
    const std::wstring lines[] = {L"first \u4E2D", L"", L"third"};
    // ASCII is left out because it keeps only the low byte, so the first line would not survive
    // the trip.
    for (int encode : {IO_ENCODE_UNICODE, IO_ENCODE_BIGENDIAN_UNICODE, IO_ENCODE_UTF8}) {
        TextWriter w;
        ASSERT_TRUE(w.text.Open(&w.data, encode));
        for (const std::wstring& line : lines) {
            w.text.WriteLine(line);
        }
        TextReader r(w.bytes());
        ASSERT_TRUE(r.text.Open(&r.data, IO_ENCODE_AUTO));
        EXPECT_EQ(r.text.GetEncode(), encode);
        for (const std::wstring& line : lines) {
            EXPECT_EQ(r.text.ReadLine(), line) << encode;
        }
    }
}

TEST(OutputTextStream, RefusalsAndBadIds) {
    TextWriter w;
    EXPECT_FALSE(w.text.Open(nullptr, IO_ENCODE_ASCII));
    for (int encode : {IO_ENCODE_AUTO, 0, 6}) {
        // Unlike the input side, the output side refuses unknown ids at Open, and automatic
        // detection as well, since there is nothing to detect. No mark may be written before the
        // refusal.
        EXPECT_FALSE(w.text.Open(&w.data, encode));
        EXPECT_TRUE(w.bytes().empty());
    }
    EXPECT_EQ(errorOf([&] { w.text.WriteChar(L'a'); }), IO_ERROR_ENCODE);
    EXPECT_FALSE(IO_CharEncoder::WriteChar(&w.data, 7, L'a'));

    // A failed Open leaves an open stream attached with its encoding.
    TextWriter open;
    ASSERT_TRUE(open.text.Open(&open.data, IO_ENCODE_ASCII));
    EXPECT_FALSE(open.text.Open(nullptr, IO_ENCODE_UNICODE));
    EXPECT_FALSE(open.text.Open(&open.data, IO_ENCODE_AUTO));
    EXPECT_EQ(open.text.GetEncode(), IO_ENCODE_ASCII);
    open.text.WriteChar(L'a');
    // The single byte shows that the failed calls added no mark and did not switch the encoding.
    EXPECT_EQ(open.bytes(), Bytes{'a'});

    RefusingSink sink;
    IO_OutputDataStream refusing;
    ASSERT_TRUE(refusing.Open(&sink));
    IO_OutputTextStream text;
    // Opening as UTF-8 must write its mark, so the refusing sink makes Open itself fail. ASCII
    // writes nothing at Open, and the failure shows at the first character.
    EXPECT_FALSE(text.Open(&refusing, IO_ENCODE_UTF8));
    ASSERT_TRUE(text.Open(&refusing, IO_ENCODE_ASCII));
    EXPECT_EQ(errorOf([&] { text.WriteChar(L'a'); }), IO_ERROR_WRITE);
}
