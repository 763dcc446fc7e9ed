#pragma once
// Calendar arithmetic: dates as day numbers of the proleptic Gregorian calendar, 1 January of
// year 1 being day 1, for the log's trim and the windows of NEW= and ACTIVE=. Exact from year 1
// to the end of year 2400 and beyond.
#include <compare>
#include <cstdint>

struct calendar_date {
  std::uint16_t year = 1, month = 1, day = 1;
  friend auto operator<=>(const calendar_date&, const calendar_date&) = default;  // year, then month, then day
};

// Every fourth year, except the centuries that 400 does not divide.
bool is_leap_year(std::uint16_t year);
// The days before a month (1 to 12) with February counted as 30 days: 0, 31, 61, ... 336.
std::uint16_t days_before_month(std::uint16_t month);
// The days in the years 1 to `year`; 0 for year 0.
std::int32_t days_before_year(std::uint16_t year);
// The day number of a date; the month must be 1 to 12.
std::int32_t date_to_day_number(std::uint16_t year, std::uint16_t month, std::uint16_t day);
std::int32_t date_to_day_number(const calendar_date& date);
// The date of a day number. Numbers before day 1 give 1 January of year 1, numbers past the
// last day of year 65535 give that day: the calendar's years are 16-bit.
calendar_date day_number_to_date(std::int32_t day_number);
// Whether a date names a day of the calendar: year 1 on, month 1 to 12, a day its month has.
bool is_real_date(const calendar_date& date);
