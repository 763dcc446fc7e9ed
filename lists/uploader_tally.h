#pragma once
// The uploaders whose files were downloaded most: each counted file's downloads added up under the
// name of the caller who uploaded it.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One uploader's totals. Both are counted in 64 bits, so no board can make them wrap.
struct uploader_total {
  std::string name;  // as first met, trailing blanks and control bytes cut
  std::uint64_t files = 0;
  std::uint64_t downloads = 0;
};

class uploader_tally {
 public:
  // Adds one file with its download count under `name`. Names are grouped with a-z folded to A-Z
  // and trailing blanks and control bytes cut; a name that is empty after the cut is not counted.
  void count(std::string_view name, std::uint16_t downloads);
  // The first `limit` uploaders (none for a limit below 1) in order: more downloads first, then
  // more files, then the name with a-z folded, byte by byte. Names are unique once folded, so the
  // order is the same whatever order the files came in.
  std::vector<uploader_total> top(int limit) const;

 private:
  std::unordered_map<std::string, uploader_total> totals_;  // by folded name
  std::string key_;  // the folded name being looked up, kept to spare an allocation per file
};
