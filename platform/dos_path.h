#pragma once
// The program's DOS path texts and how they meet a host's file names.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Folds only the letters a to z to A to Z; every other byte stays.
inline char fold_letter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string fold_case(std::string_view text);
bool equal_folded(std::string_view a, std::string_view b);
// Byte-wise order of two names after folding, as directory searches return them.
bool less_folded(std::string_view a, std::string_view b);

// DOS wildcards, compared without regard to case: '?' is any one character, '*' any run;
// "*.*" matches every name, with or without a dot.
bool wildcard_match(std::string_view pattern, std::string_view name);

// A path text split at "\" and "/": an optional drive letter (upper case), whether it starts at a
// root, and its non-empty components.
struct dos_path_parts {
  std::optional<char> drive;
  bool rooted = false;
  std::vector<std::string> components;
};
dos_path_parts split_dos_path(std::string_view path);

// Where a path lies on the host, before component names are matched: the host directory a drive
// letter stands for (from `drive_root`), or the path itself with "/" separators. Nothing when the
// path names a drive that the host does not provide.
struct host_path {
  std::string base;  // "" for a relative path, "/" or a drive's directory otherwise
  std::vector<std::string> components;
};
std::optional<host_path> map_dos_path(std::string_view path,
                                      const std::function<std::optional<std::string>(char)>& drive_root);

// The directory part (up to and including the last separator) and the name part of a path text.
std::pair<std::string_view, std::string_view> split_directory(std::string_view path);
