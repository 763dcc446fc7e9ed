#include "log/activity_log.h"

#include <array>
#include <vector>

#include "common/console_lines.h"
#include "common/exit_codes.h"
#include "common/settings.h"
#include "common/text_format.h"
#include "platform/dos_path.h"
#include "platform/temporary_file.h"
#include "platform/text_mode.h"

namespace {

constexpr int green = 2, yellow = 14;
constexpr std::string_view header_dashes = "----------";
// The trim reads the log through a line buffer of 128 bytes: a longer line comes in pieces.
constexpr std::size_t max_piece = 126;
constexpr std::string_view trim_temp_name = "$HITBO$.TMP";

constexpr std::array<std::string_view, 7> weekday_names = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string_view name_in(const auto& names, int index) {
  if (index < 0 || index >= static_cast<int>(names.size())) return "???";
  return names[static_cast<std::size_t>(index)];
}

void write_line(log_stream& log, std::string_view line) {
  if (!log.file) return;
  // As to_text_mode() stores it, appended in place: a run writes a line for every area.
  for (std::size_t end; (end = line.find('\n')) != std::string_view::npos; line.remove_prefix(end + 1)) {
    log.block += line.substr(0, end);
    log.block += "\r\n";
  }
  log.block += line;
}

// A step line ("> ") or an error line ("! "): the mark, the time of day and the text. The time is
// written as "%02d:%02d:%02d" writes it, without printf's cost at every area of a scan.
void write_timed_line(log_stream& log, char mark, std::string_view text) {
  if (!log.file) return;
  const date_time now = log.machine.clock.now();
  const auto two_digits = [](int value) { return value >= 0 && value <= 99; };
  std::string line;
  if (two_digits(now.hour) && two_digits(now.minute) && two_digits(now.second)) {
    line = {mark, ' '};
    for (const int value : {now.hour, now.minute, now.second}) {
      line += static_cast<char>('0' + value / 10);
      line += static_cast<char>('0' + value % 10);
      line += ':';
    }
    line.back() = ' ';
    line += ' ';
  } else {
    line = format_text("%c %02d:%02d:%02d  ", mark, now.hour, now.minute, now.second);
  }
  line += text;
  line += '\n';
  write_line(log, line);
}

// A block the disk does not take whole is cut off again, so that a half line never runs into the
// next run's header; its loss costs the record of one run, never the run: the bulletins are the product.
void end_block(log_stream& log) {
  output_file& file = *log.file;
  if (!file.write(log.block)) file.discard();
  file.close();
  log.file.reset();
  log.block.clear();
}

// The decimal number at `column` after any blanks, as long as it fits 16 bits.
std::optional<std::uint16_t> number_at(std::string_view piece, std::size_t column) {
  while (column < piece.size() && piece[column] == ' ') ++column;
  std::uint32_t value = 0;
  std::size_t digits = 0;
  for (; column < piece.size() && piece[column] >= '0' && piece[column] <= '9'; ++column, ++digits) {
    value = value * 10 + static_cast<std::uint32_t>(piece[column] - '0');
    if (value > 0xFFFF) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// The next piece of the log: a line up to and including its line feed, but at most 126
// characters. Empty at the end of the log.
void read_piece(text_reader& reader, std::string& piece) {
  piece.clear();
  while (piece.size() < max_piece) {
    const int c = reader.get();
    if (c < 0) break;
    piece += static_cast<char>(c);
    if (c == '\n') break;
  }
}

// Copies every block dated on or after the cut-off; false when a read or a write failed.
bool copy_kept_blocks(input_file& log, output_file& copy, const calendar_date& cut_off) {
  // Whatever follows a Ctrl-Z (a hand edit, a name that holds one) is part of the record too.
  text_reader reader(log, text_reader::end_of_file_mark::kept);
  std::string piece;
  bool keeping = false;  // lines before the first header belong to no block
  for (read_piece(reader, piece); !piece.empty(); read_piece(reader, piece)) {
    if (piece.starts_with(header_dashes)) {
      const std::optional<calendar_date> date = header_date(piece);
      // A header whose date cannot be read keeps its block: when in doubt, nothing is lost.
      keeping = !date || *date >= cut_off;
    }
    // Stored so that it reads back as the very text judged here: a CR that the reading kept
    // must not turn the next trim's view of the line into something else, such as a header.
    if (keeping && !copy.write(to_text_mode(piece, stored_cr::doubled))) return false;
  }
  return !reader.failed();
}

}  // namespace

std::string log_header(const date_time& now) {
  const std::string weekday(name_in(weekday_names, now.weekday));
  const std::string month(name_in(month_names, now.month - 1));
  const std::string version(program_version);
  return format_text("----------  %3s %2d %3s %4d, HITBO %s", weekday.c_str(), now.day, month.c_str(), now.year,
                     version.c_str());
}

std::optional<calendar_date> header_date(std::string_view piece) {
  if (!piece.starts_with(header_dashes) || piece.size() < 22) return std::nullopt;
  const std::optional<std::uint16_t> day = number_at(piece, 16);
  const std::optional<std::uint16_t> year = number_at(piece, 22);
  std::uint16_t month = 0;
  for (std::size_t m = 0; m < month_names.size(); ++m)
    if (piece.substr(19, 3) == month_names[m]) month = static_cast<std::uint16_t>(m + 1);
  if (!day || *day < 1 || *day > 31 || month == 0 || !year || *year == 0) return std::nullopt;
  return calendar_date{*year, month, *day};
}

calendar_date trim_cut_off(const calendar_date& today, std::int16_t trim_days) {
  return day_number_to_date(date_to_day_number(today) - trim_days);
}

bool trim_log(host machine, std::string_view log_path, const calendar_date& today, std::int16_t trim_days) {
  host_console& console = machine.console;
  host_files& files = machine.files;
  show_bullet(console);
  show(console, green, "Trimming log file ...");
  const calendar_date cut_off = trim_cut_off(today, trim_days);

  std::unique_ptr<input_file> log = files.open_read(log_path);
  if (!log) {
    // No log yet (the first night) is nothing to trim: the run creates it as any run with LOG
    // does. Anything else under its name that cannot be opened ends the run.
    if (!nothing_named(files, log_path)) fail_step(exit_code::log_not_opened);
    erase_line(console);
    return false;
  }
  const std::string temp_path = std::string(split_directory(log_path).first) + std::string(trim_temp_name);
  temporary_file copy(files, temp_path);
  if (!copy.created()) fail_step(exit_code::log_not_opened);

  const bool complete = copy_kept_blocks(*log, copy.output(), cut_off);
  log.reset();
  // The copy replaces the log in one step, and only once all of it is on disk: until then the
  // old log stands as it was.
  if (!complete || !copy.put_in_place(log_path, machine.clock)) fail_step(exit_code::log_not_opened);
  erase_line(console);
  return copy.written_in_place();
}

void log_open(log_stream& log, std::string_view log_path) {
  const date_time now = log.machine.clock.now();
  bool trimmed_in_place = false;
  if (log.trim_days) {
    const calendar_date today{static_cast<std::uint16_t>(now.year), static_cast<std::uint16_t>(now.month),
                              static_cast<std::uint16_t>(now.day)};
    trimmed_in_place = trim_log(log.machine, log_path, today, *log.trim_days);
  }
  log.block.clear();
  log.file = log.machine.files.open_append(log_path);
  if (!log.file) fail_step(exit_code::log_not_opened);
  write_line(log, log_header(now) + "\n");
  if (trimmed_in_place) report_written_in_place(log, log_path);
}

void report_written_in_place(log_stream& log, std::string_view path) {
  const std::string line = written_in_place_line(path);
  show_bullet(log.machine.console);
  show(log.machine.console, yellow, line + "\r\n");
  log_info(log, line);
}

void log_info(log_stream& log, std::string_view text) { write_timed_line(log, '>', text); }

void log_error(log_stream& log, std::string_view text) {
  // The block is complete and the run ends here: nothing is left to write.
  log_failure(log, text);
  log_close(log);
}

void log_failure(log_stream& log, std::string_view text) { write_timed_line(log, '!', text); }

void log_close(log_stream& log) {
  if (!log.file) return;
  write_line(log, "\n");
  end_block(log);
}

int activity_log(log_stream& log, log_operation operation, std::string_view text) {
  switch (operation) {
    case log_operation::open: log_open(log, text); break;
    case log_operation::info: log_info(log, text); break;
    case log_operation::error: log_error(log, text); break;
    case log_operation::close: log_close(log); break;
  }
  return 0;
}
