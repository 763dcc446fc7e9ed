#include "bulletin/bulletin_layout.h"

#include <algorithm>
#include <charconv>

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

namespace {

// `text` without the blanks and control bytes at its end.
std::string_view without_trailing_blanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string& trim_right(std::string& text) {
  text.resize(without_trailing_blanks(text).size());
  return text;
}

char display_control_byte(bool no_more) { return no_more ? '\x05' : '\x04'; }

std::string title_text(int max_downloads, std::string_view board_name) {
  const std::string name(board_name);
  return format_text("%d Most Downloaded Files on %s", max_downloads, name.c_str());
}

std::string list_date_text(const date_time& today) {
  // A clock out of range must not index past the month names.
  const std::string_view month = month_names[static_cast<std::size_t>(std::clamp(today.month, 1, 12) - 1)];
  return format_text("%.*s %d, %d", static_cast<int>(month.size()), month.data(), today.day, today.year);
}

std::string date_line(const date_time& today) {
  return "This list was created " + list_date_text(today) + " by Hitboard " + std::string(program_version);
}

bool one_row_form(const bulletin_list& list, std::string_view description) {
  return !list.full_descriptions || (description.size() <= static_cast<std::size_t>(description_width) &&
                                     description.find_first_of("\r\n") == std::string_view::npos);
}

namespace {

// Calls `take` with each line of a multi-row description, trimmed, in order.
template <typename Take>
void for_each_line(std::string_view description, Take take) {
  std::size_t start = 0;
  for (std::size_t at = 0; at <= description.size(); ++at) {
    if (at < description.size() && description[at] != '\n' && description[at] != '\r') continue;
    take(without_trailing_blanks(description.substr(start, at - start)));
    start = at + 1;
  }
}

// Appends the text with every byte below 0x20 a blank.
void append_shown(std::string& shown, std::string_view text) {
  const std::size_t from = shown.size();
  shown += text;
  for (std::size_t i = from; i < shown.size(); ++i)
    if (static_cast<unsigned char>(shown[i]) < 0x20) shown[i] = ' ';
}

}  // namespace

std::vector<std::string> description_lines(std::string_view description) {
  std::vector<std::string> lines;
  for_each_line(description, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

int description_fill(std::string_view text) {
  return std::max(0, description_width - static_cast<int>(text.size()));
}

description_cells description_cells_of(const bulletin_list& list, std::string_view description) {
  description_cells cells;
  cells.shown.reserve(description.size());
  if (one_row_form(list, description)) {
    append_shown(cells.shown, description);
    cells.ends.push_back(cells.shown.size());
    return cells;
  }
  cells.one_row = false;
  const auto width = static_cast<std::size_t>(description_width);
  for_each_line(description, [&](std::string_view line) {
    std::size_t at = 0;
    do {
      append_shown(cells.shown, line.substr(at, width));
      cells.ends.push_back(cells.shown.size());
      at += width;
    } while (at < line.size());
  });
  return cells;
}

row_cells row_cells_of(const bulletin_list& list) {
  row_cells cells;
  cells.reserve(list.rows.size());
  for (const bulletin_row& row : list.rows) cells.push_back(description_cells_of(list, row.description));
  return cells;
}

std::string shown_text(std::string_view text) {
  std::string shown;
  append_shown(shown, text);
  return shown;
}

std::string without_end_of_file(std::string_view text) {
  std::string kept(text);
  std::replace(kept.begin(), kept.end(), '\x1a', ' ');
  return kept;
}

void append_number(std::string& text, long long number, int width) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  const auto length = static_cast<int>(end - digits);
  if (length < width) text.append(static_cast<std::size_t>(width - length), ' ');
  text.append(digits, end);
}

std::string rank_cell(int rank) {
  std::string cell(1, ' ');
  append_number(cell, rank, 2);
  return cell += ' ';
}
std::string name_cell(std::string_view file_name) {
  std::string cell(1, ' ');
  append_shown(cell, file_name);
  if (cell.size() < 13) cell.resize(13, ' ');
  return cell += ' ';
}
std::string count_cell(unsigned downloads) {
  std::string cell;
  append_number(cell, downloads, 5);
  return cell += ' ';
}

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

namespace {

// A rule across the cells: the left end, each cell's run of line characters, the joints and the
// right end.
std::string cell_rule(const box_codes& codes, char left, char line, char joint, char right,
                      const std::vector<int>& widths) {
  std::string rule(1, left);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) rule += joint;
    rule += codes.run(line, widths[i]);
  }
  return rule + right + "\r\n";
}

// One row of a list of other things than files, or its heading (all cells in `heading_color`).
std::string cell_row(const bulletin_list& list, const box_codes& codes, const std::vector<std::string>& cells,
                     const int* heading_color) {
  const std::string border = codes.color(list.colors.border_color);
  std::string row;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    row += i == 0 ? "\xb3" : border + "\xb3";
    row += codes.color(heading_color ? *heading_color : cell_color_number(list, list.columns[i].color)) +
           codes.cell_text(cells[i]);
  }
  return row + border + "\xb3\r\n";
}

}  // namespace

std::string box_body(const bulletin_list& list, bulletin_kind kind, const box_codes& codes, const row_cells& cells) {
  const bulletin_colors& c = list.colors;
  const std::string border = codes.color(c.border_color);
  const std::vector<int> widths = cell_widths(list);
  std::string body = cell_rule(codes, '\xc6', '\xcd', '\xd1', '\xb5', widths);
  if (list.columns.empty()) {
    const std::string heading = codes.color(c.heading_color);
    body += "\xb3" + heading + "  # " + border + "\xb3" + heading + " File Name" + codes.run(' ', 4) + border + "\xb3" +
            heading + " #DL  " + border + "\xb3" + heading + " Description" + codes.run(' ', 38) + border + "\xb3\r\n";
  } else {
    std::vector<std::string> headings;
    for (const list_column& column : list.columns) headings.push_back(column.heading);
    body += cell_row(list, codes, headings, &c.heading_color);
  }
  body += cell_rule(codes, '\xc3', '\xc4', '\xc5', '\xb4', widths);
  for (std::size_t i = 0; i < list.rows.size(); ++i)
    body += codes.entry_rows(list, static_cast<int>(i + 1), list.rows[i], cells[i]);
  for (const std::vector<std::string>& cells : list.cell_rows) body += cell_row(list, codes, cells, nullptr);
  body += cell_rule(codes, '\xc0', '\xc4', '\xc1', '\xd9', widths);
  return body + list.footer_of(kind);
}
