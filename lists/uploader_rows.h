#pragma once
// The rows of the uploaders' list: rank, name, files and downloads in four cells which, with their
// five borders, fill the bulletins' 79 columns whatever the totals are.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bulletin/bulletin_list.h"
#include "lists/uploader_tally.h"

// Columns of each cell, blanks around the text included.
inline constexpr std::array<int, 4> uploader_cell_widths = {4, 41, 12, 17};

// The texts of one row's cells, each exactly its cell's width: the rank as the main list shows
// it, the name with every control byte as a blank, and the totals right-aligned. A total too long
// for its cell (more than 10 digits of files, 15 of downloads: no board holds that many records)
// shows as the cell's largest number.
std::array<std::string, 4> uploader_row_cells(int rank, const uploader_total& total);
// The headings over the cells, each exactly its cell's width.
std::array<std::string, 4> uploader_heading_cells();

// The cells of the uploaders' list in the colours of the main list's: the rank's, the file
// name's, the description's for the number of files and the count's for the downloads.
std::vector<list_column> uploader_columns();
// The rows of the uploaders in their order, ranked from 1.
std::vector<std::vector<std::string>> uploader_cell_rows(const std::vector<uploader_total>& totals);
