#pragma once
// Which records the rank table is sure to turn away, told before it sees them. The table always
// holds records of the best ranks offered to it so far, as many as it may hold, ties counted; so
// once as many records known to have been offered earlier rank at or above a record, the table
// refuses it, and dropping it changes nothing, not even the order the table's entries end in.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "radata/board_records.h"
#include "radata/scan_sink.h"
#include "ranking/rank_table.h"

struct early_filter {
  int limit = rank_capacity;  // the table's max_downloads, within 1 to 40
  int count = 0;              // records in use
  // The best records known to have been offered before the next one, in no order.
  std::array<header_record, rank_capacity> best{};
  // Their positions in `best` as a heap whose first is the worst of them: each one ranks at or
  // below those after it in the heap, so a record replaces the worst in a few comparisons.
  std::array<std::uint8_t, rank_capacity> worst_first{};
};

// A filter for a table of `max_downloads` entries that knows of no record yet.
early_filter early_filter_knowing_nothing(int max_downloads);
// A filter that knows the records `table` holds for `max_downloads`: each one was offered
// before any record still to come.
early_filter early_filter_for(const rank_table& table, int max_downloads);
// False when the table, offered `record` after every record the filter knows of, is sure to
// refuse it; otherwise true, and the filter counts it among the records offered. Ask it in the
// order the records will be offered, only of records that will be, each with its name unpacked
// as the table sees it.
bool may_be_taken(early_filter& filter, const header_record& record);
// The worst of the best records known; only while count is above 0.
inline const header_record& worst_known(const early_filter& filter) { return filter.best[filter.worst_first[0]]; }
// The download count below which may_be_taken answers false whatever the name, 0 while it cannot
// answer false at all.
inline std::uint16_t early_filter_floor(const early_filter& filter) {
  return filter.count < filter.limit ? 0 : header_downloads(worst_known(filter));
}

// The early filter as the scan's readers ask it, for one rank table's records.
class rank_ahead_filter final : public ahead_filter {
 public:
  explicit rank_ahead_filter(const early_filter& filter) : filter_(filter) {}
  std::unique_ptr<ahead_filter> copy() const override { return std::make_unique<rank_ahead_filter>(filter_); }
  std::uint16_t floor() const override { return early_filter_floor(filter_); }
  bool may_be_needed(const header_record& record) override { return may_be_taken(filter_, record); }

 private:
  early_filter filter_;
};
