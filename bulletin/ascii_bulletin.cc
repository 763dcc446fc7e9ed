// HITBO.ASC: the layout in plain characters, for callers without ANSI or AVATAR.
#include "bulletin/bulletin_layout.h"

#include <algorithm>
#include <string>

#include "bulletin/bulletin_files.h"
#include "common/text_format.h"
#include "platform/text_mode.h"
#include "run/run_context.h"

namespace {

// The three empty left cells of a description's second and further rows.
constexpr std::string_view empty_cells = "|    |              |      | ";

std::string centered_row(std::string_view text) {
  return "|" + center_text(text) + std::string(static_cast<std::size_t>(center_fill(text)), ' ') + "|\n";
}

std::string entry_rows(const run_context& run, const bulletin_entry& entry) {
  if (one_row_form(run, entry.description)) {
    const std::string description(entry.description);
    return format_text("| %2d | %-12s | %4u | %-48s |\n", entry.rank, entry.file_name.c_str(), entry.downloads,
                       description.c_str());
  }
  std::string rows = format_text("| %2d | %-12s | %4u | ", entry.rank, entry.file_name.c_str(), entry.downloads);
  const std::vector<std::string> lines = description_lines(entry.description);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) rows += " |\n" + std::string(empty_cells);
    rows += lines[i];
    rows += std::string(static_cast<std::size_t>(description_fill(lines[i])), ' ');
  }
  return rows + " |\n";
}

}  // namespace

std::string write_ascii_bulletin(const run_context& run) {
  const date_time today = run.machine.clock.now();
  // The board clears the caller's screen; the sysop's art follows it as it is, no CR added.
  std::string file;
  file += display_control_byte(run);
  file += '\x0c';
  file += run.header_art[static_cast<int>(bulletin_kind::ascii)];
  std::string text;
  text += "+" + std::string(77, '-') + "+\n";
  text += centered_row(title_text(run));
  text += centered_row(date_line(today));
  if (const std::optional<std::string> notice = custom_notice(run))
    text += centered_row(*notice);
  else
    text += "|" + std::string(17, ' ') + std::string(notice_text) + std::string(16, ' ') + "|\n";
  text += "|" + std::string(77, '=') + "|\n";
  text += "|  # | File Name    | #DL  | Description" + std::string(38, ' ') + "|\n";
  text += "|----|--------------|------|" + std::string(50, '-') + "|\n";
  for (int i = 0; i < std::min(run.table.count, rank_capacity); ++i) text += entry_rows(run, entry_at(run, i));
  text += "+" + std::string(77, '-') + "+\n";
  file += to_text_mode(text);
  file += run.footer_art[static_cast<int>(bulletin_kind::ascii)];
  if (run.options.enter_prompt) file += to_text_mode("\n" + run.board.language_prompt + "\x01");
  return file;
}
