#pragma once
// Which files the lists are ranked from: the areas left unscanned (SKIP=), the names left out
// (EXCLUDE=) and the windows of upload and last download (NEW=, ACTIVE=). A file left out is
// treated as one that was never downloaded, in every list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/calendar.h"

// Areas first to last, both included.
struct area_range {
  std::uint16_t first = 1, last = 1;
};

struct file_selection {
  std::vector<area_range> skipped_areas;
  std::vector<std::string> excluded_names;         // DOS wildcard patterns, code page 437
  std::optional<std::uint16_t> uploaded_within;    // days, with NEW=
  std::optional<std::uint16_t> downloaded_within;  // days, with ACTIVE=
  std::int32_t today = 0;                          // day number of the date the lists show
};

// True when the area is in one of the skipped ranges.
bool area_skipped(const file_selection& selection, int area);
// True when EXCLUDE=, NEW= or ACTIVE= is in force, so that each file must be looked at.
bool selects_files(const file_selection& selection);
// True when a file stays in: its name matches no excluded pattern, and each window in force
// holds its date. `uploaded` and `last_downloaded` are the packed DOS dates of its header record.
bool file_selected(const file_selection& selection, std::string_view name, std::uint32_t uploaded,
                   std::uint32_t last_downloaded);

// The date of a packed DOS date and time (the date in the high 16 bits: year - 1980 in bits 9-15,
// month in bits 5-8, day in bits 0-4); nothing for 0 and for a date that is not on the calendar.
std::optional<calendar_date> packed_dos_date(std::uint32_t packed);
// True when the date is known and lies from `days` days before `today` (a day number) to today.
bool within_days(std::optional<calendar_date> date, std::int32_t today, std::uint16_t days);
