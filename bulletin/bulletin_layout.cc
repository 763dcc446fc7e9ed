#include "bulletin/bulletin_layout.h"

#include <algorithm>

#include "common/settings.h"
#include "common/text_format.h"
#include "run/run_context.h"

std::string center_text(std::string_view text) {
  const int offset = center_offset(text);
  return std::string(offset > 0 ? static_cast<std::size_t>(offset) : 0, ' ') + std::string(text);
}

std::int16_t center_offset(std::string_view text) {
  return static_cast<std::int16_t>(38 - static_cast<int>(text.size() / 2));
}

int center_fill(std::string_view text) {
  const int used = static_cast<int>(center_text(text).size());
  return std::max(0, interior_width - used);
}

std::string& trim_right(std::string& text) {
  const auto last = std::find_if(text.rbegin(), text.rend(),
                                 [](char c) { return static_cast<unsigned char>(c) > 0x20; });
  text.erase(last.base(), text.end());
  return text;
}

char display_control_byte(const run_context& run) { return run.options.no_more ? '\x05' : '\x04'; }

std::string title_text(const run_context& run) {
  if (run.options.list_title) return *run.options.list_title;
  return format_text("%d Most Downloaded Files on %s", run.options.max_downloads, run.board.board_name.c_str());
}

std::optional<std::string> custom_notice(const run_context& run) { return run.options.list_notice; }

std::string date_line(const date_time& today) {
  // A clock out of range must not index past the month names.
  const std::string_view month = month_names[static_cast<std::size_t>(std::clamp(today.month, 1, 12) - 1)];
  return format_text("This list was created %.*s %d, %d by Hitboard %.*s", static_cast<int>(month.size()),
                     month.data(), today.day, today.year, static_cast<int>(program_version.size()),
                     program_version.data());
}

bool one_row_form(const run_context& run, std::string_view description) {
  return !run.options.full_descriptions || description.size() <= static_cast<std::size_t>(description_width);
}

std::vector<std::string> description_lines(std::string_view description) {
  std::vector<std::string> lines(1);
  for (const char c : description) {
    if (c == '\n' || c == '\r')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  for (std::string& line : lines) trim_right(line);
  return lines;
}

int description_fill(std::string_view text) {
  return std::max(0, description_width - static_cast<int>(text.size()));
}

bulletin_entry entry_at(const run_context& run, int index) {
  const header_record& header = run.table.headers[static_cast<std::size_t>(index)];
  return {index + 1, std::string(header_file_name(header)), header_downloads(header),
          entry_description(run.table, index)};
}
