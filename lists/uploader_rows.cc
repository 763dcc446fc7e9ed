#include "lists/uploader_rows.h"

#include "bulletin/bulletin_layout.h"
#include "common/text_format.h"

namespace {

std::string fitted_number(std::uint64_t value, int digits) {
  std::uint64_t largest = 0;
  for (int i = 0; i < digits; ++i) largest = largest * 10 + 9;
  return format_text(" %*llu ", digits, static_cast<unsigned long long>(value < largest ? value : largest));
}

std::string name_cell_of(std::string_view name) {
  const std::size_t room = static_cast<std::size_t>(uploader_cell_widths[1] - 2);
  std::string cell = " " + shown_text(name.substr(0, room));
  cell.resize(room + 2, ' ');
  return cell;
}

std::string heading_cell(std::string_view heading, int width) {
  return format_text("%*s ", width - 1, std::string(heading).c_str());
}

}  // namespace

std::array<std::string, 4> total_row_cells(int rank, std::string_view name, std::uint64_t first, std::uint64_t second) {
  return {rank_cell(rank), name_cell_of(name), fitted_number(first, uploader_cell_widths[2] - 2),
          fitted_number(second, uploader_cell_widths[3] - 2)};
}

std::array<std::string, 4> total_heading_cells(std::string_view name, std::string_view first, std::string_view second) {
  return {"  # ", name_cell_of(name), heading_cell(first, uploader_cell_widths[2]),
          heading_cell(second, uploader_cell_widths[3])};
}

std::vector<list_column> total_columns(std::string_view name, std::string_view first, std::string_view second) {
  const std::array<std::string, 4> headings = total_heading_cells(name, first, second);
  const cell_color colors[] = {cell_color::number, cell_color::name, cell_color::description, cell_color::count};
  std::vector<list_column> columns;
  for (std::size_t i = 0; i < headings.size(); ++i) columns.push_back({uploader_cell_widths[i], headings[i], colors[i]});
  return columns;
}

std::array<std::string, 4> uploader_row_cells(int rank, const uploader_total& total) {
  return total_row_cells(rank, total.name, total.files, total.downloads);
}

std::array<std::string, 4> uploader_heading_cells() { return total_heading_cells("Uploader", "Files", "Downloads"); }

std::vector<list_column> uploader_columns() { return total_columns("Uploader", "Files", "Downloads"); }

std::vector<std::vector<std::string>> uploader_cell_rows(const std::vector<uploader_total>& totals) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < totals.size(); ++i) {
    const std::array<std::string, 4> cells = uploader_row_cells(static_cast<int>(i + 1), totals[i]);
    rows.emplace_back(cells.begin(), cells.end());
  }
  return rows;
}
