// HITBO.ASC: the layout in plain characters, for callers without ANSI or AVATAR.
#include "bulletin/bulletin_layout.h"

#include <algorithm>
#include <string>

#include "platform/text_mode.h"
#include "run/run_context.h"

namespace {

// The three empty left cells of a description's second and further rows.
constexpr std::string_view empty_cells = "|    |              |      | ";

std::string centered_row(std::string_view text) {
  return "|" + center_text(without_end_of_file(text)) + std::string(static_cast<std::size_t>(center_fill(text)), ' ') +
         "|\n";
}

std::string entry_rows(const run_context& run, const bulletin_entry& entry) {
  const description_cells cells = description_cells_of(run, entry.description);
  std::string rows;
  for (std::size_t i = 0; i < cells.texts.size(); ++i) {
    rows += i == 0 ? "|" + rank_cell(entry.rank) + "|" + name_cell(entry.file_name) + "|" + count_cell(entry.downloads) + "| "
                   : std::string(empty_cells);
    rows += cells.texts[i] + std::string(static_cast<std::size_t>(description_fill(cells.texts[i])), ' ') + " |\n";
  }
  return rows;
}

}  // namespace

std::string write_ascii_bulletin(const run_context& run) {
  const date_time today = run.machine.clock.now();
  std::string text;
  text += display_control_byte(run);
  text += '\x0c';  // the board clears the caller's screen
  text += "+" + std::string(77, '-') + "+\n";
  text += centered_row(title_text(run));
  text += centered_row(date_line(today));
  text += "|" + std::string(17, ' ') + std::string(notice_text) + std::string(16, ' ') + "|\n";
  text += "|" + std::string(77, '=') + "|\n";
  text += "|  # | File Name    | #DL  | Description" + std::string(38, ' ') + "|\n";
  text += "|----|--------------|------|" + std::string(50, '-') + "|\n";
  for (int i = 0; i < std::min(run.table.count, rank_capacity); ++i) text += entry_rows(run, entry_at(run, i));
  text += "+" + std::string(77, '-') + "+\n";
  if (run.options.enter_prompt) text += "\n" + without_end_of_file(run.board.language_prompt) + "\x01";
  return to_text_mode(text);
}
