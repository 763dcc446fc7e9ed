#pragma once
// The lines of a text file as written on disk, split at CR LF; a bare LF or CR stays inside its
// line, and a last line without its line end is a line too.
#include <string>
#include <vector>

inline std::vector<std::string> disk_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}
