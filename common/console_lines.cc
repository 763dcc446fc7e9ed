#include "common/console_lines.h"

void show(host_console& console, int color, std::string_view text) {
  console.set_color(color);
  console.write(text);
}

void show_bullet(host_console& console) { show(console, white, "\xfe "); }

void erase_line(host_console& console) {
  console.write("\r");
  console.clear_to_end_of_row();
}
