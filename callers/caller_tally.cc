#include "callers/caller_tally.h"

#include <algorithm>

#include "platform/dos_path.h"

namespace {

std::string_view without_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string folded_key(std::string_view text) { return fold_case(without_trailing_blanks(text)); }

bool bytes_before(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace

std::array<std::uint32_t, 2> caller_counts(const user_record& record, caller_kind kind) {
  switch (kind) {
    case caller_kind::downloads: return {record.downloads, record.download_kb};
    case caller_kind::download_kb: return {record.download_kb, record.downloads};
    case caller_kind::uploads: return {record.uploads, record.upload_kb};
    case caller_kind::upload_kb: return {record.upload_kb, record.uploads};
    case caller_kind::calls: return {record.calls, record.messages};
    case caller_kind::messages: break;
  }
  return {record.messages, record.calls};
}

caller_tally::caller_tally(const caller_selection& selection, int max_rows)
    : max_rows_(static_cast<std::size_t>(std::max(0, max_rows))), wanted_(selection.lists) {
  for (const std::string& name : selection.hidden_names) hidden_keys_.push_back(folded_key(name));
  std::sort(hidden_keys_.begin(), hidden_keys_.end());
  for (std::vector<ranked>& table : tables_) table.reserve(max_rows_ + 1);
}

bool caller_tally::hidden(const user_record& record) const {
  const auto among = [&](std::string_view text) {
    return std::binary_search(hidden_keys_.begin(), hidden_keys_.end(), folded_key(text));
  };
  return !hidden_keys_.empty() && (among(record.name) || among(record.handle));
}

void caller_tally::count(const user_record& record) {
  const std::uint64_t order = records_++;
  if (!listed_caller(record) || max_rows_ == 0) return;
  // Decided once it is needed: most records beat no table's last row.
  int is_hidden = -1;
  for (const caller_kind kind : all_caller_kinds) {
    const std::size_t index = static_cast<std::size_t>(kind);
    if (!wanted_[index]) continue;
    const auto [number, companion] = caller_counts(record, kind);
    std::vector<ranked>& table = tables_[index];
    if (number == 0) continue;
    if (table.size() == max_rows_ && number < table.back().row.number) continue;
    if (is_hidden < 0) is_hidden = hidden(record) ? 1 : 0;
    if (is_hidden) return;
    const std::string_view handle = without_trailing_blanks(record.handle);
    const std::string_view shown = handle.empty() ? without_trailing_blanks(record.name) : handle;
    ranked candidate{{std::string(shown), number, companion}, fold_case(shown), order};
    // The table stays in order; a later record goes after an equal one, as its place in the file
    // is later.
    const auto before = [](const ranked& a, const ranked& b) {
      if (a.row.number != b.row.number) return a.row.number > b.row.number;
      if (a.row.companion != b.row.companion) return a.row.companion > b.row.companion;
      if (a.key != b.key) return bytes_before(a.key, b.key);
      return a.order < b.order;
    };
    const auto place = std::upper_bound(table.begin(), table.end(), candidate, before);
    if (place == table.end() && table.size() == max_rows_) continue;
    table.insert(place, std::move(candidate));
    if (table.size() > max_rows_) table.pop_back();
  }
}

std::vector<caller_row> caller_tally::top(caller_kind kind) const {
  std::vector<caller_row> rows;
  for (const ranked& entry : tables_[static_cast<std::size_t>(kind)]) rows.push_back(entry.row);
  return rows;
}
