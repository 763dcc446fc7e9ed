#include "ranking/early_filter.h"

#include <utility>

namespace {

// True when the record at heap place `a` ranks below the one at place `b`.
bool ranks_below(const early_filter& filter, std::size_t a, std::size_t b) {
  return rank_order(filter.best[filter.worst_first[a]], filter.best[filter.worst_first[b]]) > 0;
}

}  // namespace

early_filter early_filter_knowing_nothing(int max_downloads) {
  early_filter filter;
  filter.limit = std::clamp(max_downloads, 1, rank_capacity);
  return filter;
}

early_filter early_filter_for(const rank_table& table, int max_downloads) {
  early_filter filter = early_filter_knowing_nothing(max_downloads);
  const int count = std::clamp(table.count, 0, rank_capacity);
  for (int i = 0; i < count; ++i) may_be_taken(filter, table.headers[static_cast<std::size_t>(i)]);
  return filter;
}

bool may_be_taken(early_filter& filter, const header_record& record) {
  const auto count = static_cast<std::size_t>(filter.count);
  if (filter.count < filter.limit) {
    // A new place at the heap's end, risen above every better record.
    filter.best[count] = record;
    filter.worst_first[count] = static_cast<std::uint8_t>(count);
    ++filter.count;
    for (std::size_t place = count; place > 0 && ranks_below(filter, place, (place - 1) / 2); place = (place - 1) / 2)
      std::swap(filter.worst_first[place], filter.worst_first[(place - 1) / 2]);
    return true;
  }
  if (rank_order(record, worst_known(filter)) >= 0) return false;
  // Ranks strictly above the worst known: it takes that one's place, sunk below every worse one.
  filter.best[filter.worst_first[0]] = record;
  for (std::size_t place = 0;;) {
    std::size_t worse = place;
    for (const std::size_t child : {2 * place + 1, 2 * place + 2}) {
      if (child < count && ranks_below(filter, child, worse)) worse = child;
    }
    if (worse == place) break;
    std::swap(filter.worst_first[place], filter.worst_first[worse]);
    place = worse;
  }
  return true;
}

std::unique_ptr<ahead_filter> rank_table_sink::filter_ahead() {
  return std::make_unique<rank_ahead_filter>(early_filter_for(table_, max_downloads_));
}
