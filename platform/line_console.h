#pragma once
// A console without a screen: what a log file or a pipe should get of the program's progress.
// It keeps the current row, lets CR, backspace and clear-to-end-of-row act on it, and hands on
// each row when a line feed ends it, so a row the program erases never appears.
#include <string>
#include <string_view>

class line_console {
 public:
  // Applies text to the current row; returns the rows that line feeds finished, each ending in "\n".
  std::string write(std::string_view text);
  void clear_to_end_of_row();
  // The unfinished row, if it holds anything, as a last line; the row is then empty.
  std::string finish();

 private:
  std::string row_;
  std::size_t column_ = 0;
};
