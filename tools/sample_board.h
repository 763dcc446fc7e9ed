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
// Text is UTF-8 and must have a code page 437 character for each of its characters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
};

struct sample_board {
  std::string board_name = "The Sample Board";
  std::vector<sample_area> areas;
  std::vector<sample_file> files;
};

// The board a description holds; on a fault `error` says what is wrong on line `error_line` and
// the board is incomplete.
struct sample_reading {
  sample_board board;
  int error_line = 0;
  std::string error;
};
sample_reading read_sample_board(std::string_view description);

// UTF-8 text as code page 437 bytes; nothing when a character has no code page 437 form or the
// text is no UTF-8. Tabs stay tabs; no other control character is taken.
std::optional<std::string> cp437_from_utf8(std::string_view text);

board_builder sample_board_builder(const sample_board& board);
