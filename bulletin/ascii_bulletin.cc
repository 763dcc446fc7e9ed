// HITBO.ASC: the layout in plain characters, for callers without ANSI or AVATAR.
#include "bulletin/bulletin_layout.h"

#include <algorithm>
#include <string>

#include "platform/text_mode.h"

namespace {

// The three empty left cells of a description's second and further rows.
constexpr std::string_view empty_cells = "|    |              |      | ";

std::string centered_row(std::string_view text) {
  return "|" + center_text(without_end_of_file(text)) + std::string(static_cast<std::size_t>(center_fill(text)), ' ') +
         "|\n";
}

std::string entry_rows(int rank, const bulletin_row& entry, const description_cells& cells) {
  std::string rows;
  for (std::size_t i = 0; i < cells.rows(); ++i) {
    if (i == 0)
      append_all(rows, '|', rank_cell(rank), '|', name_cell(entry.file_name), '|', count_cell(entry.downloads), "| ");
    else
      rows += empty_cells;
    rows += cells.text(i);
    rows.append(static_cast<std::size_t>(description_fill(cells.text(i))), ' ');
    rows += " |\n";
  }
  return rows;
}

// The heading and the rule below it, cell by cell, for a list of other things than files.
std::string column_heading(const bulletin_list& list) {
  std::string heading = "|", rule = "|";
  for (const list_column& column : list.columns) {
    heading += column.heading + "|";
    rule += std::string(static_cast<std::size_t>(column.width), '-') + "|";
  }
  return heading + "\n" + rule + "\n";
}

std::string cell_row(const std::vector<std::string>& cells) {
  std::string row = "|";
  for (const std::string& cell : cells) row += cell + "|";
  return row + "\n";
}

}  // namespace

std::string write_ascii_bulletin(const bulletin_list& list, const row_cells& cells) {
  // The board clears the caller's screen; the sysop's art follows as it is, no CR put in.
  std::string file;
  file += list.display_control;
  file += '\x0c';
  file += list.header_of(bulletin_kind::ascii);
  std::string text;
  text += "+" + std::string(77, '-') + "+\n";
  text += centered_row(list.title);
  text += centered_row(list.date_line);
  text += "|" + notice_row(without_end_of_file(list.notice), list.notice_centred) + "|\n";
  text += "|" + std::string(77, '=') + "|\n";
  if (list.columns.empty()) {
    text += "|  # | File Name    | #DL  | Description" + std::string(38, ' ') + "|\n";
    text += "|----|--------------|------|" + std::string(50, '-') + "|\n";
    for (std::size_t i = 0; i < list.rows.size(); ++i) text += entry_rows(static_cast<int>(i + 1), list.rows[i], cells[i]);
  } else {
    text += column_heading(list);
    for (const std::vector<std::string>& cells : list.cell_rows) text += cell_row(cells);
  }
  text += "+" + std::string(77, '-') + "+\n";
  file += to_text_mode(text);
  file += list.footer_of(bulletin_kind::ascii);
  if (list.enter_prompt) file += to_text_mode("\n" + without_end_of_file(list.prompt_text) + "\x01");
  return file;
}
