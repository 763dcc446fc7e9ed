#pragma once
// The board's own art above and below a list (HEADER=, FOOTER=): one file per encoding, NAME.ASC,
// NAME.ANS and NAME.AVT, the .ASC one standing in where a list's own is missing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

// The most bytes of art before its end-of-file mark.
inline constexpr std::size_t art_limit = 64 * 1024;

// The path of the art file `name` + `extension` (".ANS"): in `out_path` when the name is bare,
// as given (from the current directory when relative) when it has a directory part.
std::string art_file_path(std::string_view name, std::string_view out_path, std::string_view extension);

// What a list shows of an art file: its bytes up to the first 0x1A (DOS's end of file, after
// which a SAUCE record may follow), unchanged.
struct art_reading {
  enum class outcome { read, missing, unreadable, too_long } result = outcome::missing;
  std::string bytes;  // with `read`
  std::string path;   // the file looked at
};
// Reads the art at `path`: `missing` when it cannot be opened, `unreadable` when a read fails,
// `too_long` when more than art_limit bytes come before its end. Reads no further than needed.
art_reading read_art_file(host_files& files, std::string path);

// The art of one encoding: its own file (`extension`, ".ANS"), or the ".ASC" one where its own is
// missing. With a fault, why it cannot be used, naming the file ("LOGO.ANS is over 64 KiB").
struct list_art {
  std::string bytes;
  std::optional<std::string> fault;
};
list_art read_list_art(host_files& files, std::string_view name, std::string_view out_path,
                       std::string_view extension);
