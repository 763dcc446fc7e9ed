#pragma once
// Which snapshot of the history a run with RISING=<days> compares today's counts with, and which
// snapshots the history keeps for the runs to come. Ages are whole calendar days, by date alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/calendar.h"

inline constexpr int rising_days_limit = 365;

enum class rising_basis {
  window,      // a snapshot at least <days> days old: the downloads of the window
  since,       // none that old yet: the oldest from before today
  no_history,  // no snapshot from before today: the list has no rows
};

struct rising_plan {
  rising_basis basis = rising_basis::no_history;
  std::optional<std::size_t> compared;  // the snapshot compared with, by its place in the file
  // The snapshots the new history keeps, by their place in the file, ascending; today's follows them.
  std::vector<std::size_t> kept;
};

// `snapshots` oldest first. Compared: the newest snapshot at least `days` days old, else the oldest
// one from before today; never one of today or later. Kept: those less than `days` days old, and
// the one at least `days` days old that is newest; one of today gives way to today's new
// snapshot, and one dated after today (a clock that was set wrong) is dropped.
rising_plan plan_rising(const std::vector<calendar_date>& snapshots, const calendar_date& today, int days);

// The downloads since the snapshot: the count now less the count then, never below 0 (a count the
// sysop reset).
inline std::uint16_t window_downloads(std::uint16_t now, std::uint16_t then) {
  return now > then ? static_cast<std::uint16_t>(now - then) : 0;
}

// "Dec 15, 2026": the date as the rising list's notice and the log show it.
std::string history_date_text(const calendar_date& date);

// "40 Most Downloaded in 7 Days on <board>" ("in 1 Day" for one day).
std::string rising_title(int max_downloads, int days, std::string_view board_name);
// The rising list's own notice where the plan needs one: "Downloads since Dec 15, 2026" while the
// window is not full yet, "No history yet: the list fills from tomorrow" without a snapshot to
// compare with; nothing where the list's downloads are the window's, which the usual notice fits.
std::optional<std::string> rising_notice(const rising_plan& plan, const std::vector<calendar_date>& snapshots);
