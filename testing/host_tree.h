#pragma once
// The files of a folder on the host disk, for comparing what runs wrote there.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under `root`, by its path there, with its bytes.
inline std::map<std::string, std::string> files_under(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[std::filesystem::relative(entry.path(), root).generic_string()] = read_bytes(entry.path());
  return files;
}
