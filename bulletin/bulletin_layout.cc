#include "bulletin/bulletin_layout.h"

#include <algorithm>

#include "common/settings.h"
#include "common/text_format.h"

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

char display_control_byte(bool no_more) { return no_more ? '\x05' : '\x04'; }

std::string title_text(int max_downloads, std::string_view board_name) {
  const std::string name(board_name);
  return format_text("%d Most Downloaded Files on %s", max_downloads, name.c_str());
}

std::string date_line(const date_time& today) {
  // A clock out of range must not index past the month names.
  const std::string_view month = month_names[static_cast<std::size_t>(std::clamp(today.month, 1, 12) - 1)];
  return format_text("This list was created %.*s %d, %d by Hitboard %.*s", static_cast<int>(month.size()),
                     month.data(), today.day, today.year, static_cast<int>(program_version.size()),
                     program_version.data());
}

bool one_row_form(const bulletin_list& list, std::string_view description) {
  return !list.full_descriptions || (description.size() <= static_cast<std::size_t>(description_width) &&
                                     description.find_first_of("\r\n") == std::string_view::npos);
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

description_cells description_cells_of(const bulletin_list& list, std::string_view description) {
  if (one_row_form(list, description)) return {true, {shown_text(description)}};
  description_cells cells{false, {}};
  const auto width = static_cast<std::size_t>(description_width);
  for (const std::string& line : description_lines(description)) {
    const std::string shown = shown_text(line);
    std::size_t at = 0;
    do {
      cells.texts.push_back(shown.substr(at, width));
      at += width;
    } while (at < shown.size());
  }
  return cells;
}

std::string shown_text(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return shown;
}

std::string without_end_of_file(std::string_view text) {
  std::string kept(text);
  std::replace(kept.begin(), kept.end(), '\x1a', ' ');
  return kept;
}

std::string rank_cell(int rank) { return format_text(" %2d ", rank); }
std::string name_cell(std::string_view file_name) {
  return format_text(" %-12s ", shown_text(file_name).c_str());
}
std::string count_cell(unsigned downloads) { return format_text("%5u ", downloads); }

std::string notice_row(std::string_view notice, bool centred) {
  if (centred) return center_text(notice) + std::string(static_cast<std::size_t>(center_fill(notice)), ' ');
  constexpr int before = 17;
  const int after = std::max(0, interior_width - before - static_cast<int>(notice.size()));
  return std::string(before, ' ') + std::string(notice) + std::string(static_cast<std::size_t>(after), ' ');
}

std::vector<int> cell_widths(const bulletin_list& list) {
  if (list.columns.empty()) return {file_cell_widths.begin(), file_cell_widths.end()};
  std::vector<int> widths;
  for (const list_column& column : list.columns) widths.push_back(column.width);
  return widths;
}

int cell_color_number(const bulletin_list& list, cell_color color) {
  const bulletin_colors& c = list.colors;
  switch (color) {
    case cell_color::number: return c.number_color;
    case cell_color::name: return c.name_color;
    case cell_color::count: return c.count_color;
    case cell_color::description: break;
  }
  return c.description_color;
}
