#pragma once
// The table of the most downloaded files: at most `rank_capacity` entries, each a whole header
// record and its description.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "radata/board_records.h"
#include "radata/scan_sink.h"

inline constexpr int rank_capacity = 40;

struct rank_table {
  std::array<header_record, rank_capacity> headers{};
  std::array<description_buffer, rank_capacity> descriptions{};
  int count = 0;  // entries 0 to count - 1 are in use
  // Entries 0 to sorted_count - 1 are known to stand in rank order, so the sort can pass them
  // over. offer_record and sort_rank_table keep it; code that changes a header by other means
  // sets it back to 0.
  int sorted_count = 0;
};

// The description of an entry, up to its zero byte.
inline std::string_view entry_description(const rank_table& table, int index) {
  const std::string_view all(table.descriptions[index].data(), description_size);
  return all.substr(0, all.find('\0'));
}

// Negative when file A ranks above file B, positive when below, 0 when the two are equal.
// Download counts are unsigned: more downloads rank higher; for equal counts the smaller
// extension, then the smaller base name, with a-z folded to A-Z.
int rank_order(std::string_view name_a, std::uint16_t downloads_a, std::string_view name_b,
               std::uint16_t downloads_b);
// The same order for two header records, by their file names and download counts. Inline, as the
// tables compare a record with their entries many times over: the counts alone settle most
// comparisons, and the names are looked at only when they are equal.
inline int rank_order(const header_record& a, const header_record& b) {
  const std::uint16_t downloads_a = header_downloads(a);
  const std::uint16_t downloads_b = header_downloads(b);
  if (downloads_a != downloads_b) return downloads_a > downloads_b ? -1 : 1;
  return rank_order(header_file_name(a), downloads_a, header_file_name(b), downloads_b);
}
// Offers a record to a table that may hold `max_downloads` entries (1 to 40; anything else is
// taken as the nearer bound); answers the index of the entry that now holds it, whose
// description buffer it has emptied for the caller to fill, or nothing. Once the table is full
// it is sorted and the record must rank strictly above the last entry to replace it.
std::optional<int> offer_record(rank_table& table, int max_downloads, const header_record& incoming_record);
// offer_record, answering the description buffer of the entry that took the record, or null.
description_buffer* take_record(rank_table& table, int max_downloads, const header_record& incoming_record);
// The download count below which offer_record refuses a record whatever its name, 0 while the
// table may still take anything: once the table is full and in order, offer_record sorts nothing
// and compares with the last entry, where a lower count decides before the names are looked at.
// It changes only when offer_record takes a record. Inline, since the scan asks it of every file.
inline std::uint16_t lowest_count_taken(const rank_table& table, int max_downloads) {
  const int limit = std::clamp(max_downloads, 1, rank_capacity);
  if (table.count < limit || table.sorted_count < table.count) return 0;
  return header_downloads(table.headers[static_cast<std::size_t>(table.count - 1)]);
}
// Puts the entries in rank order by a selection sort; each description moves with its header.
// Equal entries may end in either order, always the same one for the same table.
void sort_rank_table(rank_table& table);

// A table ranked exactly as a rank_table is, by the same steps, whose records stay where they were
// taken while only the numbers of their places move: an area's table, whose descriptions are read
// once the area is done, ranks its thousand records without copying one. places[p] is the record
// at place p; clear_table makes it empty with every place holding its own record.
struct place_ranked_table {
  std::array<header_record, rank_capacity> headers{};
  std::array<std::uint8_t, rank_capacity> places{};
  int count = 0;
  int sorted_count = 0;
};
void clear_table(place_ranked_table& table);
// As offer_record and lowest_count_taken for a rank_table: the same answers, the same places.
std::optional<int> offer_to_places(place_ranked_table& table, int max_downloads, const header_record& incoming_record);
std::uint16_t lowest_count_taken(const place_ranked_table& table, int max_downloads);
// The records in their places as a rank_table's entries with empty descriptions: the table a
// rank_table would be after the same offers.
void copy_places(const place_ranked_table& from, rank_table& to);

// The scan's way into a table of at most `max_downloads` entries: each record offered goes
// through offer_record, and its description into the entry that took it.
class rank_table_sink final : public scan_sink {
 public:
  rank_table_sink(rank_table& table, int max_downloads) : table_(table), max_downloads_(max_downloads) {}
  std::uint16_t lowest_count() override { return lowest_count_taken(table_, max_downloads_); }
  description_buffer* offer(const header_record& record) override;
  // Knows the table's entries: refuses what the table is sure to refuse.
  std::unique_ptr<ahead_filter> filter_ahead() override;

 private:
  rank_table& table_;
  int max_downloads_;
};
