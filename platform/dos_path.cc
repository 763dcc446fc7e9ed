#include "platform/dos_path.h"

#include <algorithm>


std::string fold_case(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = fold_letter(c);
  return folded;
}

bool equal_folded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return fold_letter(x) == fold_letter(y);
         });
}

bool less_folded(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(fold_letter(x)) < static_cast<unsigned char>(fold_letter(y));
  });
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  // Iterative match with one back-tracking point for the last '*'.
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    // '*' is tried first: it is the wildcard even where the name holds a literal '*'.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || fold_letter(pattern[p]) == fold_letter(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

dos_path_parts split_dos_path(std::string_view path) {
  dos_path_parts parts;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    parts.drive = fold_letter(path[0]);
    path.remove_prefix(2);
  }
  parts.rooted = !path.empty() && (path[0] == '\\' || path[0] == '/');
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::optional<host_path> map_dos_path(std::string_view path,
                                      const std::function<std::optional<std::string>(char)>& drive_root) {
  dos_path_parts parts = split_dos_path(path);
  host_path mapped;
  if (parts.drive) {
    std::optional<std::string> root = drive_root(*parts.drive);
    if (!root || root->empty()) return std::nullopt;
    mapped.base = *root;
  } else if (parts.rooted) {
    mapped.base = "/";
  }
  mapped.components = std::move(parts.components);
  return mapped;
}

std::pair<std::string_view, std::string_view> split_directory(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  if (cut == std::string_view::npos) return {std::string_view{}, path};
  return {path.substr(0, cut + 1), path.substr(cut + 1)};
}
