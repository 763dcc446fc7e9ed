#include "common/text_format.h"

#include <cstdarg>
#include <cstdio>

std::string format_text(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  // Nearly every text is a short line: formatted once into this room, and only a longer one is
  // formatted a second time into a string of its own length.
  char room[256];
  const int length = std::vsnprintf(room, sizeof room, format, arguments);
  va_end(arguments);
  std::string text;
  if (length > 0 && static_cast<std::size_t>(length) < sizeof room) {
    text.assign(room, static_cast<std::size_t>(length));
  } else if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  return text;
}
