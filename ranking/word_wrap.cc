#include "ranking/word_wrap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "common/exit_codes.h"
#include "ranking/rank_table.h"

namespace {

// Exactly tab, line feed, vertical tab, form feed, carriage return and blank.
bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// measure_word without its 16-bit limit, so a position never goes astray on a huge text.
std::size_t measure_run(char* position) {
  if (*position == '\0') return 0;
  std::size_t columns = 0;
  for (; is_white(*position); ++position, ++columns) {
    if (*position == '\t' || *position == '\n') *position = ' ';
  }
  for (; *position != '\0' && !is_white(*position); ++position) ++columns;
  return columns;
}

std::size_t white_run(const char* position) {
  std::size_t length = 0;
  while (is_white(position[length])) ++length;
  return length;
}

std::unique_ptr<char[]> heap_copy(std::size_t size) { return std::unique_ptr<char[]>(new char[size]); }

// Byte by byte: find_first_of looks each byte up in the set with a call of its own.
bool draws_box(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c == '\xC9' || c == '\xD5' || c == '\xD6' || c == '\xDA'; });
}

}  // namespace

std::uint16_t measure_word(char* position) { return static_cast<std::uint16_t>(measure_run(position)); }

char* word_wrap(char* text, std::uint16_t width, std::size_t room) {
  const std::size_t limit = std::max<std::size_t>(width, 2);
  std::size_t length = std::strlen(text);
  room = std::max(room, length + 1);
  std::size_t line_start = 0;
  std::size_t line_length = 0;
  for (;;) {
    const std::size_t at = line_start + line_length;
    const std::size_t columns = measure_run(text + at);
    if (columns == 0) return text;
    if (line_length + columns < limit) {
      line_length += columns;
      continue;
    }
    if (line_length > 0) {
      // Break at the separator after the line's last word; the word starts the next line.
      text[at] = '\n';
      line_start = at + 1;
      line_length = 0;
      continue;
    }
    // The run cannot stand on a line of its own. White space at the start of a line only pushes
    // the word out, so it goes first.
    if (const std::size_t blanks = white_run(text + at)) {
      std::memmove(text + at, text + at + blanks, length - at - blanks + 1);
      length -= blanks;
      // Nothing but white space was left: the text ends with the line before, not with an empty one.
      if (text[at] == '\0' && at > 0) text[at - 1] = '\0';
      continue;
    }
    // A word too long for any line: the line takes what fits, the rest of the word goes on.
    const std::size_t cut = at + limit - 1;
    if (length + 1 < room) {
      std::memmove(text + cut + 1, text + cut, length - cut + 1);
      ++length;
    } else {
      std::memmove(text + cut + 1, text + cut, length - cut - 1);  // the last character gives way
    }
    text[cut] = '\n';
    line_start = cut + 1;
    line_length = 0;
  }
}

char* word_wrap(char* text, std::uint16_t width) { return word_wrap(text, width, std::strlen(text) + 1); }

void wrap_descriptions(rank_table& table, bool full_descriptions) {
  wrap_descriptions(table, full_descriptions, heap_copy);
}

void wrap_descriptions(rank_table& table, bool full_descriptions, working_copy_source source) {
  if (!full_descriptions) return;
  const int count = std::clamp(table.count, 0, rank_capacity);
  for (int index = 0; index < count; ++index) {
    const std::string_view text = entry_description(table, index);
    if (text.size() <= wrap_threshold || draws_box(text)) continue;
    // The copy has the whole buffer's room, so that a cut word can take its line feed.
    std::unique_ptr<char[]> copy;
    try {
      copy = source(description_size);
    } catch (const std::bad_alloc&) {
    }
    if (!copy) fail_step(exit_code::no_memory);
    const std::size_t length = std::min(text.size(), description_size - 1);
    std::memcpy(copy.get(), text.data(), length);
    copy[length] = '\0';
    word_wrap(copy.get(), wrap_width, description_size);
    std::memcpy(table.descriptions[index].data(), copy.get(), std::strlen(copy.get()) + 1);
  }
}
