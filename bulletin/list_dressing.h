#pragma once
// What the sysop puts on every list of a run: a title and a notice of their own (TITLE=, NOTICE=)
// and the board's art above and below the box (HEADER=, FOOTER=). The art is one file per
// encoding, NAME.ASC, NAME.ANS and NAME.AVT, the .ASC one standing in where a list's own is missing.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bulletin/bulletin_list.h"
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

struct list_dressing {
  std::optional<std::string> title;   // code page 437, at most 60 characters
  std::optional<std::string> notice;
  std::array<std::string, 3> header_art, footer_art;  // by bulletin_kind; empty without the switch
};

// Puts the dressing on a list built with its own title and the fixed notice. Every list a run
// writes goes through here, so that each takes the same title, notice and art.
void dress_list(bulletin_list& list, const list_dressing& dressing);
