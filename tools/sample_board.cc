#include "tools/sample_board.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/cp437.h"

namespace {

// The next UTF-8 character of text at `at`, moving `at` past it; nothing for a malformed one.
std::optional<char32_t> next_character(std::string_view text, std::size_t& at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  int length = 1;
  char32_t c = lead;
  if (lead >= 0xF0) length = 4, c = lead & 0x07;
  else if (lead >= 0xE0) length = 3, c = lead & 0x0F;
  else if (lead >= 0xC0) length = 2, c = lead & 0x1F;
  else if (lead >= 0x80) return std::nullopt;
  if (at + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
  for (int i = 1; i < length; ++i) {
    const unsigned char follow = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
    if ((follow & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (follow & 0x3F);
  }
  at += static_cast<std::size_t>(length);
  return c;
}

std::optional<long> whole_number(std::string_view text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The first word of text and what follows the blanks after it.
std::pair<std::string_view, std::string_view> split_word(std::string_view text) {
  const std::size_t end = std::min(text.find(' '), text.size());
  std::string_view rest = text.substr(end);
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  return {text.substr(0, end), rest};
}

// A DOS file name: one to eight characters, and optionally a dot and one to three more, none of
// them a blank, a dot or a wildcard.
bool is_dos_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (const std::string_view part : {base, extension}) {
    for (const char c : part) {
      if (c <= ' ' || c == '.' || c == '*' || c == '?' || static_cast<unsigned char>(c) >= 0x80) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> cp437_from_utf8(std::string_view text) {
  std::string bytes;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::optional<char32_t> c = next_character(text, at);
    if (!c) return std::nullopt;
    if (*c == '\t') {
      bytes += '\t';
      continue;
    }
    // Control bytes have glyphs in code page 437 too, but here they would be control bytes.
    int found = -1;
    for (int b = 0x20; b < 256 && found < 0; ++b) {
      if (cp437_glyph(static_cast<unsigned char>(b)) == *c) found = b;
    }
    if (found < 0) return std::nullopt;
    bytes += static_cast<char>(found);
  }
  return bytes;
}

sample_reading read_sample_board(std::string_view description) {
  sample_reading reading;
  sample_board& board = reading.board;
  int line_number = 0;
  bool in_description = false;  // the current file has description lines already
  while (!description.empty() && reading.error.empty()) {
    const std::size_t end = std::min(description.find('\n'), description.size());
    std::string_view line = description.substr(0, end);
    description.remove_prefix(std::min(end + 1, description.size()));
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto fail = [&](const std::string& what) {
      reading.error_line = line_number;
      reading.error = what;
    };

    if (line.starts_with(":")) {
      if (board.files.empty()) {
        fail("a description line before any file");
        continue;
      }
      if (line.size() > 1 && line[1] != ' ') {
        fail("a description line starts with \": \"");
        continue;
      }
      const std::optional<std::string> text = cp437_from_utf8(line.substr(std::min<std::size_t>(2, line.size())));
      if (!text) {
        fail("a character that code page 437 does not have");
        continue;
      }
      std::string& kept = board.files.back().description;
      if (in_description) kept += "\r\n";
      kept += *text;
      in_description = true;
      continue;
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with("#")) continue;

    const auto [keyword, rest] = split_word(line);
    if (keyword == "board") {
      const std::optional<std::string> name = cp437_from_utf8(rest);
      if (!name || name->empty() || name->size() > 30) {
        fail("the board name must be 1 to 30 code page 437 characters");
        continue;
      }
      board.board_name = *name;
    } else if (keyword == "area") {
      const auto [number_text, after_number] = split_word(rest);
      const auto [security_text, name_text] = split_word(after_number);
      const std::optional<long> number = whole_number(number_text);
      const std::optional<long> security = whole_number(security_text);
      const std::optional<std::string> name = cp437_from_utf8(name_text);
      if (!number || *number < 1 || *number > 9999) fail("an area number from 1 to 9999");
      else if (!security || *security < 0 || *security > 65535) fail("a list security from 0 to 65535");
      else if (!name || name->empty() || name->size() > 40) fail("an area name of 1 to 40 code page 437 characters");
      else if (std::any_of(board.areas.begin(), board.areas.end(), [&](const sample_area& a) { return a.number == *number; }))
        fail("area " + std::to_string(*number) + " is described twice");
      else board.areas.push_back({static_cast<int>(*number), static_cast<std::uint16_t>(*security), *name});
    } else if (keyword == "file") {
      const auto [name, count_text] = split_word(rest);
      const std::optional<long> downloads = whole_number(count_text);
      if (board.areas.empty()) fail("a file before any area");
      else if (!is_dos_name(name)) fail("\"" + std::string(name) + "\" is no DOS file name (8.3)");
      else if (!downloads || *downloads < 0 || *downloads > 65535) fail("a download count from 0 to 65535");
      else {
        board.files.push_back({board.areas.back().number, std::string(name), static_cast<std::uint16_t>(*downloads), {}, {}});
        in_description = false;
      }
    } else if (keyword == "uploads") {
      const auto [names, caller_text] = split_word(rest);
      const std::optional<std::string> caller = cp437_from_utf8(caller_text);
      if (!caller || caller->empty() || caller->size() > 35) {
        fail("a caller's name of 1 to 35 code page 437 characters");
        continue;
      }
      std::string_view left = names;
      while (reading.error.empty()) {
        const std::size_t comma = std::min(left.find(','), left.size());
        const std::string_view name = left.substr(0, comma);
        bool found = false;
        for (sample_file& f : board.files) {
          if (f.name != name) continue;
          f.uploader = *caller;
          found = true;
        }
        if (!found) fail("no file \"" + std::string(name) + "\" above this line");
        if (comma == left.size()) break;
        left.remove_prefix(comma + 1);
      }
    } else {
      fail("\"" + std::string(keyword) + "\" is none of board, area, file, uploads or \":\"");
    }
  }
  return reading;
}

board_builder sample_board_builder(const sample_board& board) {
  board_builder builder;
  builder.board_name(board.board_name);
  for (const sample_area& area : board.areas) {
    builder.area(area.number, area.name, area.list_security);
    builder.empty_area_files(area.number);
  }
  for (const sample_file& file : board.files) {
    builder.file(file.area, file.name, file.downloads, file.description);
    if (!file.uploader.empty()) builder.uploader(file.uploader);
  }
  return builder;
}
