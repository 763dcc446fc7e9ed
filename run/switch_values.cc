#include "run/switch_values.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/cp437.h"

namespace {

// The number of a run of decimal digits, or nothing when the text is empty, holds anything else
// or exceeds `most`.
std::optional<std::uint32_t> decimal_number(std::string_view text, std::uint32_t most) {
  if (text.empty()) return std::nullopt;
  std::uint32_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint32_t>(c - '0');
    if (number > most) return std::nullopt;
  }
  return number;
}

bool only_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The items of a comma-separated list, empty ones included.
std::vector<std::string_view> list_items(std::string_view list) {
  std::vector<std::string_view> items;
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(',', start);
    items.push_back(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

value_fault empty_list_fault(std::string_view list) {
  if (list.empty()) return "an empty list";
  for (const std::string_view item : list_items(list)) {
    if (item.empty()) return "an empty item";
  }
  return std::nullopt;
}

// Why a UTF-8 text has no code page 437 form.
std::string cp437_fault(std::string_view utf8_text) {
  std::size_t at = 0;
  while (at < utf8_text.size()) {
    const std::optional<char32_t> c = next_utf8_character(utf8_text, at);
    if (!c) break;
    if (*c < 0x20 || (*c >= 0x7F && *c < 0xA0)) return "a control character";
  }
  return "a character code page 437 cannot show";
}

// The lines of a list file that hold something, with their numbers from 1: lines end in CR LF or
// LF, and lines empty or of blanks only and lines starting with ';' are passed over.
std::vector<std::pair<int, std::string_view>> list_lines(std::string_view file_bytes) {
  std::vector<std::pair<int, std::string_view>> lines;
  for (int number = 1; !file_bytes.empty(); ++number) {
    const std::size_t end = std::min(file_bytes.find('\n'), file_bytes.size());
    std::string_view line = file_bytes.substr(0, end);
    file_bytes.remove_prefix(std::min(end + 1, file_bytes.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == ';') continue;
    lines.emplace_back(number, line);
  }
  return lines;
}

// Why a name in code page 437 cannot be one of the user file's. Trailing blanks do not count,
// as the comparison ignores them.
value_fault name_fault(std::string_view name) {
  const std::size_t end = name.find_last_not_of(' ');
  if (end == std::string_view::npos) return "an empty name";
  if (name.front() == ' ') return "a name beginning with a blank";
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "a control character";
  if (end + 1 > caller_name_limit) return "a name of more than 35 characters";
  return std::nullopt;
}

// Adds the items of a list given in the host's UTF-8, each in code page 437 and, where `check` is
// given, passing it; nothing is added when one fails.
value_fault add_cp437_items(std::vector<std::string>& items, std::string_view utf8_list,
                            value_fault (*check)(std::string_view)) {
  if (value_fault fault = empty_list_fault(utf8_list)) return fault;
  std::vector<std::string> found;
  for (const std::string_view item : list_items(utf8_list)) {
    std::optional<std::string> text = cp437_from_utf8(item);
    if (!text) return cp437_fault(item);
    if (check)
      if (value_fault fault = check(*text)) return fault;
    found.push_back(std::move(*text));
  }
  items.insert(items.end(), found.begin(), found.end());
  return std::nullopt;
}

}  // namespace

value_fault add_area_list(std::vector<area_range>& areas, std::string_view list) {
  if (value_fault fault = empty_list_fault(list)) return fault;
  std::vector<area_range> found;
  for (const std::string_view item : list_items(list)) {
    const std::size_t dash = item.find('-');
    const std::string_view first = item.substr(0, dash);
    const std::string_view last = dash == std::string_view::npos ? first : item.substr(dash + 1);
    if (!only_digits(first) || !only_digits(last)) return "not an area number";
    const std::optional<std::uint32_t> from = decimal_number(first, 65535);
    const std::optional<std::uint32_t> to = decimal_number(last, 65535);
    if (!from || !to || *from == 0 || *to == 0) return "an area number outside 1-65535";
    if (*to < *from) return "a range whose end is below its start";
    found.push_back({static_cast<std::uint16_t>(*from), static_cast<std::uint16_t>(*to)});
  }
  areas.insert(areas.end(), found.begin(), found.end());
  return std::nullopt;
}

value_fault add_pattern_list(std::vector<std::string>& patterns, std::string_view utf8_list) {
  return add_cp437_items(patterns, utf8_list, nullptr);
}

void add_pattern_lines(std::vector<std::string>& patterns, std::string_view file_bytes) {
  for (const auto& [number, line] : list_lines(file_bytes)) patterns.emplace_back(line);
}

value_fault add_name_list(std::vector<std::string>& names, std::string_view utf8_list) {
  return add_cp437_items(names, utf8_list, name_fault);
}

value_fault add_name_lines(std::vector<std::string>& names, std::string_view file_bytes) {
  std::vector<std::string> found;
  for (const auto& [number, line] : list_lines(file_bytes)) {
    if (value_fault fault = name_fault(line)) return "line " + std::to_string(number) + " holds " + *fault;
    found.emplace_back(line);
  }
  names.insert(names.end(), found.begin(), found.end());
  return std::nullopt;
}

value_fault read_days(std::string_view text, std::uint16_t& days) {
  const std::optional<std::uint32_t> number = decimal_number(text, 65535);
  if (!number) return "not a number of days from 0 to 65535";
  days = static_cast<std::uint16_t>(*number);
  return std::nullopt;
}

value_fault read_seconds(std::string_view text, int most, int& seconds) {
  const std::optional<std::uint32_t> number = decimal_number(text, static_cast<std::uint32_t>(most));
  if (!number) return "not a number of seconds from 0 to " + std::to_string(most);
  seconds = static_cast<int>(*number);
  return std::nullopt;
}

value_fault read_list_text(std::string_view utf8_text, std::string& text) {
  std::optional<std::string> converted = cp437_from_utf8(utf8_text);
  if (!converted) return cp437_fault(utf8_text);
  if (converted->size() > list_text_limit) return "longer than 60 characters";
  text = std::move(*converted);
  return std::nullopt;
}
