#include "common/calendar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

static void PrintTo(const calendar_date& date, std::ostream* out) {
  *out << date.year << "-" << date.month << "-" << date.day;
}

TEST(LeapYear, GregorianRules) {
  struct row { std::uint16_t year; bool leap; };
  const row rows[] = {
      {1994, false}, {1996, true}, {1900, false},  // a century that 400 does not divide
      {2000, true},  {2100, false}, {2400, true}, {4, true}, {1, false},
  };
  for (const row& r : rows) EXPECT_EQ(r.leap, is_leap_year(r.year)) << r.year;
}

TEST(DaysBeforeMonth, FebruaryCountedAsThirtyDays) {
  const std::uint16_t expected[12] = {0, 31, 61, 92, 122, 153, 183, 214, 245, 275, 306, 336};
  for (std::uint16_t month = 1; month <= 12; ++month) EXPECT_EQ(expected[month - 1], days_before_month(month)) << month;
}

TEST(DayNumber, KnownDays) {
  struct row { calendar_date date; std::int32_t day_number; };
  const row rows[] = {
      {{1, 1, 1}, 1},
      {{1, 12, 31}, 365},
      {{2, 1, 1}, 366},
      {{4, 3, 1}, 365 * 3 + 31 + 29 + 1},  // year 4 is a leap year
      {{400, 12, 31}, 146097},
      {{1970, 1, 1}, 719163},
      {{1994, 9, 2}, 728173},
      {{2000, 2, 29}, 730179},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.date));
    EXPECT_EQ(r.day_number, date_to_day_number(r.date));
    EXPECT_EQ(r.date, day_number_to_date(r.day_number));
  }
}

TEST(DayNumber, DaysBackward) {
  struct row { calendar_date from; std::int32_t days; calendar_date to; };
  const row rows[] = {
      {{1994, 9, 2}, 30, {1994, 8, 3}},
      {{1995, 1, 5}, 10, {1994, 12, 26}},  // into the year before
      {{1996, 3, 1}, 1, {1996, 2, 29}},    // a leap year
      {{1995, 3, 1}, 1, {1995, 2, 28}},
      {{1900, 3, 1}, 1, {1900, 2, 28}},    // no leap day in 1900
      {{2000, 3, 1}, 1, {2000, 2, 29}},
      {{1994, 9, 2}, 0, {1994, 9, 2}},
      {{1994, 12, 31}, -1, {1995, 1, 1}},  // a negative count goes forward
      {{1994, 9, 2}, -32768, {2084, 5, 20}},
      {{1994, 9, 2}, 32767, {1904, 12, 16}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.from) + " minus " + std::to_string(r.days));
    EXPECT_EQ(r.to, day_number_to_date(date_to_day_number(r.from) - r.days));
  }
}

TEST(DayNumber, ExactInversesFromYearOneToYear2400) {
  std::int32_t expected = 1;
  for (std::uint16_t year = 1; year <= 2400; ++year) {
    const std::uint16_t lengths[12] = {31, static_cast<std::uint16_t>(is_leap_year(year) ? 29 : 28), 31, 30, 31, 30,
                                       31, 31, 30, 31, 30, 31};
    for (std::uint16_t month = 1; month <= 12; ++month) {
      for (std::uint16_t day = 1; day <= lengths[month - 1]; ++day, ++expected) {
        const calendar_date date{year, month, day};
        ASSERT_EQ(expected, date_to_day_number(date)) << testing::PrintToString(date);
        ASSERT_EQ(date, day_number_to_date(expected)) << expected;
      }
    }
  }
  EXPECT_EQ(days_before_year(2400) + 1, expected);
}

TEST(DayNumber, OutOfRangeNumbersStayInTheCalendar) {
  EXPECT_EQ((calendar_date{1, 1, 1}), day_number_to_date(0));
  EXPECT_EQ((calendar_date{1, 1, 1}), day_number_to_date(-40000));
  EXPECT_EQ((calendar_date{65535, 12, 31}), day_number_to_date(date_to_day_number(65535, 12, 31)));
  EXPECT_EQ((calendar_date{65535, 12, 31}), day_number_to_date(INT32_MAX));
}
