#include "radata/configuration.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "common/console_lines.h"
#include "common/exit_codes.h"
#include "platform/host.h"

namespace {

constexpr int green = 2;

// Reads at offsets of one board file. A file that ends early is no failure (the settings keep
// what they held); a positioning the host refuses or a read that fails is, and is remembered.
struct checked_reads {
  input_file& file;
  bool failed = false;
};

// What a read at `offset` finds: up to `size` bytes, fewer where the file ends.
std::string read_at(checked_reads& in, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  if (!in.file.seek(offset)) {
    in.failed = true;
    return {};
  }
  bytes.resize(in.file.read(bytes.data(), size));
  if (in.file.failed()) in.failed = true;
  return bytes;
}

// A little-endian word read over `held`: where the file ends early, the bytes it lacks keep what
// the setting held before.
std::uint16_t read_word(checked_reads& in, std::uint64_t offset, std::uint16_t held) {
  const std::string bytes = read_at(in, offset, 2);
  if (bytes.size() > 0) held = static_cast<std::uint16_t>((held & 0xFF00u) | static_cast<unsigned char>(bytes[0]));
  if (bytes.size() > 1)
    held = static_cast<std::uint16_t>((held & 0x00FFu) | static_cast<unsigned>(static_cast<unsigned char>(bytes[1])) << 8);
  return held;
}

// The program holds its texts zero-terminated: a zero byte inside a field ends the text there.
std::string up_to_zero(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

// A length-prefixed string of CONFIG.RA. The length byte counts as signed, so 128 and above give
// an empty text, and it is never allowed past the setting's room.
void read_config_string(checked_reads& in, std::uint64_t offset, std::size_t room, std::string& setting) {
  const std::string length_byte = read_at(in, offset, 1);
  if (length_byte.empty()) return;
  const auto length = static_cast<signed char>(length_byte[0]);
  if (length <= 0) {
    setting.clear();
    return;
  }
  setting = up_to_zero(read_at(in, offset + 1, std::min<std::size_t>(static_cast<std::size_t>(length), room)));
}

// Where a language file's locator puts its entry: the locator less its own high byte.
std::uint16_t entry_position(std::uint16_t locator) { return static_cast<std::uint16_t>(locator - (locator >> 8)); }

void show_progress(host_console& console, std::string_view text) {
  show_bullet(console);
  show(console, green, text);
}

}  // namespace

void read_configuration(host machine, std::string_view system_path, board_settings& board, std::string* out_path,
                        bool message_base) {
  show_progress(machine.console, "Reading configuration file ...");
  const std::unique_ptr<input_file> file = machine.files.open_read(std::string(system_path) + "CONFIG.RA");
  if (!file) fail_step(exit_code::config_not_opened, system_path);

  checked_reads in{*file};
  board.config_version = read_word(in, config_version_offset, board.config_version);
  // OUT= wins, and then the board's own output directory is not even read.
  if (out_path) read_config_string(in, config_out_path_offset, config_path_room, *out_path);
  read_config_string(in, config_board_name_offset, board_name_room, board.board_name);
  board.prompt_color = read_word(in, config_prompt_color_offset, board.prompt_color);
  read_config_string(in, config_file_base_offset, config_path_room, board.file_base_path);
  if (message_base) {
    read_config_string(in, config_message_base_offset, config_path_room, board.message_base_path);
    if (board.message_base_path.empty())
      board.message_base_path = system_path;
    else
      complete_directory(board.message_base_path);
  }
  // Settings half read from a failing disk would make a wrong bulletin look right.
  if (in.failed) fail_step(exit_code::config_not_opened, system_path);
  erase_line(machine.console);
}

void read_language_prompt(host machine, std::string_view language_file, board_settings& board) {
  show_progress(machine.console, "Reading language file ...");
  const std::unique_ptr<input_file> file = machine.files.open_read(language_file);
  if (!file) fail_step(exit_code::language_not_opened, language_file);

  checked_reads in{*file};
  const std::uint16_t entries = read_word(in, 0, 0);
  if (entries >= prompt_entry) {
    const std::uint16_t start = entry_position(read_word(in, 2 * prompt_entry, 0));
    const std::uint16_t end = entry_position(read_word(in, 2 * (prompt_entry + 1), 0));
    const std::string color = read_at(in, start, 1);
    // An entry 259 that does not lie above entry 258 leaves no room for a text.
    if (end > start) {
      const std::size_t length = std::min<std::size_t>(end - start - 1u, language_prompt_room);
      board.language_prompt = up_to_zero(read_at(in, start + 1u, length));
    }
    // Only a colour of 1 to 127 counts; 0 and the blinking ones leave CONFIG.RA's colour.
    if (!color.empty() && static_cast<signed char>(color[0]) > 0)
      board.prompt_color =
          static_cast<std::uint16_t>((board.prompt_color & 0xFF00u) | static_cast<unsigned char>(color[0]));
  }
  if (in.failed) fail_step(exit_code::language_not_opened, language_file);
  erase_line(machine.console);
}

void build_data_paths(board_settings& board, std::string& out_path) {
  complete_directory(board.file_base_path);
  complete_directory(out_path);
  board.header_path = board.file_base_path + "HDR\\";
  board.description_path = board.file_base_path + "TXT\\";
  board.header_search_pattern = board.file_base_path + "HDR\\*.HDR";
}

void check_config_version(const board_settings& board) {
  if (board.config_version >> 8 != 2) fail_step(exit_code::wrong_version);
}

std::string_view unpack_prefixed_string(std::span<char> field) {
  if (field.empty()) return {};
  const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(field[0]), field.size() - 1);
  std::copy(field.begin() + 1, field.begin() + 1 + static_cast<std::ptrdiff_t>(length), field.begin());
  field[length] = '\0';
  const std::string_view text(field.data(), length);
  return text.substr(0, text.find('\0'));
}
