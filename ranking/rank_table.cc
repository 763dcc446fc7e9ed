#include "ranking/rank_table.h"

#include <algorithm>
#include <cstring>

namespace {

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Byte by byte with a-z folded, every byte unsigned; a text that ends first is the smaller.
int compare_folded(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(fold(a[i]));
    const auto y = static_cast<unsigned char>(fold(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

struct name_parts {
  std::string_view base;       // at most 8 characters
  std::string_view extension;  // the last "." and at most 3 characters after it, or empty
};

name_parts split_name(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  name.remove_prefix(first == std::string_view::npos ? name.size() : first);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name.substr(0, 8), {}};
  return {name.substr(0, std::min<std::size_t>(dot, 8)), name.substr(dot, 4)};
}

std::size_t text_length(const std::array<char, description_size>& buffer) {
  // A buffer without a zero byte holds the most a description may: 999 characters.
  const void* zero = std::memchr(buffer.data(), '\0', description_size);
  return zero ? static_cast<const char*>(zero) - buffer.data() : description_size - 1;
}

void exchange_entries(rank_table& table, int a, int b) {
  std::swap(table.headers[a], table.headers[b]);
  // Each text moves with its terminator and no further, so the bytes past it stay where they were.
  std::array<char, description_size>& first = table.descriptions[a];
  std::array<char, description_size>& second = table.descriptions[b];
  const std::size_t first_length = text_length(first);
  const std::size_t second_length = text_length(second);
  std::array<char, description_size> held;
  std::memcpy(held.data(), first.data(), first_length);
  std::memcpy(first.data(), second.data(), second_length);
  first[second_length] = '\0';
  std::memcpy(second.data(), held.data(), first_length);
  second[first_length] = '\0';
}

// The ranking's steps over the entries of either table, by their places: a rank_table moves its
// entries, a place_ranked_table only the numbers of their places.
struct entries_of_table {
  rank_table& table;
  const header_record& header(int place) const { return table.headers[static_cast<std::size_t>(place)]; }
  void exchange(int a, int b) const { exchange_entries(table, a, b); }
  void put(int place, const header_record& record) const {
    table.headers[static_cast<std::size_t>(place)] = record;
    // A fresh buffer: nothing of the entry that stood here may show through the new description.
    table.descriptions[static_cast<std::size_t>(place)].fill('\0');
  }
};

struct entries_by_place {
  place_ranked_table& table;
  const header_record& header(int place) const { return table.headers[table.places[static_cast<std::size_t>(place)]]; }
  void exchange(int a, int b) const {
    std::swap(table.places[static_cast<std::size_t>(a)], table.places[static_cast<std::size_t>(b)]);
  }
  void put(int place, const header_record& record) const { table.headers[table.places[static_cast<std::size_t>(place)]] = record; }
};

template <typename Entries>
bool comes_after(const Entries& entries, int a, int b) {
  return rank_order(entries.header(a), entries.header(b)) > 0;
}

template <typename Entries>
void selection_sort(const Entries& entries, int count) {
  for (int place = 0; place < count; ++place) {
    int best = place;
    for (int k = place + 1; k < count; ++k) {
      if (comes_after(entries, best, k)) best = k;
    }
    if (best != place) entries.exchange(place, best);
  }
}

template <typename Entries>
void sort_entries(const Entries& entries, int table_count, int& sorted_count) {
  const int count = std::clamp(table_count, 0, rank_capacity);
  if (sorted_count >= count) return;  // a selection sort of an ordered table exchanges nothing
  if (sorted_count == count - 1) {
    // All but the last entry in order: at each place the selection sort finds none of the ordered
    // entries after it below the one there, so its only choice is between that entry and the
    // last. One comparison per place makes exactly its exchanges, and there is none before the
    // first ordered entry that comes after the last: the entries before that one rank above it, so
    // not after the last either. A binary search finds it.
    const int last = count - 1;
    int first = 0;
    for (int after = last; first < after;) {
      const int middle = first + (after - first) / 2;
      if (comes_after(entries, middle, last))
        after = middle;
      else
        first = middle + 1;
    }
    for (int place = first; place < last; ++place) {
      if (comes_after(entries, place, last)) entries.exchange(place, last);
    }
  } else {
    selection_sort(entries, count);
  }
  sorted_count = count;
}

template <typename Entries>
std::optional<int> offer_entry(const Entries& entries, int& count, int& sorted_count, int max_downloads,
                               const header_record& incoming_record) {
  const int limit = std::clamp(max_downloads, 1, rank_capacity);
  int index = count;
  if (count >= limit) {
    // Once the table is full it is sorted before every comparison, so the last entry is the one to beat.
    sort_entries(entries, count, sorted_count);
    index = count - 1;
    if (rank_order(incoming_record, entries.header(index)) >= 0) return std::nullopt;
  }
  entries.put(index, incoming_record);
  if (count < limit) ++count;
  // The entries before this one are in order whenever sorted_count reaches it; the new entry
  // extends that run only if it does not rank above the one before it.
  if (sorted_count >= index) {
    const bool in_order = index == 0 || rank_order(entries.header(index - 1), incoming_record) <= 0;
    sorted_count = in_order ? index + 1 : index;
  }
  return index;
}

}  // namespace

int rank_order(std::string_view name_a, std::uint16_t downloads_a, std::string_view name_b,
               std::uint16_t downloads_b) {
  if (downloads_a != downloads_b) return downloads_a > downloads_b ? -1 : 1;
  const name_parts a = split_name(name_a);
  const name_parts b = split_name(name_b);
  if (const int by_extension = compare_folded(a.extension, b.extension)) return by_extension;
  return compare_folded(a.base, b.base);
}

void sort_rank_table(rank_table& table) { sort_entries(entries_of_table{table}, table.count, table.sorted_count); }

std::optional<int> offer_record(rank_table& table, int max_downloads, const header_record& incoming_record) {
  return offer_entry(entries_of_table{table}, table.count, table.sorted_count, max_downloads, incoming_record);
}

void clear_table(place_ranked_table& table) {
  table.count = 0;
  table.sorted_count = 0;
  for (std::size_t i = 0; i < table.places.size(); ++i) table.places[i] = static_cast<std::uint8_t>(i);
}

std::optional<int> offer_to_places(place_ranked_table& table, int max_downloads, const header_record& incoming_record) {
  // Most records offered to a full, sorted table fall below its last entry by their count alone.
  if (header_downloads(incoming_record) < lowest_count_taken(table, max_downloads)) return std::nullopt;
  return offer_entry(entries_by_place{table}, table.count, table.sorted_count, max_downloads, incoming_record);
}

std::uint16_t lowest_count_taken(const place_ranked_table& table, int max_downloads) {
  const int limit = std::clamp(max_downloads, 1, rank_capacity);
  if (table.count < limit || table.sorted_count < table.count) return 0;
  return header_downloads(table.headers[table.places[static_cast<std::size_t>(table.count - 1)]]);
}

void copy_places(const place_ranked_table& from, rank_table& to) {
  to.count = std::clamp(from.count, 0, rank_capacity);
  to.sorted_count = from.sorted_count;
  for (int place = 0; place < to.count; ++place) {
    to.headers[static_cast<std::size_t>(place)] = from.headers[from.places[static_cast<std::size_t>(place)]];
    to.descriptions[static_cast<std::size_t>(place)].fill('\0');
  }
}

description_buffer* take_record(rank_table& table, int max_downloads, const header_record& incoming_record) {
  const std::optional<int> index = offer_record(table, max_downloads, incoming_record);
  if (!index || *index < 0 || *index >= rank_capacity) return nullptr;
  return &table.descriptions[static_cast<std::size_t>(*index)];
}

description_buffer* rank_table_sink::offer(const header_record& record) {
  return take_record(table_, max_downloads_, record);
}
