#pragma once
// The board's own art above and below a list (HEADER=, FOOTER=): one file per encoding, NAME.ASC,
// NAME.ANS and NAME.AVT, the .ASC one standing in where a list's own is missing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/text_file.h"
#include "platform/host.h"

// The most bytes of art before its end-of-file mark.
inline constexpr std::size_t art_limit = 64 * 1024;

// The path of the art file `name` + `extension` (".ANS"): in `out_path` when the name is bare,
// as given (from the current directory when relative) when it has a directory part.
std::string art_file_path(std::string_view name, std::string_view out_path, std::string_view extension);

// The art of one encoding: its own file (`extension`, ".ANS"), or the ".ASC" one where its own is
// missing; its bytes up to the first 0x1A (after which a SAUCE record may follow), unchanged.
// With a fault, why it cannot be used, naming the file ("C:\RA\TXT\LOGO.ANS is over 64 KiB").
struct list_art {
  std::string bytes;
  std::optional<std::string> fault;
};
list_art read_list_art(host_files& files, std::string_view name, std::string_view out_path,
                       std::string_view extension);
