#pragma once
// What two runs' logs may differ in: the times of day of their lines.
#include <string>

// Every time of day hh:mm:ss in `bytes` as the text "hh:mm:ss".
inline std::string without_clock(std::string bytes) {
  const auto digit = [&](std::size_t at) { return bytes[at] >= '0' && bytes[at] <= '9'; };
  for (std::size_t at = 0; at + 8 <= bytes.size(); ++at) {
    if (bytes[at + 2] == ':' && bytes[at + 5] == ':' && digit(at) && digit(at + 1) && digit(at + 3) && digit(at + 4) &&
        digit(at + 6) && digit(at + 7))
      bytes.replace(at, 8, "hh:mm:ss");
  }
  return bytes;
}
