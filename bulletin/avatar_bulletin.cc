// HITBO.AVT: the layout in code page 437 box characters, coloured with AVATAR attribute codes and
// shortened with AVATAR repeat codes.
#include "bulletin/bulletin_layout.h"

#include <algorithm>
#include <string>

#include "bulletin/bulletin_colors.h"
#include "common/text_format.h"

namespace {

// Attribute and count go out as one byte each, a zero byte included.
std::string attribute(int value) { return std::string("\x16\x01") + static_cast<char>(value); }
std::string repeat(char c, int count) { return std::string("\x19") + c + static_cast<char>(count); }
// A run of spaces as one repeat code; nothing for none.
std::string space_run(int count) { return count > 0 ? repeat(' ', count) : std::string(); }

std::string centered(std::string_view text) {
  const int offset = center_offset(text);
  return space_run(offset) + std::string(text) +
         space_run(interior_width - std::max(0, offset) - static_cast<int>(text.size()));
}

std::string cell_rule(char left, char line, char joint, char right) {
  return left + repeat(line, 4) + joint + repeat(line, 14) + joint + repeat(line, 6) + joint + repeat(line, 50) +
         right + "\r\n";
}

// A one-row description is padded to 48 columns; a repeat code takes three bytes, so one to three
// spaces go out plain.
std::string one_row_fill(std::string_view description) {
  const int fill = description_fill(description);
  return fill > 3 ? repeat(' ', fill) : std::string(static_cast<std::size_t>(fill), ' ');
}

std::string entry_rows(const bulletin_list& list, int rank, const bulletin_row& entry) {
  const bulletin_colors& c = list.colors;
  const std::string border = attribute(c.border_color);
  std::string rows = "\xb3" + attribute(c.number_color) + format_text(" %2d ", rank) + border + "\xb3" +
                     attribute(c.name_color) + format_text(" %-12s ", entry.file_name.c_str()) + border + "\xb3" +
                     attribute(c.count_color) + format_text(" %4u ", entry.downloads) + border + "\xb3" +
                     attribute(c.description_color) + " ";
  if (one_row_form(list, entry.description)) {
    // Written unchanged: a line break in it reaches the file as its bare byte.
    rows += entry.description + one_row_fill(entry.description);
  } else {
    const std::vector<std::string> lines = description_lines(entry.description);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0)
        rows += " " + border + "\xb3\r\n\xb3" + repeat(' ', 4) + "\xb3" + repeat(' ', 14) + "\xb3" + repeat(' ', 6) +
                "\xb3" + attribute(c.description_color) + " ";
      rows += lines[i] + space_run(description_fill(lines[i]));
    }
  }
  return rows + " " + border + "\xb3\r\n";
}

}  // namespace

std::string write_avatar_bulletin(const bulletin_list& list) {
  const bulletin_colors& c = list.colors;
  const std::string border = attribute(c.border_color);
  std::string file;
  file += list.display_control;
  // Attribute 3, clear the screen, then the border.
  file += attribute(3) + "\x0c" + list.header_of(bulletin_kind::avatar);
  file += border + "\xda" + repeat('\xc4', 77) + "\xbf\r\n";
  file += "\xb3" + attribute(c.title_color) + centered(list.title);
  file += border + "\xb3\r\n\xb3" + attribute(c.created_color) + centered(list.date_line);
  file += border + "\xb3\r\n\xb3" + attribute(c.notice_color) + centered(list.notice);
  file += border + "\xb3\r\n";
  file += cell_rule('\xc6', '\xcd', '\xd1', '\xb5');
  const std::string heading = attribute(c.heading_color);
  file += "\xb3" + heading + "  # " + border + "\xb3" + heading + " File Name" + repeat(' ', 4) + border + "\xb3" +
          heading + " #DL  " + border + "\xb3" + heading + " Description" + repeat(' ', 38) + border + "\xb3\r\n";
  file += cell_rule('\xc3', '\xc4', '\xc5', '\xb4');
  for (std::size_t i = 0; i < list.rows.size(); ++i) file += entry_rows(list, static_cast<int>(i + 1), list.rows[i]);
  file += cell_rule('\xc0', '\xc4', '\xc1', '\xd9');
  file += list.footer_of(bulletin_kind::avatar);
  if (list.enter_prompt)
    file += "\r\n" + attribute(c.prompt_attribute) + list.prompt_text + attribute(7) + "\x01";
  return file;
}
