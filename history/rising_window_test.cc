#include "history/rising_window.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RisingPlan, WhichSnapshotIsComparedAndWhichAreKept) {
  struct row {
    std::vector<calendar_date> snapshots;
    calendar_date today;
    int days;
    rising_basis basis;
    std::optional<std::size_t> compared;
    std::vector<std::size_t> kept;
    const char* what;
  };
  const calendar_date dec22{2026, 12, 22};
  const row rows[] = {
      {{}, dec22, 7, rising_basis::no_history, std::nullopt, {}, "the first run"},
      {{dec22}, dec22, 7, rising_basis::no_history, std::nullopt, {}, "a second run on the first day"},
      {{{2026, 12, 21}}, dec22, 7, rising_basis::since, 0, {0}, "one day of history"},
      {{{2026, 12, 15}, {2026, 12, 16}, {2026, 12, 21}, dec22}, dec22, 7, rising_basis::window, 0, {0, 1, 2},
       "exactly a week: today's snapshot gives way"},
      {{{2026, 12, 14}, {2026, 12, 15}, {2026, 12, 16}}, dec22, 7, rising_basis::window, 1, {1, 2},
       "the newest at least a week old; the one before it goes"},
      {{{2026, 12, 1}, {2026, 12, 10}}, dec22, 7, rising_basis::window, 1, {1},
       "no run for twelve days: the newest, though older than the window"},
      {{{2026, 12, 16}, {2026, 12, 20}}, dec22, 7, rising_basis::since, 0, {0, 1}, "six days of history"},
      {{{2026, 12, 21}}, dec22, 1, rising_basis::window, 0, {0}, "RISING=1: yesterday"},
      {{{2026, 12, 20}, {2026, 12, 21}}, dec22, 1, rising_basis::window, 1, {1}, "RISING=1 keeps two"},
      {{{2026, 12, 25}}, dec22, 7, rising_basis::no_history, std::nullopt, {}, "a date after today is dropped"},
      {{{2026, 12, 20}, {2026, 12, 25}}, dec22, 7, rising_basis::since, 0, {0}, "so is one after a sound one"},
      {{{2024, 2, 29}, {2025, 2, 28}}, {2025, 3, 1}, 365, rising_basis::window, 0, {0, 1},
       "a leap day 366 days back is at least 365 days old"},
      {{{2025, 12, 25}, {2026, 1, 1}}, {2026, 1, 1}, 7, rising_basis::window, 0, {0}, "across the new year"},
      {{{2026, 2, 22}}, {2026, 3, 1}, 7, rising_basis::window, 0, {0}, "February of 28 days"},
      {{{2024, 2, 24}}, {2024, 3, 1}, 7, rising_basis::since, 0, {0}, "February of 29 days"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const rising_plan plan = plan_rising(r.snapshots, r.today, r.days);
    EXPECT_EQ(r.basis, plan.basis);
    EXPECT_EQ(r.compared, plan.compared);
    EXPECT_EQ(r.kept, plan.kept);
  }
}

TEST(RisingPlan, KeepsAtMostTheWindowAndOneMore) {
  // A run every day for two years: the history never grows past days + 1 snapshots with today's.
  for (const int days : {1, 7, 30, 365}) {
    std::vector<calendar_date> snapshots;
    for (std::int32_t day = date_to_day_number({2025, 1, 1}); day < date_to_day_number({2027, 1, 1}); ++day) {
      const calendar_date today = day_number_to_date(day);
      const rising_plan plan = plan_rising(snapshots, today, days);
      std::vector<calendar_date> next;
      for (const std::size_t s : plan.kept) next.push_back(snapshots[s]);
      next.push_back(today);
      ASSERT_LE(next.size(), static_cast<std::size_t>(days) + 1);
      if (plan.basis == rising_basis::window) {
        ASSERT_EQ(days, day - date_to_day_number(snapshots[*plan.compared])) << days;
      }
      snapshots = std::move(next);
    }
  }
}

TEST(WindowDownloads, NeverBelowZero) {
  EXPECT_EQ(7, window_downloads(12, 5));
  EXPECT_EQ(0, window_downloads(5, 5));
  EXPECT_EQ(0, window_downloads(3, 40));  // the sysop reset the count
  EXPECT_EQ(65535, window_downloads(65535, 0));
}

TEST(HistoryDateText, AsTheListAndTheLogShowIt) {
  EXPECT_EQ("Dec 15, 2026", history_date_text({2026, 12, 15}));
  EXPECT_EQ("Jan 1, 2027", history_date_text({2027, 1, 1}));
}

TEST(RisingTexts, TitleAndNotice) {
  EXPECT_EQ("40 Most Downloaded in 7 Days on Nightfall Systems BBS", rising_title(40, 7, "Nightfall Systems BBS"));
  EXPECT_EQ("5 Most Downloaded in 1 Day on X", rising_title(5, 1, "X"));
  const std::vector<calendar_date> snapshots = {{2026, 12, 15}, {2026, 12, 20}};
  EXPECT_EQ(std::nullopt, rising_notice(plan_rising(snapshots, {2026, 12, 22}, 7), snapshots));
  EXPECT_EQ("Downloads since Dec 15, 2026", rising_notice(plan_rising(snapshots, {2026, 12, 21}, 7), snapshots));
  const std::string none = "No history yet: the list fills from tomorrow";
  EXPECT_EQ(none, rising_notice(plan_rising({}, {2026, 12, 21}, 7), {}));
  EXPECT_EQ(44u, none.size());  // centred as the title is: 16 blanks before it
}
