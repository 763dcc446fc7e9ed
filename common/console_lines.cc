#include "common/console_lines.h"

#include "platform/dos_path.h"

void show(host_console& console, int color, std::string_view text) {
  console.set_color(color);
  console.write(text);
}

namespace {

constexpr int cyan = 3;

}  // namespace

void show_bullet(host_console& console) { show(console, white, "\xfe "); }

void erase_line(host_console& console) {
  console.write("\r");
  console.clear_to_end_of_row();
}

std::string show_file_step(host_console& console, std::string_view verb, std::string_view kind, std::string_view path) {
  show_bullet(console);
  show(console, cyan, std::string(verb) + " ");
  show(console, white, std::string(kind) + " ");
  show(console, cyan, "file: ");
  show(console, white, path);
  show(console, cyan, " ...");
  return std::string(verb) + " " + std::string(kind) + " file: " + std::string(path) + " ...";
}

std::string written_in_place_line(std::string_view path) {
  return std::string(split_directory(path).second) + " is open on the board: written in place.";
}
