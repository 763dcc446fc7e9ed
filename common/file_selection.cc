#include "common/file_selection.h"

#include <algorithm>

#include "platform/dos_path.h"

bool area_skipped(const file_selection& selection, int area) {
  return std::any_of(selection.skipped_areas.begin(), selection.skipped_areas.end(),
                     [&](const area_range& range) { return area >= range.first && area <= range.last; });
}

bool selects_files(const file_selection& selection) {
  return !selection.excluded_names.empty() || selection.uploaded_within || selection.downloaded_within;
}

bool file_selected(const file_selection& selection, std::string_view name, std::uint32_t uploaded,
                   std::uint32_t last_downloaded) {
  for (const std::string& pattern : selection.excluded_names) {
    if (wildcard_match(pattern, name)) return false;
  }
  if (selection.uploaded_within &&
      !within_days(packed_dos_date(uploaded), selection.today, *selection.uploaded_within))
    return false;
  if (selection.downloaded_within &&
      !within_days(packed_dos_date(last_downloaded), selection.today, *selection.downloaded_within))
    return false;
  return true;
}

std::optional<calendar_date> packed_dos_date(std::uint32_t packed) {
  const std::uint32_t date = packed >> 16;
  calendar_date found;
  found.year = static_cast<std::uint16_t>(1980 + (date >> 9));
  found.month = static_cast<std::uint16_t>((date >> 5) & 0x0Fu);
  found.day = static_cast<std::uint16_t>(date & 0x1Fu);
  if (!is_real_date(found)) return std::nullopt;
  return found;
}

bool within_days(std::optional<calendar_date> date, std::int32_t today, std::uint16_t days) {
  if (!date) return false;
  const std::int32_t age = today - date_to_day_number(*date);
  return age >= 0 && age <= days;
}
