/*
 * Tests the property list reader and writer on text held in memory. Valid text is parsed into a
 * ValueMap and checked by type and value, and a written tree must compare equal after being parsed
 * again. Broken input goes two ways: parse returns false and fills an error string, while
 * parseDictionary and readDictionary return an empty map and log one line naming the source.
 */
#include "engine/PropertyList.h"

#include "engine/Log.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::PropertyList;
using eng::Value;
using eng::ValueMap;

namespace {

// Adds the XML declaration, DOCTYPE and plist element around the body, so the reader also has to
// get past a full prologue.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

using bulwark::test::LogCapture;

} // namespace

TEST(PropertyList, ReadsEveryKindNestedAsWritten) {
    // The body includes what a reader easily gets wrong: a comment between entries, escaped
    // characters, a self-closing string, spaces around a number, an exponent and an integer above
    // 32 bits. An empty string must stay a String and not become null.
    ValueMap d = PropertyList::parseDictionary(plist(R"(<dict>
        <!-- a comment between entries -->
        <key>name</key><string>a &amp; b &lt;c&gt;</string>
        <key>empty</key><string/>
        <key>count</key><integer> -42 </integer>
        <key>big</key><integer>9000000000</integer>
        <key>ratio</key><real>0.25</real>
        <key>exp</key><real>1e3</real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>when</key><date>2024-01-01T00:00:00Z</date>
        <key>list</key><array><integer>1</integer><dict><key>k</key><string>v</string></dict><array/></array>
        <key>sub</key><dict><key>inner</key><dict><key>deep</key><real>-1.5</real></dict></dict>
    </dict>)"),
                                               "kinds.plist");
    EXPECT_EQ(d["name"].asString(), "a & b <c>");
    EXPECT_EQ(d["empty"].type(), Value::Type::String);
    EXPECT_EQ(d["empty"].asString(), "");
    EXPECT_EQ(d["count"].type(), Value::Type::Integer);
    EXPECT_EQ(d["count"].asInt(), -42);
    EXPECT_EQ(d["big"].asInt64(), 9000000000LL);
    EXPECT_EQ(d["big"].asInt(), 2147483647); // clamped, not wrapped
    EXPECT_DOUBLE_EQ(d["ratio"].asDouble(), 0.25);
    EXPECT_DOUBLE_EQ(d["exp"].asDouble(), 1000.0);
    EXPECT_TRUE(d["yes"].asBool());
    EXPECT_EQ(d["no"].type(), Value::Type::Bool);
    EXPECT_FALSE(d["no"].asBool());
    EXPECT_EQ(d["when"].asString(), "2024-01-01T00:00:00Z");
    // The reference points into d, so d has to outlive the checks on the list.
    const auto& list = d["list"].asArray();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_EQ(list[1]["k"].asString(), "v");
    EXPECT_TRUE(list[2].asArray().empty());
    EXPECT_DOUBLE_EQ(d["sub"]["inner"]["deep"].asDouble(), -1.5);
    // A key that was never in the text reads as null, which is how it differs from the empty
    // string above.
    EXPECT_TRUE(d["missing"].isNull());
}

TEST(PropertyList, WrittenTextReadsBackEqual) {
    ValueMap frames;
    frames["a.png"] = Value(ValueMap{{"frame", Value("{{0,0},{4,4}}")}, {"rotated", Value(true)}});
    // The tree mixes nested dictionaries, an array, numbers, booleans and strings. The text
    // "<&>\"" comes back equal only if the writer escapes it, and 0.1 has no exact binary form, so
    // it needs enough digits to be read back as the same double.
    Value root(ValueMap{{"frames", Value(frames)},
                        {"n", Value(7)},
                        {"x", Value(0.1)},
                        {"s", Value("<&>\"")},
                        {"list", Value(eng::ValueVector{Value(1), Value(false), Value("z")})}});
    Value back;
    std::string error;
    ASSERT_TRUE(PropertyList::parse(PropertyList::write(root), back, &error)) << error;
    EXPECT_EQ(back, root);
}

TEST(PropertyList, MalformedTextGivesEmptyDictionaryAndOneLogLine) {
    std::string deep;
    // 2000 arrays are opened and never closed. Such nesting must end as an ordinary error, not by
    // using up the stack.
    for (int i = 0; i < 2000; ++i) {
        deep += "<array>";
    }
    // Besides broken structure the list has numbers that parse only in part or not at all: "1x"
    // has a trailing letter, an empty integer has no digits, and the last value is too large for
    // 64 bits. None may be accepted as a partial or clamped value.
    const char* cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>x</string>",    // truncated
        "<plist><dict><key>a</key></dict></plist>",       // key without value
        "<plist><dict><string>x</string></dict></plist>", // value without key
        "<plist><dict><key>a</key><integer>1x</integer></dict></plist>",
        "<plist><dict><key>a</key><integer></integer></dict></plist>",
        "<plist><dict><key>a</key><real>abc</real></dict></plist>",
        "<plist><dict><key>a</key><blob/></dict></plist>", // unknown element
        "<plist><array><string>root is no dict</string></array></plist>",
        "<plist><dict><key>a</key><integer>99999999999999999999999</integer></dict></plist>",
    };
    std::vector<std::string> all(std::begin(cases), std::end(cases));
    all.push_back("<plist>" + deep + "</plist>");
    for (const std::string& text : all) {
        // A new capture for each text, so every case is held to exactly one line of its own.
        LogCapture log;
        ValueMap d = PropertyList::parseDictionary(text, "bad.plist");
        EXPECT_TRUE(d.empty()) << text.substr(0, 80);
        // One bad file must not flood the log, and must not fail silently either.
        ASSERT_EQ(log.lines.size(), 1u) << text.substr(0, 80) << " logged: " << log.all();
        EXPECT_NE(log.lines[0].find("bad.plist"), std::string::npos) << log.all();
    }
}

TEST(PropertyList, ErrorNamesTheLine) {
    Value v;
    std::string error;
    // The letter q is on the fourth line: three line breaks come before it. The output value must
    // still be null after the failure, with nothing half-read left in it.
    EXPECT_FALSE(PropertyList::parse("<plist>\n<dict>\n<key>a</key>\n<integer>q</integer>\n"
                                     "</dict></plist>",
                                     v, &error));
    EXPECT_TRUE(v.isNull());
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
}

TEST(PropertyList, MissingFileGivesEmptyDictionaryAndOneLogLine) {
    LogCapture log;
    ValueMap d = PropertyList::readDictionary("/nonexistent/dir/none.plist");
    EXPECT_TRUE(d.empty());
    // The reader must not report the missing file and then report its empty content as a second
    // error.
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_NE(log.lines[0].find("none.plist"), std::string::npos);
}
