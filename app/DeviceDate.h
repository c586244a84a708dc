#pragma once
// The device's local date, as the armory offers and the daily reward read it. One place so that
// tests, replays and the bot can set the day.

/// A calendar date: year with century, month 1 … 12, day 1 … 31.
struct DeviceDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const DeviceDate&, const DeviceDate&) = default;
};

/// Today's local date (the C library's time and localtime), or the date set by
/// setDeviceDateOverride.
DeviceDate todayLocalDate();
/// Makes todayLocalDate answer `date` until clearDeviceDateOverride (tests, replays, the bot).
void setDeviceDateOverride(const DeviceDate& date);
/// todayLocalDate reads the clock again.
void clearDeviceDateOverride();
/// Whole days from `from` to `to` in the proleptic Gregorian calendar (negative when `to` is
/// earlier); 1 for consecutive days across a month or year end. Defined for any fields (a
/// stored date may hold any int): the count stops at the ends of int.
int daysBetween(const DeviceDate& from, const DeviceDate& to);
/// Whether `date` names a day that exists: month 1 … 12 and a day of that month (29 February in
/// leap years only). Any year, even 0 or below, is allowed: the caller bounds it.
bool isRealDate(const DeviceDate& date);
/// Whether a stored date can be counted from: a positive year, month 1 … 12 and day 1 … 31 (the
/// day is not checked against its month, as the daily reward and the offers always read them).
bool isCalendarDate(const DeviceDate& date);
