#pragma once
// What a bulletin shows, whatever it lists: the three writers render this value, and
// publish_bulletin puts one on disk. The main list is built from the ranked table; any other list
// is another value through the same writers.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_colors.h"

// The notice row's fixed text, the same in all three bulletins.
inline constexpr std::string_view notice_text = "Counted over every file area open to callers";
static_assert(notice_text.size() == 44);

// The three encodings of a list, in the order a run writes them.
enum class bulletin_kind { ascii, ansi, avatar };
inline constexpr bulletin_kind all_bulletin_kinds[] = {bulletin_kind::ascii, bulletin_kind::ansi, bulletin_kind::avatar};

// One listed file: its row number is its place in the list, from 1.
struct bulletin_row {
  std::string file_name;
  unsigned downloads = 0;  // 0 to 65535, never shown negative
  std::string description;
};

// Which of the list's colours a cell is shown in.
enum class cell_color { number, name, count, description };

// One cell of a list of other things than files: its width in columns (blanks around the text
// included), its heading, of exactly that width, and its colour.
struct list_column {
  int width = 0;
  std::string heading;
  cell_color color = cell_color::name;
};

struct bulletin_list {
  std::string title;      // centred in the first row
  std::string date_line;  // centred in the second
  std::string notice = std::string(notice_text);
  // A notice of the sysop's (NOTICE=) is centred as the title is; the fixed one stands one column
  // right of centre.
  bool notice_centred = false;
  std::vector<bulletin_row> rows;  // in the order shown
  // A list of other things than files has its own cells in place of the files' four: the widths,
  // with one border before each cell and one after the last, fill the 79 columns; each row holds
  // one text per cell, of exactly its width. Both are empty for a list of files.
  std::vector<list_column> columns;
  std::vector<std::vector<std::string>> cell_rows;
  // False (NOFULLDESC): every file on one row; true: a long description on one row per line.
  bool full_descriptions = true;
  // The first byte of each file: 0x04, or 0x05 (NOMORE) for the board to show it without pauses.
  char display_control = '\x04';
  // The Enter prompt after the box; its colour is colors.prompt_attribute.
  bool enter_prompt = true;
  std::string prompt_text;
  // The ANSI and AVATAR bulletins' colours, from the colour template and the prompt's colour.
  bulletin_colors colors;
  // The board's own art of each encoding (HEADER=, FOOTER=), by bulletin_kind, put in unchanged:
  // the header right after the screen clear, the footer right after the bottom border's line end.
  std::array<std::string, 3> header_art, footer_art;
  const std::string& header_of(bulletin_kind kind) const { return header_art[static_cast<std::size_t>(kind)]; }
  const std::string& footer_of(bulletin_kind kind) const { return footer_art[static_cast<std::size_t>(kind)]; }
};
