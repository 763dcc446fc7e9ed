#include "history/rising_window.h"

#include "common/settings.h"
#include "common/text_format.h"

rising_plan plan_rising(const std::vector<calendar_date>& snapshots, const calendar_date& today, int days) {
  rising_plan plan;
  const std::int32_t today_number = date_to_day_number(today);
  std::optional<std::size_t> oldest_before_today;
  for (std::size_t s = 0; s < snapshots.size(); ++s) {
    const std::int32_t age = today_number - date_to_day_number(snapshots[s]);
    if (age >= days) plan.compared = s;  // the snapshots are oldest first: the last such is the newest
    if (age >= 1 && !oldest_before_today) oldest_before_today = s;
  }
  if (plan.compared) {
    plan.basis = rising_basis::window;
  } else if (oldest_before_today) {
    plan.basis = rising_basis::since;
    plan.compared = oldest_before_today;
  }
  for (std::size_t s = 0; s < snapshots.size(); ++s) {
    const std::int32_t age = today_number - date_to_day_number(snapshots[s]);
    const bool in_window = age >= 1 && age < days;
    if (in_window || (plan.basis == rising_basis::window && s == *plan.compared)) plan.kept.push_back(s);
  }
  return plan;
}

std::string history_date_text(const calendar_date& date) {
  const std::string month(month_names[(date.month - 1) % 12]);
  return format_text("%s %d, %d", month.c_str(), date.day, date.year);
}

std::string rising_title(int max_downloads, int days, std::string_view board_name) {
  const std::string name(board_name);
  return format_text("%d Most Downloaded in %d Day%s on %s", max_downloads, days, days == 1 ? "" : "s", name.c_str());
}

std::optional<std::string> rising_notice(const rising_plan& plan, const std::vector<calendar_date>& snapshots) {
  switch (plan.basis) {
    case rising_basis::window: return std::nullopt;
    case rising_basis::since: return "Downloads since " + history_date_text(snapshots[*plan.compared]);
    case rising_basis::no_history: return std::string("No history yet: the list fills from tomorrow");
  }
  return std::nullopt;
}
