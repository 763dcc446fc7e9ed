#include "common/calendar.h"

#include <algorithm>

bool is_leap_year(std::uint16_t year) {
  if (year % 400 == 0) return true;
  if (year % 4 != 0) return false;
  return year % 100 != 0;
}

std::uint16_t days_before_month(std::uint16_t month) {
  // A straight line through the month lengths 31, 30, 31, 30, 31 ... from March on; the two
  // missing days of February are taken off by the callers.
  const auto scaled = static_cast<std::uint16_t>(month * 3057u - 3007u);
  return static_cast<std::uint16_t>(scaled / 100u);
}

std::int32_t days_before_year(std::uint16_t year) {
  return 365 * static_cast<std::int32_t>(year) + year / 4 - year / 100 + year / 400;
}

std::int32_t date_to_day_number(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  std::int32_t n = static_cast<std::uint16_t>(day + days_before_month(month));
  if (month > 2) n -= is_leap_year(year) ? 1 : 2;
  return n + days_before_year(static_cast<std::uint16_t>(year - 1));
}

std::int32_t date_to_day_number(const calendar_date& date) {
  return date_to_day_number(date.year, date.month, date.day);
}

calendar_date day_number_to_date(std::int32_t day_number) {
  constexpr std::int32_t last_day = 23936166;  // 31 December 65535
  const std::int32_t n = std::clamp<std::int32_t>(day_number, 1, last_day);
  // 146097 days make 400 years: the estimate is the year or one short of it. The product needs
  // more than 32 bits for the later years.
  auto year = static_cast<std::int32_t>(static_cast<std::int64_t>(n) * 400 / 146097);
  while (days_before_year(static_cast<std::uint16_t>(year)) < n) ++year;
  std::int32_t r = n - days_before_year(static_cast<std::uint16_t>(year - 1));
  if (r > 59) {
    r += 2;
    if (is_leap_year(static_cast<std::uint16_t>(year))) r -= (r > 62) ? 1 : 2;
  }
  calendar_date date;
  date.year = static_cast<std::uint16_t>(year);
  date.month = static_cast<std::uint16_t>((static_cast<std::uint16_t>(r) * 100u + 3007u) / 3057u);
  date.day = static_cast<std::uint16_t>(r - days_before_month(date.month));
  return date;
}

bool is_real_date(const calendar_date& date) {
  if (date.year == 0 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return false;
  // A day past the end of its month comes back as a day of the next one.
  return day_number_to_date(date_to_day_number(date)) == date;
}
