#include "ranking/rank_table_reference.h"

#include <algorithm>
#include <cstring>

namespace {

std::size_t literal_length(const char* text) {
  std::size_t length = 0;
  while (length < description_size - 1 && text[length] != '\0') ++length;
  return length;
}

// Copies a text and its terminator, as the description buffers exchange their texts.
void copy_text(char* to, const char* from) {
  const std::size_t length = literal_length(from);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

}  // namespace

void literal_sort_rank_table(rank_table& table) {
  const int count = std::clamp(table.count, 0, rank_capacity);
  for (int p = 0; p < count; ++p) {
    int best = p;
    for (int k = p + 1; k < count; ++k) {
      const header_record& b = table.headers[best];
      const header_record& e = table.headers[k];
      if (rank_order(header_file_name(b), header_downloads(b), header_file_name(e), header_downloads(e)) > 0) {
        best = k;
      }
    }
    if (best == p) continue;
    std::swap(table.headers[p], table.headers[best]);
    char held[description_size];
    copy_text(held, table.descriptions[p].data());
    copy_text(table.descriptions[p].data(), table.descriptions[best].data());
    copy_text(table.descriptions[best].data(), held);
  }
}

std::optional<int> literal_offer_record(rank_table& table, int max_downloads, const header_record& incoming_record) {
  const int limit = std::clamp(max_downloads, 1, rank_capacity);
  int index;
  if (table.count < limit) {
    index = table.count;
  } else {
    literal_sort_rank_table(table);
    const header_record& last = table.headers[table.count - 1];
    if (rank_order(header_file_name(incoming_record), header_downloads(incoming_record), header_file_name(last),
                   header_downloads(last)) >= 0) {
      return std::nullopt;
    }
    index = table.count - 1;
  }
  table.headers[index] = incoming_record;
  table.descriptions[index].fill('\0');
  if (table.count < limit) ++table.count;
  return index;
}
