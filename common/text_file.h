#pragma once
// A text file the sysop keeps beside the board (a list of patterns, the art around the lists),
// read whole through the host as DOS reads text: up to its first 0x1A, the end-of-file mark.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/host.h"

struct text_file_reading {
  enum class outcome { read, missing, unreadable, too_long } result = outcome::missing;
  std::string bytes;  // with `read`: everything before the first 0x1A, unchanged
};

// Reads the file at `path`: `missing` when it cannot be opened, `unreadable` when a read fails
// before the end, `too_long` when more than `limit` bytes come before the end. Reads no further
// than it needs to.
text_file_reading read_text_file(host_files& files, std::string_view path, std::size_t limit);
