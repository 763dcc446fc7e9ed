#include "platform/line_console.h"

std::string line_console::write(std::string_view text) {
  std::string finished;
  for (const char c : text) {
    switch (c) {
      case '\r': column_ = 0; break;
      case '\n':
        finished += row_;
        finished += '\n';
        row_.clear();
        column_ = 0;
        break;
      case '\b':
        if (column_ > 0) --column_;
        break;
      case '\a': break;
      default:
        if (column_ < row_.size()) {
          row_[column_] = c;
        } else {
          row_.append(column_ - row_.size(), ' ');
          row_ += c;
        }
        ++column_;
    }
  }
  return finished;
}

void line_console::clear_to_end_of_row() {
  if (column_ < row_.size()) row_.resize(column_);
}

std::string line_console::finish() {
  std::string last;
  if (!row_.empty()) last = row_ + "\n";
  row_.clear();
  column_ = 0;
  return last;
}
