#include "common/file_selection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The packed DOS form of a date, with a time of day in the low half that must not matter.
std::uint32_t packed(unsigned year, unsigned month, unsigned day) {
  return ((year - 1980u) << 25) | (month << 21) | (day << 16) | 0x6A5Fu;
}

const std::int32_t today = date_to_day_number(2026, 12, 22);

}  // namespace

TEST(PackedDosDate, RealDatesOnly) {
  struct row { std::uint32_t value; bool known; calendar_date date; };
  const row rows[] = {
      {packed(2026, 12, 22), true, {2026, 12, 22}},
      {packed(1980, 1, 1), true, {1980, 1, 1}},
      {packed(2107, 12, 31), true, {2107, 12, 31}},  // the last year seven bits hold
      {packed(1984, 2, 29), true, {1984, 2, 29}},
      {packed(1981, 2, 29), false, {}},  // not a leap year
      {packed(2026, 4, 31), false, {}},
      {packed(2026, 13, 1), false, {}},
      {packed(2026, 0, 1), false, {}},
      {packed(2026, 1, 0), false, {}},
      {0, false, {}},
      {0x0000FFFFu, false, {}},  // a time without a date
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.value));
    const std::optional<calendar_date> date = packed_dos_date(r.value);
    ASSERT_EQ(r.known, date.has_value());
    if (date) {
      EXPECT_TRUE(*date == r.date);
    }
  }
}

TEST(FileSelection, DayWindows) {
  struct row { std::uint16_t days; std::uint32_t date; bool in; };
  const row rows[] = {
      {0, packed(2026, 12, 22), true},  // NEW=0: today's only
      {0, packed(2026, 12, 21), false},
      {0, packed(2026, 12, 23), false},  // after today: outside every window
      {7, packed(2026, 12, 15), true},   // the window's first day
      {7, packed(2026, 12, 14), false},
      {30, packed(2026, 11, 22), true},
      {30, packed(2026, 11, 21), false},
      {65535, packed(1980, 1, 1), true},
      {65535, packed(2027, 1, 1), false},
      {65535, packed(2026, 13, 1), false},  // not known: out while the switch is in force
      {65535, 0, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.days) + " days, " + std::to_string(r.date));
    file_selection uploads;
    uploads.today = today;
    uploads.uploaded_within = r.days;
    EXPECT_EQ(r.in, file_selected(uploads, "A.ZIP", r.date, 0));
    file_selection downloads;
    downloads.today = today;
    downloads.downloaded_within = r.days;
    EXPECT_EQ(r.in, file_selected(downloads, "A.ZIP", 0, r.date));
  }
}

TEST(FileSelection, BothWindowsMustHold) {
  file_selection selection;
  selection.today = today;
  selection.uploaded_within = 10;
  selection.downloaded_within = 1;
  EXPECT_TRUE(file_selected(selection, "A.ZIP", packed(2026, 12, 12), packed(2026, 12, 21)));
  EXPECT_FALSE(file_selected(selection, "A.ZIP", packed(2026, 12, 11), packed(2026, 12, 21)));
  EXPECT_FALSE(file_selected(selection, "A.ZIP", packed(2026, 12, 12), packed(2026, 12, 20)));
}

TEST(FileSelection, ExcludedNames) {
  struct row { const char* pattern; const char* name; bool left_out; };
  const row rows[] = {
      {"*.NFO", "RELEASE.NFO", true},
      {"*.nfo", "release.Nfo", true},  // letters without regard to case
      {"*.NFO", "NFO", false},
      {"*.NFO", "RELEASE.NFO.ZIP", false},  // the whole name must match
      {"*NFO*", "RELEASE.NFO.ZIP", true},   // '*' takes the dot too
      {"FILE_ID.DIZ", "FILE_ID.DIZ", true},
      {"FILE_ID.DIZ", "FILE_ID.DI", false},
      {"*", "README", true},
      {"*.*", "README", true},  // as on DOS: every name
      {"*.*", "A.ZIP", true},
      {"README.*", "README", false},
      {"README.*", "README.1ST", true},
      {"?.ZIP", "A.ZIP", true},
      {"?.ZIP", "AB.ZIP", false},
      {"A?.ZIP", "A.ZIP", false},  // '?' is exactly one character
      {"DOOM??.*", "DOOM19.ZIP", true},
      {"\x84*", "\x84TZE.ZIP", true},  // other bytes compare as they are
      {"\x84*", "\x8ETZE.ZIP", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.pattern) + " against " + r.name);
    file_selection selection;
    selection.excluded_names = {"NONE.TXT", r.pattern};
    EXPECT_EQ(r.left_out, !file_selected(selection, r.name, 0, 0));
  }
}

TEST(FileSelection, SkippedAreas) {
  file_selection selection;
  EXPECT_FALSE(area_skipped(selection, 1));
  EXPECT_FALSE(selects_files(selection));
  selection.skipped_areas = {{3, 3}, {7, 9}, {8, 12}};
  for (int area = 0; area <= 14; ++area) {
    const bool skipped = area == 3 || (area >= 7 && area <= 12);
    EXPECT_EQ(skipped, area_skipped(selection, area)) << area;
  }
  EXPECT_FALSE(selects_files(selection));  // areas are no file rule
}
