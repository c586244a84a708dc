// The random helper and the saturating sum every module uses.

#include "app/Helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <set>

namespace {

// It is 2^31 - 1. Divided by 2^31 as a real number it stays just below 1, but the nearest float is
// 2^31 itself, which gives exactly 1.
constexpr int32_t kMaxDraw = 2147483647; // the largest value lrand48 returns

// The result is low + (high - low + 1) × u with u = draw / 2^31. A draw of 2^30 gives u = 0.5, so
// (0, 10) yields 0 + 11 × 0.5 = 5.5. With the ends reversed, (-5, -10) has the span -10 + 5 + 1 =
// -4 and yields -5 - 2 = -7.
TEST(GetRandFloat, FollowsTheFormulaAtTheEnds) {
    EXPECT_EQ(getRandFloatFrom(0, 0.0f, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(getRandFloatFrom(1 << 30, 0.0f, 10.0f), 5.5f);
    EXPECT_EQ(getRandFloatFrom(0, -5.0f, -10.0f), -5.0f);
    EXPECT_FLOAT_EQ(getRandFloatFrom(1 << 30, -5.0f, -10.0f), -7.0f);
}

TEST(GetRandFloat, NeverReachesHighPlusOne) {
    // In float, low + span × u for the largest draws rounds onto high + 1.
    struct Case {
        float low, high;
    };
    for (Case c : {Case{0, 10}, Case{0, 3}, Case{100, 700}, Case{-5, 5}, Case{-5, -10}}) {
        // Floats just below 2^31 lie 128 apart, so all three draws round up to 2^31 when
        // converted. Even the one 50 below the top would give u = 1 and needs the helper's limit.
        for (int32_t bits : {kMaxDraw, kMaxDraw - 1, kMaxDraw - 50}) {
            const float v = getRandFloatFrom(bits, c.low, c.high);
            // With high below low the span is negative and the excluded end becomes a lower bound:
            // (-5, -10) gives values above -9 and up to -5, never near -10.
            if (c.high >= c.low) {
                EXPECT_LT(v, c.high + 1) << c.low << ".." << c.high;
                EXPECT_GE(v, c.low);
            } else {
                EXPECT_GT(v, c.high + 1) << c.low << ".." << c.high;
                EXPECT_LE(v, c.low);
            }
        }
    }
    // Callers that cut the result to an int get 0 to 3 from (0, 3). A result of exactly 4.0 would
    // be an index one past the end.
    EXPECT_LT(static_cast<int>(getRandFloatFrom(kMaxDraw, 0.0f, 3.0f)), 4);
}

TEST(GetRandFloat, SeededDrawsCoverTheWholeRange) {
    // A fixed seed makes the draws the same on each run, so the coverage checks below cannot fail
    // by chance.
    srand48(12345);
    std::set<int> truncated;
    float lowest = 100.0f, highest = -100.0f;
    bool sawAboveTen = false;
    for (int i = 0; i < 20000; ++i) {
        const float v = getRandFloat(0.0f, 3.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 4.0f);
        truncated.insert(static_cast<int>(v));
        const float w = getRandFloat(0.0f, 10.0f);
        ASSERT_LT(w, 11.0f);
        // The range is [0, 11), so about one draw in 22 lies above 10.5. Among 20000 draws its
        // absence would mean that the + 1 is gone.
        sawAboveTen = sawAboveTen || w > 10.5f;
        const float d = getRandFloat(-5.0f, -10.0f);
        ASSERT_LE(d, -5.0f);
        ASSERT_GT(d, -9.0f);
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    EXPECT_EQ(truncated, (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(sawAboveTen); // the + 1: (0, 10) reaches past 10
    // The reversed range runs from -5 down to just above -9. Coming within 0.1 of both ends shows
    // that it is filled, not merely respected.
    EXPECT_LT(lowest, -8.9f);
    EXPECT_GT(highest, -5.1f);
}

// Equal results from equal seeds show that getRandFloat takes its value from the next lrand48
// draw. A generator of its own would break every test and replay that relies on srand48.
TEST(GetRandFloat, UsesTheSharedGenerator) {
    srand48(7);
    const float a = getRandFloat(0.0f, 100.0f);
    srand48(7);
    const long r = lrand48();
    EXPECT_EQ(a, getRandFloatFrom(static_cast<int32_t>(r), 0.0f, 100.0f));
}

// The amount has 64 bits, so it must not be narrowed before the sum: INT64_MAX cut to 32 bits
// would be -1. INT32_MIN + 1 - 5 lies four below the range and stops at INT32_MIN.
TEST(AddSaturating, StopsAtBothEndsOfInt32) {
    struct Case {
        int32_t value;
        int64_t amount;
        int32_t result;
    } cases[] = {
        {1000, 50, 1050},
        {INT32_MAX - 50, 1000, INT32_MAX},
        {INT32_MAX, 1, INT32_MAX},
        {0, INT64_MAX, INT32_MAX},
        {-5, 3, -2},
        {INT32_MIN + 1, -5, INT32_MIN},
        {INT32_MAX, INT64_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        // addSaturating changes its first argument in place, so a copy is passed and the failure
        // message can still show the starting value.
        int32_t value = c.value;
        addSaturating(value, c.amount);
        EXPECT_EQ(value, c.result) << c.value << " + " << c.amount;
    }
}

} // namespace

#include "app/DeviceDate.h"

// The February rows fix the leap rule: 2024 and 2000 have a 29th, so the count to 1 March is 2,
// while 2026 and 1900 give 1. A target before the start counts negative, as from 5 to 1 March: -4.
TEST(DeviceDate, DaysBetweenCountsAcrossMonthAndYearEnds) {
    struct Case {
        DeviceDate from, to;
        int days;
    } cases[] = {
        {{2026, 1, 31}, {2026, 2, 1}, 1},  {{2026, 1, 31}, {2026, 2, 2}, 2},
        {{2024, 2, 28}, {2024, 3, 1}, 2},  {{2026, 2, 28}, {2026, 3, 1}, 1},
        {{2026, 12, 31}, {2027, 1, 1}, 1}, {{2026, 3, 5}, {2026, 3, 1}, -4},
        {{2000, 2, 28}, {2000, 3, 1}, 2},  {{1900, 2, 28}, {1900, 3, 1}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daysBetween(c.from, c.to), c.days)
            << c.from.year << "-" << c.from.month << "-" << c.from.day << " to " << c.to.year << "-"
            << c.to.month << "-" << c.to.day;
    }
}

// Stored settings and replays may carry any int in a date: the count neither overflows (the
// sanitized build stops on that) nor wraps to the wrong sign.
TEST(DeviceDate, DaysBetweenHoldsForAnyFields) {
    // Two billion years are some 784 billion days, far beyond int, so such a count stops at
    // INT_MAX or INT_MIN by its direction. Neighbouring days in those years must still give 1 or
    // -1, so the limit may be applied only to the final difference, not to each date's own day
    // number.
    constexpr int kMin = INT_MIN, kMax = INT_MAX;
    struct Case {
        DeviceDate from, to;
        int days;
    } cases[] = {
        {{1970, 1, 1}, {9999, 12, 31}, 2932896},
        {{1970, 1, 1}, {1, 1, 1}, -719162},
        {{2026, 1, 1}, {kMin, 1, 1}, kMin},
        {{kMin, 1, 1}, {2026, 1, 1}, kMax},
        {{kMin, 2, 28}, {kMax, 12, 31}, kMax},
        {{kMax, 12, 31}, {kMin, 1, 1}, kMin},
        {{kMin + 398, 1, 1}, {kMin + 398, 1, 2}, 1},
        {{kMax, 12, 31}, {kMax, 12, 30}, -1},
        {{2026, kMin, kMin}, {2026, kMax, kMax}, kMax},
        {{2026, kMax, 1}, {2026, kMin, 1}, kMin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daysBetween(c.from, c.to), c.days)
            << c.from.year << "-" << c.from.month << "-" << c.from.day << " to " << c.to.year << "-"
            << c.to.month << "-" << c.to.day;
    }
}

// Year -4 has a 29 February because the rule of 4, 100 and 400 also holds below zero. A month of
// 0, 13 or INT_MIN must be refused before it is used to look up a month's length.
TEST(DeviceDate, RealDatesHaveARealMonthAndADayOfIt) {
    struct Case {
        DeviceDate date;
        bool real;
    } cases[] = {
        {{2026, 1, 31}, true},  {{2026, 4, 30}, true},
        {{2024, 2, 29}, true},  {{2000, 2, 29}, true},
        {{2026, 12, 31}, true}, {{-4, 2, 29}, true},
        {{2026, 4, 31}, false}, {{2026, 2, 29}, false},
        {{1900, 2, 29}, false}, {{2026, 1, 0}, false},
        {{2026, 0, 1}, false},  {{2026, 13, 1}, false},
        {{2026, 1, 32}, false}, {{INT_MIN, INT_MIN, INT_MIN}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isRealDate(c.date), c.real)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
    // Every month of a common year from its first day to its last, and not a day beyond.
    constexpr int kLastDay[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        EXPECT_TRUE(isRealDate({2026, month, 1}));
        EXPECT_TRUE(isRealDate({2026, month, kLastDay[month - 1]}));
        EXPECT_FALSE(isRealDate({2026, month, kLastDay[month - 1] + 1}));
    }
}

// The override is process-wide state: left set, it would give 4 July 2030 to every later test that
// asks for today.
TEST(DeviceDate, OverrideIsAnsweredUntilCleared) {
    setDeviceDateOverride({2030, 7, 4});
    EXPECT_EQ(todayLocalDate(), (DeviceDate{2030, 7, 4}));
    clearDeviceDateOverride();
    // The clock's local calendar date, as the C library gives it (read on both sides of the
    // call, in case midnight passes in between).
    const auto localDate = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // The C library counts years from 1900 and months from 0, while DeviceDate holds the
        // calendar year and months from 1.
        return DeviceDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    };
    const DeviceDate before = localDate();
    const DeviceDate today = todayLocalDate();
    const DeviceDate after = localDate();
    EXPECT_TRUE(today == before || today == after)
        << today.year << "-" << today.month << "-" << today.day;
}
