// Writes the sample board from its description into a directory. With --week-later it writes the
// board as it stands a week later, with the HITBO.HIS a run with RISING= left on it a week ago.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/posix_host.h"
#include "tools/sample_board.h"

int main(int argc, char** argv) {
  const bool week_later = argc == 4 && std::string_view(argv[1]) == "--week-later";
  if (argc != 3 && !week_later) {
    std::fprintf(stderr, "usage: %s [--week-later] DESCRIPTION DIRECTORY\n", argv[0]);
    return 2;
  }
  const char* const description_path = argv[argc - 2];
  const char* const directory = argv[argc - 1];
  std::ifstream in(description_path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], description_path);
    return 1;
  }
  const std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const sample_reading reading = read_sample_board(description);
  if (!reading.error.empty()) {
    std::fprintf(stderr, "%s:%d: %s\n", description_path, reading.error_line, reading.error.c_str());
    return 1;
  }
  try {
    sample_board_builder(reading.board, week_later).write_to_directory(directory);
    if (week_later) {
      // Dated by the clock hitbo itself reads, so that the history is a week old for it today.
      posix_clock clock;
      const date_time now = clock.now();
      const calendar_date today{static_cast<std::uint16_t>(now.year), static_cast<std::uint16_t>(now.month),
                                static_cast<std::uint16_t>(now.day)};
      const std::string history = sample_history(reading.board, day_number_to_date(date_to_day_number(today) - 7));
      const std::filesystem::path path = board_builder::host_path(directory, "C:\\RA\\HITBO.HIS");
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(history.data(), static_cast<std::streamsize>(history.size()));
      if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
    return 1;
  }
  return 0;
}
