/*
 * Gives today's date from the override if one is set, else from the clock, and counts the days
 * between two dates by subtracting their day numbers.
 */
#include "app/DeviceDate.h"

#include <ctime>
#include <optional>

namespace {

std::optional<DeviceDate> g_dateOverride;

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
long daysFromCivil(int y, int m, int d) {
    // Years start in March here, which puts the leap day last. 1970-01-01 becomes year 1969 with
    // era 4, yoe 369, doy 306 and doe 135080, and the result is 0.
    y -= m <= 2 ? 1 : 0;
    // Rounds down for negative years as well, so yoe stays within 0 … 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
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
    return static_cast<int>(daysFromCivil(to.year, to.month, to.day) -
                            daysFromCivil(from.year, from.month, from.day));
}
