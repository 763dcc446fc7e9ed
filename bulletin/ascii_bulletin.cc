// HITBO.ASC: the layout in plain characters, for callers without ANSI or AVATAR.
#include "bulletin/bulletin_layout.h"

#include <algorithm>
#include <string>

#include "common/text_format.h"
#include "platform/text_mode.h"

namespace {

// The three empty left cells of a description's second and further rows.
constexpr std::string_view empty_cells = "|    |              |      | ";

std::string centered_row(std::string_view text) {
  return "|" + center_text(text) + std::string(static_cast<std::size_t>(center_fill(text)), ' ') + "|\n";
}

std::string entry_rows(const bulletin_list& list, int rank, const bulletin_row& entry) {
  if (one_row_form(list, entry.description)) {
    return format_text("| %2d | %-12s | %4u | %-48s |\n", rank, entry.file_name.c_str(), entry.downloads,
                       entry.description.c_str());
  }
  std::string rows = format_text("| %2d | %-12s | %4u | ", rank, entry.file_name.c_str(), entry.downloads);
  const std::vector<std::string> lines = description_lines(entry.description);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) rows += " |\n" + std::string(empty_cells);
    rows += lines[i];
    rows += std::string(static_cast<std::size_t>(description_fill(lines[i])), ' ');
  }
  return rows + " |\n";
}

}  // namespace

std::string write_ascii_bulletin(const bulletin_list& list) {
  // The board clears the caller's screen; the sysop's art follows as it is, no CR put in.
  std::string file;
  file += list.display_control;
  file += '\x0c';
  file += list.header_of(bulletin_kind::ascii);
  std::string text;
  text += "+" + std::string(77, '-') + "+\n";
  text += centered_row(list.title);
  text += centered_row(list.date_line);
  text += "|" + notice_row(list.notice, list.notice_centred) + "|\n";
  text += "|" + std::string(77, '=') + "|\n";
  text += "|  # | File Name    | #DL  | Description" + std::string(38, ' ') + "|\n";
  text += "|----|--------------|------|" + std::string(50, '-') + "|\n";
  for (std::size_t i = 0; i < list.rows.size(); ++i) text += entry_rows(list, static_cast<int>(i + 1), list.rows[i]);
  text += "+" + std::string(77, '-') + "+\n";
  file += to_text_mode(text);
  file += list.footer_of(bulletin_kind::ascii);
  if (list.enter_prompt) file += to_text_mode("\n" + list.prompt_text + "\x01");
  return file;
}
