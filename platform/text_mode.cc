#include "platform/text_mode.h"

int text_reader::raw() {
  if (next_ == filled_) {
    if (ended_) return -1;
    start_ += filled_;
    filled_ = file_.read(buffer_, sizeof buffer_);
    next_ = 0;
    if (filled_ == 0) {
      ended_ = true;
      return -1;
    }
  }
  return static_cast<unsigned char>(buffer_[next_++]);
}

int text_reader::get() {
  int c = raw();
  if (c == '\r') c = raw();
  if (c == 0x1A && mark_ == end_of_file_mark::ends) {
    ended_ = true;
    next_ = filled_;
    return -1;
  }
  return c;
}

bool text_reader::seek(std::uint64_t offset) {
  filled_ = next_ = 0;
  start_ = offset;
  ended_ = !file_.seek(offset);
  return !ended_;
}

bool text_reader::seek_near(std::uint64_t offset) {
  if (ended_ || offset < start_ || offset - start_ >= filled_) return seek(offset);
  next_ = static_cast<std::size_t>(offset - start_);
  return true;
}

std::string to_text_mode(std::string_view text, stored_cr cr) {
  std::string stored;
  stored.reserve(text.size() + text.size() / 32);
  // Each line end, and with `doubled` each CR, gets a CR before it; the runs between go in whole.
  const bool doubled = cr == stored_cr::doubled;
  std::size_t start = 0;
  for (std::size_t at = doubled ? text.find_first_of("\r\n") : text.find('\n'); at != std::string_view::npos;
       at = doubled ? text.find_first_of("\r\n", at + 1) : text.find('\n', at + 1)) {
    stored.append(text.substr(start, at - start));
    stored += '\r';
    start = at;
  }
  stored.append(text.substr(start));
  return stored;
}
