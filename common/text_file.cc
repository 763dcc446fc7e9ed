#include "common/text_file.h"

#include <memory>

text_file_reading read_text_file(host_files& files, std::string_view path, std::size_t limit) {
  text_file_reading text;
  const std::unique_ptr<input_file> file = files.open_read(path);
  if (!file) return text;
  constexpr std::size_t piece = 16 * 1024;
  std::string& bytes = text.bytes;
  for (;;) {
    const std::size_t before = bytes.size();
    bytes.resize(before + piece);
    const std::size_t got = file->read(bytes.data() + before, piece);
    bytes.resize(before + got);
    const std::size_t end = bytes.find('\x1A', before);
    if (end != std::string::npos) bytes.resize(end);
    if (file->failed() && end == std::string::npos) {
      text.result = text_file_reading::outcome::unreadable;
    } else if (bytes.size() > limit) {
      text.result = text_file_reading::outcome::too_long;
    } else if (end != std::string::npos || got < piece) {
      text.result = text_file_reading::outcome::read;
    } else {
      continue;
    }
    if (text.result != text_file_reading::outcome::read) bytes.clear();
    return text;
  }
}
