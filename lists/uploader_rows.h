#pragma once
// The rows of a list of totals (the uploaders', the callers'): rank, name and two numbers in four
// cells which, with their five borders, fill the bulletins' 79 columns whatever the totals are.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_list.h"
#include "lists/uploader_tally.h"

// Columns of each cell, blanks around the text included.
inline constexpr std::array<int, 4> uploader_cell_widths = {4, 41, 12, 17};

// The texts of one row's cells, each exactly its cell's width: the rank as the main list shows
// it, the name with every control byte as a blank, and the numbers right-aligned. A number too
// long for its cell (more than 10 digits in the first, 15 in the second: no board holds that
// many records) shows as the cell's largest number.
std::array<std::string, 4> total_row_cells(int rank, std::string_view name, std::uint64_t first, std::uint64_t second);
// The headings over the cells, each exactly its cell's width: "#" and the three given.
std::array<std::string, 4> total_heading_cells(std::string_view name, std::string_view first, std::string_view second);
// The cells under those headings in the colours of the main list's: the rank's, the file name's,
// the description's for the first number and the count's for the second.
std::vector<list_column> total_columns(std::string_view name, std::string_view first, std::string_view second);

// The uploaders' list: "Uploader", "Files" and "Downloads".
std::array<std::string, 4> uploader_row_cells(int rank, const uploader_total& total);
std::array<std::string, 4> uploader_heading_cells();
std::vector<list_column> uploader_columns();
// The rows of the uploaders in their order, ranked from 1.
std::vector<std::vector<std::string>> uploader_cell_rows(const std::vector<uploader_total>& totals);
