#include "ranking/early_filter.h"

early_filter early_filter_for(const rank_table& table, int max_downloads) {
  early_filter filter;
  filter.limit = std::clamp(max_downloads, 1, rank_capacity);
  const int count = std::clamp(table.count, 0, rank_capacity);
  for (int i = 0; i < count; ++i) may_be_taken(filter, table.headers[static_cast<std::size_t>(i)]);
  return filter;
}

bool may_be_taken(early_filter& filter, const header_record& record) {
  const auto last = static_cast<std::size_t>(filter.count - 1);
  if (filter.count == filter.limit && rank_order(record, filter.best[last]) >= 0) return false;
  // Ranks strictly above the worst known: it takes that one's place among the best, in order.
  std::size_t place = static_cast<std::size_t>(std::min(filter.count, filter.limit - 1));
  if (filter.count < filter.limit) ++filter.count;
  for (; place > 0 && rank_order(record, filter.best[place - 1]) < 0; --place) filter.best[place] = filter.best[place - 1];
  filter.best[place] = record;
  return true;
}
