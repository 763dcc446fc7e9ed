#include "lists/uploader_rows.h"

#include "bulletin/bulletin_layout.h"
#include "common/text_format.h"

namespace {

std::string fitted_number(std::uint64_t value, int digits) {
  std::uint64_t largest = 0;
  for (int i = 0; i < digits; ++i) largest = largest * 10 + 9;
  return format_text(" %*llu ", digits, static_cast<unsigned long long>(value < largest ? value : largest));
}

std::string uploader_name_cell(const std::string& name) {
  const std::size_t room = static_cast<std::size_t>(uploader_cell_widths[1] - 2);
  std::string cell = " " + shown_text(name.substr(0, room));
  cell.resize(room + 2, ' ');
  return cell;
}

}  // namespace

std::array<std::string, 4> uploader_row_cells(int rank, const uploader_total& total) {
  return {rank_cell(rank), uploader_name_cell(total.name), fitted_number(total.files, uploader_cell_widths[2] - 2),
          fitted_number(total.downloads, uploader_cell_widths[3] - 2)};
}

std::array<std::string, 4> uploader_heading_cells() {
  return {"  # ", uploader_name_cell("Uploader"), format_text("%*s ", uploader_cell_widths[2] - 1, "Files"),
          format_text("%*s ", uploader_cell_widths[3] - 1, "Downloads")};
}

std::vector<list_column> uploader_columns() {
  const std::array<std::string, 4> headings = uploader_heading_cells();
  const cell_color colors[] = {cell_color::number, cell_color::name, cell_color::description, cell_color::count};
  std::vector<list_column> columns;
  for (std::size_t i = 0; i < headings.size(); ++i) columns.push_back({uploader_cell_widths[i], headings[i], colors[i]});
  return columns;
}

std::vector<std::vector<std::string>> uploader_cell_rows(const std::vector<uploader_total>& totals) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < totals.size(); ++i) {
    const std::array<std::string, 4> cells = uploader_row_cells(static_cast<int>(i + 1), totals[i]);
    rows.emplace_back(cells.begin(), cells.end());
  }
  return rows;
}
