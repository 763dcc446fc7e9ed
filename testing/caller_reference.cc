#include "testing/caller_reference.h"

#include <algorithm>
#include <string>

#include "callers/user_record.h"
#include "platform/dos_path.h"

namespace {

std::string trimmed(std::string_view text) {
  std::string kept(text);
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  return kept;
}

}  // namespace

std::vector<caller_row> reference_caller_rows(std::string_view user_file, const caller_selection& selection,
                                              caller_kind kind, int max_rows) {
  std::vector<caller_row> rows;
  if (!selection.wanted(kind)) return rows;
  for (std::size_t at = 0; at + user_record_size <= user_file.size(); at += user_record_size) {
    const user_record record = decode_user_record(user_file.substr(at, user_record_size));
    if (record.attribute & user_deleted || record.attribute2 & (user_hidden | user_guest)) continue;
    bool hidden = false;
    for (const std::string& name : selection.hidden_names)
      for (const std::string_view own : {record.name, record.handle})
        if (equal_folded(trimmed(name), trimmed(own))) hidden = true;
    const auto [number, companion] = caller_counts(record, kind);
    if (hidden || number == 0) continue;
    const std::string handle = trimmed(record.handle);
    rows.push_back({handle.empty() ? trimmed(record.name) : handle, number, companion});
  }
  // A stable sort keeps the file's order among callers equal at every level; a string compares
  // its bytes unsigned.
  std::stable_sort(rows.begin(), rows.end(), [](const caller_row& a, const caller_row& b) {
    if (a.number != b.number) return a.number > b.number;
    if (a.companion != b.companion) return a.companion > b.companion;
    return fold_case(a.name) < fold_case(b.name);
  });
  rows.resize(std::min(rows.size(), static_cast<std::size_t>(std::max(0, max_rows))));
  return rows;
}
