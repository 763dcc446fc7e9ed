#pragma once
// DOS text mode over a raw file: what a text-mode stream makes of the bytes in both directions.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

// Reads a file as a DOS text stream: a CR is dropped and the byte after it taken in its place,
// and a 0x1A byte ends the file unless the reader is told to keep it as text. Positions given to
// `seek` count raw bytes.
class text_reader {
 public:
  enum class end_of_file_mark { ends, kept };
  explicit text_reader(input_file& file, end_of_file_mark mark = end_of_file_mark::ends)
      : file_(file), mark_(mark) {}
  // The next byte (0 to 255), or -1 at the end of the file.
  int get();
  // Moves to a raw offset; false when the host refuses, and the reader then stands at the end.
  bool seek(std::uint64_t offset);
  // The same, but where the offset lies in what the last read brought in, without asking the host:
  // for many positions close together, taken in ascending order.
  bool seek_near(std::uint64_t offset);
  bool failed() const { return file_.failed(); }

 private:
  int raw();
  input_file& file_;
  end_of_file_mark mark_;
  char buffer_[4096];
  std::size_t filled_ = 0, next_ = 0;
  std::uint64_t start_ = 0;  // the raw offset of buffer_[0]
  bool ended_ = false;
};

// What becomes of a CR of the text when it is stored.
enum class stored_cr {
  as_is,    // as a text-mode stream stores it: read back, it swallows the byte after it
  doubled,  // as CR CR, which `text_reader` reads back as the one CR
};
// The bytes a text-mode stream stores for `text`: every LF becomes CR LF, nothing else changes.
// With `stored_cr::doubled` every CR is stored as CR CR as well, so that `text_reader` reads the
// bytes back as exactly `text`.
std::string to_text_mode(std::string_view text, stored_cr cr = stored_cr::as_is);
