#include "platform/windows_console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A console device that writes down what it is asked to do.
struct recording_device : console_device {
  bool console = true;
  bool keyboard = true;
  int rows = 50;
  std::wstring text;  // with "{attribute}" wherever the attribute changed
  std::string bytes;
  std::string terminal_bytes;
  int current = 0x17;  // grey on blue
  int clears = 0, row_clears = 0;

  bool output_is_console() override { return console; }
  bool input_is_console() override { return keyboard; }
  void write_text(std::wstring_view shown) override { text += shown; }
  void write_terminal_bytes(std::string_view shown) override { terminal_bytes += shown; }
  int attribute() override { return current; }
  void set_attribute(int attribute) override {
    current = attribute;
    text += L"{" + std::to_wstring(attribute) + L"}";
  }
  int window_rows() override { return rows; }
  void clear_window() override { ++clears; }
  void clear_to_end_of_row() override { ++row_clears; }
  bool key_waiting() override { return true; }
  int read_key() override { return 'x'; }
  void write_bytes(std::string_view shown) override { bytes += shown; }
};

void show_a_run(host_console& console) {
  console.clear_window();
  console.set_color(14);
  console.write("\xfe DOS 0.00 detected.\r\n");
  console.set_color(2);
  console.write("Reading file area # 1 ...");
  console.write("\r");
  console.clear_to_end_of_row();
  console.write("\a\xc9\xcd\xbb\x1b[2J\r\n");
  console.write_standard_output("\a");
}

}  // namespace

TEST(WindowsConsole, AConsoleWindowGetsGlyphsAndAttributes) {
  recording_device device;
  {
    windows_console console(device);
    EXPECT_EQ(50, console.rows());
    EXPECT_TRUE(console.can_wait_for_key());
    show_a_run(console);
    EXPECT_EQ('x', console.read_key());
  }
  // The colour goes into the low four bits, the window's background stays, and the window's own
  // attribute comes back at the end. ESC shows its glyph; BEL is the console's to sound.
  EXPECT_EQ(L"{30}\u25a0 DOS 0.00 detected.\r\n{18}Reading file area # 1 ...\r\a\u2554\u2550\u2557\u2190[2J\r\n{23}",
            device.text);
  EXPECT_EQ(1, device.clears);
  EXPECT_EQ(1, device.row_clears);
  EXPECT_EQ("\a", device.terminal_bytes);
  EXPECT_EQ("", device.bytes);
}

TEST(WindowsConsole, RedirectedOutputGetsTheBytesOfAPosixPipe) {
  recording_device device;
  device.console = false;
  {
    windows_console console(device);
    EXPECT_EQ(25, console.rows());
    EXPECT_FALSE(console.can_wait_for_key());
    show_a_run(console);
    console.write("unfinished");
  }
  // UTF-8 glyphs, LF line ends as written, the erased row gone, no colour, no clearing.
  EXPECT_EQ("\xe2\x96\xa0 DOS 0.00 detected.\n\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\xe2\x86\x90[2J\n\aunfinished\n",
            device.bytes);
  EXPECT_EQ(L"", device.text);
  EXPECT_EQ(0, device.clears);
}
