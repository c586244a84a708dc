/*
 * Gives the current local date and does arithmetic on calendar dates. A date set by an override is
 * kept in one process-wide variable and replaces the clock for every caller until it is cleared.
 * Day counts turn both dates into serial day numbers and subtract them; the count checks neither
 * date, so callers that need a valid one test it first.
 */
#include "app/DeviceDate.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <optional>

namespace {

std::optional<DeviceDate> g_dateOverride;

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm). In 64 bits from the start:
// with any int fields no step can overflow (the largest terms stay below 2^41).
int64_t daysFromCivil(int year, int month, int day) {
    const int64_t m = month;
    // January and February count towards the previous year, so a leap day falls at the year's end:
    // 1970-01-01 gives y = 1969, doy = 306 and a result of 0.
    const int64_t y = int64_t{year} - (m <= 2 ? 1 : 0);
    // Subtracting 399 rounds negative years down: y = -1 gives era -1 and yoe 399, never a
    // negative yoe.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

} // namespace

DeviceDate todayLocalDate() {
    if (g_dateOverride) {
        return *g_dateOverride;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DeviceDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void setDeviceDateOverride(const DeviceDate& date) {
    g_dateOverride = date;
}

void clearDeviceDateOverride() {
    g_dateOverride.reset();
}

int daysBetween(const DeviceDate& from, const DeviceDate& to) {
    const int64_t days =
        daysFromCivil(to.year, to.month, to.day) - daysFromCivil(from.year, from.month, from.day);
    return static_cast<int>(std::clamp<int64_t>(days, INT_MIN, INT_MAX));
}

bool isCalendarDate(const DeviceDate& date) {
    return date.year > 0 && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31;
}

bool isRealDate(const DeviceDate& date) {
    constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.month < 1 || date.month > 12 || date.day < 1) {
        return false;
    }
    // The month was checked above because it indexes the table here; the leap test adds 1 as a
    // bool, giving 29 for February 2024.
    const int last = kDaysInMonth[date.month - 1] + (date.month == 2 && isLeapYear(date.year));
    return date.day <= last;
}
