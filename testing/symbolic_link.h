#pragma once
// Symbolic links for tests that put one where the program writes. Not every host lets a test make
// one (Windows grants it to administrators and in developer mode); such a test is skipped there.
#include <filesystem>
#include <system_error>

inline bool make_symbolic_link(const std::filesystem::path& target, const std::filesystem::path& link,
                               bool to_directory = false) {
  std::error_code failure;
  if (to_directory) {
    std::filesystem::create_directory_symlink(target, link, failure);
  } else {
    std::filesystem::create_symlink(target, link, failure);
  }
  return !failure;
}
