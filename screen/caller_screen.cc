#include "screen/caller_screen.h"

#include <algorithm>

#include "common/text_format.h"

namespace {

constexpr std::size_t rows_dropped_at_once = 1000;

// The cursor and the cells of one screen, acted on as a caller's terminal acts: text runs on at
// the cursor, and a character written in the last column moves the cursor to the start of the
// next row at once, as the DOS console and BBS terminals do, so an 80-column row followed by
// CR LF takes two rows, the second empty.
class screen_writer {
 public:
  explicit screen_writer(caller_screen& screen) : screen_(screen) {}

  std::uint8_t attribute = default_attribute;

  void put(unsigned char character) {
    row_at(row_)[static_cast<std::size_t>(column_)] = {character, attribute};
    if (column_ == screen_columns - 1) {
      column_ = 0;
      line_feed();
    } else {
      ++column_;
    }
  }

  void carriage_return() { column_ = 0; }

  // One row down in the same column; past the bottom row the screen scrolls up.
  void line_feed() {
    ++row_;
    if (row_ - top_ >= screen_height) ++top_;
    if (screen_.rows.size() > screen_row_limit + rows_dropped_at_once) drop_oldest_rows();
  }

  void backspace() { column_ = std::max(0, column_ - 1); }

  void tab() {
    column_ = std::min(screen_columns - 1, (column_ / 8 + 1) * 8);
  }

  // The whole screen goes, in the current attribute, and the cursor goes home. What was shown
  // before is gone for the caller, so the model forgets it too.
  void clear_screen() {
    screen_.rows.clear();
    top_ = row_ = 0;
    column_ = 0;
    blank_attribute_ = attribute;
  }

  // ANSI erase in display: 0 from the cursor to the end of the screen, 1 from the top to the
  // cursor, 2 the whole screen.
  void erase_in_display(int mode) {
    if (mode == 2) {
      clear_screen();
      return;
    }
    if (mode == 0) {
      erase_in_line(0);
      for (std::size_t r = row_ + 1; r < std::min(screen_.rows.size(), top_ + screen_height); ++r) erase_row(r, 0, screen_columns);
    } else if (mode == 1) {
      for (std::size_t r = top_; r < row_ && r < screen_.rows.size(); ++r) erase_row(r, 0, screen_columns);
      erase_in_line(1);
    }
  }

  // ANSI erase in line: 0 from the cursor to the end of the row, 1 from its start to the
  // cursor, 2 the whole row.
  void erase_in_line(int mode) {
    if (mode == 0) erase_row(row_, column_, screen_columns);
    if (mode == 1) erase_row(row_, 0, column_ + 1);
    if (mode == 2) erase_row(row_, 0, screen_columns);
  }

  // A position on the visible screen, counted from 0 and held inside it.
  void move_to(int row, int column) {
    row_ = top_ + static_cast<std::size_t>(std::clamp(row, 0, screen_height - 1));
    column_ = std::clamp(column, 0, screen_columns - 1);
  }

  void move_by(int rows, int columns) {
    move_to(static_cast<int>(row_ - top_) + rows, column_ + columns);
  }

  int visible_row() const { return static_cast<int>(row_ - top_); }
  int column() const { return column_; }

 private:
  screen_row& row_at(std::size_t index) {
    while (screen_.rows.size() <= index) {
      screen_.rows.emplace_back(screen_columns, screen_cell{' ', blank_attribute_});
    }
    return screen_.rows[index];
  }

  void erase_row(std::size_t index, int from, int to) {
    screen_row& row = row_at(index);
    for (int c = from; c < to; ++c) row[static_cast<std::size_t>(c)] = {' ', attribute};
  }

  // The cursor is always within the last screen_height rows, so the rows dropped lie above it.
  void drop_oldest_rows() {
    screen_.rows.erase(screen_.rows.begin(), screen_.rows.begin() + rows_dropped_at_once);
    top_ -= rows_dropped_at_once;
    row_ -= rows_dropped_at_once;
  }

  caller_screen& screen_;
  std::size_t top_ = 0;  // the first visible row
  std::size_t row_ = 0;
  int column_ = 0;
  std::uint8_t blank_attribute_ = default_attribute;
};

// The colour state that SGR sequences change, and the PC attribute it amounts to.
struct sgr_state {
  int foreground = 7;  // PC colours 0 to 7
  int background = 0;
  bool bright = false, blink = false, reverse = false;

  std::uint8_t attribute() const {
    const int fore = reverse ? background : foreground;
    const int back = reverse ? foreground : background;
    return static_cast<std::uint8_t>(fore | (bright ? 8 : 0) | (back << 4) | (blink ? 0x80 : 0));
  }
};

// ANSI numbers its colours red, green, blue from bit 0; the PC from blue.
int pc_color(int ansi) {
  constexpr int from_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return from_ansi[ansi & 7];
}

void apply_sgr(sgr_state& state, const std::vector<int>& parameters) {
  if (parameters.empty()) {
    state = {};
    return;
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const int p = parameters[i];
    if (p == 0) state = {};
    else if (p == 1) state.bright = true;
    else if (p == 5 || p == 6) state.blink = true;
    else if (p == 7) state.reverse = true;
    else if (p == 21 || p == 22) state.bright = false;
    else if (p == 25) state.blink = false;
    else if (p == 27) state.reverse = false;
    else if (p >= 30 && p <= 37) state.foreground = pc_color(p - 30);
    else if (p == 39) state.foreground = 7;
    else if (p >= 40 && p <= 47) state.background = pc_color(p - 40);
    else if (p == 49) state.background = 0;
    else if (p >= 90 && p <= 97) state.foreground = pc_color(p - 90), state.bright = true;
    else if (p >= 100 && p <= 107) state.background = pc_color(p - 100);
    // 256-colour and RGB selections have no PC colour; their arguments are passed over.
    else if ((p == 38 || p == 48) && i + 1 < parameters.size()) i += parameters[i + 1] == 5 ? 2 : parameters[i + 1] == 2 ? 4 : 1;
  }
}

class bulletin_interpreter {
 public:
  bulletin_interpreter(std::string_view bytes, bulletin_encoding encoding, caller_screen& screen)
      : bytes_(bytes), encoding_(encoding), screen_(screen), writer_(screen) {}

  void run() {
    std::size_t at = 0;
    // The board reads its display-control byte and does not send it on.
    if (!bytes_.empty() && (bytes_[0] == '\x04' || bytes_[0] == '\x05')) {
      screen_.no_more = bytes_[0] == '\x05';
      at = 1;
    }
    while (at < bytes_.size() && !screen_.fault) {
      const unsigned char c = static_cast<unsigned char>(bytes_[at]);
      if (c == 0x1A) break;  // a DOS text ends at Ctrl-Z
      if (c == 0x1B) {
        at = escape(at);
      } else if (encoding_ == bulletin_encoding::avatar && c == 0x16) {
        at = avatar_attribute(at);
      } else if (encoding_ == bulletin_encoding::avatar && c == 0x19) {
        at = avatar_repeat(at);
      } else {
        plain_byte(c);
        ++at;
      }
    }
  }

 private:
  void plain_byte(unsigned char c) {
    switch (c) {
      case 0x01: ++screen_.enter_prompts; break;
      case 0x07: break;  // the bell is the caller's terminal's business
      case 0x08: writer_.backspace(); break;
      case 0x09: writer_.tab(); break;
      case 0x0A: writer_.line_feed(); break;
      case 0x0C: writer_.clear_screen(); break;
      case 0x0D: writer_.carriage_return(); break;
      default: writer_.put(c); break;  // any other control byte shows its PC glyph
    }
  }

  // Records the fault; the interpretation ends there.
  std::size_t fail(std::size_t at, std::string reason) {
    screen_.fault = screen_fault{at, std::move(reason)};
    return at;
  }

  // The board reads a file as DOS text and stops at the first 0x1A, also where an AVATAR code
  // would have taken it as its attribute or count: the code and all after it are not shown.
  bool code_holds_end_of_file(std::size_t at) const {
    return bytes_.substr(at, 3).find('\x1a') != std::string_view::npos;
  }

  std::size_t avatar_attribute(std::size_t at) {
    if (code_holds_end_of_file(at)) return bytes_.size();
    if (at + 1 >= bytes_.size()) return fail(at, "an AVATAR code cut off by the end of the file");
    const unsigned char command = static_cast<unsigned char>(bytes_[at + 1]);
    if (command != 0x01) {
      return fail(at, format_text("the AVATAR code 0x16 0x%02X is beyond AVATAR level 0", command));
    }
    if (at + 2 >= bytes_.size()) return fail(at, "an AVATAR code cut off by the end of the file");
    writer_.attribute = static_cast<std::uint8_t>(bytes_[at + 2]);
    return at + 3;
  }

  std::size_t avatar_repeat(std::size_t at) {
    if (code_holds_end_of_file(at)) return bytes_.size();
    if (at + 2 >= bytes_.size()) return fail(at, "an AVATAR repeat code cut off by the end of the file");
    const unsigned char character = static_cast<unsigned char>(bytes_[at + 1]);
    const int count = static_cast<unsigned char>(bytes_[at + 2]);
    for (int i = 0; i < count; ++i) writer_.put(character);
    return at + 3;
  }

  std::size_t escape(std::size_t at) {
    if (encoding_ != bulletin_encoding::ansi) {
      return fail(at, encoding_ == bulletin_encoding::ascii ? "an escape byte (0x1B) in a plain-text file"
                                                            : "an escape byte (0x1B) in an AVATAR file");
    }
    if (at + 1 >= bytes_.size()) return fail(at, "an escape byte (0x1B) at the end of the file");
    if (bytes_[at + 1] != '[') {
      return fail(at, format_text("an escape byte followed by 0x%02X, which starts no ANSI control sequence",
                                  static_cast<unsigned char>(bytes_[at + 1])));
    }
    // A control sequence: ESC [, an optional private marker, digits and semicolons, intermediate
    // bytes, and one final byte.
    std::size_t next = at + 2;
    bool drawn_with = true;
    if (next < bytes_.size() && std::string_view("<=>?").find(bytes_[next]) != std::string_view::npos) {
      drawn_with = false;
      ++next;
    }
    std::vector<int> parameters;
    bool in_number = false;
    for (; next < bytes_.size(); ++next) {
      const char c = bytes_[next];
      if (c >= '0' && c <= '9') {
        if (!in_number) parameters.push_back(0);
        in_number = true;
        parameters.back() = std::min(parameters.back() * 10 + (c - '0'), 9999);
      } else if (c == ';') {
        if (!in_number) parameters.push_back(-1);  // an empty parameter takes its default
        in_number = false;
      } else {
        break;
      }
    }
    if (!in_number && !parameters.empty()) parameters.push_back(-1);
    for (; next < bytes_.size() && bytes_[next] >= 0x20 && bytes_[next] <= 0x2F; ++next) drawn_with = false;
    if (next >= bytes_.size()) return fail(at, "an ANSI control sequence cut off by the end of the file");
    const char final_byte = bytes_[next];
    if (final_byte < 0x40 || final_byte > 0x7E) {
      return fail(at, format_text("an unfinished ANSI control sequence (byte 0x%02X inside it)",
                                  static_cast<unsigned char>(final_byte)));
    }
    if (!drawn_with || !control_sequence(final_byte, parameters)) ++screen_.ignored_sequences;
    return next + 1;
  }

  // Acts on the sequences that colour, move the cursor or erase; false for any other.
  bool control_sequence(char final_byte, std::vector<int> parameters) {
    const auto parameter = [&](std::size_t i, int fallback) {
      return i < parameters.size() && parameters[i] > 0 ? parameters[i] : fallback;
    };
    const auto mode = [&] { return parameters.empty() || parameters[0] < 0 ? 0 : parameters[0]; };
    switch (final_byte) {
      case 'm':
        for (int& p : parameters) p = std::max(p, 0);
        apply_sgr(sgr_, parameters);
        writer_.attribute = sgr_.attribute();
        return true;
      case 'A': writer_.move_by(-parameter(0, 1), 0); return true;
      case 'B': writer_.move_by(parameter(0, 1), 0); return true;
      case 'C': writer_.move_by(0, parameter(0, 1)); return true;
      case 'D': writer_.move_by(0, -parameter(0, 1)); return true;
      case 'G': writer_.move_to(writer_.visible_row(), parameter(0, 1) - 1); return true;
      case 'H':
      case 'f': writer_.move_to(parameter(0, 1) - 1, parameter(1, 1) - 1); return true;
      case 'J':
        if (mode() > 2) return false;
        writer_.erase_in_display(mode());
        return true;
      case 'K':
        if (mode() > 2) return false;
        writer_.erase_in_line(mode());
        return true;
      case 's':
        saved_row_ = writer_.visible_row();
        saved_column_ = writer_.column();
        return true;
      case 'u': writer_.move_to(saved_row_, saved_column_); return true;
      default: return false;
    }
  }

  std::string_view bytes_;
  bulletin_encoding encoding_;
  caller_screen& screen_;
  screen_writer writer_;
  sgr_state sgr_;
  int saved_row_ = 0, saved_column_ = 0;
};

}  // namespace

bool is_blank(unsigned char c) { return c == ' ' || c == 0x00 || c == 0xFF; }

caller_screen interpret_bulletin(std::string_view bytes, bulletin_encoding encoding) {
  caller_screen screen;
  bulletin_interpreter(bytes, encoding, screen).run();
  return screen;
}

bool looks_the_same(const screen_cell& a, const screen_cell& b) {
  if (is_blank(a.character) && is_blank(b.character)) return (a.attribute & 0x70) == (b.attribute & 0x70);
  return a.character == b.character && a.attribute == b.attribute;
}

std::string row_text(const screen_row& row) {
  std::string text;
  for (const screen_cell& cell : row) text += static_cast<char>(cell.character);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::size_t shown_width(const screen_row& row, bool colors) {
  std::size_t width = row.size();
  while (width > 0) {
    const screen_cell& cell = row[width - 1];
    if (colors ? !looks_the_same(cell, screen_cell{}) : !is_blank(cell.character)) break;
    --width;
  }
  return width;
}
