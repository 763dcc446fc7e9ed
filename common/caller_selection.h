#pragma once
// Which callers' lists a run writes (CALLERS=) and whom none of them shows (HIDE=).
#include <array>
#include <cstddef>
#include <string>
#include <vector>

// What a callers' list ranks by, each a count the user file keeps; in the order a run writes the
// lists.
enum class caller_kind { downloads, download_kb, uploads, upload_kb, calls, messages };
inline constexpr caller_kind all_caller_kinds[] = {caller_kind::downloads, caller_kind::download_kb,
                                                   caller_kind::uploads,   caller_kind::upload_kb,
                                                   caller_kind::calls,     caller_kind::messages};
inline constexpr std::size_t caller_kind_count = std::size(all_caller_kinds);

struct caller_selection {
  std::array<bool, caller_kind_count> lists{};  // by caller_kind: the lists CALLERS= asks for
  std::vector<std::string> hidden_names;        // HIDE=, code page 437, as given
  bool wanted(caller_kind kind) const { return lists[static_cast<std::size_t>(kind)]; }
  bool any() const {
    for (const bool list : lists)
      if (list) return true;
    return false;
  }
};
