#pragma once
// The armory's offer of the day: which tier the stored first-visit date and today's date give,
// which goods a tier discounts, and the discounted price in whole coins. Pure functions, so the
// screen and its tests share one rule.

#include "app/DeviceDate.h"

#include <cstdint>

namespace armory {

/// What the daily offer pass decides on one frame.
struct OfferDay {
    int tier = 0;                 ///< the tier shown today, 0 … 4
    bool storeFirstVisit = false; ///< today becomes the stored first-visit date
    bool storeTier = false;       ///< "ZheKou" becomes `tier`
};

/// The offer for `today`, given the stored first-visit date and the stored tier ("ZheKou").
/// A missing or malformed first-visit date makes today the first visit; the stored tier is
/// then kept. On the first-visit day, and whenever the clock reads a day before the first visit,
/// the stored tier stays. On a later day: within the first visit's month the tier cycles with
/// the days since it (1, 2, 3, 4, 1, …; 0 after 28 days); in a later month it is 3, in a later
/// year 2, or 3 once the month number also passed the first visit's. A stored tier outside
/// 0 … 4 reads, and is stored again, as 0.
OfferDay offerForToday(const DeviceDate& firstVisit, int storedTier, const DeviceDate& today);

/// The tier `stored` clamped to the known ones (anything else is 0).
int validTier(int stored);

/// `price` at `percent` per cent, rounded toward zero: the price shown and the price taken.
int32_t discountedPrice(int32_t price, int32_t percent);

/// True when carousel gun `gun` (1 … 8) is one of tier `tier`'s guns on offer (while locked).
bool isGunOfTier(int tier, int gun);

} // namespace armory
