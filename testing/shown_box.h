#pragma once
// Test support: a bulletin's box as a caller's terminal shows it.
#include <algorithm>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "screen/caller_screen.h"

// The rows a caller sees of a bulletin's box, from its top border to its bottom border, each as
// its characters without trailing blanks; empty when the file cannot be shown to its bottom
// border. A row wider than 79 columns shows as a row of 80 and a further row, as on a caller's
// screen, so every row of a sound box is exactly 79 characters.
inline std::vector<std::string> shown_box(std::string_view file, bulletin_encoding encoding) {
  const caller_screen screen = interpret_bulletin(file, encoding);
  if (screen.fault) return {};
  const char bottom_corner = encoding == bulletin_encoding::ascii ? '+' : '\xc0';
  std::vector<std::string> rows;
  for (const screen_row& row : screen.rows) {
    rows.push_back(row_text(row));
    if (rows.size() > 1 && rows.back().starts_with(bottom_corner)) return rows;
  }
  return {};
}

// True when the box has its seven rows of heading and borders and every row is 79 characters,
// none of them a control byte's glyph.
inline bool box_is_sound(const std::vector<std::string>& rows) {
  return rows.size() >= 8 && std::all_of(rows.begin(), rows.end(), [](const std::string& row) {
           return row.size() == 79 && std::none_of(row.begin(), row.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
         });
}

// The three bulletins a run writes into the default output directory C:\RA\TXT, each with the
// encoding a caller's terminal reads it in.
inline constexpr std::pair<const char*, bulletin_encoding> default_bulletins[] = {
    {"C:\\RA\\TXT\\HITBO.ASC", bulletin_encoding::ascii},
    {"C:\\RA\\TXT\\HITBO.ANS", bulletin_encoding::ansi},
    {"C:\\RA\\TXT\\HITBO.AVT", bulletin_encoding::avatar}};
