#pragma once
// The sample board, read from its description in plain text (UTF-8) and written with the same
// board builder the tests use.
//
// The description, line by line ('#' starts a comment line, blank lines are passed over):
//   board <name>                      the board's name in CONFIG.RA
//   area <number> <security> <name>  a file area with its list security
//   file <NAME.EXT> <downloads>       a file of the area above it
//   : <text>                          one line of that file's description (": " then the text,
//                                     kept exactly, tabs included; a lone ":" is an empty line)
//   uploads <NAME.EXT>[,...] <caller>  the caller who uploaded every file of these names that
//                                     the lines above describe (at most 35 characters)
//   dates <NAME.EXT> <up> <down>      the upload and last-download days of a file described
//                                     above, in days before the day the board is written, or "-"
//                                     for a date the board does not know
//   art <NAME> <colour>               art for HEADER= and FOOTER=: NAME.ASC, NAME.ANS and NAME.AVT
//                                     in the board's text directory, the ": " lines after it in
//                                     the colour (0 to 15) of the PC palette
//   later <NAME.EXT> <downloads>      a file's count a week later (the board's second state)
//   caller <flags> <files down> <KB down> <files up> <KB up> <calls> <messages> <name>
//                                     a caller of USERS.BBS, in the file's order; flags "-" or
//                                     any of D (deleted), H (hidden from the user list), G (guest)
//   handle <alias>                    the handle of the caller above (at most 35 characters)
// Text is UTF-8 and must have a code page 437 character for each of its characters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/calendar.h"
#include "testing/board_builder.h"

struct sample_area {
  int number = 0;
  std::uint16_t list_security = 0;
  std::string name;  // code page 437
};

struct sample_file {
  int area = 0;
  std::string name;
  std::uint16_t downloads = 0;
  std::string description;  // code page 437, its lines separated by CR LF as the board stores them
  std::string uploader;     // code page 437; empty where no caller is named
  // Days before the day the board is written; nothing for a date not known (stored as 0).
  std::optional<int> uploaded_days_ago, downloaded_days_ago;
  bool dated = false;  // a dates line was given
  std::optional<std::uint16_t> week_later;  // the count a week later; without one, the same count
};

struct sample_art {
  std::string name;  // without extension
  int color = 7;
  std::string text;  // code page 437, its lines ending in CR LF
};

struct sample_board {
  std::string board_name = "The Sample Board";
  std::vector<sample_area> areas;
  std::vector<sample_file> files;
  std::vector<sample_art> art;
  std::vector<board_caller> callers;  // texts in code page 437
};

// The board a description holds; on a fault `error` says what is wrong on line `error_line` and
// the board is incomplete.
struct sample_reading {
  sample_board board;
  int error_line = 0;
  std::string error;
};
sample_reading read_sample_board(std::string_view description);

// The board's files as they stand on `today`: the day the dates count back from; with
// `week_later`, each file with its count of a week later.
board_builder sample_board_builder(const sample_board& board, const calendar_date& today, bool week_later = false);
// HITBO.HIS as a run with RISING= on the board as described leaves it on `day`: one snapshot of
// every area's counts, so that a run on the board a week later lists the week's downloads.
std::string sample_history(const sample_board& board, const calendar_date& day);
