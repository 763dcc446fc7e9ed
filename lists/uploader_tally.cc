#include "lists/uploader_tally.h"

#include <algorithm>

#include "platform/dos_path.h"

namespace {

std::string_view trimmed(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && static_cast<unsigned char>(name[end - 1]) <= 0x20) --end;
  return name.substr(0, end);
}

}  // namespace

void uploader_tally::count(std::string_view name, std::uint16_t downloads) {
  const std::string_view shown = trimmed(name);
  if (shown.empty()) return;
  key_.assign(shown);
  for (char& c : key_) c = fold_letter(c);
  auto found = totals_.find(key_);
  if (found == totals_.end()) found = totals_.emplace(key_, uploader_total{std::string(shown), 0, 0}).first;
  ++found->second.files;
  found->second.downloads += downloads;
}

std::vector<uploader_total> uploader_tally::top(int limit) const {
  using entry = std::unordered_map<std::string, uploader_total>::const_iterator;
  std::vector<entry> entries;
  entries.reserve(totals_.size());
  for (auto it = totals_.begin(); it != totals_.end(); ++it) entries.push_back(it);
  const auto before = [](const entry& a, const entry& b) {
    if (a->second.downloads != b->second.downloads) return a->second.downloads > b->second.downloads;
    if (a->second.files != b->second.files) return a->second.files > b->second.files;
    return std::lexicographical_compare(a->first.begin(), a->first.end(), b->first.begin(), b->first.end(),
                                        [](char x, char y) {
                                          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                                        });
  };
  const std::size_t wanted = static_cast<std::size_t>(std::max(0, limit));
  const std::size_t kept = std::min(wanted, entries.size());
  std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end(), before);
  std::vector<uploader_total> result;
  result.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) result.push_back(entries[i]->second);
  return result;
}
