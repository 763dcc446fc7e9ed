#include "platform/windows_console.h"

#include "platform/cp437.h"

windows_console::windows_console(console_device& device) : device_(device), console_(device.output_is_console()) {
  if (console_) initial_attribute_ = device_.attribute();
}

windows_console::~windows_console() {
  if (console_) {
    device_.set_attribute(initial_attribute_);
  } else {
    // As the POSIX host hands on the last row to a pipe.
    device_.write_bytes(lines_.finish());
  }
}

void windows_console::clear_window() {
  if (console_) device_.clear_window();
}

int windows_console::rows() {
  const int rows = console_ ? device_.window_rows() : 0;
  return rows > 0 ? rows : 25;
}

void windows_console::set_color(int color) {
  // The PC palette's bits (blue, green, red, bright) are the console's own; the background stays.
  if (console_) device_.set_attribute((initial_attribute_ & 0xF0) | (color & 0x0F));
}

void windows_console::write(std::string_view text) {
  if (!console_) {
    // Only the rows that line feeds finish; a pipe gets BEL's glyph, as on POSIX.
    std::string bytes;
    append_console_text(bytes, lines_.write(text), false, true);
    if (!bytes.empty()) device_.write_bytes(bytes);
    return;
  }
  std::wstring wide;
  wide.reserve(text.size());
  for (const char c : text) {
    // The console acts on CR, LF, backspace and BEL itself; every other byte shows its glyph.
    if (c == '\r' || c == '\n' || c == '\b' || c == '\a') {
      wide += static_cast<wchar_t>(c);
    } else {
      wide += static_cast<wchar_t>(cp437_glyph(static_cast<unsigned char>(c)));
    }
  }
  device_.write_text(wide);
}

void windows_console::clear_to_end_of_row() {
  if (console_) {
    device_.clear_to_end_of_row();
  } else {
    lines_.clear_to_end_of_row();
  }
}

bool windows_console::key_waiting() { return device_.input_is_console() && device_.key_waiting(); }

int windows_console::read_key() { return device_.read_key(); }

bool windows_console::can_wait_for_key() { return console_ && device_.input_is_console(); }

void windows_console::write_standard_output(std::string_view bytes) {
  if (console_) {
    device_.write_terminal_bytes(bytes);
  } else {
    device_.write_bytes(bytes);
  }
}
