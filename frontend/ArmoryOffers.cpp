#include "frontend/ArmoryOffers.h"

#include "frontend/ArmoryTables.h"

namespace armory {

namespace {

/// The tier of a day after the first visit; `days` > 0 is the number of days since it.
int tierOfLaterDay(const DeviceDate& first, const DeviceDate& today, int days) {
    int tier = 0;
    if (first.year < today.year) {
        tier = 2;
    }
    if (first.month < today.month) {
        tier = 3;
    }
    if (first.year == today.year && first.month == today.month && days <= 28) {
        constexpr int kCycle[4] = {4, 1, 2, 3}; // by days mod 4
        tier = kCycle[days % 4];
    }
    return tier;
}

} // namespace

int validTier(int stored) {
    return stored >= 0 && stored < 5 ? stored : 0;
}

OfferDay offerForToday(const DeviceDate& firstVisit, int storedTier, const DeviceDate& today) {
    OfferDay day;
    day.tier = validTier(storedTier);
    day.storeTier = day.tier != storedTier; // a damaged tier is written back as 0
    if (!isCalendarDate(firstVisit)) {
        day.storeFirstVisit = true;
        return day;
    }
    // Days, not the fields one by one: a clock set back across a year end is still earlier.
    const int days = daysBetween(firstVisit, today);
    if (days <= 0) {
        return day; // the first-visit day, or a clock set back: the last offer stays
    }
    const int tier = tierOfLaterDay(firstVisit, today, days);
    day.storeTier = tier != storedTier;
    day.tier = tier;
    return day;
}

int32_t discountedPrice(int32_t price, int32_t percent) {
    return static_cast<int32_t>(static_cast<int64_t>(price) * percent / 100);
}

bool isGunOfTier(int tier, int gun) {
    const OfferTier& t = kOfferTiers[validTier(tier)];
    return gun == t.gunA || gun == t.gunB;
}

} // namespace armory
