// HITBO.ANS: the layout in code page 437 box characters, coloured with ANSI sequences.
#include "bulletin/bulletin_layout.h"

#include <algorithm>
#include <string>

#include "bulletin/bulletin_colors.h"
#include "common/text_format.h"

namespace {

std::string sequence(ansi_color color) {
  std::string text = "\x1b[";
  append_number(text, color.intensity, 0);
  text += ';';
  append_number(text, color.foreground, 0);
  return text += 'm';
}
std::string sequence(int color) { return sequence(ansi_from_attribute(color)); }
std::string line_run(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }
std::string as_written(std::string_view text) { return std::string(text); }

std::string spaces(int count) { return std::string(static_cast<std::size_t>(std::max(0, count)), ' '); }

std::string entry_rows(const bulletin_list& list, int rank, const bulletin_row& entry, const description_cells& cells) {
  const bulletin_colors& c = list.colors;
  const std::string border = sequence(c.border_color);
  std::string rows;
  for (std::size_t i = 0; i < cells.rows(); ++i) {
    if (i == 0) {
      append_all(rows, '\xb3', sequence(c.number_color), rank_cell(rank), border, '\xb3', sequence(c.name_color),
                 name_cell(entry.file_name), border, '\xb3', sequence(c.count_color), count_cell(entry.downloads), border,
                 '\xb3');
    } else {
      rows += "\xb3    \xb3              \xb3      \xb3";
    }
    append_all(rows, sequence(c.description_color), ' ', cells.text(i));
    rows.append(static_cast<std::size_t>(description_fill(cells.text(i))), ' ');
    append_all(rows, ' ', border, "\xb3\r\n");
  }
  return rows;
}

}  // namespace

std::string write_ansi_bulletin(const bulletin_list& list, const row_cells& cells) {
  const bulletin_colors& c = list.colors;
  const std::string border = sequence(c.border_color);
  const ansi_color border_ansi = ansi_from_attribute(c.border_color);
  const std::string title = without_end_of_file(list.title);
  const std::string& date = list.date_line;
  std::string file;
  file += list.display_control;
  // Black background, clear the screen, then the border colour from a reset.
  file += "\x1b[40m\x1b[2J" + list.header_of(bulletin_kind::ansi);
  file += format_text("\x1b[0;%d;%dm", border_ansi.intensity, border_ansi.foreground);
  file += "\xda" + std::string(77, '\xc4') + "\xbf\r\n";
  file += "\xb3" + sequence(c.title_color) + center_text(title) + spaces(center_fill(title));
  file += border + "\xb3\r\n\xb3" + sequence(c.created_color);
  file += center_text(date) + spaces(center_fill(date)) + border + "\xb3\r\n";
  file += "\xb3" + sequence(c.notice_color) + notice_row(without_end_of_file(list.notice), list.notice_centred) + border + "\xb3\r\n";
  file += box_body(list, bulletin_kind::ansi, {sequence, line_run, as_written, entry_rows}, cells);
  if (list.enter_prompt)
    file += "\r\n" + sequence(c.prompt_ansi_color) + without_end_of_file(list.prompt_text) + "\x1b[0m\x01";
  else
    file += "\x1b[0m";
  return file;
}
