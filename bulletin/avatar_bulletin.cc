// HITBO.AVT: the layout in code page 437 box characters, coloured with AVATAR attribute codes and
// shortened with AVATAR repeat codes.
#include "bulletin/bulletin_layout.h"

#include <algorithm>
#include <string>

#include "bulletin/bulletin_colors.h"

namespace {

// Attribute and count go out as one byte each, a zero byte included, but never 0x1A: at that byte
// the board stops showing the file. Only the board's prompt colour can be 0x1A; its foreground on
// black is the nearest attribute. A repeat of 26 is a repeat of 25 and the character once.
std::string attribute(int value) { return std::string("\x16\x01") + static_cast<char>(value == 0x1a ? 0x0a : value); }
std::string repeat(char c, int count) {
  if (count == 0x1a) return std::string("\x19") + c + static_cast<char>(0x19) + c;
  return std::string("\x19") + c + static_cast<char>(count);
}
// A run of spaces as one repeat code; nothing for none.
std::string space_run(int count) { return count > 0 ? repeat(' ', count) : std::string(); }

std::string centered(std::string_view text) {
  const int offset = center_offset(text);
  return space_run(offset) + std::string(text) +
         space_run(interior_width - std::max(0, offset) - static_cast<int>(text.size()));
}

// A cell's text with each run of four or more blanks as a repeat code.
std::string compact_blanks(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && text[end] == ' ' && end - at < 255) ++end;
    const int run = static_cast<int>(end - at);
    if (run == 0) {
      out += text[at++];
      continue;
    }
    out += run < 4 ? std::string(static_cast<std::size_t>(run), ' ') : repeat(' ', run);
    at = end;
  }
  return out;
}

// A one-row description is padded to 48 columns; a repeat code takes three bytes, so one to three
// spaces go out plain.
std::string one_row_fill(std::string_view description) {
  const int fill = description_fill(description);
  return fill > 3 ? repeat(' ', fill) : std::string(static_cast<std::size_t>(fill), ' ');
}

std::string entry_rows(const bulletin_list& list, int rank, const bulletin_row& entry, const description_cells& cells) {
  const bulletin_colors& c = list.colors;
  const std::string border = attribute(c.border_color);
  std::string rows;
  for (std::size_t i = 0; i < cells.rows(); ++i) {
    if (i == 0) {
      append_all(rows, '\xb3', attribute(c.number_color), rank_cell(rank), border, '\xb3', attribute(c.name_color),
                 name_cell(entry.file_name), border, '\xb3', attribute(c.count_color), count_cell(entry.downloads), border,
                 '\xb3');
    } else {
      append_all(rows, '\xb3', repeat(' ', 4), '\xb3', repeat(' ', 14), '\xb3', repeat(' ', 6), '\xb3');
    }
    // Only the one-row form writes a short fill as plain spaces.
    const std::string_view text = cells.text(i);
    append_all(rows, attribute(c.description_color), ' ', text,
               cells.one_row ? one_row_fill(text) : space_run(description_fill(text)), ' ', border, "\xb3\r\n");
  }
  return rows;
}

}  // namespace

std::string write_avatar_bulletin(const bulletin_list& list, const row_cells& cells) {
  const bulletin_colors& c = list.colors;
  const std::string border = attribute(c.border_color);
  std::string file;
  file += list.display_control;
  // Attribute 3, clear the screen, then the border.
  file += attribute(3) + "\x0c" + list.header_of(bulletin_kind::avatar);
  file += border + "\xda" + repeat('\xc4', 77) + "\xbf\r\n";
  file += "\xb3" + attribute(c.title_color) + centered(without_end_of_file(list.title));
  file += border + "\xb3\r\n\xb3" + attribute(c.created_color) + centered(list.date_line);
  file += border + "\xb3\r\n\xb3" + attribute(c.notice_color) + centered(without_end_of_file(list.notice));
  file += border + "\xb3\r\n";
  file += box_body(list, bulletin_kind::avatar, {attribute, repeat, compact_blanks, entry_rows}, cells);
  if (list.enter_prompt)
    file += "\r\n" + attribute(c.prompt_attribute) + without_end_of_file(list.prompt_text) + attribute(7) + "\x01";
  return file;
}
