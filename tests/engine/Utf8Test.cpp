/*
 * Feeds short byte strings to eng::decodeUtf8 and compares the code points it returns, one table
 * row per well-formed or ill-formed sequence. Ill-formed bytes must turn into replacement
 * characters without swallowing the valid text around them.
 */
#include "engine/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t R = eng::kReplacementCharacter;

TEST(Utf8, WellFormedAndIllFormedText) {
    struct Case {
        const char* what;
        std::string bytes;
        // The number of R matters as much as their place: the cut-off but so far valid prefix E2
        // 82 gives one, while the surrogate ED A0 80 gives three, one per byte.
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two, three and four bytes",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         {0xE9, 0x20AC, 0x1F600}},
        {"largest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"lead byte F5", "\xF5\x80", {R, R}},
        {"surrogate D800", "\xED\xA0\x80", {R, R, R}},
        {"last before the surrogates", "\xED\x9F\xBF", {0xD7FF}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
        {"stray continuation",
         "a\x80"
         "b",
         {'a', R, 'b'}},
        {"cut short at the end", "a\xE2\x82", {'a', R}},
        {"cut short before ascii",
         "\xF0\x9F"
         "a",
         {R, 'a'}},
        {"empty", "", {}},
        {"nul is a character", std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::decodeUtf8(c.bytes), c.expected) << c.what;
    }
}

} // namespace
