#pragma once
// The console of the Windows host. A console window gets code page 437 text as its Unicode glyphs
// and colours as text attributes, which every Windows console shows, the oldest included; a
// standard output redirected to a file or pipe gets the very bytes the POSIX host gives a pipe in
// a UTF-8 locale. What the window itself does is behind `console_device`, so that the choice and
// the mapping can be tested without one.
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/line_console.h"

struct console_device {
  virtual ~console_device() = default;
  // Whether the standard output, and the standard input, are a console window.
  virtual bool output_is_console() = 0;
  virtual bool input_is_console() = 0;

  // On a console window.
  virtual void write_text(std::wstring_view text) = 0;
  // UTF-8 text that may hold ANSI control sequences, as a program's terminal output.
  virtual void write_terminal_bytes(std::string_view bytes) = 0;
  // The text attribute of the window (colour in bits 0 to 3, background in 4 to 7).
  virtual int attribute() = 0;
  virtual void set_attribute(int attribute) = 0;
  virtual int window_rows() = 0;
  virtual void clear_window() = 0;
  virtual void clear_to_end_of_row() = 0;
  // Waits a little for a key; true when one was pressed.
  virtual bool key_waiting() = 0;
  virtual int read_key() = 0;

  // Redirected: the bytes as they are, no text mode.
  virtual void write_bytes(std::string_view bytes) = 0;
};

class windows_console : public host_console {
 public:
  explicit windows_console(console_device& device);
  // Hands on the last unfinished row of redirected output, or gives the window its colour back.
  ~windows_console() override;
  windows_console(const windows_console&) = delete;
  windows_console& operator=(const windows_console&) = delete;

  void clear_window() override;
  int rows() override;
  void set_color(int color) override;
  void write(std::string_view text) override;
  void clear_to_end_of_row() override;
  bool key_waiting() override;
  int read_key() override;
  bool can_wait_for_key() override;
  // Every write reaches the device at once either way.
  void set_direct_video(bool) override {}
  void write_standard_output(std::string_view bytes) override;
  bool standard_output_is_terminal() override { return console_; }

 private:
  console_device& device_;
  bool console_;
  int initial_attribute_ = 7;
  line_console lines_;
};
