// Writes the sample board from its description into a host directory laid out as DOS drives:
// C/RA/CONFIG.RA, C/RA/ENGLISH.RAL, C/RA/FILES.RA, C/RA/FILES/HDR, C/RA/FILES/TXT and C/RA/TXT,
// the board's text directory, where the bulletins go. CONFIG.RA names them as C:\RA\..., so a
// run reaches them with RA=C:\RA and HITBO_DRIVE_C pointing at the C folder. With --week-later it
// writes the board as it stands a week later, with the HITBO.HIS a run with RISING= left a week
// before.
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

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
    // The dates count back from the day the board is written, so that NEW= and ACTIVE= have
    // files to show whenever it is tried.
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    const calendar_date today{static_cast<std::uint16_t>(local.tm_year + 1900), static_cast<std::uint16_t>(local.tm_mon + 1),
                              static_cast<std::uint16_t>(local.tm_mday)};
    sample_board_builder(reading.board, today, week_later).write_to_directory(directory);
    if (week_later) {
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
