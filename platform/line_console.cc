#include "platform/line_console.h"

#include <algorithm>

std::string line_console::write(std::string_view text) {
  std::string finished;
  // Runs of ordinary characters go onto the row whole: a scan writes a few for every area.
  for (;;) {
    const auto acts = [](char c) { return c == '\r' || c == '\n' || c == '\b' || c == '\a'; };
    const std::size_t control = static_cast<std::size_t>(std::find_if(text.begin(), text.end(), acts) - text.begin());
    const std::string_view plain = text.substr(0, control);
    if (!plain.empty()) {
      if (column_ > row_.size()) row_.append(column_ - row_.size(), ' ');
      row_.replace(column_, std::min(plain.size(), row_.size() - column_), plain);
      column_ += plain.size();
    }
    if (control == text.size()) return finished;
    switch (text[control]) {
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
      default: break;  // BEL: no bell here
    }
    text.remove_prefix(control + 1);
  }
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
